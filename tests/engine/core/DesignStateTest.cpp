/*
 * Pins down how a design record is stored: its fixed-width UTF-16 text fields, the place of its
 * fields in memory and the numbers behind its enumerations. Text goes in and out as UTF-8 through
 * the conversion helpers, which are also tested alone with malformed input. A failure in the
 * layout or enumeration tests means that existing design files would be read differently.
 */
#include <gtest/gtest.h>

#include "core/CircuitTraits.h"
#include "core/DesignState.h"

TEST(DesignState, TextFieldsStopAtTheirEnd) {
  FILT_STRUCT rec{};
  // Title is 128 bytes, or 64 UTF-16 units. With all of them filled, the reader has to stop at the
  // field's width.
  for (auto& c : rec.Title) c = u'x';  // no terminating zero
  EXPECT_EQ(FieldText(rec.Title).size(), 64u);
  SetFieldTextUtf8(rec.PartsModeName, "ExactButton");
  EXPECT_EQ(FieldTextUtf8(rec.PartsModeName), "ExactButton");
}

TEST(DesignState, Utf8RoundTripKeepsOhmSign) {
  // Two bytes for one character: CE gives the bits 01110 and A9 gives 101001, together 0x3A9.
  std::string ohm = "\xCE\xA9";
  EXPECT_EQ(Utf8ToUtf16(ohm), std::u16string(u"\u03A9"));
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("10 k" + ohm)), "10 k" + ohm);
  // Broken sequences become U+FFFD and never run past the text or beyond U+10FFFF.
  const struct {
    // F7 BF BF BF would decode to 0x1FFFFF, above the Unicode limit, and yields one U+FFFD for its
    // four bytes. In "\xCEx" the x is no continuation byte, so it must survive as a character of
    // its own. The last entry is valid and becomes a surrogate pair.
    const char* utf8;
    std::u16string utf16;
  } broken[] = {
      {"\xF7\xBF\xBF\xBF", u"\uFFFD"},
      {"a\xCE", u"a\uFFFD"},
      {"\xCEx", u"\uFFFDx"},
      {"\xFF", u"\uFFFD"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  for (const auto& b : broken) EXPECT_EQ(Utf8ToUtf16(b.utf8), b.utf16) << b.utf8;
}

namespace {

struct FieldLayout {
  const char* field;
  size_t offset;
  size_t expectedOffset;
  size_t size;
  size_t expectedSize;
};

// Pairs the actual offset and size with the expected ones, and keeps the field's name for the
// failure message.
#define FIELD(name, off, sz) \
  { #name, offsetof(FILT_STRUCT, name), off, sizeof(FILT_STRUCT::name), sz }

// The design file stores the record byte for byte, so every field's place and
// width is part of the file format.
TEST(DesignState, FiltStructLayoutIsTheFileFormat) {
  const FieldLayout fields[] = {
      FIELD(Title, 0, 128),
      FIELD(Reserved1, 128, 4),
      FIELD(Reserved2, 132, 4),
      FIELD(VersionMajor, 136, 4),
      FIELD(VersionMinor, 140, 4),
      FIELD(StructSize, 144, 4),
      FIELD(ResponseType, 148, 4),
      FIELD(CircuitType, 152, 4),
      FIELD(NumPoles, 156, 4),
      FIELD(NumSections, 160, 4),
      FIELD(SelectedSection, 164, 4),
      FIELD(F0, 168, 8),
      FIELD(BandWidth, 176, 8),
      FIELD(Ripple, 184, 8),
      FIELD(Gamma, 192, 8),
      FIELD(SectionGain, 200, 8),
      FIELD(OpAmpGBW, 208, 8),
      FIELD(OpAmpRo, 216, 8),
      FIELD(C1Value, 224, 160),
      FIELD(C2Value, 384, 160),
      FIELD(PartsModeName, 544, 128),
      FIELD(RTolName, 672, 128),
      FIELD(CTolName, 800, 128),
      FIELD(IdealOpAmp, 928, 1),
      FIELD(Pad929, 929, 7),
      FIELD(Reserved3, 936, 48),
      FIELD(Reserved4, 984, 4),
      FIELD(ReservedText1, 988, 512),
      FIELD(ReservedText2, 1500, 512),
      FIELD(TailPad, 2012, 4),
  };
  // Runs along the record as the end of the previous field, so the table must list the fields in
  // memory order. IdealOpAmp ends at 928 + 1 = 929, where Pad929 starts; its 7 bytes lead to 936,
  // a multiple of 8.
  size_t end = 0;
  for (const auto& f : fields) {
    EXPECT_EQ(f.offset, f.expectedOffset) << f.field;
    EXPECT_EQ(f.size, f.expectedSize) << f.field;
    EXPECT_EQ(f.offset, end) << f.field << " must follow the previous field without a gap";
    end = f.offset + f.size;
  }
  EXPECT_EQ(end, size_t(FILT_STRUCT_SIZE));
  // TailPad ends at 2012 + 4 = 2016. An equal sizeof shows that no unnamed padding follows it.
  EXPECT_EQ(sizeof(FILT_STRUCT), size_t(FILT_STRUCT_SIZE));
}

#undef FIELD

TEST(DesignState, EnumerationValuesAreStoredInFiles) {
  // Each name's position is its stored number, so inserting or reordering an enumerator fails
  // here.
  const int circuits[] = {VCVS_LPF, MFB_LPF, VCVS_HPF, MFB_HPF, VCVS_BPF, MFB_BPF, NOTCH};
  for (int i = 0; i < NUM_CIRCUIT_TYPES; ++i) EXPECT_EQ(circuits[i], i);
  const int responses[] = {BUTTERWORTH, CHEBYSHEV, PAPOULIS, BESSEL, GAUSS, ADJ_GAUSS};
  for (int i = 0; i < NUM_RESPONSE_TYPES; ++i) EXPECT_EQ(responses[i], i);
  EXPECT_EQ(SWEEP_LINEAR, 0);
  EXPECT_EQ(SWEEP_TWO_DECADES, 5);
  EXPECT_EQ(ARROW_NONE, 1000);
  EXPECT_EQ(NUM_GRID_POINTS, 1024);
  EXPECT_EQ(MAX_SECTIONS, 20);
  EXPECT_FALSE(IsBandKind(MFB_HPF));
  EXPECT_TRUE(IsBandKind(NOTCH));
}

}  // namespace
