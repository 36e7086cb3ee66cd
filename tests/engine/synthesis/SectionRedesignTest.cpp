#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>

#include "DesignFixture.h"
#include "SectionNetworks.h"
#include "SettingsGuard.h"
#include "synthesis/SectionRedesign.h"
#include "synthesis/Valuecalculations.h"

namespace {

TComponentSet SectionOf(const TPartsArrays& p, int i) {
  return {p.R1[i], p.R2[i], p.R3[i], p.R4[i], p.C1[i], p.C2[i]};
}

TPartsArrays ArraysOf(const TComponentSet& w) {
  TPartsArrays p;
  p.R1[0] = w.R1, p.R2[0] = w.R2, p.R3[0] = w.R3, p.R4[0] = w.R4;
  p.C1[0] = w.C1, p.C2[0] = w.C2;
  return p;
}

struct TRedesignCase {
  const char* name;
  int circuit;
  TSectionPoly poly;
  double G;
  double C1, C2;  // entered
  double k1, k2;  // the designed capacitors times these are asked for
  bool firstOrder;
  bool solves;
};
void PrintTo(const TRedesignCase& c, std::ostream* os) { *os << c.name; }

class Redesign : public ::testing::TestWithParam<TRedesignCase> {
 protected:
  ComponentSettingsGuard guard_;
};

// Exact parts of a real section redesigned for other capacitors give the
// network the same response at every frequency (the MFB high pass's
// pass-band gain C1 / C2 excepted, which the capacitors set), measured on the
// test's own nodal analysis; where no real set exists nothing is written.
TEST_P(Redesign, TheNetworkKeepsItsResponse) {
  const TRedesignCase& rc = GetParam();
  ComponentSettings().Exists = false;
  const double F0 = 1500;
  auto s = MakeDesign(rc.circuit, {rc.poly}, F0, rc.G, rc.C1, rc.C2, F0 / 5);
  CalcSectionValues(*s);
  const TComponentSet exact = SectionOf(s->Parts, 0);
  const double newC1 = rc.k1 * exact.C1, newC2 = rc.k2 * exact.C2;
  TComponentSet out{1, 2, 3, 4, 5, 6};
  const bool solved = RedesignWithCapacitors(rc.circuit, exact, newC1, newC2, out);
  ASSERT_EQ(solved, rc.solves);
  if (!solved) {
    EXPECT_EQ(out.R1, 1);
    EXPECT_EQ(out.C2, 6);
    return;
  }
  EXPECT_EQ(out.C1, newC1);
  EXPECT_EQ(out.C2, newC2);
  // Markers and wires stay where they were.
  for (auto f : {&TComponentSet::R1, &TComponentSet::R2, &TComponentSet::R3, &TComponentSet::R4}) {
    if (exact.*f <= 0 || exact.*f > 1e47) {
      EXPECT_EQ(out.*f, exact.*f);
    }
  }
  const TNetwork before = SectionNetwork(rc.circuit, rc.firstOrder, ArraysOf(exact), 0);
  const TNetwork after = SectionNetwork(rc.circuit, rc.firstOrder, ArraysOf(out), 0);
  const double gain = rc.circuit == MFB_HPF ? 1 / rc.k2 : 1.0;
  for (double x : CheckFrequencies()) {
    const double omega = TWO_PI_TEST * F0 * x;
    const std::complex<double> want = gain * before.Gain(omega, "IN", "OUT");
    // Relative, but against the pass band at the notch, where both are zero.
    EXPECT_LT(std::abs(after.Gain(omega, "IN", "OUT") - want),
              1e-9 * std::max(std::abs(want), 1e-3))
        << "at x = " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sections, Redesign,
    ::testing::Values(
        TRedesignCase{"VcvsLpfC2Up", VCVS_LPF, {1, 0.6, 1.2}, 3, 10e-9, 10e-9, 1, 1.2, false, true},
        TRedesignCase{
            "VcvsLpfBoth", VCVS_LPF, {1, 1.2, 1.1}, 1, 4.7e-9, 22e-9, 0.82, 0.82, false, true},
        // The follower's discriminant falls below zero with C2 too small.
        TRedesignCase{
            "VcvsLpfNoRealSet", VCVS_LPF, {1, 0.3, 1.3}, 1, 1e-9, 10e-9, 1, 0.1, false, false},
        TRedesignCase{
            "VcvsLpfFirstOrderC1", VCVS_LPF, {0, 1, 0.8}, 2, 10e-9, 10e-9, 0.82, 1, true, true},
        TRedesignCase{
            "VcvsLpfFirstOrderNoC2", VCVS_LPF, {0, 1, 0.8}, 2, 10e-9, 10e-9, 1, 1.2, true, false},
        TRedesignCase{"MfbLpfC2Down", MFB_LPF, {1, 0.7, 1.4}, 2, 1e-9, 47e-9, 1, 0.83, false, true},
        TRedesignCase{
            "MfbLpfBoth", MFB_LPF, {1, 0.4, 0.9}, 0.5, 2.2e-9, 100e-9, 1.22, 1.2, false, true},
        TRedesignCase{
            "VcvsHpfC2Apart", VCVS_HPF, {1, 0.5, 1.44}, 2.5, 10e-9, 10e-9, 1, 1.5, false, true},
        TRedesignCase{
            "VcvsHpfFirstOrder", VCVS_HPF, {0, 1, 0.8}, 1, 10e-9, 10e-9, 1.2, 1, true, false},
        TRedesignCase{
            "MfbHpfGainFollowsC2", MFB_HPF, {1, 0.4, 0.64}, 3, 10e-9, 3.3e-9, 1, 1.18, false, true},
        TRedesignCase{"VcvsBpfScales",
                      VCVS_BPF,
                      {1, 1.4142135623730951, 1},
                      1,
                      10e-9,
                      10e-9,
                      0.68,
                      1,
                      false,
                      true},
        TRedesignCase{"MfbBpfC2", MFB_BPF, {0, 1, 1}, 2, 10e-9, 10e-9, 1, 0.82, false, true},
        // A high centre gain leaves no room for a smaller C2: R2 would be negative.
        TRedesignCase{
            "MfbBpfNegativeR2", MFB_BPF, {0, 1, 1}, 60, 10e-9, 1e-9, 1, 0.1, false, false},
        // The caller gives the notch's capacitor to ground with C1.
        TRedesignCase{"NotchScales", NOTCH, {1, 1, 1}, 1, 10e-9, 20e-9, 1.2, 1.2, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Which capacitors can take part at all.
TEST(RedesignCapacitors, WhichCapacitorsMove) {
  const TComponentSet second{1e3, 2e3, 3e3, 6e3, 10e-9, 10e-9};
  const struct {
    int circuit;
    TComponentSet set;
    bool c1, c2;
  } cases[] = {
      {VCVS_LPF, second, true, true},
      {VCVS_LPF, {1e3, 0, 3e3, 6e3, 10e-9, 1e50}, true, false},     // first order
      {MFB_LPF, {1e3, 2e3, 0, -1e50, 10e-9, 0}, true, false},       // first order
      {VCVS_HPF, {1e50, 2e3, 1e50, 0, 1e50, 10e-9}, false, false},  // first order
      {MFB_HPF, {1e50, 2e3, -1e50, -1e50, 10e-9, 5e-9}, false, false},
      {MFB_HPF, {1e3, 2e3, -1e50, -1e50, 10e-9, 5e-9}, true, true},
      {VCVS_BPF, {1e3, 2e3, 3e3, 6e3, 10e-9, -1e50}, true, false},
      {MFB_BPF, {1e3, 2e3, 3e3, -1e50, 10e-9, 10e-9}, true, true},
      {NOTCH, {1e3, 2e3, 3e3, -1e50, 10e-9, 22e-9}, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(C1CanTakePart(c.circuit, c.set), c.c1) << c.circuit << " R1 " << c.set.R1;
    EXPECT_EQ(C2CanTakePart(c.circuit, c.set), c.c2) << c.circuit << " R1 " << c.set.R1;
  }
}

}  // namespace
