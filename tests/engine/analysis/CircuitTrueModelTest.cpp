// The circuit-true model (the whole cascade by nodal analysis) against the
// independent nodal analysis of the section circuits, its two solvers against
// each other, its op amp against the closed form of a single stage, and its
// ideal limit against the design's target response.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/Circuitanalysis.h"
#include "analysis/NodalAnalysis.h"
#include "analysis/VectorLanes.h"
#include "core/FrequencyGrid.h"
#include "core/Initializevars.h"
#include "prototype/Protofunctions.h"
#include "synthesis/SectionNetwork.h"
#include "synthesis/Valuecalculations.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct TrueModelCase {
  const char* name;
  int circuit;
  TComponentSet w;
};

void PrintTo(const TrueModelCase& c, std::ostream* os) { *os << c.name; }

// One section of every circuit and variant, markers as the synthesis writes them.
const TrueModelCase kSections[] = {
    {"VcvsLpfGain2", VCVS_LPF, {12.3e3, 45.6e3, 27e3, 33e3, 1e-9, 10e-9}},
    {"VcvsLpfUnityGain", VCVS_LPF, {8.2e3, 15e3, 1e50, 0, 470e-12, 2.2e-9}},
    {"VcvsLpfFirstOrder", VCVS_LPF, {31.8e3, 0, 56e3, 22e3, 1e-9, 1e50}},
    {"MfbLpf", MFB_LPF, {22e3, 22e3, 8.2e3, -1e50, 1e-9, 22e-9}},
    {"MfbLpfFirstOrder", MFB_LPF, {15.9e3, 31.8e3, 0, -1e50, 1e-9, 0}},
    {"VcvsHpf", VCVS_HPF, {4.3e3, 12e3, 36e3, 24e3, 10e-9, 10e-9}},
    {"VcvsHpfUnity", VCVS_HPF, {5.6e3, 11e3, 1e50, 0, 10e-9, 10e-9}},
    {"VcvsHpfFirstOrder", VCVS_HPF, {1e50, 3.3e3, 12e3, 18e3, 1e50, 10e-9}},
    {"MfbHpf", MFB_HPF, {1.5e3, 68e3, -1e50, -1e50, 10e-9, 4.7e-9}},
    {"MfbHpfFirstOrder", MFB_HPF, {1e50, 15.9e3, -1e50, -1e50, 10e-9, 10e-9}},
    {"VcvsBpf", VCVS_BPF, {18e3, 2.7e3, 39e3, 78e3, 2.2e-9, -1e50}},
    {"MfbBpf", MFB_BPF, {33e3, 560, 150e3, -1e50, 1e-9, 1.2e-9}},
    {"Notch", NOTCH, {1.6e3, 39e3, 1.5e3, -1e50, 10e-9, 20e-9}},
};

// The test-side circuits take a capacitor as an admittance: an omitted one
// (1e50) must be written as absent.
TComponentSet ForTestCircuit(TComponentSet w) {
  if (w.C2 > 1e47) w.C2 = 0;
  if (w.C1 > 1e47) w.C1 = 0;
  return w;
}

class TrueModelSection : public ::testing::TestWithParam<TrueModelCase> {};

// A gain-1e5 op amp behind 10 ohm: the engine's network and nodal analysis
// agree with the independent one, the fast sweep with the dense solve.
TEST_P(TrueModelSection, AgreesWithIndependentNodalAnalysis) {
  const TrueModelCase& c = GetParam();
  TPartsArrays parts;
  parts.R1[0] = c.w.R1, parts.R2[0] = c.w.R2, parts.R3[0] = c.w.R3, parts.R4[0] = c.w.R4;
  parts.C1[0] = c.w.C1, parts.C2[0] = c.w.C2;
  TCircuit circuit;
  BuildCascadeCircuit(c.circuit, parts, 1, circuit);
  TOpAmpModel opAmp;
  opAmp.Flat = true;
  opAmp.Ro = 10.0;
  const std::vector<double> freq = {20.0, 300.0, 1e3, 4.7e3, 10e3, 33e3, 250e3, 2e6};
  std::vector<Complex> swept(freq.size());
  TCascadeSweep sweep;
  sweep.Run(circuit, opAmp, freq.data(), static_cast<int>(freq.size()), swept.data());
  for (size_t k = 0; k < freq.size(); ++k) {
    const Complex want = NodalResponse(c.circuit, ForTestCircuit(c.w), 1e5, 10.0, freq[k]);
    EXPECT_LT(RelativeError(swept[k], want), 1e-9) << freq[k] << " Hz";
    EXPECT_LT(RelativeError(sweep.System().Transfer(kTwoPi * freq[k]), want), 1e-9);
  }
}

