#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "SettingsGuard.h"
#include "synthesis/StdValues.h"

namespace {

constexpr int STEP_20 = 16, STEP_10 = 8, STEP_5 = 4, STEP_2 = 2, STEP_1 = 1;

TEST(StdValueTable, QuarterPointsOfE24AsDecimalLiterals) {
  const int e24[25] = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30, 33,
                       36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91, 100};
  for (int i = 0; i < 24; ++i) {
    for (int q = 0; q < 4; ++q) {
      // thousandths / 1000.0 is the decimal literal rounded once
      int milli = e24[i] * 100 + q * (e24[i + 1] - e24[i]) * 25;
      EXPECT_EQ(STD_VALUE_TABLE[4 * i + q], milli / 1000.0) << "entry " << 4 * i + q;
    }
  }
  for (int k = 96; k < STD_TABLE_SIZE; ++k) EXPECT_EQ(STD_VALUE_TABLE[k], 10.0);
  EXPECT_EQ(STD_VALUE_TABLE[37], 2.475);
  EXPECT_EQ(STD_VALUE_TABLE[39], 2.625);
}

struct RoundingCase {
  const char* name;
  int step;
  double x;
  double expected;
};

// Names the case in test listings; gtest's default byte dump reads the padding.
void PrintTo(const RoundingCase& c, std::ostream* os) { *os << c.name; }

class NearestStdValueTest : public ::testing::TestWithParam<RoundingCase> {
 protected:
  ComponentSettingsGuard guard_;
};

