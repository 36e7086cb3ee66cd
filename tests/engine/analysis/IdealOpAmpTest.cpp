// The ideal op amp of the circuit-true model: with infinite gain the cascade
// of the section routines' exact values is the design's own response, the
// prototype's sections band-transformed, for every circuit and family.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "AnalysisTestSupport.h"
#include "analysis/Circuitanalysis.h"
#include "analysis/NodalAnalysis.h"
#include "core/CircuitTraits.h"
#include "synthesis/ComponentSettings.h"

namespace {

// The response the design promises with an ideal op amp, from the prototype
// sections alone: s_n = j f / F0; high pass with s_n -> 1/s_n; band pass with
// s_n -> Qbp (s_n + 1/s_n), each prototype pair giving two sections of gain G;
// the notch's sections (s_n^2 + 1) / (s_n^2 + s_n/Qbp + 1).
Complex PrototypeResponse(const TDesignState& s, double f) {
  const FILT_STRUCT& d = s.Design;
  const Complex sn(0.0, f / d.F0);
  const double G = d.SectionGain;
  const double Qbp = d.F0 / d.BandWidth;
  Complex h = 1.0;
  switch (d.CircuitType) {
    case VCVS_LPF:
    case MFB_LPF: {
      const double k = d.CircuitType == MFB_LPF ? -G : G;
      for (int i = 0; i < d.NumSections; ++i)
        h *= k * s.SectC[i] / (s.SectA[i] * sn * sn + s.SectB[i] * sn + s.SectC[i]);
      break;
    }
    case VCVS_HPF:
    case MFB_HPF:
      for (int i = 0; i < d.NumSections; ++i) {
        // The MFB high pass's gain is -C1/C2, C2 a standard value near C1/G.
        const double k = d.CircuitType == MFB_HPF ? -s.Parts.C1[i] / s.Parts.C2[i] : G;
        const Complex u = 1.0 / sn;
        h *= k * s.SectC[i] / (s.SectA[i] * u * u + s.SectB[i] * u + s.SectC[i]);
      }
      break;
    case VCVS_BPF:
    case MFB_BPF: {
      const Complex u = Qbp * (sn + 1.0 / sn);
      for (int j = 0; j < (d.NumPoles + 1) / 2; ++j) {
        const double a = s.SectA[j], b = s.SectB[j], c = s.SectC[j];
        h *= a != 0.0 ? G * G * c / (a * u * u + b * u + c) : G * c / (b * u + c);
      }
      if (d.CircuitType == MFB_BPF && d.NumSections % 2 == 1) h = -h;
      break;
    }
    case NOTCH:
      for (int i = 0; i < d.NumSections; ++i) h *= (sn * sn + 1.0) / (sn * sn + sn / Qbp + 1.0);
      break;
  }
  return h;
}

struct TIdealCase {
  CircuitType circuit;
  double f0, bandWidth, gainDb;
};

const TIdealCase kCircuits[] = {
    {VCVS_LPF, 2e3, 0, 6},    {MFB_LPF, 20e3, 0, 0},  {VCVS_HPF, 1e3, 0, 0}, {MFB_HPF, 5e3, 0, 6},
    {VCVS_BPF, 10e3, 2e3, 0}, {MFB_BPF, 1e3, 100, 0}, {NOTCH, 60, 10, 0},
};
const ResponseType kFamilies[] = {BUTTERWORTH, CHEBYSHEV, PAPOULIS, BESSEL, GAUSS, ADJ_GAUSS};

class IdealOpAmp
    : public ::testing::TestWithParam<std::tuple<TIdealCase, ResponseType, int /*poles*/>> {
 protected:
  TComponentSettings saved_ = ComponentSettings();
  void SetUp() override {
    ComponentSettings() = TComponentSettings{};
    ComponentSettings().Exists = true;
  }
  void TearDown() override { ComponentSettings() = saved_; }
};

// Exact parts, the circuit-true model, "Ideal Op Amp": 1e-6 dB and 1e-7 rad
// of the prototype wherever the prototype is within 120 dB of its peak (the
// finite gain 1e5 it replaces was 1e-4 dB off per section and more).
TEST_P(IdealOpAmp, CircuitReproducesThePrototype) {
  const auto& [c, family, poles] = GetParam();
  TestDesignState t;
  TDesignState& s = t.s;
  InitDesignDefaults(s);
  s.Design.CircuitType = c.circuit;
  s.Design.ResponseType = family;
  s.SweepType = SWEEP_TWO_DECADES;
  // A notch is balanced only where its listed C2 is 2 C1: 2.2 nF is an E12 value.
  if (c.circuit == NOTCH)
    for (double& c1 : s.Design.C1Value) c1 = 1.1e-9;
  TDesignNumbers n;
  n.Poles = poles;
  n.RippleDb = 0.5;
  n.F0Hz = c.f0;
  n.BandWidthHz = c.bandWidth;
  n.GainDb = c.gainDb;
  n.IdealOpAmp = true;
  TDesignInputs in = DesignInputsOf(n);
  in.SinglePoleOpAmp = true;
  MessageRecorder messages;
  DesignFromInputs(in, s);
  ASSERT_TRUE(messages.messages.empty()) << messages.messages.front().first;
  if (c.circuit == NOTCH) {
    ASSERT_NEAR(s.Parts.C2[0] / (2 * s.Parts.C1[0]), 1.0, 1e-15);
  }

  double peak = 0.0;
  for (int k = 0; k < NUM_GRID_POINTS; ++k)
    peak = std::max(peak, std::abs(PrototypeResponse(s, s.Freq[k])));
  double worstDb = 0.0, worstRad = 0.0;
  for (int k = 0; k < NUM_GRID_POINTS; ++k) {
    const Complex want = PrototypeResponse(s, s.Freq[k]);
    if (std::abs(want) < 1e-6 * peak) continue;
    worstDb = std::max(worstDb, std::abs(20.0 * std::log10(std::abs(s.Response[k] / want))));
    worstRad = std::max(worstRad, std::abs(std::arg(s.Response[k] / want)));
  }
  EXPECT_LT(worstDb, 1e-6);
  EXPECT_LT(worstRad, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(CircuitsAndFamilies, IdealOpAmp,
                         ::testing::Combine(::testing::ValuesIn(kCircuits),
                                            ::testing::ValuesIn(kFamilies),
                                            ::testing::Values(4, 5)),
                         [](const auto& info) {
                           const TIdealCase& c = std::get<0>(info.param);
                           return std::string(FindCircuit(c.circuit)->MenuItem) +
                                  FindFamily(std::get<1>(info.param))->MenuItem +
                                  std::to_string(std::get<2>(info.param));
                         });

// 100 dB is the A0 of 1e5 exactly, so a default design's equations (and its
// netlist) are those of before; the range's ends are 100 and 1e8.
TEST(OpAmpA0, DecibelsGiveTheGain) {
  EXPECT_EQ(OpAmpA0FromDb(OP_AMP_A0_DB_DEFAULT), SINGLE_POLE_A0);
  EXPECT_EQ(OpAmpA0FromDb(OP_AMP_A0_DB_MIN), 100.0);
  EXPECT_EQ(OpAmpA0FromDb(OP_AMP_A0_DB_MAX), 1e8);
  TestDesignState t;
  t.s.OpAmpA0 = OpAmpA0FromDb(60.0);
  EXPECT_EQ(OpAmpModelOf(t.s).A0, 1000.0);
  t.s.Design.IdealOpAmp = 1;
  EXPECT_TRUE(OpAmpModelOf(t.s).Ideal());
}

}  // namespace