// Ten loaded sections of every circuit over 1 Hz .. 10 MHz, where one
// elimination order cannot serve every point: the sweep's response and
// adjoint agree with the dense solve point by point (to 1e-7: a kept pivot
// may be a thousandth of its column, and at 1 Hz ten gain-2 sections with
// 1e5 op amps lose that much to rounding). The same sweep then takes a
// circuit of the same shape with other values, which its elimination orders
// serve again, and one of another shape, which they do not.
TEST_P(TrueModelSection, TenSectionSweepAgreesWithDenseSolve) {
  const TrueModelCase& c = GetParam();
  TOpAmpModel opAmp;
  opAmp.GBW = 1e6, opAmp.Ro = 10.0, opAmp.Cin = 5e-12;
  std::vector<double> freq(301);
  for (size_t k = 0; k < freq.size(); ++k) freq[k] = std::pow(10.0, 7.0 * k / 300.0);
  const int n = static_cast<int>(freq.size());
  TCascadeSweep sweep;
  const struct {
    int sections;
    double spread;
  } circuits[] = {{10, 0.0}, {10, 0.3}, {9, 0.3}};
  for (const auto& [sections, spread] : circuits) {
    TPartsArrays parts;
    for (int i = 0; i < sections; ++i) {
      const double f = 1.0 + spread * (i % 3 - 1);  // markers (0, 1e50) stay what they are
      parts.R1[i] = c.w.R1 * f, parts.R2[i] = c.w.R2 / f, parts.R3[i] = c.w.R3 * f;
      parts.R4[i] = c.w.R4, parts.C1[i] = c.w.C1 / f, parts.C2[i] = c.w.C2 * f;
    }
    TCircuit circuit;
    BuildCascadeCircuit(c.circuit, parts, sections, circuit);
    sweep.System().Build(circuit, opAmp);
    ASSERT_TRUE(sweep.System().Valid());
    const int size = sweep.System().Size();
    std::vector<Complex> h(n), z(static_cast<size_t>(n) * size);
    sweep.Sweep(freq.data(), n, h.data(), z.data());
    EXPECT_LT(sweep.DensePoints(), n / 10) << sections << " sections, spread " << spread;
    TNodalSystem dense;
    dense.Build(circuit, opAmp);
    for (int k = 0; k < n; ++k) {
      const double omega = kTwoPi * freq[k];
      const Complex want = dense.Transfer(omega);
      EXPECT_LT(RelativeError(h[k], want), 1e-7) << freq[k] << " Hz, spread " << spread;
      std::vector<Complex> adjoint(size, 0.0);
      adjoint[dense.OutputUnknown()] = 1.0;
      ASSERT_TRUE(dense.Factor(omega));
      dense.SolveTransposed(adjoint);
      double largest = 0.0, error = 0.0;
      for (int r = 0; r < size; ++r) {
        largest = std::max(largest, std::abs(adjoint[r]));
        error = std::max(error, std::abs(z[static_cast<size_t>(k) * size + r] - adjoint[r]));
      }
      EXPECT_LT(error, 1e-7 * largest) << freq[k] << " Hz, spread " << spread;
    }
  }
}

