// The lowest order that meets a mask: Butterworth and Chebyshev against the
// standard closed forms on every circuit, also a hair either side of an
// order step; every family's design meeting the mask in its own sections
// while one order lower does not; the Chebyshev ripple band, the limits and
// the masks that cannot be fitted.
#include <gtest/gtest.h>

#include <string>

#include "MaskTestSupport.h"
#include "analysis/MaskFit.h"
#include "core/EntryRules.h"

namespace {

// A hair of margin either side of an order step, in dB.
constexpr double HAIR_DB = 1e-5;

struct TOrderCase {
  const char* name;
  ResponseType family;
  double ap, ratio;
  double as;  // 0: the closed form's attenuation at stepOrder, plus stepDb
  int stepOrder;
  double stepDb;
};
void PrintTo(const TOrderCase& c, std::ostream* os) { *os << c.name; }

const TOrderCase ORDER_CASES[] = {
    {"ButterworthOctave", BUTTERWORTH, 0.5, 2.0, 40, 0, 0},
    {"ButterworthWide", BUTTERWORTH, 3.0, 5.0, 60, 0, 0},
    {"ButterworthSteep", BUTTERWORTH, 0.1, 1.5, 30, 0, 0},
    {"ButterworthJustMetAtFive", BUTTERWORTH, 1.0, 2.5, 0, 5, -HAIR_DB},
    {"ButterworthJustMissedAtFive", BUTTERWORTH, 1.0, 2.5, 0, 5, HAIR_DB},
    {"ChebyshevOctave", CHEBYSHEV, 0.5, 2.0, 40, 0, 0},
    {"ChebyshevSteep", CHEBYSHEV, 0.1, 1.3, 50, 0, 0},
    {"ChebyshevOneDb", CHEBYSHEV, 1.0, 3.0, 70, 0, 0},
    {"ChebyshevJustMetAtFour", CHEBYSHEV, 0.5, 2.0, 0, 4, -HAIR_DB},
    {"ChebyshevJustMissedAtFour", CHEBYSHEV, 0.5, 2.0, 0, 4, HAIR_DB},
    {"ChebyshevJustMetAtSeven", CHEBYSHEV, 0.2, 1.4, 0, 7, -HAIR_DB},
    {"ChebyshevJustMissedAtSeven", CHEBYSHEV, 0.2, 1.4, 0, 7, HAIR_DB},
    // Beyond a band pass's ten poles and within a low pass's twenty.
    {"ButterworthBeyondTen", BUTTERWORTH, 0.5, 1.5, 60, 0, 0},
};

const CircuitType ALL_CIRCUITS[] = {VCVS_LPF, MFB_LPF, VCVS_HPF, MFB_HPF, VCVS_BPF, MFB_BPF, NOTCH};

class StandardOrder : public ::testing::TestWithParam<std::tuple<CircuitType, TOrderCase>> {};

TEST_P(StandardOrder, IsTheOrderFoundAndItsDesignMeetsTheMask) {
  const auto [circuit, c] = GetParam();
  const TFilterKind kind = KindOf(circuit);
  const double as =
      c.as > 0 ? c.as : ClosedFormAttenDb(kind, c.family, c.ap, c.ratio, c.stepOrder) + c.stepDb;
  const TFilterMask mask = MaskOfRatio(kind, c.ap, as, c.ratio);
  const FILT_STRUCT design = DesignOf(circuit, c.family, c.ap);
  const int expected = ClosedFormOrder(kind, c.family, c.ap, as, c.ratio);
  const TOrderFit fit = FitLowestOrder(design, mask);
  ASSERT_TRUE(fit.Reason.empty()) << fit.Reason;
  const int limit = MaxPoles(circuit);
  if (expected > limit) {
    // None meets: the best margin, at the most poles.
    EXPECT_FALSE(fit.Met);
    EXPECT_EQ(fit.Poles, limit);
    EXPECT_NEAR(fit.MarginDb, ClosedFormAttenDb(kind, c.family, c.ap, c.ratio, limit) - as, 1e-6);
    return;
  }
  ASSERT_TRUE(fit.Met) << "margin " << fit.MarginDb << " at " << fit.Poles;
  EXPECT_EQ(fit.Poles, expected);
  EXPECT_NEAR(fit.StopMarginDb, ClosedFormAttenDb(kind, c.family, c.ap, c.ratio, expected) - as,
              1e-6);
  EXPECT_GE(fit.PassMarginDb, 0.0);

  // The design the boxes make of it meets the mask over its bands, and its
  // pass edge loses Ap as the circuit's nodal analysis finds it.
  TestDesignState t;
  BuildDesign(t, circuit, c.family, c.ap, 0, fit.Poles, fit.F0Hz, fit.BandWidthHz);
  EXPECT_GE(DenseWorstMargin(t.s, mask), -1e-7);
  for (const TMaskEdge& e : MaskEdges(mask)) {
    if (e.Band != TMaskBand::Pass) continue;
    EXPECT_NEAR(ReferenceDb(t.s) - NodalIdealDb(t.s, e.FreqHz), c.ap, 1e-6) << e.Name;
  }
  // One order lower, with its own best F0, does not.
  if (fit.Poles == 1) return;
  const TOrderFit lower = FitOrder(design, mask, fit.Poles - 1);
  ASSERT_TRUE(lower.Reason.empty()) << lower.Reason;
  EXPECT_FALSE(lower.Met);
  TestDesignState u;
  BuildDesign(u, circuit, c.family, c.ap, 0, lower.Poles, lower.F0Hz, lower.BandWidthHz);
  EXPECT_LT(DenseWorstMargin(u.s, mask), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Masks, StandardOrder,
                         ::testing::Combine(::testing::ValuesIn(ALL_CIRCUITS),
                                            ::testing::ValuesIn(ORDER_CASES)),
                         [](const auto& info) {
                           return std::string(FindCircuit(std::get<0>(info.param))->MenuItem) +
                                  std::get<1>(info.param).name;
                         });

// The families whose attenuation has no simple formula: found on their own
// response, the design meets the mask and one order lower does not.
struct TFamilyCase {
  const char* name;
  CircuitType circuit;
  ResponseType family;
  double rippleDb, gamma;
  TFilterMask mask;
};
void PrintTo(const TFamilyCase& c, std::ostream* os) { *os << c.name; }

class NumericOrder : public ::testing::TestWithParam<TFamilyCase> {};

TEST_P(NumericOrder, MeetsTheMaskAndOneOrderLowerDoesNot) {
  const TFamilyCase& c = GetParam();
  const FILT_STRUCT design = DesignOf(c.circuit, c.family, c.rippleDb, c.gamma);
  const TOrderFit fit = FitLowestOrder(design, c.mask);
  ASSERT_TRUE(fit.Met) << fit.Reason << " margin " << fit.MarginDb;
  ASSERT_GT(fit.Poles, 1);
  TestDesignState t;
  BuildDesign(t, c.circuit, c.family, c.rippleDb, c.gamma, fit.Poles, fit.F0Hz, fit.BandWidthHz);
  EXPECT_GE(DenseWorstMargin(t.s, c.mask), -1e-7);
  EXPECT_NEAR(DenseWorstMargin(t.s, c.mask), 0.0, 1e-6) << "the pass edge is met exactly";
  for (const TMaskEdge& e : MaskEdges(c.mask)) {
    if (e.Band == TMaskBand::Pass)
      EXPECT_NEAR(ReferenceDb(t.s) - NodalIdealDb(t.s, e.FreqHz), c.mask.PassLossDb, 1e-6);
    else
      EXPECT_NEAR(ReferenceDb(t.s) - NodalIdealDb(t.s, e.FreqHz) - c.mask.StopAttenDb,
                  fit.StopMarginDb, 1e-6);
  }
  const TOrderFit lower = FitOrder(design, c.mask, fit.Poles - 1);
  EXPECT_FALSE(lower.Met);
  TestDesignState u;
  BuildDesign(u, c.circuit, c.family, c.rippleDb, c.gamma, lower.Poles, lower.F0Hz,
              lower.BandWidthHz);
  EXPECT_LT(DenseWorstMargin(u.s, c.mask), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Families, NumericOrder,
    ::testing::Values(
        TFamilyCase{"BesselLowPass", VCVS_LPF, BESSEL, 0.5, 0, LowPassMask(1e3, 5e3, 1, 25)},
        TFamilyCase{"BesselHighPass", MFB_HPF, BESSEL, 0.5, 0, HighPassMask(2e3, 400, 3, 25)},
        TFamilyCase{"GaussLowPass", MFB_LPF, GAUSS, 0.5, 0, LowPassMask(1e3, 5e3, 1, 20)},
        TFamilyCase{"GaussBandPass", VCVS_BPF, GAUSS, 0.5, 0, BandPassMask(10e3, 1e3, 5e3, 1, 20)},
        TFamilyCase{"AdjGaussTowardBessel", VCVS_HPF, ADJ_GAUSS, 0.5, -0.7,
                    HighPassMask(1e3, 250, 1, 20)},
        TFamilyCase{"AdjGaussTowardButterworth", MFB_BPF, ADJ_GAUSS, 0.5, 0.6,
                    BandPassMask(5e3, 500, 1500, 0.5, 30)},
        TFamilyCase{"PapoulisLowPass", VCVS_LPF, PAPOULIS, 0.5, 0, LowPassMask(1e3, 2e3, 0.5, 50)},
        TFamilyCase{"PapoulisNarrowBand", VCVS_BPF, PAPOULIS, 1.0, 0,
                    BandPassMask(20e3, 2e3, 5e3, 1, 40)}));

// A Chebyshev whose ripple is larger than Ap: an even order has its DC gain
// at the bottom of the ripple and never keeps within Ap; an odd order does,
// below its first ripple trough.
TEST(ChebyshevRipple, AboveApLeavesOnlyOddOrdersBelowTheirFirstTrough) {
  const FILT_STRUCT design = DesignOf(VCVS_LPF, CHEBYSHEV, 1.0);
  const TFilterMask mask = LowPassMask(1e3, 20e3, 0.5, 30);
  for (int poles : {2, 4, 6}) {
    const TOrderFit even = FitOrder(design, mask, poles);
    EXPECT_FALSE(even.Met) << poles;
    EXPECT_NEAR(even.PassMarginDb, 0.5 - 1.0, 1e-9) << poles;
  }
  const TOrderFit fit = FitLowestOrder(design, mask);
  ASSERT_TRUE(fit.Met);
  EXPECT_EQ(fit.Poles % 2, 1);
  TestDesignState t;
  BuildDesign(t, VCVS_LPF, CHEBYSHEV, 1.0, 0, fit.Poles, fit.F0Hz, fit.BandWidthHz);
  EXPECT_GE(DenseWorstMargin(t.s, mask), -1e-7);
  const TOrderFit lower = FitOrder(design, mask, fit.Poles - 2);
  EXPECT_LT(lower.MarginDb, 0.0);
}

// The ripple box falls with the order from 16 poles on: an order that would
// not take the design's ripple is not offered.
TEST(ChebyshevRipple, OrdersWhoseLimitIsBelowTheRippleAreSkipped) {
  const FILT_STRUCT design = DesignOf(VCVS_LPF, CHEBYSHEV, 0.15);
  const TFilterMask mask = LowPassMask(1e3, 1.1e3, 0.15, 50);
  ASSERT_EQ(ClosedFormOrder(TFilterKind::LowPass, CHEBYSHEV, 0.15, 50, 1.1), 19);
  ASSERT_LT(RippleMaximum(CHEBYSHEV, 19), 0.15);
  const TOrderFit fit = FitLowestOrder(design, mask);
  EXPECT_FALSE(fit.Met);
  EXPECT_EQ(fit.Poles, 18) << "the best margin among the orders that take 0.15 dB";
  EXPECT_NEAR(fit.MarginDb, ClosedFormAttenDb(TFilterKind::LowPass, CHEBYSHEV, 0.15, 1.1, 18) - 50,
              1e-6);
  EXPECT_EQ(FitOrder(design, mask, 19).Reason, "the ripple is above the limit at 19 poles");
}

TEST(FitObstacles, AreSaidAndNothingIsFitted) {
  const FILT_STRUCT lowPass = DesignOf(VCVS_LPF, BUTTERWORTH);
  const struct {
    FILT_STRUCT design;
    TFilterMask mask;
    const char* reason;
  } cases[] = {
      {lowPass, HighPassMask(1e3, 250, 1, 40),
       "the mask is for a high pass, the circuit a low pass"},
      {DesignOf(NOTCH, BUTTERWORTH), BandPassMask(1e3, 100, 300, 1, 40),
       "the mask is for a band pass, the circuit a notch"},
      {lowPass, LowPassMask(2e3, 1e3, 1, 40), "fs must be above fp"},
      {lowPass, LowPassMask(1e3, 2e3, 40, 40), "Ap must be below As"},
      // Every order would want an F0 below the F0 box's 1 Hz.
      {DesignOf(VCVS_HPF, BUTTERWORTH), HighPassMask(1.05, 1.0, 0.1, 3),
       "F0 would lie outside 0.001 to 100000 kHz"},
  };
  for (const auto& c : cases) {
    const TOrderFit fit = FitLowestOrder(c.design, c.mask);
    EXPECT_FALSE(fit.Met) << c.reason;
    EXPECT_EQ(fit.Poles, 0) << c.reason;
    EXPECT_EQ(fit.Reason, c.reason);
  }
  EXPECT_EQ(FitOrder(lowPass, LowPassMask(1e3, 2e3, 1, 40), 21).Reason,
            "the circuit takes 1 to 20 poles");
}

// The designs tried are out of the user's sight: whatever they say is held,
// and the sink is the user's again afterwards.
TEST(FitMessages, TheSinkIsPutBack) {
  MessageRecorder recorder;
  FitLowestOrder(DesignOf(MFB_BPF, CHEBYSHEV), BandPassMask(10e3, 1e3, 3e3, 1, 40));
  ShowMessage("after the fit");
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].first, "after the fit");
}

}  // namespace
