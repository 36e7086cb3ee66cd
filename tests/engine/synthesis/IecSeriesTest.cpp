#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "IecSeriesData.h"
#include "SettingsGuard.h"
#include "synthesis/StdValues.h"

namespace {

constexpr int STEP_20 = 16, STEP_10 = 8, STEP_5 = 4, STEP_2 = 2, STEP_1 = 1;

// 10^(i/N) to three significant figures, from the exact power.
double RuleValue(int i, int n) {
  const double x = std::pow(10.0, static_cast<double>(i) / n);
  return std::round(x * 100) / 100;
}

// The typed tables themselves: the counts, rising, each series every second
// value of the next, and the rule 10^(i/N) to three figures, which the
// published E192 leaves at one place only (9.20 where the rule gives 9.19).
TEST(IecSeriesData, TheTypedTablesAreThePublishedOnes) {
  const TIecSeriesData data = ReadIecSeriesData();
  const struct {
    const char* name;
    size_t count;
  } series[] = {{"E48", 48}, {"E96", 96}, {"E192", 192}};
  for (const auto& s : series) {
    const std::vector<double>& v = data.Values.at(s.name);
    ASSERT_EQ(v.size(), s.count) << s.name;
    EXPECT_EQ(data.Counts.at(s.name), static_cast<int>(s.count)) << s.name;
    EXPECT_EQ(v.front(), 1.0) << s.name;
    for (size_t i = 0; i + 1 < v.size(); ++i) EXPECT_LT(v[i], v[i + 1]) << s.name << " " << i;
    EXPECT_LT(v.back(), 10.0) << s.name;
    for (size_t i = 0; i < v.size(); ++i) {
      const bool published = std::string(s.name) == "E192" && i == 185;
      const double rule = RuleValue(static_cast<int>(i), static_cast<int>(s.count));
      if (published) {
        EXPECT_EQ(v[i], 9.20);
        EXPECT_EQ(rule, 9.19);
      } else {
        EXPECT_EQ(v[i], rule) << s.name << " entry " << i;
      }
    }
  }
  const std::vector<double>& e48 = data.Values.at("E48");
  const std::vector<double>& e96 = data.Values.at("E96");
  const std::vector<double>& e192 = data.Values.at("E192");
  for (size_t i = 0; i < e48.size(); ++i) EXPECT_EQ(e48[i], e96[2 * i]) << i;
  for (size_t i = 0; i < e96.size(); ++i) EXPECT_EQ(e96[i], e192[2 * i]) << i;
  // Well-known entries, and E24 values that E96 does not have.
  EXPECT_TRUE(InIecSeries(e96, 4.75e3));
  EXPECT_FALSE(InIecSeries(e96, 4.7e3));
  EXPECT_TRUE(InIecSeries(e192, 4.7e3));
  EXPECT_FALSE(InIecSeries(e48, 2.2e-9));
}

struct TSeriesCase {
  const char* name;
  int step;
  bool e192;        // E192 for 1 % resistors
  const char* res;  // the resistors' series
  const char* cap;  // the capacitors'
};
void PrintTo(const TSeriesCase& c, std::ostream* os) { *os << c.name; }

class IecRounding : public ::testing::TestWithParam<TSeriesCase> {
 protected:
  ComponentSettingsGuard guard_;
};

// Every value of the typed table in several decades is a value of the
// rounding, and either side of each midpoint between neighbours (the last
// and 10 included) goes to the nearer one: the program's table holds exactly
// the published values.
TEST_P(IecRounding, EveryPublishedValueAndNoOther) {
  const TSeriesCase& c = GetParam();
  const TIecSeriesData data = ReadIecSeriesData();
  ComponentSettingsGuard::Set(c.step == STEP_2 ? 0.02 : 0.01, c.step,
                              c.step == STEP_2 ? 0.02 : 0.01, c.step);
  ComponentSettings().IecSeries = true;
  ComponentSettings().E192Resistors = c.e192;
  const struct {
    StdKind kind;
    const char* series;
    double unit;
  } kinds[] = {{StdKind::Resistor, c.res, 1e3},    {StdKind::Resistor, c.res, 1e6},
               {StdKind::Resistor, c.res, 1.0},    {StdKind::Capacitor, c.cap, 1e-9},
               {StdKind::Capacitor, c.cap, 1e-12}, {StdKind::Capacitor, c.cap, 1e-6}};
  for (const auto& k : kinds) {
    std::vector<double> v = data.Values.at(k.series);
    EXPECT_EQ(StdSeriesName(ActiveStdSeries(k.kind)), k.series);
    v.push_back(10.0);
    for (size_t i = 0; i + 1 < v.size(); ++i) {
      const double lo = v[i] * k.unit, hi = v[i + 1] * k.unit;
      const double mid = 0.5 * (lo + hi);
      EXPECT_NEAR(NearestStdValue(k.kind, lo), lo, 1e-12 * lo) << k.series << " " << v[i];
      EXPECT_NEAR(NearestStdValue(k.kind, mid * (1 - 1e-9)), lo, 1e-12 * lo) << k.series << v[i];
      EXPECT_NEAR(NearestStdValue(k.kind, mid * (1 + 1e-9)), hi, 1e-12 * hi) << k.series << v[i];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, IecRounding,
                         ::testing::Values(TSeriesCase{"TwoPercent", STEP_2, false, "E48", "E48"},
                                           TSeriesCase{"OnePercent", STEP_1, false, "E96", "E96"},
                                           TSeriesCase{"OnePercentE192", STEP_1, true, "E192",
                                                       "E96"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Which series a class rounds to: the IEC option changes the 2 % and 1 %
// classes only, E192 needs the option and is for resistors alone.
TEST(ActiveStdSeries, TheOptionTakesTheTwoFinestClassesOnly) {
  ComponentSettingsGuard guard;
  const struct {
    int step;
    bool iec, e192;
    TStdSeries res, cap;
  } cases[] = {
      {STEP_20, false, false, TStdSeries::E6, TStdSeries::E6},
      {STEP_10, true, true, TStdSeries::E12, TStdSeries::E12},
      {STEP_5, true, true, TStdSeries::E24, TStdSeries::E24},
      {STEP_2, false, true, TStdSeries::E24Midpoints, TStdSeries::E24Midpoints},
      {STEP_2, true, false, TStdSeries::E48, TStdSeries::E48},
      {STEP_2, true, true, TStdSeries::E48, TStdSeries::E48},
      {STEP_1, false, true, TStdSeries::E24QuarterPoints, TStdSeries::E24QuarterPoints},
      {STEP_1, true, false, TStdSeries::E96, TStdSeries::E96},
      {STEP_1, true, true, TStdSeries::E192, TStdSeries::E96},
  };
  for (const auto& c : cases) {
    ComponentSettingsGuard::Set(0.1, c.step, 0.01, c.step);
    ComponentSettings().IecSeries = c.iec;
    ComponentSettings().E192Resistors = c.e192;
    EXPECT_EQ(ActiveStdSeries(StdKind::Resistor), c.res) << c.step << c.iec << c.e192;
    EXPECT_EQ(ActiveStdSeries(StdKind::Capacitor), c.cap) << c.step << c.iec << c.e192;
  }
  // Off, the 1 % class is the quarter points: 2.45 k to 2.475 k, not 2.43 k.
  ComponentSettingsGuard::Set(0.01, STEP_1, 0.01, STEP_1);
  ComponentSettings().IecSeries = ComponentSettings().E192Resistors = false;
  EXPECT_EQ(NearestStdValue(StdKind::Resistor, 2450.0), 2475.0);
  ComponentSettings().IecSeries = true;
  EXPECT_NEAR(NearestStdValue(StdKind::Resistor, 2450.0), 2430.0, 1e-9);
}

// The candidates of the values chosen together and the capacitor steps work
// on the IEC series too.
TEST(IecNeighboursAndSteps, TwoBelowTwoFromTheValueUpAndTwiceTheTolerance) {
  ComponentSettingsGuard guard;
  ComponentSettingsGuard::Set(0.01, STEP_1, 0.01, STEP_1);
  ComponentSettings().IecSeries = true;
  const struct {
    bool e192;
    double x;
    std::array<double, 4> want;
  } cases[] = {
      {false, 4.7e3, {4.53e3, 4.64e3, 4.75e3, 4.87e3}},
      {false, 4.75e3, {4.53e3, 4.64e3, 4.75e3, 4.87e3}},
      {false, 1.01e3, {976, 1.00e3, 1.02e3, 1.05e3}},  // across the decade below
      {false, 9.8e3, {9.53e3, 9.76e3, 10e3, 10.2e3}},
      {true, 4.7e3, {4.59e3, 4.64e3, 4.70e3, 4.75e3}},
      {true, 9.2e3, {8.98e3, 9.09e3, 9.20e3, 9.31e3}},  // the published 9.20
  };
  for (const auto& c : cases) {
    ComponentSettings().E192Resistors = c.e192;
    const std::array<double, 4> got = StdSeriesNeighbours(StdKind::Resistor, c.x);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.want[k], 1e-9 * c.want[k]) << c.x << " " << k;
  }
  // 1 %: 10 nF up by 2 % is 10.2 nF; 2 % (E48): 10 nF * 1.04 = 10.4 nF, nearest 10.5 nF.
  EXPECT_NEAR(StepCapacitor(10e-9, true), 10.2e-9, 1e-21);
  EXPECT_NEAR(StepCapacitor(10e-9, false), 9.76e-9, 1e-21);
  ComponentSettingsGuard::Set(0.02, STEP_2, 0.01, STEP_1);
  ComponentSettings().IecSeries = true;
  EXPECT_NEAR(StepCapacitor(10e-9, true), 10.5e-9, 1e-21);
  // An entry off the series is put on it first: 4.7 nF is 4.64 nF in E48.
  EXPECT_NEAR(StepCapacitor(4.7e-9, true), 4.87e-9, 1e-21);
}

}  // namespace