// The sweep on two SSE2 registers or one AVX register (four points a group)
// gives the same bits, response and adjoint; on one AVX-512 register (eight
// points, where the processor has it) a group may change to another
// elimination order at another point, so the results agree to rounding.
TEST_P(TrueModelSection, VectorWidthsAgree) {
  const TrueModelCase& c = GetParam();
  TPartsArrays parts;
  for (int i = 0; i < 10; ++i) {
    parts.R1[i] = c.w.R1, parts.R2[i] = c.w.R2, parts.R3[i] = c.w.R3, parts.R4[i] = c.w.R4;
    parts.C1[i] = c.w.C1, parts.C2[i] = c.w.C2;
  }
  TCircuit circuit;
  BuildCascadeCircuit(c.circuit, parts, 10, circuit);
  TOpAmpModel opAmp;
  opAmp.GBW = 1e7, opAmp.Ro = 10.0;
  std::vector<double> freq(203);  // not a multiple of any width
  for (size_t k = 0; k < freq.size(); ++k) freq[k] = 10.0 * std::pow(1e5, k / 202.0);
  const int n = static_cast<int>(freq.size());
  std::vector<Complex> h[3], z[3];
  const TVectorLanes modes[] = {LANES_SSE2, LANES_AVX, LANES_AVX512};
  for (int m = 0; m < 3; ++m) {
    SetVectorLanes(modes[m]);
    TCascadeSweep sweep;
    sweep.System().Build(circuit, opAmp);
    h[m].resize(n), z[m].resize(static_cast<size_t>(n) * sweep.System().Size());
    sweep.Sweep(freq.data(), n, h[m].data(), z[m].data());
  }
  SetVectorLanes(LANES_AUTO);
  EXPECT_EQ(std::memcmp(h[0].data(), h[1].data(), sizeof(Complex) * n), 0);
  EXPECT_EQ(std::memcmp(z[0].data(), z[1].data(), sizeof(Complex) * z[0].size()), 0);
  const size_t size = z[0].size() / n;
  for (int k = 0; k < n; ++k) {
    EXPECT_LT(RelativeError(h[2][k], h[0][k]), 1e-7) << freq[k] << " Hz";
    double largest = 0.0, error = 0.0;
    for (size_t r = k * size; r < (k + 1) * size; ++r) {
      largest = std::max(largest, std::abs(z[0][r]));
      error = std::max(error, std::abs(z[2][r] - z[0][r]));
    }
    EXPECT_LT(error, 1e-7 * largest) << freq[k] << " Hz";
  }
}

INSTANTIATE_TEST_SUITE_P(Circuits, TrueModelSection, ::testing::ValuesIn(kSections),
                         [](const auto& info) { return std::string(info.param.name); });

// Three loaded sections with single-pole op amps and input capacitance: the
// transposed solve gives the same output voltage as the direct one (z . b =
// x_out), which is what the noise analysis relies on.
TEST(TrueModelSystem, TransposedSolveGivesTheSameTransfer) {
  TPartsArrays parts;
  for (int i = 0; i < 3; ++i) {
    parts.R1[i] = 12e3 + 1e3 * i, parts.R2[i] = 45e3, parts.R3[i] = 27e3, parts.R4[i] = 33e3;
    parts.C1[i] = 1e-9, parts.C2[i] = 10e-9;
  }
  TCircuit circuit;
  BuildCascadeCircuit(VCVS_LPF, parts, 3, circuit);
  TOpAmpModel opAmp;
  opAmp.GBW = 1e6;
  opAmp.Ro = 50.0;
  opAmp.Cin = 5e-12;
  TNodalSystem sys;
  sys.Build(circuit, opAmp);
  ASSERT_TRUE(sys.Valid());
  for (double f : {10.0, 1e3, 1e5}) {
    const double omega = kTwoPi * f;
    const Complex h = sys.Transfer(omega);
    ASSERT_TRUE(sys.Factor(omega));
    std::vector<Complex> b, z(sys.Size(), 0.0);
    sys.InputRhs(omega, b);
    z[sys.OutputUnknown()] = 1.0;
    sys.SolveTransposed(z);
    Complex dot = 0.0;
    for (int i = 0; i < sys.Size(); ++i) dot += z[i] * b[i];
    EXPECT_LT(RelativeError(dot, h), 1e-12) << f << " Hz";
  }
}

