/*
 * Checks the part values that CalcSectionValues computes for the low-pass and high-pass circuits.
 * The transfer test builds a design, runs the calculation, turns each section's parts into a
 * network and compares its complex gain with the section polynomial evaluated independently. The
 * value tests read Parts directly, for the marker numbers and for the change from gain stage to
 * follower. ComponentSettings is shared state, so each test holds a guard and sets it before
 * calculating.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "DesignFixture.h"
#include "SectionNetworks.h"
#include "SettingsGuard.h"
#include "synthesis/Valuecalculations.h"

namespace {

using Complex = std::complex<double>;

struct TransferCase {
  const char* name;
  int circuit;
  std::vector<TSectionPoly> sections;
  double F0, G, C1, C2;
  bool standardCaps;  // component window present (10 % capacitors)
};

// The section that the circuit must realise, from the polynomial alone:
// G c / (a s^2 + b s + c), or with s replaced by 1/s for the high passes; the
// MFB circuits invert.
Complex TargetResponse(int circuit, const TSectionPoly& p, double gain, Complex sn) {
  // With a = 0 the squared term drops out, so the same formulas serve first-order sections.
  switch (circuit) {
    case VCVS_LPF:
      return gain * p.c / (p.a * sn * sn + p.b * sn + p.c);
    case MFB_LPF:
      return -gain * p.c / (p.a * sn * sn + p.b * sn + p.c);
    case VCVS_HPF:
      return gain * p.c / (p.a / (sn * sn) + p.b / sn + p.c);
    case MFB_HPF:
      return -gain * p.c / (p.a / (sn * sn) + p.b / sn + p.c);
    // A zero reference makes RelDiff infinite or NaN, so a circuit not handled here fails the
    // comparison.
    default:
      return 0;
  }
}

void PrintTo(const TransferCase& c, std::ostream* os) { *os << c.name; }

class LowHighPassTransfer : public ::testing::TestWithParam<TransferCase> {
 protected:
  // Constructed before each test body and destroyed after it, as the body changes the shared
  // settings.
  ComponentSettingsGuard guard_;
};

TEST_P(LowHighPassTransfer, SectionsRealiseTheirPolynomial) {
  const TransferCase& tc = GetParam();
  if (tc.standardCaps)
    ComponentSettingsGuard::Set(0.1, 8, 0.01, 1);
  else
    ComponentSettings().Exists = false;
  auto s = MakeDesign(tc.circuit, tc.sections, tc.F0, tc.G, tc.C1, tc.C2);
  CalcSectionValues(*s);

  const double omega = TWO_PI_TEST * tc.F0;
  for (size_t i = 0; i < tc.sections.size(); ++i) {
    const TSectionPoly& poly = tc.sections[i];
    const bool firstOrder = poly.a == 0;
    const TPartsArrays& p = s->Parts;
    // R2 may be 0 (first-order VCVS low pass) but not a 1e50 marker. R1 has no upper bound because
    // first-order high passes carry 1e50 there.
    EXPECT_TRUE(p.R1[i] > 0 && p.R2[i] >= 0 && p.R2[i] < 1e12) << "section " << i;
    // The realised gain: the VCVS follower has gain 1, the MFB high pass C1/C2.
    double gain = tc.G;
    if ((tc.circuit == VCVS_LPF || tc.circuit == VCVS_HPF) && tc.G <= 1.001) gain = 1;
    // Taken from the computed parts, not from G, since rounding shifts the ratio: 10 nF over 3.3
    // nF gives 3.03 where 3 was asked.
    if (tc.circuit == MFB_HPF) gain = p.C1[i] / p.C2[i];
    TNetwork net = SectionNetwork(tc.circuit, firstOrder, p, static_cast<int>(i));
    for (double x : CheckFrequencies()) {
      Complex got = net.Gain(omega * x, "IN", "OUT");
      Complex want = TargetResponse(tc.circuit, poly, gain, Complex(0, x));
      // The error is relative, so it stays strict deep in the stopband, and complex, so a wrong
      // sign or phase fails too.
      EXPECT_LT(RelDiff(got, want), 1e-9) << "section " << i << " at s_n = j" << x;
    }
  }
}

// Q is sqrt(a c) / b, here 1.618 and 0.618, followed by a real pole.
const std::vector<TSectionPoly> BUTTER5 = {
    {1, 0.6180339887498949, 1}, {1, 1.618033988749895, 1}, {0, 1, 1}};
const std::vector<TSectionPoly> CHEB_LIKE = {{1, 0.3, 1.3}, {0, 1, 0.45}};
const std::vector<TSectionPoly> BESSEL_LIKE = {{1, 2.3, 1.7}};

// Only MFB rows attenuate: the VCVS gain 1 + R4/R3 cannot go below 1.
INSTANTIATE_TEST_SUITE_P(
    Designs, LowHighPassTransfer,
    ::testing::Values(
        TransferCase{"VcvsLpfFollower", VCVS_LPF, BUTTER5, 1000, 1.0, 100e-12, 1e-9, false},
        TransferCase{"VcvsLpfGain3", VCVS_LPF, CHEB_LIKE, 5000, 3.0, 2.2e-9, 1e-9, true},
        TransferCase{"VcvsLpfGain10Low", VCVS_LPF, BESSEL_LIKE, 33, 10.0, 1e-6, 4.7e-7, true},
        TransferCase{"MfbLpfAttenuating", MFB_LPF, BUTTER5, 1000, 0.1, 100e-12, 1e-9, true},
        TransferCase{"MfbLpfUnity", MFB_LPF, CHEB_LIKE, 20000, 1.0, 1e-9, 1e-9, false},
        TransferCase{"MfbLpfGain10", MFB_LPF, BESSEL_LIKE, 250, 10.0, 10e-9, 100e-9, true},
        TransferCase{"VcvsHpfFollower", VCVS_HPF, BUTTER5, 1000, 1.0, 10e-9, 1e-9, false},
        TransferCase{"VcvsHpfGain3", VCVS_HPF, CHEB_LIKE, 5000, 3.0, 2.2e-9, 1e-9, true},
        TransferCase{"VcvsHpfGain10", VCVS_HPF, BESSEL_LIKE, 70, 10.0, 1e-6, 1e-9, true},
        TransferCase{"MfbHpfExactRatio", MFB_HPF, BUTTER5, 1000, 2.0, 10e-9, 1e-9, false},
        TransferCase{"MfbHpfGain3Rounded", MFB_HPF, CHEB_LIKE, 5000, 3.0, 10e-9, 1e-9, true},
        TransferCase{"MfbHpfAttenuating", MFB_HPF, BESSEL_LIKE, 400, 0.1, 1e-9, 1e-9, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LowHighPassValues, MarkersOfTheCircuits) {
  ComponentSettingsGuard guard;
  ComponentSettings().Exists = false;
  const std::vector<TSectionPoly> poly = {{1, 1.4142135623730951, 1}, {0, 1, 1}};
  struct Expect {
    int circuit;
    double G;
    // section 0 / section 1 markers: R3, R4 and C2 (NaN = a real value)
    double r3[2], r4[2], c2[2], r1First, r2First;
  };
  // NaN can stand for "any real value" because no marker is NaN.
  const double V = std::nan("");
  const Expect cases[] = {
      {VCVS_LPF, 1.0, {1e50, 1e50}, {0, 0}, {V, 1e50}, V, 0},
      {MFB_LPF, 2.0, {V, 0}, {-1e50, -1e50}, {V, 0}, V, V},
      {VCVS_HPF, 1.0005, {1e50, 1e50}, {0, 0}, {V, V}, 1e50, V},
      {MFB_HPF, 2.0, {-1e50, -1e50}, {-1e50, -1e50}, {V, V}, 1e50, V},
  };
  auto check = [](double got, double want, const char* what, int circuit, int i) {
    // The range shuts out every marker: 0 and -1e50 below, 1e50 above.
    if (std::isnan(want))
      EXPECT_TRUE(got > 0 && got < 1e47) << what << " circuit " << circuit << " section " << i;
    else
      EXPECT_EQ(got, want) << what << " circuit " << circuit << " section " << i;
  };
  for (const Expect& e : cases) {
    auto s = MakeDesign(e.circuit, poly, 1000, e.G, 1e-9, 1e-9);
    CalcSectionValues(*s);
    for (int i = 0; i < 2; ++i) {
      check(s->Parts.R3[i], e.r3[i], "R3", e.circuit, i);
      check(s->Parts.R4[i], e.r4[i], "R4", e.circuit, i);
      check(s->Parts.C2[i], e.c2[i], "C2", e.circuit, i);
    }
    check(s->Parts.R1[1], e.r1First, "R1 first order", e.circuit, 1);
    check(s->Parts.R2[1], e.r2First, "R2 first order", e.circuit, 1);
  }
}

TEST(LowHighPassValues, GainStageBecomesFollowerUpTo1001) {
  ComponentSettingsGuard guard;
  ComponentSettings().Exists = false;
  for (int circuit : {VCVS_LPF, VCVS_HPF}) {
    // The gains sit on both sides of the limit, which itself still gives a follower.
    for (double G : {1.0, 1.001, 1.0011}) {
      auto s = MakeDesign(circuit, {{1, 1.4142135623730951, 1}}, 1000, G, 1e-9, 10e-9);
      CalcSectionValues(*s);
      if (G <= 1.001) {
        EXPECT_EQ(s->Parts.R4[0], 0) << circuit << " G " << G;
        EXPECT_EQ(s->Parts.R3[0], 1e50) << circuit << " G " << G;
      } else {
        // R3 || R4 equals the DC resistance at the non-inverting input.
        double rdc = circuit == VCVS_LPF ? s->Parts.R1[0] + s->Parts.R2[0] : s->Parts.R2[0];
        // Both conditions together give R4 = G rdc and R3 = G rdc / (G - 1). At G = 1.0011 R3 is
        // already about 910 rdc, and it grows without bound towards gain 1.
        double r3 = s->Parts.R3[0], r4 = s->Parts.R4[0];
        EXPECT_NEAR(r3 * r4 / (r3 + r4), rdc, 1e-9 * rdc);
        EXPECT_NEAR(1 + r4 / r3, G, 1e-12);
      }
    }
  }
}

}  // namespace
