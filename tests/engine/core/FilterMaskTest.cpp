// The mask of a filter's requirements: which edge is wrong and why, its
// batch text read in the "C" locale whatever the machine's, and the band
// edges at the geometric centre.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/FilterMask.h"
#include "core/Formatfunctions.h"

namespace {

using enum TMaskField;

// One mask with the verdict expected for it. Rows without a fault leave the field and the text
// empty, since the test returns before it compares them.
struct TFaultCase {
  const char* name;
  TFilterMask mask;
  bool fault;
  TMaskField field;  // when fault
  const char* text;
};
// GoogleTest finds this overload through the argument's namespace and prints the row's name;
// without it a failing case would be shown as raw bytes.
void PrintTo(const TFaultCase& c, std::ostream* os) { *os << c.name; }

class MaskFault : public ::testing::TestWithParam<TFaultCase> {};

TEST_P(MaskFault, NamesTheWrongEdgeInWords) {
  const TFaultCase& c = GetParam();
  const std::optional<TMaskFault> f = FindMaskFault(c.mask);
  // The assertion has to stop the test on a mismatch, because the lines below dereference the
  // optional. The message shows an unexpected fault's own words.
  ASSERT_EQ(f.has_value(), c.fault) << (f ? f->Text : "no fault");
  if (!c.fault) return;
  EXPECT_EQ(f->Field, c.field);
  EXPECT_EQ(f->Text, c.text);
}

// NaN compares false with every number, so a range check written as "below the lowest or above the
// highest" would let it pass. The CentreNotANumber row requires that it is refused.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The builders take Hz while the messages speak in kHz: 1.0 Hz is the lowest allowed 0.001 kHz,
// and 1.0001e8 Hz is 100010 kHz, just too high. Edges are compared without a tolerance, so a stop
// edge only 2e-8 Hz above 20 kHz is in order while an equal one is not. A band pass needs the stop
// width to be the wider one, a notch the pass width. RangeBeforeOrder breaks three rules at once,
// and the range of Ap is the one reported.
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskFault,
    ::testing::Values(
        TFaultCase{"LowPassInOrder", LowPassMask(20e3, 40e3, 0.5, 60), false, {}, ""},
        TFaultCase{"LowPassStopJustAbovePass",
                   LowPassMask(20e3, 20e3 * (1 + 1e-12), 0.5, 60),
                   false,
                   {},
                   ""},
        TFaultCase{"LowPassStopAtPass", LowPassMask(20e3, 20e3, 0.5, 60), true, StopEdge,
                   "fs must be above fp"},
        TFaultCase{"LowPassStopBelowPass", LowPassMask(20e3, 10e3, 0.5, 60), true, StopEdge,
                   "fs must be above fp"},
        TFaultCase{"HighPassInOrder", HighPassMask(1e3, 250, 1, 40), false, {}, ""},
        TFaultCase{"HighPassStopAbovePass", HighPassMask(1e3, 2e3, 1, 40), true, StopEdge,
                   "fs must be below fp"},
        TFaultCase{"LossEqualToAttenuation", LowPassMask(1e3, 2e3, 40, 40), true, PassLoss,
                   "Ap must be below As"},
        TFaultCase{"LossJustBelowAttenuation", LowPassMask(1e3, 2e3, 40 - 1e-9, 40), false, {}, ""},
        TFaultCase{"BandPassWidthsInOrder", BandPassMask(10e3, 1e3, 3e3, 1, 40), false, {}, ""},
        TFaultCase{"BandPassStopNarrower", BandPassMask(10e3, 3e3, 1e3, 1, 40), true, StopWidth,
                   "Bs must be wider than Bp"},
        TFaultCase{"BandPassWidthsEqual", BandPassMask(10e3, 1e3, 1e3, 1, 40), true, StopWidth,
                   "Bs must be wider than Bp"},
        TFaultCase{"NotchWidthsInOrder", NotchMask(1e3, 500, 50, 1, 40), false, {}, ""},
        TFaultCase{"NotchPassNarrower", NotchMask(1e3, 50, 500, 1, 40), true, PassWidth,
                   "Bp must be wider than Bs"},
        // The range of every number, just inside and just outside.
        TFaultCase{"LowestFrequency", LowPassMask(1.0, 2.0, 0.5, 60), false, {}, ""},
        TFaultCase{"BelowLowestFrequency", LowPassMask(0.999, 2.0, 0.5, 60), true, PassEdge,
                   "fp must lie between 0.001 and 100000 kHz"},
        TFaultCase{"AboveHighestFrequency", LowPassMask(1e3, 1.0001e8, 0.5, 60), true, StopEdge,
                   "fs must lie between 0.001 and 100000 kHz"},
        TFaultCase{"CentreNotANumber", BandPassMask(NaN, 1e3, 3e3, 1, 40), true, Centre,
                   "F0 must lie between 0.001 and 100000 kHz"},
        TFaultCase{"WidthZero", NotchMask(1e3, 500, 0, 1, 40), true, StopWidth,
                   "Bs must lie between 0.001 and 100000 kHz"},
        TFaultCase{"LossZero", LowPassMask(1e3, 2e3, 0, 40), true, PassLoss,
                   "Ap must lie between 0.001 and 300 dB"},
        TFaultCase{"HighestAttenuation", LowPassMask(1e3, 2e3, 1, 300), false, {}, ""},
        TFaultCase{"AttenuationAboveRange", LowPassMask(1e3, 2e3, 1, 300.001), true, StopAtten,
                   "As must lie between 0.001 and 300 dB"},
        // A range fault is said before the order of the edges.
        TFaultCase{"RangeBeforeOrder", LowPassMask(2e3, 1e3, 500, 40), true, PassLoss,
                   "Ap must lie between 0.001 and 300 dB"}));