TEST_P(NearestStdValueTest, RoundsIntoTheSeries) {
  const RoundingCase& c = GetParam();
  // Resistor and capacitor series read their own step.
  ComponentSettingsGuard::Set(0.1, c.step, 0.01, 1);
  EXPECT_NEAR(NearestStdValue(StdKind::Capacitor, c.x), c.expected, 1e-12 * std::fabs(c.expected));
  ComponentSettingsGuard::Set(0.1, 1, 0.01, c.step);
  EXPECT_NEAR(NearestStdValue(StdKind::Resistor, c.x), c.expected, 1e-12 * std::fabs(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Classes, NearestStdValueTest,
    ::testing::Values(RoundingCase{"Ten_4n4_to_4n7", STEP_10, 4.4e-9, 4.7e-9},
                      RoundingCase{"Ten_1n15_to_1n2", STEP_10, 1.15e-9, 1.2e-9},
                      // 2.0 - 1.8 is slightly smaller than 2.2 - 2.0 in doubles
                      RoundingCase{"Ten_2_to_1p8", STEP_10, 2.0, 1.8},
                      RoundingCase{"One_2k45_to_2k475", STEP_1, 2450.0, 2475.0},
                      RoundingCase{"One_9p9_to_10", STEP_1, 9.9, 10.0},
                      RoundingCase{"Twenty_2p8_to_3p3", STEP_20, 2.8, 3.3},
                      RoundingCase{"Five_4k4_to_4k3", STEP_5, 4400.0, 4300.0},
                      RoundingCase{"Two_2k45_to_2k4", STEP_2, 2450.0, 2400.0},
                      RoundingCase{"Two_2k52_to_2k55", STEP_2, 2520.0, 2550.0},
                      RoundingCase{"DecadeEnd_10_stays", STEP_10, 10.0, 10.0},
                      RoundingCase{"DecadeStart_1_stays", STEP_20, 1.0, 1.0},
                      RoundingCase{"Above_9p6_to_next_decade", STEP_20, 9.6e3, 1e4},
                      RoundingCase{"TinyCapacitor", STEP_10, 3.5e-13, 3.3e-13}),
    [](const auto& info) { return std::string(info.param.name); });

// Each class at the ends of its decade: the last value below 10 and the first
// above 1, in a decade of resistors (kilohms) and one of capacitors
// (nanofarads), either side of each midpoint and across the decade's edge.
TEST(StdValueDecadeEdges, RoundingAndNeighboursAtTheTopAndTheBottom) {
  ComponentSettingsGuard guard;
  const struct {
    const char* name;
    int step;
    double belowTop, top;  // the last two values below 10
    double first, second;  // the first two above 1
  } classes[] = {
      {"20 %", STEP_20, 4.7, 6.8, 1.5, 2.2},     {"10 %", STEP_10, 6.8, 8.2, 1.2, 1.5},
      {"5 %", STEP_5, 8.2, 9.1, 1.1, 1.2},       {"2 %", STEP_2, 9.1, 9.55, 1.05, 1.1},
      {"1 %", STEP_1, 9.55, 9.775, 1.025, 1.05},
  };
  const struct {
    StdKind kind;
    double unit;
  } kinds[] = {{StdKind::Resistor, 1e3}, {StdKind::Capacitor, 1e-9}};
  for (const auto& c : classes) {
    for (const auto& k : kinds) {
      const StdKind kind = k.kind;
      const double unit = k.unit;
      SCOPED_TRACE(testing::Message() << c.name << (kind == StdKind::Resistor ? " R" : " C"));
      if (kind == StdKind::Resistor) {
        ComponentSettingsGuard::Set(0.1, STEP_10, 0.01, c.step);
      } else {
        ComponentSettingsGuard::Set(0.1, c.step, 0.01, STEP_1);
      }
      auto expectNear = [&](double got, double want, double x) {
        EXPECT_NEAR(got, want * unit, 1e-12 * want * unit) << "x = " << x << " unit";
      };
      // Either side of the midpoint between the top and 10, at the top of the
      // decade and at the bottom of the next (0.1 unit .. 1 unit); and either
      // side of the midpoint between 1 and the first value.
      const double topMid = 0.5 * (c.top + 10.0), firstMid = 0.5 * (1.0 + c.first);
      const struct {
        double x, want;
      } rounding[] = {
          {topMid * (1 - 1e-6), c.top},
          {topMid * (1 + 1e-6), 10.0},
          {0.1 * topMid * (1 - 1e-6), 0.1 * c.top},
          {0.1 * topMid * (1 + 1e-6), 1.0},
          {firstMid * (1 - 1e-6), 1.0},
          {firstMid * (1 + 1e-6), c.first},
          {10.0, 10.0},
          {1.0, 1.0},
      };
      for (const auto& r : rounding) expectNear(NearestStdValue(kind, r.x * unit), r.want, r.x);

      // The two values below and the two from x up, across the decade's edge.
      const struct {
        double x;
        std::array<double, 4> want;
      } neighbours[] = {
          {9.99, {c.belowTop, c.top, 10.0, 10.0 * c.first}},
          {10.0, {c.belowTop, c.top, 10.0, 10.0 * c.first}},
          {10.01, {c.top, 10.0, 10.0 * c.first, 10.0 * c.second}},
          {0.999, {0.1 * c.belowTop, 0.1 * c.top, 1.0, c.first}},
          {1.0, {0.1 * c.belowTop, 0.1 * c.top, 1.0, c.first}},
          {1.001, {0.1 * c.top, 1.0, c.first, c.second}},
      };
      for (const auto& n : neighbours) {
        const std::array<double, 4> got = StdSeriesNeighbours(kind, n.x * unit);
        for (int k = 0; k < 4; ++k) expectNear(got[k], n.want[k], n.x);
      }
    }
  }
}

TEST(NearestStdValue, ExactTieGoesToTheEarlierEntry) {
  ComponentSettingsGuard guard;
  // E6: 1.25 lies exactly halfway between 1.0 and 1.5, also in binary.
  ComponentSettingsGuard::Set(0.2, STEP_20, 0.01, STEP_1);
  ASSERT_EQ(1.25 - 1.0, 1.5 - 1.25);
  EXPECT_EQ(NearestStdValue(StdKind::Capacitor, 1.25), 1.0);
}

TEST(NearestStdValue, MarkersAndNonPositiveValuesPassUnchanged) {
  ComponentSettingsGuard guard;
  ComponentSettingsGuard::Set(0.1, STEP_10, 0.01, STEP_1);
  for (double x : {0.0, -4.4e-9, -1e50}) {
    EXPECT_EQ(NearestStdValue(StdKind::Resistor, x), x);
    EXPECT_EQ(NearestStdValue(StdKind::Capacitor, x), x);
  }
  // "Not used" is rounded within its decade and still reads as not used.
  EXPECT_GT(NearestStdValue(StdKind::Resistor, 1e50), 1e47);
}

TEST(NearestStdValue, NonFiniteValuesPassUnchanged) {
  ComponentSettingsGuard guard;
  ComponentSettingsGuard::Set(0.1, STEP_10, 0.01, STEP_1);
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(NearestStdValue(StdKind::Resistor, inf), inf);
  EXPECT_EQ(NearestStdValue(StdKind::Capacitor, -inf), -inf);
  EXPECT_TRUE(std::isnan(NearestStdValue(StdKind::Capacitor, std::nan(""))));
}

TEST(NearestStdValue, UnchangedBeforeTheComponentWindowExists) {
  ComponentSettingsGuard guard;
  ComponentSettings().Exists = false;
  EXPECT_EQ(NearestStdValue(StdKind::Capacitor, 4.4e-9), 4.4e-9);
  EXPECT_EQ(NearestStdValue(StdKind::Resistor, 2450.0), 2450.0);
}

TEST(StepCapacitor, StepsByTwiceTheToleranceOntoTheSeries) {
  ComponentSettingsGuard guard;
  // 5 %: 100 pF up -> nearest to 110 pF.
  ComponentSettingsGuard::Set(0.05, STEP_5, 0.01, STEP_1);
  EXPECT_NEAR(StepCapacitor(100e-12, true), 110e-12, 1e-24);
  EXPECT_NEAR(StepCapacitor(100e-12, false), 91e-12, 1e-24);
  // 10 %: an off-series value is first put on the series (4.4 nF -> 4.7 nF),
  // then 4.7 nF * 0.8 = 3.76 nF -> 3.9 nF and 4.7 nF * 1.2 = 5.64 nF -> 5.6 nF.
  ComponentSettingsGuard::Set(0.1, STEP_10, 0.01, STEP_1);
  EXPECT_NEAR(StepCapacitor(4.4e-9, false), 3.9e-9, 1e-21);
  EXPECT_NEAR(StepCapacitor(4.4e-9, true), 5.6e-9, 1e-21);  // 5.64 nF
}

// The arrows stop at the ends of the range a design file may hold, so that
// every design the program saves opens again.
TEST(StepCapacitor, TheArrowsStopAtOnePicofaradAndTenMicrofarads) {
  ComponentSettingsGuard guard;
  ComponentSettingsGuard::Set(0.2, STEP_20, 0.01, STEP_1);
  EXPECT_EQ(StepCapacitorEntry(1e-12, false), MIN_CAPACITOR_VALUE);           // not 0.68 pF
  EXPECT_DOUBLE_EQ(StepCapacitorEntry(1.5e-12, false), MIN_CAPACITOR_VALUE);  // the end itself
  EXPECT_NEAR(StepCapacitorEntry(1e-12, true), 1.5e-12, 1e-25);
  EXPECT_EQ(StepCapacitorEntry(10e-6, true), MAX_CAPACITOR_VALUE);          // not 15 uF
  EXPECT_DOUBLE_EQ(StepCapacitorEntry(6.8e-6, true), MAX_CAPACITOR_VALUE);  // the end itself
  EXPECT_NEAR(StepCapacitorEntry(10e-6, false), 6.8e-6, 1e-19);
}

TEST(StepCapacitor, TheLoweringOfC1StillGoesBelowOnePicofarad) {
  ComponentSettingsGuard guard;
  ComponentSettingsGuard::Set(0.2, STEP_20, 0.01, STEP_1);
  EXPECT_NEAR(StepCapacitor(1e-12, false), 0.68e-12, 1e-26);
}

}  // namespace
