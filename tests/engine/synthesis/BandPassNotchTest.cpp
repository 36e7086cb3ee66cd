#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <utility>
#include <vector>

#include "DesignFixture.h"
#include "SectionNetworks.h"
#include "SettingsGuard.h"
#include "core/Messages.h"
#include "synthesis/Valuecalculations.h"

namespace {

using Complex = std::complex<double>;

// A band design: the prototype sections, and NumPoles band sections.
std::unique_ptr<TDesignState> MakeBandDesign(int circuit, const std::vector<TSectionPoly>& proto,
                                             int numPoles, double F0, double bandWidth, double G,
                                             double C1, double C2) {
  auto s = MakeDesign(circuit, proto, F0, G, C1, C2, bandWidth);
  s->Design.NumPoles = numPoles;
  s->Design.NumSections = numPoles;
  return s;
}

// The low-pass prototype section moved to the band: s -> Qbp (s + 1/s).
Complex BandTransform(const TSectionPoly& p, double Qbp, Complex sn) {
  Complex u = Qbp * (sn + 1.0 / sn);
  return p.c / (p.a * u * u + p.b * u + p.c);
}

// Which band sections each prototype section becomes: a pole pair two, the
// real pole one, in the order of the prototype.
std::vector<std::pair<int, std::vector<int>>> BandGroups(const std::vector<TSectionPoly>& proto) {
  std::vector<std::pair<int, std::vector<int>>> groups;
  int next = 0;
  for (int j = 0; j < static_cast<int>(proto.size()); ++j) {
    if (proto[j].a == 0)
      groups.push_back({j, {next++}});
    else
      groups.push_back({j, {next, next + 1}}), next += 2;
  }
  return groups;
}

// k, B, C of a measured k s / (s^2 + B s + C) at normalised frequencies x1, x2:
// 1/H(jx) = B/k + j (x - C/x) / k.
struct TBandFit {
  double k, B, C;
};
TBandFit FitBandSection(const TNetwork& net, double omega) {
  const double x1 = 0.7, x2 = 1.6;
  Complex i1 = 1.0 / net.Gain(omega * x1, "IN", "OUT");
  Complex i2 = 1.0 / net.Gain(omega * x2, "IN", "OUT");
  // Im = x u - v / x with u = 1/k, v = C/k
  double det = -x1 / x2 + x2 / x1;
  double u = (i1.imag() * (-1 / x2) - i2.imag() * (-1 / x1)) / det;
  double v = (x1 * i2.imag() - x2 * i1.imag()) / det;
  return {1 / u, i1.real() / u, v / u};
}

struct BandCase {
  const char* name;
  int circuit;
  std::vector<TSectionPoly> proto;
  int numPoles;
  double F0, bandWidth, G, C1, C2;
  bool standardCaps;
};
void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class BandPassTransfer : public ::testing::TestWithParam<BandCase> {
 protected:
  ComponentSettingsGuard guard_;
};

// Each prototype section's band sections, in cascade, must give G^k times the
// band-transformed prototype section (inverted once per MFB section).
TEST_P(BandPassTransfer, SectionPairsRealiseTheBandTransformedPrototype) {
  const BandCase& bc = GetParam();
  if (bc.standardCaps)
    ComponentSettingsGuard::Set(0.1, 8, 0.01, 1);
  else
    ComponentSettings().Exists = false;
  auto s =
      MakeBandDesign(bc.circuit, bc.proto, bc.numPoles, bc.F0, bc.bandWidth, bc.G, bc.C1, bc.C2);
  CalcSectionValues(*s);

  const double omega = TWO_PI_TEST * bc.F0;
  const double Qbp = bc.F0 / bc.bandWidth;
  for (const auto& [j, sections] : BandGroups(bc.proto)) {
    std::vector<TNetwork> nets;
    for (int i : sections) {
      const TPartsArrays& p = s->Parts;
      for (double r : {p.R1[i], p.R2[i], p.R3[i]})
        EXPECT_TRUE(r > 0 && r < 1e12) << "section " << i;
      nets.push_back(SectionNetwork(bc.circuit, false, p, i));
    }
    double scale = 1;
    for (size_t k = 0; k < sections.size(); ++k) scale *= bc.circuit == MFB_BPF ? -bc.G : bc.G;
    for (double x : CheckFrequencies()) {
      Complex got = 1;
      for (const TNetwork& net : nets) got *= net.Gain(omega * x, "IN", "OUT");
      Complex want = scale * BandTransform(bc.proto[j], Qbp, Complex(0, x));
      EXPECT_LT(RelDiff(got, want), 1e-9) << "prototype section " << j << " at s_n = j" << x;
    }
  }
}

const std::vector<TSectionPoly> BUTTER4 = {{1, 0.7653668647301796, 1}, {1, 1.8477590650225735, 1}};
const std::vector<TSectionPoly> REAL_FIRST3 = {{0, 1, 1}, {1, 1, 1}};
const std::vector<TSectionPoly> REAL_LAST3 = {{1, 1, 1}, {0, 1, 0.8}};
const std::vector<TSectionPoly> CHEB_LIKE4 = {{1, 0.3, 1.3}, {1, 0.9, 0.6}};
const std::vector<TSectionPoly> SIX = {{1, 0.5, 1.1}, {0, 1, 0.7}, {1, 1.2, 0.9}};

INSTANTIATE_TEST_SUITE_P(
    Designs, BandPassTransfer,
    ::testing::Values(
        BandCase{"VcvsButter4", VCVS_BPF, BUTTER4, 4, 1000, 200, 1.0, 10e-9, 1e-9, false},
        BandCase{"VcvsRealFirst3", VCVS_BPF, REAL_FIRST3, 3, 5000, 1000, 1.5, 2.2e-9, 1e-9, true},
        BandCase{"VcvsHighQ2",
                 VCVS_BPF,
                 {{1, 1.4142135623730951, 1}},
                 2,
                 300,
                 15,
                 1.0,
                 100e-9,
                 1e-9,
                 true},
        BandCase{"VcvsRealInMiddle5", VCVS_BPF, SIX, 5, 2000, 700, 2.0, 4.7e-9, 1e-9, true},
        BandCase{"MfbCheb4", MFB_BPF, CHEB_LIKE4, 4, 2000, 400, 2.0, 10e-9, 10e-9, true},
        BandCase{"MfbRealLast3", MFB_BPF, REAL_LAST3, 3, 10000, 2500, 5.0, 1e-9, 1e-9, false},
        BandCase{"MfbWideBand1", MFB_BPF, {{0, 1, 1}}, 1, 1000, 500, 1.0, 1e-6, 1e-9, true},
        BandCase{"MfbLowersC1", MFB_BPF, {{0, 1, 1}}, 1, 1000, 500, 10.0, 10e-9, 10e-9, true},
        BandCase{"MfbRealInMiddle5", MFB_BPF, SIX, 5, 800, 100, 3.0, 22e-9, 4.7e-9, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BandPassValues, MfbC1StaysBelowTheRatioLimit) {
  ComponentSettingsGuard guard;
  ComponentSettingsGuard::Set(0.1, 8, 0.01, 1);
  // H = 5, B = 0.5, C = 1: r = 1 / (2.5 - 1), limit 6.67 nF; 10 nF steps
  // down through 8.2 and 6.8 to 5.6 nF.
  auto s = MakeBandDesign(MFB_BPF, {{0, 1, 1}}, 1, 1000, 500, 10.0, 10e-9, 10e-9);
  CalcSectionValues(*s);
  EXPECT_NEAR(s->Parts.C1[0], 5.6e-9, 1e-21);
  EXPECT_TRUE(s->Hints.C1ValueBoxYellow);
  EXPECT_TRUE(s->Hints.C2PanelVisible);
  EXPECT_EQ(s->Hints.C2LabelCaption, "~ 10.0 nF");
  EXPECT_EQ(s->Hints.C1ValueLabelCaption, " ");

  // H B < C (gain 1, wide band): r < 0, limit 10 F, C1 is never lowered.
  auto w = MakeBandDesign(MFB_BPF, {{0, 1, 1}}, 1, 1000, 500, 1.0, 1e-6, 10e-9);
  CalcSectionValues(*w);
  EXPECT_EQ(w->Parts.C1[0], 1e-6);
  EXPECT_FALSE(w->Hints.C1ValueBoxYellow);
}

TEST(BandPassValues, VcvsHasNoC2) {
  ComponentSettingsGuard guard;
  ComponentSettings().Exists = false;
  auto s = MakeBandDesign(VCVS_BPF, BUTTER4, 4, 1000, 200, 1.0, 10e-9, 1e-9);
  s->Hints.C2PanelVisible = true;
  CalcSectionValues(*s);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s->Parts.C2[i], -1e50);
    EXPECT_EQ(s->Parts.R4[i], 2 * s->Parts.R3[i]);
  }
  EXPECT_FALSE(s->Hints.C2PanelVisible);
  EXPECT_EQ(s->Hints.C1ValueLabelCaption, " ");
}

// Centre frequencies and Q of the band sections, measured on the networks.
TEST(BandPassValues, SectionPairingForThreeAndFourPoles) {
  ComponentSettingsGuard guard;
  ComponentSettings().Exists = false;
  const double F0 = 1000, BW = 250, Qbp = F0 / BW;
  const double omega = TWO_PI_TEST * F0;

  // 3 poles, real pole first: section 0 alone on F0, then the lower and the
  // upper section of the pole pair.
  auto s3 = MakeBandDesign(MFB_BPF, REAL_FIRST3, 3, F0, BW, 1.0, 10e-9, 10e-9);
  CalcSectionValues(*s3);
  EXPECT_EQ(BandPassPrototypeOffset(), 1);
  TBandFit f0 = FitBandSection(SectionNetwork(MFB_BPF, false, s3->Parts, 0), omega);
  TBandFit f1 = FitBandSection(SectionNetwork(MFB_BPF, false, s3->Parts, 1), omega);
  TBandFit f2 = FitBandSection(SectionNetwork(MFB_BPF, false, s3->Parts, 2), omega);
  EXPECT_NEAR(f0.C, 1.0, 1e-9);
  EXPECT_NEAR(f0.B, 1.0 / Qbp, 1e-9);
  EXPECT_LT(f1.C, 1.0);
  EXPECT_GT(f2.C, 1.0);
  EXPECT_NEAR(f1.C * f2.C, 1.0, 1e-9);
  EXPECT_NEAR(std::sqrt(f1.C) / f1.B, std::sqrt(f2.C) / f2.B, 1e-9);

  // 4 poles in the next pass: the offset starts again at 0. Sections 0 and 1
  // come from the first pole pair (upper, then lower), 2 and 3 from the second.
  auto s4 = MakeBandDesign(VCVS_BPF, BUTTER4, 4, F0, BW, 1.0, 10e-9, 1e-9);
  CalcSectionValues(*s4);
  EXPECT_EQ(BandPassPrototypeOffset(), 0);
  double q[4], centre[4];
  for (int i = 0; i < 4; ++i) {
    TBandFit f = FitBandSection(SectionNetwork(VCVS_BPF, false, s4->Parts, i), omega);
    centre[i] = std::sqrt(f.C);
    q[i] = centre[i] / f.B;
  }
  for (int pair : {0, 2}) {
    EXPECT_GT(centre[pair], 1.0);
    EXPECT_NEAR(centre[pair] * centre[pair + 1], 1.0, 1e-9);
    EXPECT_NEAR(q[pair], q[pair + 1], 1e-9 * q[pair]);
  }
  // The pair of the less damped prototype section has the higher Q.
  EXPECT_GT(q[0], q[2]);
}

class BandPassMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    ComponentSettings().Exists = false;
    SetMessageSink([this](const std::string& text, const std::string& caption) {
      messages_.push_back(caption + ": " + text);
    });
  }
  void TearDown() override { SetMessageSink({}); }
  ComponentSettingsGuard guard_;
  std::vector<std::string> messages_;
};

