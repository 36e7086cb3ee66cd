// Noise of the circuit-true model: closed forms of small circuits, the adjoint
// parts against direct solves of each injected current, the integration and the
// band a design's noise is integrated over.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/DesignNoise.h"
#include "analysis/NodalAnalysis.h"
#include "analysis/NoiseAnalysis.h"
#include "synthesis/SectionNetwork.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

double FourKT(double celsius) { return 4.0 * 1.380649e-23 * (celsius + 273.15); }

int Node(TCircuit& c, const char* label) {
  c.NodeSection.push_back(0);
  c.NodeLabel.push_back(label);
  return c.NumNodes++;
}

void Add(TCircuit& c, TElementKind kind, const char* part, int a, int b, double value,
         int out = 0) {
  TCircuitElement e;
  e.Kind = kind, e.Part = part, e.A = a, e.B = b, e.Out = out, e.Value = value;
  c.Elements.push_back(e);
  if (kind == TElementKind::OP_AMP) ++c.NumOpAmps;
}

double SourcePart(const TNoiseAnalysis& a, int k, const std::string& name) {
  for (int j = 0; j < a.NumSources(); ++j) {
    if (a.Source(j).Name == name) return a.Part(k, j);
  }
  ADD_FAILURE() << "no source " << name;
  return 0.0;
}

TEST(NoiseClosedForm, ResistorsAloneGiveFourKTR) {
  // One resistor from the output to ground (nothing drives it), at two
  // temperatures; and a divider, whose noise is that of R1 || R2.
  for (double celsius : {25.0, 85.0}) {
    TCircuit c;
    StartCircuit(c);
    const int out = Node(c, "out");
    Add(c, TElementKind::RESISTOR, "R1", out, GROUND_NODE, 10e3);
    c.Output = out;
    FinishCircuit(c);
    TNoiseParams p;
    p.TempC = celsius;
    TNoiseAnalysis a;
    const double f[] = {10.0, 1e6};
    a.Run(c, TOpAmpModel{}, p, f, 2);
    ASSERT_TRUE(a.Valid());
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(a.Output(k) / std::sqrt(FourKT(celsius) * 10e3), 1.0, 1e-12) << celsius;
    }
  }
  TCircuit c;
  StartCircuit(c);
  const int out = Node(c, "out");
  Add(c, TElementKind::RESISTOR, "R1", INPUT_NODE, out, 10e3);
  Add(c, TElementKind::RESISTOR, "R2", out, GROUND_NODE, 30e3);
  c.Output = out;
  FinishCircuit(c);
  TNoiseAnalysis a;
  const double f[] = {1e3};
  a.Run(c, TOpAmpModel{}, TNoiseParams{}, f, 1);
  const double parallel = 10e3 * 30e3 / 40e3;
  EXPECT_NEAR(a.Output(0) / std::sqrt(FourKT(25) * parallel), 1.0, 1e-12);
  EXPECT_NEAR(SourcePart(a, 0, "R1_0") / (std::sqrt(FourKT(25) / 10e3) * parallel), 1.0, 1e-12);
  EXPECT_NEAR(SourcePart(a, 0, "R2_0") / (std::sqrt(FourKT(25) / 30e3) * parallel), 1.0, 1e-12);
  EXPECT_NEAR(a.Input(0) / (a.Output(0) / 0.75), 1.0, 1e-12);
}

// Op-amp stages on the flat gain A0: every source's ideal transfer times the
// loop's 1 / (1 + G / A0), G the noise gain.
struct StageCase {
  const char* name;
  double rs, rf, rg;  // source resistor to +, feedback resistor, resistor - to ground (0: none)
  double fce, fci, f;
};

void PrintTo(const StageCase& s, std::ostream* os) { *os << s.name; }

class NoiseStage : public ::testing::TestWithParam<StageCase> {};

