// The ideal transfer function of each circuit from its listed parts, and the
// natural frequency, Q and gain read from it.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "DesignFixture.h"
#include "SectionNetworks.h"
#include "SettingsGuard.h"
#include "TogetherSupport.h"
#include "core/CircuitTraits.h"
#include "synthesis/SectionFigures.h"
#include "synthesis/Valuecalculations.h"

namespace {

using namespace together_test;
using Complex = std::complex<double>;

Complex Evaluate(const double (&c)[4], Complex s) {
  return ((c[3] * s + c[2]) * s + c[1]) * s + c[0];
}

// ---------------------------------------------------------------------------
// The ideal transfer functions and the figures read from them.
// ---------------------------------------------------------------------------

// Parts around real designs of every circuit and order, each resistor moved by
// up to 15 %, so that the sections are off balance as rounded ones are.
TEST(IdealSectionTransfer, MatchesTheNodalAnalysisOfTheNetwork) {
  ComponentSettingsGuard guard;
  ComponentSettings().Exists = false;
  TRandom rnd(21);
  TMessageCount messages;
  for (int circuit = 0; circuit < NUM_CIRCUIT_TYPES; ++circuit) {
    for (int trial = 0; trial < 40; ++trial) {
      const bool firstOrder = trial % 4 == 3 && !IsBandKind(static_cast<CircuitType>(circuit));
      const TSectionPoly poly = firstOrder
                                    ? TSectionPoly{0, 1, rnd.Between(0.4, 2)}
                                    : TSectionPoly{1, rnd.Between(0.1, 1.9), rnd.Between(0.5, 2)};
      const double F0 = rnd.LogBetween(20, 50e3);
      const double G = trial % 5 == 0 ? 1.0 : rnd.Between(1.2, 8);
      auto s = MakeDesign(circuit, {poly}, F0, G, 1e-5 / F0, 3e-5 / F0, F0 / 4);
      const int before = messages.Count();
      CalcSectionValues(*s);
      if (messages.Count() != before) continue;
      TComponentSet w = SectionOf(s->Parts, 0);
      for (double* r : {&w.R1, &w.R2, &w.R3, &w.R4})
        if (*r > 0 && *r < 1e47) *r *= rnd.Between(0.85, 1.15);
      const TSectionTransfer t = IdealSectionTransfer(circuit, w);
      const TNetwork net = SectionNetwork(circuit, IsFirstOrder(circuit, w), ArraysOf(w), 0);
      for (double x : CheckFrequencies()) {
        const double omega = TWO_PI_TEST * F0 * x;
        const Complex sj(0, omega);
        const Complex want = net.Gain(omega, "IN", "OUT");
        EXPECT_LT(RelDiff(Evaluate(t.N, sj) / Evaluate(t.D, sj), want), 1e-9)
            << "circuit " << circuit << " trial " << trial << " at x = " << x;
      }
    }
  }
}

struct FigureCase {
  const char* name;
  int circuit;
  TSectionPoly poly;
  double G;
  double C1, C2;
  // Expected, in units of F0 and of the section gain.
  double f0, q, gain;
};
void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.name; }

class ExactFigures : public ::testing::TestWithParam<FigureCase> {
 protected:
  ComponentSettingsGuard guard_;
};