// One batch text with its expected outcome: either a mask and an empty error, or no mask and the
// error's exact words. The test compares both members on every row.
struct TParseCase {
  const char* name;
  TFilterKind kind;
  const char* text;
  std::optional<TFilterMask> mask;
  const char* error;
};
void PrintTo(const TParseCase& c, std::ostream* os) { *os << c.name; }

class MaskParse : public ::testing::TestWithParam<TParseCase> {};

// The same under a ',' locale: batch texts never read the machine's separator.
TEST_P(MaskParse, ReadsTheBatchTextWhateverTheLocale) {
  const TParseCase& c = GetParam();
  for (char separator : {'.', ','}) {
    SetDecimalSeparatorForTesting(separator);
    const TMaskParse r = ParseMaskText(c.kind, c.text);
    // Comparing the optionals covers both outcomes: they are equal when both are empty or when
    // both hold equal masks.
    EXPECT_EQ(r.Mask, c.mask) << separator;
    EXPECT_EQ(r.Error, c.error) << separator;
  }
  // This line is reached even after a failed comparison, because EXPECT does not leave the test,
  // so the override cannot leak into later tests.
  SetDecimalSeparatorForTesting(0);
}

// Frequencies are given in kHz and stored in Hz, so ".25" becomes 250. The number of fields is
// checked before their contents: a decimal comma turns "20,40,0,5,60" into five fields and is
// reported as a wrong count, whereas "20,,0.5,60" has its four fields and fails on the empty one.
// "4O" ends in a letter, and "inf" is refused although C's own number reader accepts it. Texts
// that read well still go through the mask rules, with the same wording as in the fault table
// above.
INSTANTIATE_TEST_SUITE_P(
    Texts, MaskParse,
    ::testing::Values(
        TParseCase{"LowPassInKilohertz", TFilterKind::LowPass, "20,40,0.5,60",
                   LowPassMask(20e3, 40e3, 0.5, 60), ""},
        TParseCase{"BlanksAndExponents", TFilterKind::HighPass, " 1e0 , .25,1 ,4.0E1 ",
                   HighPassMask(1e3, 250, 1, 40), ""},
        TParseCase{"BandPass", TFilterKind::BandPass, "10,1,3,1,40",
                   BandPassMask(10e3, 1e3, 3e3, 1, 40), ""},
        TParseCase{"Notch", TFilterKind::Notch, "1,0.5,0.05,1,40", NotchMask(1e3, 500, 50, 1, 40),
                   ""},
        TParseCase{"TooFewNumbers", TFilterKind::LowPass, "20,40,0.5", std::nullopt,
                   "expects FP,FS,AP,AS (kHz,kHz,dB,dB) for a low pass, not \"20,40,0.5\""},
        TParseCase{"BandNumbersForALowPass", TFilterKind::LowPass, "10,1,3,1,40", std::nullopt,
                   "expects FP,FS,AP,AS (kHz,kHz,dB,dB) for a low pass, not \"10,1,3,1,40\""},
        TParseCase{"LowPassNumbersForANotch", TFilterKind::Notch, "1,2,1,40", std::nullopt,
                   "expects F0,BP,BS,AP,AS (kHz,kHz,kHz,dB,dB) for a notch, not \"1,2,1,40\""},
        TParseCase{"Empty", TFilterKind::HighPass, "", std::nullopt,
                   "expects FP,FS,AP,AS (kHz,kHz,dB,dB) for a high pass, not \"\""},
        TParseCase{"ADecimalComma", TFilterKind::LowPass, "20,40,0,5,60", std::nullopt,
                   "expects FP,FS,AP,AS (kHz,kHz,dB,dB) for a low pass, not \"20,40,0,5,60\""},
        TParseCase{"NotANumber", TFilterKind::LowPass, "20,4O,0.5,60", std::nullopt,
                   "fs \"4O\" is not a number"},
        TParseCase{"AUnit", TFilterKind::BandPass, "10k,1,3,1,40", std::nullopt,
                   "F0 \"10k\" is not a number"},
        TParseCase{"EmptyField", TFilterKind::LowPass, "20,,0.5,60", std::nullopt,
                   "fs \"\" is not a number"},
        TParseCase{"Infinity", TFilterKind::LowPass, "20,inf,0.5,60", std::nullopt,
                   "fs \"inf\" is not a number"},
        TParseCase{"Contradictory", TFilterKind::LowPass, "40,20,0.5,60", std::nullopt,
                   "fs must be above fp"},
        TParseCase{"LossAboveAttenuation", TFilterKind::Notch, "1,0.5,0.05,40,1", std::nullopt,
                   "Ap must be below As"},
        TParseCase{"OutOfRange", TFilterKind::HighPass, "1,0.0005,1,40", std::nullopt,
                   "fs must lie between 0.001 and 100000 kHz"}));