// A sweep that runs a circuit again on the points of one of its last two
// runs gives the same response; another circuit of the same shape, or the
// same circuit on other points, is solved afresh.
TEST(TrueModelSystem, RepeatedRunsFollowTheCircuitAndThePoints) {
  TPartsArrays a, b;
  for (int i = 0; i < 4; ++i) {
    a.R1[i] = 12e3, a.R2[i] = 45e3, a.R3[i] = 27e3, a.R4[i] = 33e3, a.C1[i] = 1e-9, a.C2[i] = 10e-9;
    b.R1[i] = 12e3, b.R2[i] = 45e3, b.R3[i] = 27e3, b.R4[i] = 33e3, b.C1[i] = 1e-9, b.C2[i] = 10e-9;
  }
  b.R2[2] = 47e3;
  TCircuit one, other;
  BuildCascadeCircuit(VCVS_LPF, a, 4, one);
  BuildCascadeCircuit(VCVS_LPF, b, 4, other);
  TOpAmpModel opAmp;
  opAmp.GBW = 1e6, opAmp.Ro = 10.0;
  std::vector<double> freq(64), shifted(64);
  for (int k = 0; k < 64; ++k)
    freq[k] = 100.0 * std::pow(1e3, k / 63.0), shifted[k] = 1.01 * freq[k];
  auto fresh = [&](const TCircuit& c, const std::vector<double>& f) {
    TCascadeSweep sweep;
    std::vector<Complex> h(f.size());
    sweep.Run(c, opAmp, f.data(), static_cast<int>(f.size()), h.data());
    return h;
  };
  TCascadeSweep sweep;
  std::vector<Complex> h(64);
  const struct {
    const TCircuit* circuit;
    const std::vector<double>* points;
  } runs[] = {{&one, &freq},    {&one, &freq}, {&other, &freq},   {&one, &freq},
              {&one, &shifted}, {&one, &freq}, {&other, &shifted}};
  for (const auto& [circuit, points] : runs) {
    sweep.Run(*circuit, opAmp, points->data(), 64, h.data());
    EXPECT_EQ(h, fresh(*circuit, *points)) << (circuit == &one ? "one" : "other");
  }
}

// Loading: with Ro > 0 the second section's input current flows through the
// first op amp's Ro (divided by the loop gain, about 100 here), so the cascade
// is not the product of the sections; with Ro = 0 it is, exactly.
TEST(TrueModelSystem, SectionsLoadThePreviousOutputOnlyThroughRo) {
  TPartsArrays parts;
  for (int i = 0; i < 2; ++i) {
    parts.R1[i] = 1e3, parts.R2[i] = 2.2e3, parts.R3[i] = 1e50, parts.R4[i] = 0;
    parts.C1[i] = 10e-9, parts.C2[i] = 22e-9;
  }
  TCircuit one, two;
  BuildCascadeCircuit(VCVS_LPF, parts, 1, one);
  BuildCascadeCircuit(VCVS_LPF, parts, 2, two);
  for (double ro : {0.0, 100.0}) {
    TOpAmpModel opAmp;
    opAmp.GBW = 1e6;
    opAmp.Ro = ro;
    TNodalSystem a, b;
    a.Build(one, opAmp);
    b.Build(two, opAmp);
    const double omega = kTwoPi * 10e3;
    const Complex h1 = a.Transfer(omega), h2 = b.Transfer(omega);
    const double loading = RelativeError(h2, h1 * h1);
    if (ro == 0.0) {
      EXPECT_LT(loading, 1e-12);
    } else {
      EXPECT_GT(loading, 1e-3);
    }
  }
}

// One op-amp stage built by hand: the plus input at the source or fed from it
// through Rs (Rgp to ground), the minus input fed from the source through Rin
// (Rg to ground, Rf from the output), the op amp's E behind Ro, RL loading the
// output. A part of 0 ohm is absent.
struct StageCase {
  const char* name;
  bool plusAtInput;
  double rs, rgp, rin, rg, rf, rl;
  TOpAmpModel opAmp;
  enum { NOTHING, POLE, CIN_PLUS, CIN_MINUS } shows;  // what the last frequency makes plain
};

void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

