// A simulated design against a mask: what the margins are relative to, the
// edges simulated with the model in use, the bands over the pass's grid,
// and a fitted design meeting the mask in its own curves.
#include <gtest/gtest.h>

#include <cmath>

#include "MaskTestSupport.h"
#include "analysis/MaskCheck.h"
#include "analysis/MaskFit.h"

namespace {

// A design simulated by the pass with exact parts, with the program's ideal
// op amp (100 MHz, 0 ohm) or the op amp given, sectioned or circuit-true.
void Simulated(TestDesignState& t, CircuitType circuit, ResponseType family,
               const TDesignNumbers& n, double gbw = IDEAL_OP_AMP_GBW, double ro = 0.0,
               bool circuitTrue = false) {
  InitDesignDefaults(t.s);
  for (int i = 0; i < MAX_SECTIONS; ++i) {
    t.s.Design.C1Value[i] = 1e-9;
    t.s.Design.C2Value[i] = 10e-9;
  }
  t.s.Design.CircuitType = circuit;
  t.s.Design.ResponseType = family;
  t.s.Design.OpAmpGBW = gbw;
  t.s.Design.OpAmpRo = ro;
  TDesignInputs in = DesignInputsOf(n);
  in.SinglePoleOpAmp = circuitTrue;
  ApplyDesignInputs(in, t.s);
  RunDesignPass(t.s, {});
}

TDesignNumbers Numbers(int poles, double f0Hz, double bandWidthHz, double gainDb = 0.0,
                       double rippleDb = 0.5) {
  TDesignNumbers n;
  n.Poles = poles;
  n.F0Hz = f0Hz;
  n.BandWidthHz = bandWidthHz;
  n.GainDb = gainDb;
  n.RippleDb = rippleDb;
  n.IdealOpAmp = true;
  return n;
}

// The gain the sections' values give with an ideal amplifier: 1 + R4 / R3 of
// a VCVS stage, R2 / R1 of a multiple-feedback low pass, C1 / C2 of a
// multiple-feedback high pass (C2 the standard value nearest C1 / G), the
// gain box per section of a band pass at F0, none for the notch; an even
// Chebyshev's ripple on top.
TEST(PassBandGain, IsWhatTheSectionsGiveAndTheRipplePeaks) {
  const struct {
    CircuitType circuit;
    ResponseType family;
    int poles;
    double gainDb;
  } cases[] = {
      {VCVS_LPF, BUTTERWORTH, 3, 6}, {MFB_LPF, CHEBYSHEV, 4, -6},   {VCVS_HPF, BESSEL, 2, 3},
      {MFB_HPF, BUTTERWORTH, 3, 6},  {VCVS_BPF, BUTTERWORTH, 2, 3}, {MFB_BPF, CHEBYSHEV, 4, 2},
      {NOTCH, BUTTERWORTH, 2, 6},    {VCVS_LPF, CHEBYSHEV, 5, 0},
  };
  for (const auto& c : cases) {
    TestDesignState t;
    Simulated(t, c.circuit, c.family, Numbers(c.poles, 1000, 200, c.gainDb));
    const TPartsArrays& p = t.s.Parts;
    double expected = 0;
    for (int i = 0; i < t.s.Design.NumSections; ++i) {
      switch (c.circuit) {
        case VCVS_LPF:
        case VCVS_HPF:
          expected += p.R4[i] > 0 ? 20 * std::log10(1 + p.R4[i] / p.R3[i]) : 0;
          break;
        case MFB_LPF:
          expected += 20 * std::log10(p.R2[i] / p.R1[i]);
          break;
        case MFB_HPF:
          expected += 20 * std::log10(p.C1[i] / p.C2[i]);
          break;
        case VCVS_BPF:
        case MFB_BPF:
          expected += c.gainDb;
          break;
        default:
          break;
      }
    }
    if (c.family == CHEBYSHEV && c.poles % 2 == 0) expected += 0.5;
    EXPECT_NEAR(PassBandGainDb(t.s), expected, 1e-9) << c.circuit << " " << c.poles;
  }
}

// An edge that falls on a grid point has the margin of that point: the
// edges are simulated with the model the pass used, sectioned or
// circuit-true, with a real op amp.
TEST(MaskCheck, EdgesAreSimulatedWithTheModelInUse) {
  for (bool circuitTrue : {false, true}) {
    TestDesignState t;
    t.s.OpAmpCin = circuitTrue ? 5e-12 : 0.0;
    TDesignNumbers n = Numbers(5, 20e3, 1e3);
    n.IdealOpAmp = false;
    Simulated(t, MFB_LPF, CHEBYSHEV, n, 1e6, 50.0, circuitTrue);
    const double fp = t.s.Freq[500], fs = t.s.Freq[700];
    const TFilterMask mask = LowPassMask(fp, fs, 0.5, 30);
    const TMaskCheck check = CheckDesignAgainstMask(t.s, mask);
    ASSERT_TRUE(check.Error.empty()) << check.Error;
    ASSERT_EQ(check.Edges.size(), 2u);
    const double ref = PassBandGainDb(t.s);
    for (const auto& [edge, k] : {std::pair{0, 500}, std::pair{1, 700}}) {
      const double grid = BandMarginDb(mask, check.Edges[edge].Edge.Band, ref,
                                       20 * std::log10(std::abs(t.s.Response[k])));
      EXPECT_NEAR(check.Edges[edge].MarginDb, grid, 1e-9) << circuitTrue << " " << edge;
    }
    // The slow op amp: the two models part, and the check follows each.
    EXPECT_LT(check.Edges[0].MarginDb, 0.5) << "a loss at fp";
  }
}

// The bands: their worst point over the grid and the edges, and met only
// when every band is.
TEST(MaskCheck, EachBandHasItsWorstPoint) {
  TestDesignState t;
  Simulated(t, VCVS_LPF, CHEBYSHEV, Numbers(4, 1000, 200));
  // The even Chebyshev's DC gain lies 0.5 dB below its ripple peaks.
  const TMaskCheck loose = CheckDesignAgainstMask(t.s, LowPassMask(500, 3000, 0.6, 30));
  ASSERT_TRUE(loose.Error.empty());
  ASSERT_EQ(loose.Regions.size(), 2u);
  EXPECT_TRUE(loose.Met);
  const TRegionMargin& pass = loose.Regions[0];
  EXPECT_NEAR(pass.WorstMarginDb, 0.1, 1e-3) << "the ripple's 0.5 dB of 0.6";
  EXPECT_LT(pass.WorstHz, 500.0);
  EXPECT_EQ(pass.GridPoints, [&] {
    int n = 0;
    for (int k = 0; k < NUM_GRID_POINTS; ++k) n += t.s.Freq[k] <= 500.0;
    return n;
  }());
  const TRegionMargin& stop = loose.Regions[1];
  EXPECT_EQ(stop.WorstHz, 3000.0) << "a monotone stop band is worst at its edge";
  EXPECT_DOUBLE_EQ(stop.WorstMarginDb, loose.Edges[1].MarginDb);

  const TMaskCheck tight = CheckDesignAgainstMask(t.s, LowPassMask(500, 3000, 0.4, 30));
  EXPECT_FALSE(tight.Met);
  EXPECT_NEAR(tight.Regions[0].WorstMarginDb, -0.1, 1e-3);
  EXPECT_GT(tight.Regions[1].WorstMarginDb, 0.0);
}

// The lowest order and its F0 written into the boxes: the pass's curves with
// the program's ideal op amp meet the mask to what its 100 MHz costs at 1
// kHz, and one order lower misses by far more.
TEST(MaskCheck, AFittedDesignMeetsTheMaskInItsOwnCurves) {
  const struct {
    CircuitType circuit;
    ResponseType family;
    TFilterMask mask;
  } cases[] = {
      {VCVS_LPF, BUTTERWORTH, LowPassMask(1e3, 2e3, 0.5, 40)},
      {MFB_HPF, CHEBYSHEV, HighPassMask(1e3, 400, 0.5, 45)},
      {VCVS_BPF, BESSEL, BandPassMask(1e3, 300, 1500, 1, 25)},
      {NOTCH, BUTTERWORTH, NotchMask(1e3, 600, 60, 1, 20)},
  };
  for (const auto& c : cases) {
    const TOrderFit fit = FitLowestOrder(DesignOf(c.circuit, c.family), c.mask);
    ASSERT_TRUE(fit.Met) << c.circuit;
    for (int poles : {fit.Poles, fit.Poles - 1}) {
      const TOrderFit at = FitOrder(DesignOf(c.circuit, c.family), c.mask, poles);
      TestDesignState t;
      Simulated(t, c.circuit, c.family, Numbers(poles, at.F0Hz, at.BandWidthHz));
      const TMaskCheck check = CheckDesignAgainstMask(t.s, c.mask);
      double worst = 1e300;
      for (const TRegionMargin& r : check.Regions) worst = std::min(worst, r.WorstMarginDb);
      if (poles == fit.Poles)
        EXPECT_GT(worst, -0.01) << c.circuit;
      else
        EXPECT_LT(worst, -0.1) << c.circuit;
    }
  }
}

TEST(MaskCheck, AMaskOfAnotherKindOrWithAFaultIsNotChecked) {
  TestDesignState t;
  Simulated(t, VCVS_HPF, BUTTERWORTH, Numbers(3, 1000, 200));
  const struct {
    TFilterMask mask;
    const char* error;
  } cases[] = {
      {LowPassMask(1e3, 2e3, 1, 40), "the mask is for a low pass, the circuit a high pass"},
      {HighPassMask(1e3, 2e3, 1, 40), "fs must be below fp"},
  };
  for (const auto& c : cases) {
    const TMaskCheck check = CheckDesignAgainstMask(t.s, c.mask);
    EXPECT_EQ(check.Error, c.error);
    EXPECT_TRUE(check.Edges.empty());
    EXPECT_FALSE(check.Met);
  }
}

}  // namespace