TEST_F(BandPassMessages, FailingPairKeepsItsPreviousValues) {
  // b^2 > 4c: a real pole pair that cannot be split into two band sections.
  const std::vector<TSectionPoly> proto = {{1, 3, 1}, {1, 1, 1}};
  struct {
    double bandWidth;  // Qbp = 1000 / bandWidth
    const char* message;
  } cases[] = {{2000, "Error: E_a calc fails"}, {500, "Error: D_b calc fails"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    messages_.clear();
    auto s = MakeBandDesign(MFB_BPF, proto, 4, 1000, c.bandWidth, 1.0, 1e-9, 1e-9);
    for (int i = 0; i < 4; ++i) s->Parts.R1[i] = 777.0;
    s->Hints.C1ValueBoxYellow = true;
    CalcSectionValues(*s);
    EXPECT_EQ(messages_, std::vector<std::string>(2, c.message));  // one per failing section
    EXPECT_EQ(s->Parts.R1[0], 777.0);
    EXPECT_EQ(s->Parts.R1[1], 777.0);
    EXPECT_NE(s->Parts.R1[2], 777.0);  // the next sections are still computed
    EXPECT_NE(s->Parts.R1[3], 777.0);
    EXPECT_TRUE(s->Hints.C1ValueBoxYellow);  // the selected section was not prepared
  }
}

struct NotchCase {
  double F0, bandWidth, C1;
};

TEST(NotchValues, EverySectionIsTheSameTwinT) {
  ComponentSettingsGuard guard;
  ComponentSettingsGuard::Set(0.1, 8, 0.01, 1);
  for (const NotchCase& nc :
       {NotchCase{1000, 100, 2.2e-9}, NotchCase{60, 42, 1e-6}, NotchCase{20000, 500, 330e-12}}) {
    SCOPED_TRACE(nc.F0);
    auto s = MakeBandDesign(NOTCH, {}, 4, nc.F0, nc.bandWidth, 1.0, nc.C1, 1e-9);
    CalcSectionValues(*s);
    const double Qn = nc.F0 / nc.bandWidth;
    const double omega = TWO_PI_TEST * nc.F0;
    const TPartsArrays& p = s->Parts;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(p.R1[i], p.R1[0]);
      EXPECT_EQ(p.R2[i], p.R2[0]);
      EXPECT_EQ(p.R3[i], p.R3[0]);
      EXPECT_EQ(p.R4[i], -1e50);
      EXPECT_NEAR(p.R2[i] / p.R1[i], 4 * Qn * Qn, 1e-12 * Qn * Qn);
      EXPECT_NEAR(p.R1[i] * p.R2[i] * omega * omega * nc.C1 * nc.C1, 1.0, 1e-12);
      TNetwork net = SectionNetwork(NOTCH, false, p, i);
      for (double x : CheckFrequencies()) {
        if (x == 1.0) {
          EXPECT_LT(std::abs(net.Gain(omega, "IN", "OUT")), 1e-9);  // the notch itself
          continue;
        }
        Complex sn(0, x);
        Complex want = (sn * sn + 1.0) / (sn * sn + sn / Qn + 1.0);
        EXPECT_LT(RelDiff(net.Gain(omega * x, "IN", "OUT"), want), 1e-9) << "at s_n = j" << x;
      }
    }
    EXPECT_FALSE(s->Hints.C2PanelVisible);
    EXPECT_EQ(s->Hints.C1ValueLabelCaption, " ");
  }
}

TEST(NotchValues, ListedC2IsTheStandardValueNearTwiceC1) {
  ComponentSettingsGuard guard;
  ComponentSettingsGuard::Set(0.1, 8, 0.01, 1);
  auto s = MakeBandDesign(NOTCH, {}, 2, 1000, 100, 1.0, 2.2e-9, 1e-9);
  CalcSectionValues(*s);
  EXPECT_NEAR(s->Parts.C2[0], 4.7e-9, 1e-21);  // not 4.4 nF
  EXPECT_EQ(s->Parts.C1[0], 2.2e-9);
}

}  // namespace