TCircuit StageCircuit(const StageCase& c) {
  TCircuit circuit;
  StartCircuit(circuit);
  auto node = [&](const char* label) {
    circuit.NodeSection.push_back(0);
    circuit.NodeLabel.push_back(label);
    return circuit.NumNodes++;
  };
  auto add = [&](TElementKind kind, const char* part, int a, int b, double value, int out = 0) {
    TCircuitElement e;
    e.Kind = kind, e.Part = part, e.A = a, e.B = b, e.Out = out, e.Value = value;
    circuit.Elements.push_back(e);
  };
  const int plus = c.plusAtInput ? INPUT_NODE : node("p");
  const int minus = node("n"), out = node("out");
  auto resistor = [&](const char* part, int a, int b, double r) {
    if (r > 0) add(TElementKind::RESISTOR, part, a, b, r);
  };
  if (!c.plusAtInput) {
    resistor("Rs", INPUT_NODE, plus, c.rs);
    resistor("Rgp", plus, GROUND_NODE, c.rgp);
  }
  resistor("Rin", INPUT_NODE, minus, c.rin);
  resistor("Rg", minus, GROUND_NODE, c.rg);
  resistor("Rf", out, minus, c.rf);
  resistor("RL", out, GROUND_NODE, c.rl);
  add(TElementKind::OP_AMP, "U1", plus, minus, 0.0, out);
  circuit.NumOpAmps = 1;
  circuit.Output = out;
  FinishCircuit(circuit);
  return circuit;
}

// The stage's transfer by hand, with A(s) = A0 / (1 + s A0 / (2 pi GBW)) (or
// A0 flat) and the capacitances cinP, cinN at the two inputs:
//   Vp = gs / (gs + ggp + s cinP), or 1 at the source;
//   Vn Yn = gin + gf Vo,  Yn = gin + gg + gf + s cinN;
//   E = A (Vp - Vn), and at the output (Vo - E) go + Vo gL + (Vo - Vn) gf = 0,
// so that Vo = (go A Vp - (go A - gf) gin / Yn) / (go + gL + gf + (go A - gf) gf / Yn);
// with Ro = 0, Vo = E: Vo = A (Vp - gin / Yn) / (1 + A gf / Yn).
Complex StageTransfer(const StageCase& c, double f, bool flat, double cinP, double cinN) {
  using CL = std::complex<long double>;
  auto g = [](double r) { return r > 0 ? 1.0L / r : 0.0L; };
  const CL s(0.0L, 2.0L * 3.14159265358979323846L * f);
  const long double a0 = c.opAmp.A0;
  const CL a =
      flat ? CL(a0) : a0 / (1.0L + s * a0 / (2.0L * 3.14159265358979323846L * c.opAmp.GBW));
  const CL vp = c.plusAtInput ? CL(1.0L) : g(c.rs) / (g(c.rs) + g(c.rgp) + s * (long double)cinP);
  const long double gin = g(c.rin), gf = g(c.rf), gl = g(c.rl);
  const CL yn = gin + g(c.rg) + gf + s * (long double)cinN;
  CL vo;
  if (c.opAmp.Ro > 0) {
    const long double go = 1.0L / c.opAmp.Ro;
    vo = (go * a * vp - (go * a - gf) * gin / yn) / (go + gl + gf + (go * a - gf) * gf / yn);
  } else {
    vo = a * (vp - gin / yn) / (1.0L + a * gf / yn);
  }
  return Complex(static_cast<double>(vo.real()), static_cast<double>(vo.imag()));
}

TOpAmpModel StageOpAmp(double gbw, double ro, double cin, bool flat = false) {
  TOpAmpModel m;
  m.A0 = 1e5, m.GBW = gbw, m.Ro = ro, m.Cin = cin, m.Flat = flat;
  return m;
}

class SinglePoleStage : public ::testing::TestWithParam<StageCase> {};

