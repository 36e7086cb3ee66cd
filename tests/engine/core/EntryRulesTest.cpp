// The entry rules of the main window's boxes, as tables: reading a box against
// its range, and the limits that follow from the design.
#include <gtest/gtest.h>

#include "core/EntryRules.h"
#include "core/Formatfunctions.h"

namespace {

// The fixture pins the separator to '.', because texts such as ".001" are read by the machine's
// locale otherwise. Passing 0 afterwards drops the override, so the next use asks the environment
// again.
class EntryRead : public ::testing::Test {
 protected:
  void SetUp() override { SetDecimalSeparatorForTesting('.'); }
  void TearDown() override { SetDecimalSeparatorForTesting(0); }
};

TEST_F(EntryRead, ABoxOutsideItsRangeTakesTheRangeTextAndTurnsSilver) {
  struct TCase {
    const char* text;
    double value;
    const char* shown;
    bool silver;
  };
  // The F0 box's rule: ".001" .. "1.0E5", default "1.0".
  const TCase cases[] = {
      {"5", 5.0, "5", false},          {".001", 0.001, ".001", false},
      {"0.0009", 0.001, ".001", true}, {"100000", 1e5, "100000", false},
      {"100001", 1e5, "1.0E5", true},  {"abc", 1.0, "1.0", true},
      {"", 1.0, "1.0", true},          {"-3", 0.001, ".001", true},
  };
  // Both limits belong to the range: "100000" keeps its typed text, while "100001" is replaced by
  // "1.0E5". Text that is no number takes the default 1.0, not the nearer limit.
  for (const TCase& c : cases) {
    const TEntryRead<double> r = ReadEntryDouble(c.text, ".001", "1.0", "1.0E5");
    EXPECT_EQ(r.Value, c.value) << c.text;
    EXPECT_EQ(r.Text, c.shown) << c.text;
    EXPECT_EQ(r.Silver, c.silver) << c.text;
    EXPECT_FALSE(r.BadRange) << c.text;
  }
}

TEST_F(EntryRead, CountsReadAsIntegersAndABadRangeIsReported) {
  const TEntryRead<int> poles = ReadEntryInt("21", "1", "3", "20");
  EXPECT_EQ(poles.Value, 20);
  EXPECT_EQ(poles.Text, "20");
  EXPECT_TRUE(poles.Silver);
  // A fraction is not rounded to a count: "2.5" is unreadable as an integer and gives the default
  // 3.
  const TEntryRead<int> half = ReadEntryInt("2.5", "1", "3", "20");
  EXPECT_EQ(half.Value, 3);
  EXPECT_TRUE(half.Silver);
  // Here the default text "x" is the unreadable one. The 4 lies between 1 and 20, yet the value
  // comes back as 1.
  const TEntryRead<int> bad = ReadEntryInt("4", "1", "x", "20");
  EXPECT_TRUE(bad.BadRange);
  EXPECT_EQ(bad.Value, 1) << "read against 1 past the failing range text";
}

TEST(EntryRules, TheChebyshevRippleLimitFallsWithTheOrder) {
  const std::pair<int, double> limits[] = {{2, 1.0},   {15, 1.0},   {16, 0.5}, {17, 0.4},
                                           {18, 0.25}, {19, 0.125}, {20, 0.1}, {25, 0.1}};
  for (auto [poles, limit] : limits) EXPECT_EQ(RippleMaximum(CHEBYSHEV, poles), limit) << poles;
  // The other families keep 2.0 dB even at order 19, where Chebyshev is down to 0.125.
  for (ResponseType f : {BUTTERWORTH, PAPOULIS, BESSEL, GAUSS, ADJ_GAUSS}) {
    EXPECT_EQ(RippleMaximum(f, 19), 2.0) << f;
  }
}

TEST(EntryRules, SectionsPolesAndGainFloorFollowTheCircuit) {
  struct TCase {
    CircuitType circuit;
    int sectionsOf7, maxPoles;
    double floorDb;
  };
  // Low and high passes put two poles in a section, so 7 poles need 4 sections; band passes and
  // notches use one section per pole.
  const TCase cases[] = {
      {VCVS_LPF, 4, 20, 0.0},  {MFB_LPF, 4, 20, -20.0}, {VCVS_HPF, 4, 20, 0.0},
      {MFB_HPF, 4, 20, -20.0}, {VCVS_BPF, 7, 10, 0.0},  {MFB_BPF, 7, 10, 0.0},
      {NOTCH, 7, 10, 0.0},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(SectionsFromPoles(c.circuit, 7), c.sectionsOf7) << c.circuit;
    EXPECT_EQ(MaxPoles(c.circuit), c.maxPoles) << c.circuit;
    EXPECT_EQ(GainFloorDb(c.circuit), c.floorDb) << c.circuit;
  }
  EXPECT_EQ(SectionsFromPoles(VCVS_LPF, 8), 4);
}

TEST(EntryRules, TheMagnitudeAxisTopFollowsTheCascadeGain) {
  const struct {
    int sections;
    double gainDb, top;
  } cases[] = {{2, 0.0, 10.0}, {2, 1.4, 10.0}, {2, 1.5, 20.0}, {3, 20.0, 70.0}, {4, -5.0, 0.0}};
  // The top depends on sections times gain: 2 x 1.4 = 2.8 dB stays at 10, 2 x 1.5 = 3 dB moves up
  // to 20, and a total of -20 dB gives 0.
  for (const auto& c : cases) {
    EXPECT_EQ(PlotTopDbFor(c.sections, c.gainDb), c.top) << c.sections << " x " << c.gainDb;
  }
}

TEST(EntryRules, TheGammaLabelNamesTheApproximatedFamily) {
  const struct {
    double gamma;
    const char* text;
  } cases[] = {{-1.0, "~ Gauss"},      {-0.91, "~ Gauss"},   {-0.9, "Adj Gauss"},
               {-0.76, "Adj Gauss"},   {-0.75, "~ Bessel"},  {-0.7, "~ Bessel"},
               {-0.65, "~ Bessel"},    {-0.64, "Adj Gauss"}, {0.9, "Adj Gauss"},
               {0.91, "~Butterworth"}, {1.0, "~Butterworth"}};
  // The rows sit on the borders: -0.9 and 0.9 still read "Adj Gauss", and the Bessel stretch
  // includes both -0.75 and -0.65.
  for (const auto& c : cases) EXPECT_EQ(GammaFamilyText(c.gamma, true), c.text) << c.gamma;
  EXPECT_EQ(GammaFamilyText(-1.0, false), "Adj Gauss");
}

}  // namespace