TEST_P(NoiseStage, MatchesClosedForm) {
  const StageCase& s = GetParam();
  TCircuit c;
  StartCircuit(c);
  const int plus = s.rs > 0 ? Node(c, "p") : INPUT_NODE;
  const int minus = Node(c, "n"), out = Node(c, "out");
  if (s.rs > 0) Add(c, TElementKind::RESISTOR, "R1", INPUT_NODE, plus, s.rs);
  if (s.rf > 0) {
    Add(c, TElementKind::RESISTOR, "R2", out, minus, s.rf);
  } else {
    Add(c, TElementKind::WIRE, "R2", out, minus, 0.0);
  }
  if (s.rg > 0) Add(c, TElementKind::RESISTOR, "R3", minus, GROUND_NODE, s.rg);
  Add(c, TElementKind::OP_AMP, "U1", plus, minus, 0.0, out);
  c.Output = out;
  FinishCircuit(c);
  TOpAmpModel flat;
  flat.Flat = true;
  TNoiseParams p;
  p.En = 7e-9, p.In = 2e-12, p.FcE = s.fce, p.FcI = s.fci;
  TNoiseAnalysis a;
  a.Run(c, flat, p, &s.f, 1);
  ASSERT_TRUE(a.Valid());

  const double g = s.rg > 0 ? 1.0 + s.rf / s.rg : 1.0;
  const double loop = 1.0 / (1.0 + g / flat.A0);
  const double en = p.En * std::sqrt(1.0 + s.fce / s.f), in = p.In * std::sqrt(1.0 + s.fci / s.f);
  const double kT4 = FourKT(25);
  double resistors = kT4 * s.rs * g * g, opAmp = en * en * g * g + in * in * s.rs * s.rs * g * g;
  if (s.rg > 0)
    resistors += (kT4 / s.rf + kT4 / s.rg) * s.rf * s.rf, opAmp += in * in * s.rf * s.rf;
  const double want = std::sqrt(resistors + opAmp) * loop;
  EXPECT_NEAR(a.Output(0) / want, 1.0, 1e-12);
  EXPECT_NEAR(SourcePart(a, 0, "op amp 0 en") / (en * g * loop), 1.0, 1e-12);
  EXPECT_NEAR(a.Input(0) / (want / (g * loop)), 1.0, 1e-12);

  // "Ideal Op Amp": only the resistors count.
  p.OpAmpsNoiseless = true;
  a.Run(c, flat, p, &s.f, 1);
  EXPECT_NEAR(a.Output(0), std::sqrt(resistors) * loop, 1e-12 * want);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, NoiseStage,
    ::testing::Values(StageCase{"Follower", 0, 0, 0, 0, 0, 1e3},
                      StageCase{"FollowerEnCorner", 0, 0, 0, 1e3, 0, 100.0},
                      StageCase{"FollowerBehindResistor", 10e3, 0, 0, 0, 0, 1e3},
                      StageCase{"GainOfThree", 4.7e3, 20e3, 10e3, 0, 0, 1e3},
                      StageCase{"GainOfThreeCorners", 4.7e3, 20e3, 10e3, 500.0, 2e3, 50.0}),
    [](const auto& info) { return std::string(info.param.name); });

// A cascade with finite op amps behind Ro (so every node keeps its current
// law) and input capacitance: each resistor's part equals the direct solve of its current injected
// into the system, and the input-referred density divides by the transfer.
TEST(NoiseAdjoint, PartsEqualDirectSolves) {
  const TComponentSet sections[] = {{22e3, 22e3, 8.2e3, -1e50, 1e-9, 22e-9},
                                    {12.3e3, 45.6e3, 27e3, 33e3, 1e-9, 10e-9}};
  const int types[] = {MFB_LPF, VCVS_LPF};
  TCircuit c;
  StartCircuit(c);
  int node = INPUT_NODE;
  for (int i = 0; i < 2; ++i) node = AddSectionNetwork(types[i], sections[i], i, node, c);
  FinishCircuit(c);
  TOpAmpModel m;
  m.GBW = 1e6, m.Ro = 50.0, m.Cin = 5e-12;
  const double f[] = {100.0, 7e3, 20e3, 300e3};
  TNoiseAnalysis a;
  a.Run(c, m, TNoiseParams{}, f, 4);
  ASSERT_TRUE(a.Valid());
  TNodalSystem sys;
  sys.Build(c, m);
  int resistors = 0;
  for (int k = 0; k < 4; ++k) {
    const double omega = kTwoPi * f[k];
    ASSERT_TRUE(sys.Factor(omega));
    EXPECT_NEAR(std::abs(a.Gain(k) / sys.Transfer(omega) - 1.0), 0.0, 1e-12);
    ASSERT_TRUE(sys.Factor(omega));
    double power = 0.0;
    int j = 0;
    for (const TCircuitElement& e : c.Elements) {
      if (e.Kind != TElementKind::RESISTOR) {
        if (e.Kind == TElementKind::OP_AMP) j += 3;
        continue;
      }
      std::vector<Complex> x(sys.Size(), 0.0);
      if (sys.Unknown(e.A) >= 0) x[sys.Unknown(e.A)] += 1.0;
      if (sys.Unknown(e.B) >= 0) x[sys.Unknown(e.B)] -= 1.0;
      sys.Solve(x);
      const double want = std::abs(x[sys.OutputUnknown()]) * std::sqrt(FourKT(25) / e.Value);
      EXPECT_NEAR(a.Part(k, j) / want, 1.0, 1e-9) << a.Source(j).Name << " " << f[k];
      power += a.Part(k, j) * a.Part(k, j);
      ++j, ++resistors;
    }
    EXPECT_GT(a.Output(k) * a.Output(k), power);
    EXPECT_NEAR(a.Input(k), a.Output(k) / std::abs(a.Gain(k)), 1e-12 * a.Input(k));
  }
  EXPECT_GT(resistors, 0);
}