// Exact parts realise the section polynomial: sqrt(c) F0 and sqrt(c) / b for
// a low pass, F0 / sqrt(c) for a high pass, the corner c F0 (low) or F0 / c
// (high) of a first-order section.
TEST_P(ExactFigures, ReadTheSectionPolynomialBack) {
  const FigureCase& fc = GetParam();
  ComponentSettings().Exists = false;
  const double F0 = 2000;
  auto s = MakeDesign(fc.circuit, {fc.poly}, F0, fc.G, fc.C1, fc.C2);
  CalcSectionValues(*s);
  const TSectionFigures f = IdealSectionFigures(fc.circuit, SectionOf(s->Parts, 0));
  EXPECT_EQ(f.FirstOrder, fc.poly.a == 0);
  EXPECT_NEAR(f.F0, fc.f0 * F0, 1e-9 * F0);
  EXPECT_NEAR(f.Q, fc.q, 1e-9);
  EXPECT_NEAR(f.Gain, fc.gain, 1e-9);
  EXPECT_EQ(f.NotchResidual, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, ExactFigures,
    ::testing::Values(
        FigureCase{"VcvsLpf", VCVS_LPF, {1, 0.5, 1.44}, 3, 10e-9, 10e-9, 1.2, 2.4, 3},
        FigureCase{"VcvsLpfFollower", VCVS_LPF, {1, 1.5, 0.81}, 1, 1e-9, 10e-9, 0.9, 0.6, 1},
        FigureCase{"VcvsLpfFirst", VCVS_LPF, {0, 1, 0.7}, 2, 10e-9, 10e-9, 0.7, 0, 2},
        FigureCase{"MfbLpf", MFB_LPF, {1, 0.6, 1.21}, 4, 1e-9, 100e-9, 1.1, 1.1 / 0.6, 4},
        FigureCase{"MfbLpfFirst", MFB_LPF, {0, 1, 1.3}, 0.5, 10e-9, 10e-9, 1.3, 0, 0.5},
        FigureCase{"VcvsHpf", VCVS_HPF, {1, 0.5, 1.44}, 2, 10e-9, 10e-9, 1 / 1.2, 2.4, 2},
        FigureCase{"VcvsHpfFirst", VCVS_HPF, {0, 1, 0.8}, 1, 10e-9, 10e-9, 1 / 0.8, 0, 1},
        // The pass-band gain is C1 / C2, C2 = C1 / G without a series.
        FigureCase{"MfbHpf", MFB_HPF, {1, 0.4, 0.64}, 3, 10e-9, 1e-9, 1.25, 2, 3},
        FigureCase{"MfbHpfFirst", MFB_HPF, {0, 1, 1.1}, 1, 10e-9, 1e-9, 1 / 1.1, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A band section's centre, Q and centre gain, and the notch's frequency and Q,
// measured on the network.
TEST(ExactFiguresBand, CentreQAndGainOfTheNetwork) {
  ComponentSettingsGuard guard;
  ComponentSettings().Exists = false;
  const double F0 = 1000, BW = 200;
  for (int circuit : {VCVS_BPF, MFB_BPF}) {
    auto s = MakeDesign(circuit, {{1, 0.7653668647301796, 1}}, F0, 2.0, 10e-9, 10e-9, BW);
    s->Design.NumPoles = s->Design.NumSections = 2;
    CalcSectionValues(*s);
    for (int i = 0; i < 2; ++i) {
      const TSectionFigures f = IdealSectionFigures(circuit, SectionOf(s->Parts, i));
      const TNetwork net = SectionNetwork(circuit, false, s->Parts, i);
      const double w0 = TWO_PI_TEST * f.F0;
      // At the centre the response is real; the -3 dB points lie F0 / Q apart.
      const Complex centre = net.Gain(w0, "IN", "OUT");
      EXPECT_LT(std::fabs(centre.imag()), 1e-9 * std::abs(centre)) << circuit << " " << i;
      EXPECT_NEAR(std::abs(centre), f.Gain, 1e-9 * f.Gain);
      const double half = 1 / (2 * f.Q);
      const double lo = w0 * (std::sqrt(1 + half * half) - half);
      const double hi = w0 * (std::sqrt(1 + half * half) + half);
      EXPECT_NEAR(std::abs(net.Gain(lo, "IN", "OUT")), f.Gain / std::sqrt(2.0), 1e-9);
      EXPECT_NEAR(std::abs(net.Gain(hi, "IN", "OUT")), f.Gain / std::sqrt(2.0), 1e-9);
    }
  }

  auto n = MakeDesign(NOTCH, {{1, 1, 1}}, F0, 1.0, 10e-9, 20e-9, BW);
  CalcSectionValues(*n);
  const TSectionFigures f = IdealSectionFigures(NOTCH, SectionOf(n->Parts, 0));
  EXPECT_NEAR(f.F0, F0, 1e-9 * F0);
  EXPECT_NEAR(f.Q, F0 / BW, 1e-9);
  EXPECT_NEAR(f.Gain, 1, 1e-12);
  EXPECT_LT(f.NotchResidual, 1e-9);
  // Off balance, the residual is what the network passes at the notch.
  TComponentSet w = SectionOf(n->Parts, 0);
  w.R3 *= 1.02;
  const TSectionFigures g = IdealSectionFigures(NOTCH, w);
  const double residual =
      std::abs(SectionNetwork(NOTCH, false, ArraysOf(w), 0).Gain(TWO_PI_TEST * g.F0, "IN", "OUT"));
  EXPECT_GT(residual, 1e-3);
  EXPECT_NEAR(g.NotchResidual, residual, 1e-9);
  EXPECT_NEAR(g.F0, F0, 1e-9 * F0);  // R3 does not move the notch
}

TEST(SectionFigureError, WorstOfTheRelativeErrors) {
  const TSectionFigures exact{false, 1000, 2, 4, 0};
  TSectionFigures got = exact;
  EXPECT_EQ(SectionFigureError(got, exact), 0);
  got.Q = 2.1;
  EXPECT_NEAR(SectionFigureError(got, exact), 0.05, 1e-15);
  got.Q = 2.06;
  got.F0 = 1040;  // the F0 error counts as it is
  EXPECT_NEAR(SectionFigureError(got, exact), 0.04, 1e-15);
  got.F0 = 990;
  EXPECT_NEAR(SectionFigureError(got, exact), 0.03, 1e-15);
  got.Gain = 3.6;
  EXPECT_NEAR(SectionFigureError(got, exact), 0.1, 1e-15);
  got.NotchResidual = 0.2;
  EXPECT_NEAR(SectionFigureError(got, exact), 0.2, 1e-15);
  // A first-order section has no Q to keep.
  const TSectionFigures first{true, 1000, 0, 1, 0};
  EXPECT_NEAR(SectionFigureError(TSectionFigures{true, 1030, 0, 1.02, 0}, first), 0.03, 1e-15);
  EXPECT_NEAR(SectionFigureError(TSectionFigures{true, 1010, 0, 1.02, 0}, first), 0.02, 1e-15);
  EXPECT_EQ(SectionFigureError(TSectionFigures{}, exact), INFINITY);
  EXPECT_EQ(SectionFigureError(first, exact), INFINITY);
}

}  // namespace