// A mask read from its text gives the same text and the same mask again, as
// a settings line must.
TEST(MaskText, ReadsBackAsTheSameMask) {
  // The numbers are chosen to strain the step from kHz to Hz and back: many digits in 0.3333333, a
  // centre just under the highest frequency in 99999.9999, and widths at or near the lowest.
  const std::pair<TFilterKind, const char*> texts[] = {
      {TFilterKind::LowPass, "20,40,0.5,60"},
      {TFilterKind::HighPass, "1.1,0.3333333,0.1,33.3"},
      {TFilterKind::BandPass, "99999.9999,0.001,7.7,0.01,299.99"},
      {TFilterKind::Notch, "0.001,0.0021,0.0011,3,6"},
  };
  for (auto [kind, text] : texts) {
    const TMaskParse first = ParseMaskText(kind, text);
    // Stops here with the parser's reason, since the next lines dereference the mask.
    ASSERT_TRUE(first.Mask) << text << ": " << first.Error;
    // The text must match character for character, so no digit may be added or dropped: 0.5 may
    // not come back as 0.50 or 0.49999999999999994.
    EXPECT_EQ(MaskText(*first.Mask), text);
    EXPECT_EQ(ParseMaskText(kind, MaskText(*first.Mask)).Mask, first.Mask) << text;
  }
  // Any double of Hz, as a calculation leaves it, comes back bit for bit.
  const TFilterMask computed[] = {LowPassMask(20e3 / 3, 1e8 / 7, 0.1 + 0.2, 60 / 7.0),
                                  NotchMask(1e3 * std::sqrt(2.0), 1.0 + 1e-15, 1.0, 1e-3, 3e2)};
  // These values have no short decimal form; 0.1 + 0.2, for one, is 0.30000000000000004. The
  // notch's pass width exceeds its stop width by only 1e-15 Hz, so a text that lost the last
  // digits would also lose the order the notch needs.
  for (const TFilterMask& m : computed) {
    const std::string text = MaskText(m);
    EXPECT_EQ(ParseMaskText(m.Kind, text).Mask, m) << text;
  }
}

// Each width lies at the geometric centre as the band-pass transformation
// maps it: its edges multiply to F0^2 and lie the width apart.
TEST(MaskEdges, BandEdgesLieGeometricallyAboutTheCentre) {
  // For a width B the edges are sqrt(F0^2 + (B/2)^2) minus and plus B/2. The 1 kHz pass width
  // gives about 9512.5 and 10512.5 Hz, and the 30 kHz stop width about 3027.8 and 33027.8 Hz.
  // Edges placed evenly about 10 kHz would put the lower stop edge at -5 kHz.
  const TFilterMask m = BandPassMask(10e3, 1e3, 30e3, 1, 40);
  const std::vector<TMaskEdge> e = MaskEdges(m);
  // The indexing below relies on four edges, listed from the lowest frequency to the highest.
  ASSERT_EQ(e.size(), 4u);
  const char* names[] = {"fs1", "fp1", "fp2", "fs2"};
  for (size_t i = 0; i < e.size(); ++i) EXPECT_STREQ(e[i].Name, names[i]);
  EXPECT_NEAR(e[1].FreqHz * e[2].FreqHz, 1e8, 1e-6);
  EXPECT_NEAR(e[2].FreqHz - e[1].FreqHz, 1e3, 1e-9);
  EXPECT_NEAR(e[0].FreqHz * e[3].FreqHz, 1e8, 1e-6);
  EXPECT_NEAR(e[3].FreqHz - e[0].FreqHz, 30e3, 1e-9);
  EXPECT_GT(e[0].FreqHz, 0.0) << "a stop width wider than the centre still starts above 0 Hz";
  // The notch: the pass band outside its wider width, the stop band inside.
  const std::vector<TMaskRegion> r = MaskRegions(NotchMask(1e3, 500, 50, 1, 40));
  // Pass, stop, pass: the stretches between the 500 Hz and 50 Hz widths carry no requirement and
  // get no region. The stop region runs from about 975.3 to 1025.3 Hz, and the outer two reach
  // down to 0 and up to infinity.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].Band, TMaskBand::Pass);
  EXPECT_EQ(r[0].FromHz, 0.0);
  EXPECT_EQ(r[1].Band, TMaskBand::Stop);
  EXPECT_NEAR(r[1].ToHz - r[1].FromHz, 50.0, 1e-9);
  EXPECT_EQ(r[2].Band, TMaskBand::Pass);
  EXPECT_TRUE(std::isinf(r[2].ToHz));
}

}  // namespace