TEST(NoiseIntegration, PowerLawsAreExact) {
  std::vector<double> f(200), white(200), flicker(200), lin(200), linDensity(200);
  for (int k = 0; k < 200; ++k) {
    f[k] = 10.0 * std::pow(10.0, 4.0 * k / 199.0);  // 10 Hz .. 100 kHz
    white[k] = 3e-9;
    flicker[k] = 3e-9 * std::sqrt(1e3 / f[k]);
    lin[k] = 1e3 * k;  // 0 .. 199 kHz, linear
    linDensity[k] = 3e-9;
  }
  const struct {
    const double* freq;
    const double* density;
    double lo, hi, want;
  } cases[] = {
      {f.data(), white.data(), 0.0, 1e9, 3e-9 * std::sqrt(1e5 - 10.0)},
      {f.data(), white.data(), 1e3, 2e4, 3e-9 * std::sqrt(2e4 - 1e3)},
      {f.data(), flicker.data(), 0.0, 1e9, 3e-9 * std::sqrt(1e3 * std::log(1e4))},
      {f.data(), flicker.data(), 37.0, 5.5e3, 3e-9 * std::sqrt(1e3 * std::log(5.5e3 / 37.0))},
      {lin.data(), linDensity.data(), 500.0, 1.5e5, 3e-9 * std::sqrt(1.5e5 - 500.0)},
      {f.data(), white.data(), 2e5, 3e5, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(IntegratedNoise(c.freq, c.density, 200, c.lo, c.hi), c.want, 1e-12 * c.want + 1e-30)
        << c.lo << ".." << c.hi;
  }
}

// The band the design's noise is integrated over, for every circuit: below
// F0 for a low pass, above it for a high pass, and the bandwidth centred on F0
// for a band pass or a notch. F0 = 5 kHz and a 2 kHz bandwidth put every edge
// well inside the decade either side of F0 that the sweep covers.
TEST(NoiseBandOfDesign, EdgesOfEveryCircuit) {
  enum Edge { SWEEP_START, SWEEP_STOP, F0, F0_MINUS_HALF_BW, F0_PLUS_HALF_BW };
  const struct {
    CircuitType circuit;
    Edge low, high;
  } cases[] = {
      {VCVS_LPF, SWEEP_START, F0},
      {MFB_LPF, SWEEP_START, F0},
      {VCVS_HPF, F0, SWEEP_STOP},
      {MFB_HPF, F0, SWEEP_STOP},
      {VCVS_BPF, F0_MINUS_HALF_BW, F0_PLUS_HALF_BW},
      {MFB_BPF, F0_MINUS_HALF_BW, F0_PLUS_HALF_BW},
      {NOTCH, F0_MINUS_HALF_BW, F0_PLUS_HALF_BW},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "circuit " << c.circuit);
    TestDesignState t;
    TDesignNumbers n;
    n.Poles = 4;
    n.F0Hz = 5000.0;
    n.BandWidthHz = 2000.0;
    t.Design(c.circuit, BUTTERWORTH, n);
    const TDesignState& s = t.s;
    ASSERT_EQ(s.Design.F0, 5000.0);
    ASSERT_EQ(s.Design.BandWidth, 2000.0);
    ASSERT_LT(s.FStart, 3000.0);
    ASSERT_GT(s.FStop, 7000.0);
    auto at = [&](Edge e) {
      switch (e) {
        case SWEEP_START:
          return s.FStart;
        case SWEEP_STOP:
          return s.FStop;
        case F0:
          return 5000.0;
        case F0_MINUS_HALF_BW:
          return 4000.0;
        case F0_PLUS_HALF_BW:
          return 6000.0;
      }
      return 0.0;
    };
    double low = 0.0, high = 0.0;
    NoiseBand(s, low, high);
    EXPECT_EQ(low, at(c.low));
    EXPECT_EQ(high, at(c.high));

    // The design's noise reports that band and integrates over it.
    TDesignNoise noise;
    AnalyseDesignNoise(s, noise);
    ASSERT_TRUE(noise.Analysis.Valid());
    EXPECT_EQ(noise.BandLow, at(c.low));
    EXPECT_EQ(noise.BandHigh, at(c.high));
    const double* d = noise.Analysis.OutputDensity().data();
    EXPECT_EQ(noise.BandRms, IntegratedNoise(s.Freq, d, NUM_GRID_POINTS, at(c.low), at(c.high)));
    EXPECT_GT(noise.BandRms, 0.0);
    EXPECT_LT(noise.BandRms, noise.SweepRms);
  }
}

}  // namespace
