// The parts mode as a design record stores it: the texts are the file
// format's, read back to the same mode; any other text names no mode.
#include <gtest/gtest.h>

#include <string>

#include "core/PartsChoice.h"

namespace {

// The rest of the record is zero, so the answer can come from the mode text alone.
FILT_STRUCT RecordWith(const std::string& partsText) {
  FILT_STRUCT rec{};
  SetFieldTextUtf8(rec.PartsModeName, partsText);
  return rec;
}

TEST(PartsChoice, RecordTextsReadBackAsTheirMode) {
  const struct {
    TPartsMode mode;
    const char* text;  // as design files carry it
  } cases[] = {{TPartsMode::Exact, "ExactButton"},
               {TPartsMode::Standard, "StdButton"},
               {TPartsMode::WorstCase, "WorstButton"}};
  // Each row is checked both ways, writing and reading, so the two directions cannot drift apart.
  for (const auto& c : cases) {
    EXPECT_STREQ(PartsModeRecordText(c.mode), c.text);
    EXPECT_EQ(PartsModeOfRecord(RecordWith(c.text)), c.mode) << c.text;
  }
}

TEST(PartsChoice, OtherTextsNameNoMode) {
  // Near misses: nothing, wrong case, a trailing blank, the enumerator's name and an extra letter.
  // The match has to be whole and exact.
  for (const char* text : {"", "exactbutton", "ExactButton ", "WorstCase", "StdButtonX"}) {
    EXPECT_EQ(PartsModeOfRecord(RecordWith(text)), std::nullopt) << '"' << text << '"';
  }
  FILT_STRUCT unterminated{};
  // Fills the field to its last unit, leaving no terminating zero; the reader has to stop at the
  // array's end.
  for (char16_t& u : unterminated.PartsModeName) u = u'W';
  EXPECT_EQ(PartsModeOfRecord(unterminated), std::nullopt);
}

TEST(PartsChoice, EachToleranceClassHasItsOwnRecordTexts) {
  for (int i = 0; i < NUM_TOLERANCE_CLASSES; ++i) {
    for (int j = 0; j < NUM_TOLERANCE_CLASSES; ++j) {
      const auto a = static_cast<TToleranceClass>(i), b = static_cast<TToleranceClass>(j);
      // The std::string on the left makes this compare characters; two const char* would compare
      // addresses.
      EXPECT_EQ(std::string(ResistorToleranceRecordText(a)) == ResistorToleranceRecordText(b),
                i == j);
      // Holds for i == j too: one class has different texts for resistors and capacitors.
      EXPECT_NE(std::string(ResistorToleranceRecordText(a)), CapacitorToleranceRecordText(b));
    }
  }
  // Distinct texts alone would satisfy the loop, so two literals tie them to the stored spelling.
  EXPECT_STREQ(ResistorToleranceRecordText(TToleranceClass::FivePercent),
               "FivePercentResistorButton");
  EXPECT_STREQ(CapacitorToleranceRecordText(TToleranceClass::TenPercent),
               "TenPercentCapacitorButton");
}

}  // namespace