// The op amp's pole at GBW / A0, its Ro and the capacitance at each input
// against the stage's closed form, through the dense solve and the sweep;
// and what the case is there to show makes a difference of more than 1 %.
TEST_P(SinglePoleStage, MatchesTheClosedForm) {
  const StageCase& c = GetParam();
  const TCircuit circuit = StageCircuit(c);
  const std::vector<double> freq = {100.0, 10e3, 300e3, 2e6};
  const int n = static_cast<int>(freq.size());
  std::vector<Complex> swept(n);
  TCascadeSweep sweep;
  sweep.Run(circuit, c.opAmp, freq.data(), n, swept.data());
  ASSERT_TRUE(sweep.System().Valid());
  TNodalSystem dense;
  dense.Build(circuit, c.opAmp);
  const double cin = c.opAmp.Cin;
  for (int k = 0; k < n; ++k) {
    const Complex want = StageTransfer(c, freq[k], c.opAmp.Flat, cin, cin);
    EXPECT_LT(RelativeError(dense.Transfer(kTwoPi * freq[k]), want), 1e-9) << freq[k] << " Hz";
    EXPECT_LT(RelativeError(swept[k], want), 1e-9) << freq[k] << " Hz";
  }
  const double top = freq.back();
  const Complex want = StageTransfer(c, top, c.opAmp.Flat, cin, cin);
  Complex without = want;
  switch (c.shows) {
    case StageCase::POLE:
      without = StageTransfer(c, top, true, cin, cin);
      break;
    case StageCase::CIN_PLUS:
      without = StageTransfer(c, top, false, 0.0, cin);
      break;
    case StageCase::CIN_MINUS:
      without = StageTransfer(c, top, false, cin, 0.0);
      break;
    case StageCase::NOTHING:
      break;
  }
  if (c.shows != StageCase::NOTHING) {
    EXPECT_GT(RelativeError(without, want), 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stages, SinglePoleStage,
    ::testing::Values(
        // Unity gain: at 2 MHz the 1 MHz op amp is down to half its gain.
        StageCase{"Follower", true, 0, 0, 0, 0, 10e3, 2e3, StageOpAmp(1e6, 0, 0), StageCase::POLE},
        StageCase{"FollowerBehindRo", true, 0, 0, 0, 0, 10e3, 1e3, StageOpAmp(1e6, 100, 0),
                  StageCase::POLE},
        // Gain 3 behind 100 kohm: the plus input's 10 pF makes a pole at 159 kHz.
        StageCase{"NonInvertingHighImpedancePlus", false, 100e3, 0, 0, 1e3, 2e3, 10e3,
                  StageOpAmp(10e6, 20, 10e-12), StageCase::CIN_PLUS},
        // Gain -1 with 100 kohm: the minus input's 10 pF doubles the noise gain
        // near 320 kHz; the plus input at 0 V shows none of its own.
        StageCase{"InvertingHighImpedanceMinus", false, 0, 10e3, 100e3, 0, 100e3, 10e3,
                  StageOpAmp(10e6, 50, 10e-12), StageCase::CIN_MINUS},
        // The ideal setting: A0 at every frequency.
        StageCase{"InvertingFlat", false, 0, 10e3, 10e3, 0, 22e3, 0, StageOpAmp(1e6, 0, 0, true),
                  StageCase::NOTHING}),
    [](const auto& info) { return std::string(info.param.name); });

// The ideal setting (flat 1e5, Ro = 0, no Cin) reproduces the design's target:
// a low pass is at its prototype's value at F0 within 0.01 dB. (The finite 1e5
// still shows with high section Q: the 6-pole MFB section of Q 6.5 is 0.015 dB
// off, which is the circuit, not the model.)
TEST(TrueModelPass, IdealLimitMeetsThePrototypeAtF0) {
  for (int circuit : {VCVS_LPF, MFB_LPF}) {
    for (int poles : {3, 4}) {
      TestDesignState t;
      TDesignState& s = t.s;
      FILT_STRUCT& d = s.Design;
      d.OpAmpGBW = 1e8;  // the ideal op-amp setting
      d.OpAmpRo = 0.0;
      TDesignNumbers n;
      n.Poles = poles;
      n.RippleDb = 0.5;
      n.F0Hz = 20e3;
      n.GainDb = 20.0 * std::log10(2.0);
      n.IdealOpAmp = true;
      t.Design(static_cast<CircuitType>(circuit), CHEBYSHEV, n);
      s.SinglePoleOpAmp = true;
      s.Freq[0] = d.F0;
      SimulateCircuitRuns(s, 1, 1);
      const double got = 20.0 * std::log10(std::abs(s.Response[0]));
      Complex proto = 1.0;  // the prototype sections at s_n = j
      for (int i = 0; i < d.NumSections; ++i) {
        const Complex sn(0.0, 1.0);
        proto *= d.SectionGain * s.SectC[i] / (s.SectA[i] * sn * sn + s.SectB[i] * sn + s.SectC[i]);
      }
      const double want = 20.0 * std::log10(std::abs(proto));
      EXPECT_NEAR(got, want, 0.01) << circuit << " " << poles;
      EXPECT_EQ(s.Response[1], Complex(1.0, 0.0));  // beyond the points, as ever
    }
  }
}

}  // namespace
