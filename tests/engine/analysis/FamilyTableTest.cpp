// The families side by side: the figures of a design against the values of
// the filter tables and their closed forms, and the rows of the comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "MaskTestSupport.h"
#include "analysis/FamilyTable.h"

namespace {

constexpr double PI = 3.141592653589793;

void Built(TDesignState& s, CircuitType circuit, ResponseType family, int poles, double f0Hz = 1000,
           double bandWidthHz = 1000) {
  BuildFitDesign(DesignOf(circuit, family), poles, f0Hz, bandWidthHz, s);
}

// The step overshoot of the low-pass prototypes as the filter tables give
// it: Butterworth of two poles has damping 1 / sqrt 2, so exp(-pi).
TEST(FamilyFigures, TheStepOvershootIsThatOfTheTables) {
  const struct {
    ResponseType family;
    int poles;
    double pct, within;
  } cases[] = {
      {BUTTERWORTH, 1, 0.0, 1e-9},    {BUTTERWORTH, 2, 100 * std::exp(-PI), 1e-6},
      {BUTTERWORTH, 3, 8.15, 0.005},  {BUTTERWORTH, 4, 10.83, 0.005},
      {BUTTERWORTH, 5, 12.78, 0.005}, {BUTTERWORTH, 6, 14.25, 0.005},
      {BESSEL, 2, 0.43, 0.005},       {BESSEL, 3, 0.75, 0.005},
      {BESSEL, 4, 0.84, 0.005},
  };
  for (const auto& c : cases) {
    TDesignState s;
    Built(s, VCVS_LPF, c.family, c.poles);
    EXPECT_NEAR(PrototypeOvershootPct(s), c.pct, c.within) << c.family << " " << c.poles;
  }
}

// tau(w) of one pole is 1 / (1 + w^2); of a Butterworth pair
// sqrt 2 (1 + w^2) / (1 + w^4), largest 1 / (2 - sqrt 2) at w^2 = sqrt 2 - 1.
TEST(FamilyFigures, TheDelaySpreadFollowsTheClosedForms) {
  const struct {
    int poles;
    double edge, pct;
  } cases[] = {
      {1, 1.0, 50.0},
      {1, 0.5, 20.0},
      {2, 1.0, 100 * (3 - 2 * std::sqrt(2.0))},
      // Still rising at 0.5: (1 + w^4) / (1 + w^2) of it below its top.
      {2, 0.5, 100 * (1 - 1.0625 / 1.25)},
  };
  for (const auto& c : cases) {
    TDesignState s;
    Built(s, VCVS_LPF, BUTTERWORTH, c.poles);
    EXPECT_NEAR(PrototypeDelayVariationPct(s, c.edge), c.pct, 1e-3) << c.poles << " " << c.edge;
  }
}

// A band-pass section's Q from the band-pass transformation of its
// prototype pole p: the roots of s^2 - (p / Qbp) s + 1.
TEST(FamilyFigures, TheLargestSectionQ) {
  TDesignState lp;
  Built(lp, MFB_LPF, BUTTERWORTH, 4);
  EXPECT_NEAR(*MaxSectionQ(lp), 1 / (2 * std::sin(PI / 8)), 1e-9);
  TDesignState single;
  Built(single, VCVS_HPF, BESSEL, 1);
  EXPECT_FALSE(MaxSectionQ(single).has_value()) << "one first-order section has no Q";

  const double qbp = 10e3 / 1e3;
  const Complex p = std::polar(1.0, 3 * PI / 4);  // a pole of the two-pole Butterworth
  const Complex root = std::sqrt(p * p / (qbp * qbp) - 4.0);
  double expected = 0;
  for (Complex q : {(p / qbp + root) / 2.0, (p / qbp - root) / 2.0})
    expected = std::max(expected, std::abs(q) / (-2 * q.real()));
  for (CircuitType circuit : {VCVS_BPF, MFB_BPF}) {
    TDesignState bp;
    Built(bp, circuit, BUTTERWORTH, 2, 10e3, 1e3);
    EXPECT_NEAR(*MaxSectionQ(bp), expected, 1e-6 * expected) << circuit;
  }
  TDesignState notch;
  Built(notch, NOTCH, GAUSS, 3, 1e3, 125);
  EXPECT_NEAR(*MaxSectionQ(notch), 8.0, 1e-12);
}

TEST(FamilyTable, OneRowPerFamilyWithItsParameterAndTheFiguresOfItsOrder) {
  const FILT_STRUCT design = DesignOf(VCVS_LPF, BESSEL, 0.25, -0.4);
  const TFilterMask mask = LowPassMask(1e3, 5e3, 1, 26);
  const std::vector<TFamilyRow> rows = CompareFamilies(design, mask, FamiliesToCompare(true));
  const ResponseType order[] = {BUTTERWORTH, CHEBYSHEV, BESSEL, GAUSS, ADJ_GAUSS, PAPOULIS};
  ASSERT_EQ(rows.size(), std::size(order));
  EXPECT_EQ(FamiliesToCompare(false).size(), std::size(order) - 1);
  EXPECT_EQ(FamiliesToCompare(false).back(), ADJ_GAUSS);
  for (size_t i = 0; i < rows.size(); ++i) {
    const TFamilyRow& r = rows[i];
    EXPECT_EQ(r.Family, order[i]);
    const bool ripple = r.Family == CHEBYSHEV || r.Family == PAPOULIS;
    EXPECT_EQ(r.RippleDb, ripple ? std::optional<double>(0.25) : std::nullopt) << r.Family;
    EXPECT_EQ(r.Gamma, r.Family == ADJ_GAUSS ? std::optional<double>(-0.4) : std::nullopt);
    FILT_STRUCT d = design;
    d.ResponseType = r.Family;
    const TOrderFit alone = FitLowestOrder(d, mask);
    EXPECT_EQ(r.Fit.Met, alone.Met) << r.Family;
    EXPECT_EQ(r.Fit.Poles, alone.Poles) << r.Family;
    EXPECT_EQ(r.Fit.F0Hz, alone.F0Hz) << r.Family;
    // Figures only for an order that meets.
    EXPECT_EQ(r.MaxSectionQ.has_value(), r.Fit.Met) << r.Family;
    EXPECT_EQ(r.DelayVariationPct.has_value(), r.Fit.Met) << r.Family;
    EXPECT_EQ(r.OvershootPct.has_value(), r.Fit.Met) << r.Family;
  }
  // A Gaussian loses dB with the square of the frequency: 25 dB at five
  // times its 1 dB point, at any order; the others fall further.
  EXPECT_FALSE(rows[3].Fit.Met);
  EXPECT_TRUE(rows[0].Fit.Met && rows[1].Fit.Met && rows[2].Fit.Met);
  EXPECT_LT(*rows[2].OvershootPct, *rows[0].OvershootPct) << "Bessel rings less";
}

// A notch's sections are the same whatever the family: equal rows, with
// the Q of its sections and no prototype figures.
TEST(FamilyTable, ANotchHasTheSameRowForEveryFamily) {
  const std::vector<TFamilyRow> rows = CompareFamilies(
      DesignOf(NOTCH, BUTTERWORTH), NotchMask(1e3, 500, 50, 1, 30), FamiliesToCompare(false));
  ASSERT_EQ(rows.size(), 5u);
  for (const TFamilyRow& r : rows) {
    ASSERT_TRUE(r.Fit.Met);
    EXPECT_EQ(r.Fit.Poles, rows[0].Fit.Poles);
    EXPECT_EQ(r.Fit.BandWidthHz, rows[0].Fit.BandWidthHz);
    EXPECT_NEAR(*r.MaxSectionQ, 1e3 / r.Fit.BandWidthHz, 1e-12);
    EXPECT_FALSE(r.DelayVariationPct.has_value());
    EXPECT_FALSE(r.OvershootPct.has_value());
  }
}

}  // namespace
