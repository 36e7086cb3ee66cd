#include <gtest/gtest.h>

#include "core/DesignState.h"

TEST(DesignState, TextFieldsStopAtTheirEnd) {
  FILT_STRUCT rec{};
  for (auto& c : rec.Title) c = u'x';  // no terminating zero
  EXPECT_EQ(FieldText(rec.Title).size(), 64u);
  SetFieldTextUtf8(rec.PartsModeName, "ExactButton");
  EXPECT_EQ(FieldTextUtf8(rec.PartsModeName), "ExactButton");
}

TEST(DesignState, Utf8RoundTripKeepsOhmSign) {
  std::string ohm = "\xCE\xA9";
  EXPECT_EQ(Utf8ToUtf16(ohm), std::u16string(u"\u03A9"));
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("10 k" + ohm)), "10 k" + ohm);
}
