// What each op amp must do: the gain to every op amp's output against the
// cascade cut after it, the GBW search at its limit, clipping and the
// impractical parts just either side of their edges, and the red lines.
// ngspice checks the gains, the GBW and the slew rate (tests/integration).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/Circuitanalysis.h"
#include "analysis/OpAmpDemands.h"
#include "core/CircuitTraits.h"
#include "core/FrequencyGrid.h"
#include "synthesis/ComponentSettings.h"

namespace {

struct TDemandCase {
  CircuitType circuit;
  int poles;
  double f0, bandWidth, gainDb;
};

void PrintTo(const TDemandCase& c, std::ostream* os) { *os << FindCircuit(c.circuit)->MenuItem; }

const TDemandCase kCircuits[] = {
    {VCVS_LPF, 5, 2e3, 0, 6}, {MFB_LPF, 6, 20e3, 0, 0},    {VCVS_HPF, 5, 1e3, 0, 0},
    {MFB_HPF, 4, 5e3, 0, 6},  {VCVS_BPF, 4, 10e3, 2e3, 0}, {MFB_BPF, 3, 1e3, 200, 0},
    {NOTCH, 3, 60, 10, 0},
};

class OpAmpDemands : public ::testing::TestWithParam<TDemandCase> {
 protected:
  TComponentSettings saved_ = ComponentSettings();
  TestDesignState t_;
  void SetUp() override {
    ComponentSettings() = TComponentSettings{};
    ComponentSettings().Exists = true;
    const TDemandCase& c = GetParam();
    TDesignState& s = t_.s;
    InitDesignDefaults(s);
    s.Design.CircuitType = c.circuit;
    s.Design.ResponseType = CHEBYSHEV;
    TDesignNumbers n;
    n.Poles = c.poles;
    n.F0Hz = c.f0;
    n.BandWidthHz = c.bandWidth;
    n.GainDb = c.gainDb;
    n.PartsMode = TPartsMode::Standard;
    ApplyDesignInputs(DesignInputsOf(n), s);
    s.Design.OpAmpGBW = 1e7;
    s.Design.OpAmpRo = 0.0;
    s.OpAmpCin = 5e-12;
    CalculateDesign(s);
  }
  void TearDown() override { ComponentSettings() = saved_; }
};

// With Ro = 0 an op amp's output is not loaded by what follows, so the gain
// to it is the response of the cascade cut after its section; with Ro > 0
// the last op amp's is the whole cascade's.
TEST_P(OpAmpDemands, GainToEachOutputIsTheCascadeUpToIt) {
  TDesignState& s = t_.s;
  const int sections = s.Design.NumSections;
  const double* freq = s.Freq + 1;
  const int n = NUM_GRID_POINTS - 1;
  TCircuit whole;
  BuildCascadeCircuit(s.Design.CircuitType, s.Parts, sections, whole);
  ASSERT_EQ(whole.NumOpAmps, sections);
  for (const double ro : {0.0, 50.0}) {
    SCOPED_TRACE(ro);
    TOpAmpModel m;
    m.GBW = 1e7, m.Ro = ro, m.Cin = 5e-12;
    std::vector<Complex> gains;
    ASSERT_TRUE(OpAmpOutputGains(whole, m, freq, n, gains));
    for (int j = ro == 0.0 ? 0 : sections - 1; j < sections; ++j) {
      TCircuit cut;
      BuildCascadeCircuit(s.Design.CircuitType, s.Parts, j + 1, cut);
      TCascadeSweep sweep;
      std::vector<Complex> want(n);
      sweep.Run(cut, m, freq, n, want.data());
      double peak = 0.0, error = 0.0;
      for (int k = 0; k < n; ++k) {
        peak = std::max(peak, std::abs(want[k]));
        error = std::max(error, std::abs(gains[static_cast<size_t>(k) * sections + j] - want[k]));
      }
      EXPECT_LT(error, 1e-9 * peak) << "op amp " << j;
    }
  }
}

// The GBW found keeps the section at its limit: a thousandth less and the
// section leaves it. A section that no GBW brings there says so.
TEST_P(OpAmpDemands, NeededGbwIsAtTheLimit) {
  TDesignState& s = t_.s;
  s.OpAmpA0 = 1e7;  // 140 dB: every section of these designs can be reached
  const TOpAmpDemands d = FindOpAmpDemands(s);
  ASSERT_TRUE(d.Valid);
  ASSERT_EQ(static_cast<int>(d.Sections.size()), s.Design.NumSections);
  for (const TSectionDemand& sec : d.Sections) {
    SCOPED_TRACE(sec.Section);
    const int i = sec.Section;
    const TComponentSet w{s.Parts.R1[i], s.Parts.R2[i], s.Parts.R3[i],
                          s.Parts.R4[i], s.Parts.C1[i], s.Parts.C2[i]};
    ASSERT_TRUE(std::isfinite(sec.NeededGbwHz));
    TOpAmpModel m;
    m.A0 = s.OpAmpA0;
    m.GBW = sec.NeededGbwHz;
    const double at = SectionGbwDeviation(s.Design.CircuitType, w, m, s.Freq + 1, 1023);
    EXPECT_LE(at, 1.0);
    EXPECT_GT(at, 0.999);
    m.GBW = sec.NeededGbwHz / 1.001;
    EXPECT_GT(SectionGbwDeviation(s.Design.CircuitType, w, m, s.Freq + 1, 1023), 1.0);
    EXPECT_EQ(sec.NeedsMoreGbw, sec.NeededGbwHz > 1e7);
  }
  // A gain of 10 is too little for any section at any GBW.
  s.OpAmpA0 = 10.0;
  for (const TSectionDemand& sec : FindOpAmpDemands(s).Sections)
    EXPECT_EQ(sec.NeededGbwHz, INFINITY);
}

// A stage clips when its peak output goes beyond the supply less 1.5 V; the
// peak and the slew rate grow with the input level.
TEST_P(OpAmpDemands, ClipsJustBeyondTheSwing) {
  TDesignState& s = t_.s;
  const TOpAmpDemands one = FindOpAmpDemands(s, {1.0, 15.0});
  for (const TSectionDemand& sec : one.Sections) {
    SCOPED_TRACE(sec.Section);
    ASSERT_GT(sec.PeakGain, 0.0);
    const double level = 13.5 / sec.PeakGain;
    const TOpAmpDemands below = FindOpAmpDemands(s, {level * (1 - 1e-9), 15.0});
    const TOpAmpDemands above = FindOpAmpDemands(s, {level * (1 + 1e-9), 15.0});
    EXPECT_FALSE(below.Sections[sec.Section].Clips);
    EXPECT_TRUE(above.Sections[sec.Section].Clips);
    EXPECT_NEAR(above.Sections[sec.Section].PeakOutputV, 13.5, 1e-6);
    EXPECT_NEAR(above.Sections[sec.Section].SlewVPerS / sec.SlewVPerS, level, 1e-6 * level);
    EXPECT_EQ(above.Sections[sec.Section].SlewHz, sec.SlewHz);
  }
}

INSTANTIATE_TEST_SUITE_P(Circuits, OpAmpDemands, ::testing::ValuesIn(kCircuits),
                         [](const auto& info) {
                           return std::string(FindCircuit(info.param.circuit)->MenuItem);
                         });

// Two MFB low-pass sections with parts just either side of the edges: under
// 100 ohm, over 10 Mohm, under 10 Cin; the edges themselves are practical.
TEST(OpAmpDemandParts, ImpracticalJustBeyondTheEdges) {
  TestDesignState t;
  TDesignState& s = t.s;
  s.Design.CircuitType = MFB_LPF;
  s.Design.NumSections = 2;
  s.Design.F0 = 1e3;
  s.SweepType = SWEEP_ONE_DECADE;
  s.OpAmpCin = 5e-12;
  BuildFrequencyGrid(s);
  t.SetSection(0, {99.9, 100.0, 10e6, NOT_IN_CIRCUIT, 49.9e-12, 50e-12});
  t.SetSection(1, {10.01e6, 1e3, 2e3, NOT_IN_CIRCUIT, 1e-9, 10e-9});
  const TOpAmpDemands d = FindOpAmpDemands(s);
  ASSERT_EQ(d.Sections.size(), 2u);
  auto names = [](const TSectionDemand& sec) {
    std::string out;
    for (const TImpracticalPart& p : sec.Impractical) out += p.Part + std::string(" ");
    return out;
  };
  EXPECT_EQ(names(d.Sections[0]), "R1 C1 ");
  EXPECT_EQ(d.Sections[0].Impractical[0].Why, TImpracticality::LoadsTheOpAmp);
  EXPECT_EQ(d.Sections[0].Impractical[1].Why, TImpracticality::NearCin);
  EXPECT_EQ(names(d.Sections[1]), "R1 ");
  EXPECT_EQ(d.Sections[1].Impractical[0].Why, TImpracticality::TooLarge);
  // The ideal op amp has no input capacitance to come near.
  s.Design.IdealOpAmp = 1;
  EXPECT_EQ(names(FindOpAmpDemands(s).Sections[0]), "R1 ");
}

TEST(OpAmpDemandLines, NameEachStageAndPart) {
  TOpAmpDemands d;
  d.GbwInUseHz = 1e6;
  d.SwingV = 13.5;
  d.Sections.resize(3);
  d.Sections[0].NeededGbwHz = 1.34e6, d.Sections[0].NeedsMoreGbw = true;
  d.Sections[1].Section = 1;
  d.Sections[1].NeededGbwHz = INFINITY, d.Sections[1].NeedsMoreGbw = true;
  d.Sections[1].Clips = true, d.Sections[1].PeakOutputV = 17.17, d.Sections[1].PeakGainHz = 7986;
  d.Sections[2].Section = 2;
  d.Sections[2].Impractical = {{"R3", 45.2, TImpracticality::LoadsTheOpAmp},
                               {"R1", 12.3e6, TImpracticality::TooLarge},
                               {"C1b", 3.9e-12, TImpracticality::NearCin}};
  const std::vector<std::string> want = {
      "Section 0 needs a GBW of 1.3 MHz; the op amp has 1.0 MHz.",
      "Section 1 is off its ideal response at any GBW: the op amp's A0 alone moves it.",
      "Section 1 clips: 17.2 V peak at 8.0 kHz, the supply allows 13.5 V.",
      "Section 2: R3 of 45.2 \u03A9 loads its op amp.",
      "Section 2: R1 of 12.3 M\u03A9 is above 10 M\u03A9.",
      "Section 2: C1b of 3.90 pF is under 10 times the op amp's Cin.",
  };
  EXPECT_EQ(OpAmpDemandLines(d), want);
}

}  // namespace
