#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DesignFixture.h"
#include "IecSeriesData.h"
#include "SectionNetworks.h"
#include "SettingsGuard.h"
#include "TogetherSupport.h"
#include "core/CircuitTraits.h"
#include "core/Formatfunctions.h"
#include "core/Messages.h"
#include "prototype/Protofunctions.h"
#include "synthesis/SectionFigures.h"
#include "synthesis/StdValuesTogether.h"
#include "synthesis/Valuecalculations.h"

namespace {

using Complex = std::complex<double>;

constexpr int STEP_E6 = 16, STEP_E12 = 8, STEP_E24 = 4, STEP_2 = 2, STEP_1 = 1;

using namespace together_test;

// The series, typed out here rather than taken from the rounding's table.
std::vector<double> SeriesDecade(int step) {
  const double e24[25] = {1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0, 3.3,
                          3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1, 10.0};
  std::vector<double> values;
  if (step >= 4) {
    for (int i = 0; i < 24; i += step / 4) values.push_back(e24[i]);
  } else {
    const int parts = 4 / step;  // midpoints (2 %) or quarter points (1 %)
    for (int i = 0; i < 24; ++i)
      for (int q = 0; q < parts; ++q) values.push_back(e24[i] + q * (e24[i + 1] - e24[i]) / parts);
  }
  return values;
}

bool InSeries(double x, int step) {
  const double decade = std::pow(10.0, std::floor(std::log10(x)));
  for (double v : SeriesDecade(step)) {
    for (double m : {v * decade, v * decade * 10, v * decade / 10})
      if (std::fabs(x - m) <= 1e-9 * m) return true;
  }
  return false;
}

// A design of the case's circuit, family and order, built by the program's own
// prototype and section routines in standard mode, resistors chosen together.
struct TDesignCase {
  const char* name;
  int circuit;
  int response;
  int poles;
  double ripple;  // Chebyshev
  double F0, bandWidth, gain, C1, C2;
  int resStep;
  // The pass band comes closer to the exact design's by more than 0.01 dB;
  // elsewhere the sets within the design's worst section error find no
  // closer one.
  bool closer = false;
};
void PrintTo(const TDesignCase& c, std::ostream* os) { *os << c.name; }

std::unique_ptr<TDesignState> BuildDesign(const TDesignCase& dc, bool iec = false) {
  ComponentSettingsGuard::Set(0.1, STEP_E12, 0.01, dc.resStep);
  ComponentSettings().JointStdValues = true;
  ComponentSettings().IecSeries = iec;
  auto s = MakeDesign(dc.circuit, {}, dc.F0, dc.gain, dc.C1, dc.C2, dc.bandWidth);
  FILT_STRUCT& d = s->Design;
  d.ResponseType = dc.response;
  d.NumPoles = dc.poles;
  d.NumSections = IsBandKind(static_cast<CircuitType>(dc.circuit)) ? dc.poles : (dc.poles + 1) / 2;
  d.Ripple = dc.ripple;
  d.Gamma = 0;
  SetFieldTextUtf8(d.PartsModeName, "StdButton");
  BuildPrototype(*s);
  CalcSectionValues(*s);
  return s;
}

// The whole cascade through the networks of the sections, ideal op amps.
Complex CascadeGain(int circuit, const TPartsArrays& p, int n, double omega) {
  Complex h = 1;
  for (int i = 0; i < n; ++i) {
    TNetwork net = SectionNetwork(circuit, IsFirstOrder(circuit, SectionOf(p, i)), p, i);
    h *= net.Gain(omega, "IN", "OUT");
  }
  return h;
}

// ---------------------------------------------------------------------------
// The candidates.
// ---------------------------------------------------------------------------

TEST(StdSeriesNeighbours, TwoBelowAndTwoFromTheValueUp) {
  ComponentSettingsGuard guard;
  struct Case {
    int step;
    double x;
    std::array<double, 4> want;
  };
  const Case cases[] = {
      {STEP_E24, 4.7e3, {3.9e3, 4.3e3, 4.7e3, 5.1e3}},  // a series value counts as above
      {STEP_E24, 4.8e3, {4.3e3, 4.7e3, 5.1e3, 5.6e3}},
      {STEP_E24, 1.05e3, {910, 1.0e3, 1.1e3, 1.2e3}},  // across the decade below
      {STEP_E24, 1.0e3, {820, 910, 1.0e3, 1.1e3}},
      {STEP_E12, 9.5e3, {6.8e3, 8.2e3, 10e3, 12e3}},  // across the decade above
      {STEP_E6, 100e3, {47e3, 68e3, 100e3, 150e3}},
      {STEP_1, 2.45e3, {2.35e3, 2.4e3, 2.475e3, 2.55e3}},
      {STEP_2, 2.45e3, {2.3e3, 2.4e3, 2.55e3, 2.7e3}},
  };
  for (const Case& c : cases) {
    ComponentSettingsGuard::Set(0.1, 8, 0.01, c.step);
    const std::array<double, 4> got = StdSeriesNeighbours(StdKind::Resistor, c.x);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(got[k], c.want[k], 1e-9 * c.want[k]) << "step " << c.step << " x " << c.x;
      EXPECT_EQ(got[k], NearestStdValue(StdKind::Resistor, got[k])) << "in the rounding's bits";
    }
  }
}

// ---------------------------------------------------------------------------
// The choice.
// ---------------------------------------------------------------------------

class StdValuesTogether : public ::testing::Test {
 protected:
  ComponentSettingsGuard guard_;
};

// Independent rounding of the first n sections.
TPartsArrays RoundedAlone(const TPartsArrays& exact, int n) {
  TPartsArrays p = exact;
  for (int i = 0; i < n; ++i) {
    const TComponentSet w = RoundResistorsIndependently(SectionOf(exact, i));
    p.R1[i] = w.R1, p.R2[i] = w.R2, p.R3[i] = w.R3, p.R4[i] = w.R4;
  }
  return p;
}

TPartsArrays Together(int circuit, double F0, int n, const TPartsArrays& exact) {
  TPartsArrays p = exact;
  ChooseStdValuesTogether(circuit, F0, n, exact, p);
  return p;
}

// One section on its own.
TComponentSet TogetherOne(int circuit, const TComponentSet& exact) {
  return SectionOf(Together(circuit, 1000, 1, ArraysOf(exact)), 0);
}

// A class of parts: the step into the table, and with the IEC option the
// series it takes instead (E48, E96, E192 for 1 % resistors).
struct TPartClass {
  int step;
  bool iec = false;
  bool e192 = false;
};

// The class's series as typed here or in the test data, not the rounding's.
bool InClassSeries(double x, const TPartClass& c) {
  static const TIecSeriesData iec = ReadIecSeriesData();
  if (!c.iec || c.step > STEP_2) return InSeries(x, c.step);
  const char* name = c.step == STEP_2 ? "E48" : c.e192 ? "E192" : "E96";
  return InIecSeries(iec.Values.at(name), x);
}

// Random designs of every circuit, gain, class and series, with C1 allowed to
// move or not: no section worse than the worst of independent rounding in the
// design, the pass band no farther from the exact design, every value from
// its series, markers kept, C1 where it was unless allowed to move.
TEST_F(StdValuesTogether, NeverWorseThanIndependentRounding) {
  TRandom rnd(2021);
  TMessageCount messages;
  const int steps[] = {STEP_E6, STEP_E12, STEP_E24, STEP_2, STEP_1};
  const int capSteps[] = {STEP_E12, STEP_E24, STEP_2, STEP_1};
  int improved = 0, sections = 0, closer = 0, designs = 0, capacitorsMoved = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const int circuit = rnd.Below(NUM_CIRCUIT_TYPES);
    const bool iec = rnd.Below(3) == 0;
    const TPartClass res{steps[rnd.Below(5)], iec, iec && rnd.Below(2) == 0};
    const TPartClass cap{capSteps[rnd.Below(4)], iec, false};
    const bool c1 = rnd.Below(4) == 0;
    ComponentSettingsGuard::Set(0.1, cap.step, 0.01, res.step);
    ComponentSettings().IecSeries = iec;
    ComponentSettings().E192Resistors = res.e192;
    ComponentSettings().JointStdValuesC1 = c1;
    std::vector<TSectionPoly> polys;
    const int n = 1 + rnd.Below(3);
    for (int k = 0; k < n; ++k) {
      if (k == n - 1 && rnd.Below(3) == 0)
        polys.push_back({0, 1, rnd.Between(0.3, 2)});
      else
        polys.push_back({1, rnd.Between(0.05, 1.9), rnd.Between(0.3, 3)});
    }
    const double F0 = rnd.LogBetween(10, 100e3);
    const double G = rnd.Below(4) == 0 ? 1.0 : rnd.LogBetween(circuit == MFB_LPF ? 0.1 : 1.01, 10);
    const double C1 = NearestStdValue(StdKind::Capacitor, rnd.LogBetween(1e-10, 1e-6));
    const double C2 = NearestStdValue(StdKind::Capacitor, rnd.LogBetween(1e-10, 1e-6));
    auto s = MakeDesign(circuit, polys, F0, G, C1, C2, F0 / rnd.LogBetween(0.7, 20));
    if (IsBandKind(static_cast<CircuitType>(circuit))) {
      int poles = 0;
      for (const TSectionPoly& p : polys) poles += p.a == 0 ? 1 : 2;
      s->Design.NumPoles = s->Design.NumSections = poles;
    }
    const int before = messages.Count();
    CalcSectionValues(*s);
    if (messages.Count() != before) continue;
    const int sectionCount = s->Design.NumSections;
    const TPartsArrays& exactParts = s->Parts;
    const TPartsArrays alone = RoundedAlone(exactParts, sectionCount);
    const TPartsArrays together = Together(circuit, F0, sectionCount, exactParts);
    double limit = 0;
    for (int i = 0; i < sectionCount; ++i) {
      const TSectionFigures target = IdealSectionFigures(circuit, SectionOf(exactParts, i));
      const double e =
          SectionFigureError(IdealSectionFigures(circuit, SectionOf(alone, i)), target);
      if (FiguresUsable(target) && std::isfinite(e)) limit = std::max(limit, e);
    }
    for (int i = 0; i < sectionCount; ++i) {
      const TComponentSet exact = SectionOf(exactParts, i);
      const TComponentSet a = SectionOf(alone, i);
      const TComponentSet t = SectionOf(together, i);
      const TSectionFigures target = IdealSectionFigures(circuit, exact);
      if (FiguresUsable(target)) {  // else no real solution: rounded on its own
        const double eAlone = SectionFigureError(IdealSectionFigures(circuit, a), target);
        const double eTogether = SectionFigureError(IdealSectionFigures(circuit, t), target);
        // A set without figures rounded on its own stays so.
        ASSERT_LE(eTogether, std::max(limit, eAlone)) << "trial " << trial << " section " << i;
        ++sections;
        if (eTogether < eAlone) ++improved;
      }
      const double TComponentSet::*fields[] = {&TComponentSet::R1, &TComponentSet::R2,
                                               &TComponentSet::R3, &TComponentSet::R4};
      for (auto f : fields) {
        const double x = exact.*f;
        if (x > 0 && x < 1e47)
          ASSERT_TRUE(InClassSeries(t.*f, res)) << t.*f << " trial " << trial;
        else
          ASSERT_EQ(t.*f, a.*f) << "marker, trial " << trial;
      }
      if (t.C1 != exact.C1) {
        ASSERT_TRUE(c1) << "trial " << trial;
        ASSERT_TRUE(InClassSeries(t.C1, cap)) << t.C1 << " trial " << trial;
      }
      if (t.C2 != exact.C2) {
        ASSERT_TRUE(InClassSeries(t.C2, cap)) << t.C2 << " trial " << trial;
        ASSERT_NE(circuit, VCVS_BPF);
      }
      if (t.C1 != exact.C1 || t.C2 != exact.C2) ++capacitorsMoved;
    }
    const std::vector<double> band = PassBandOmegas(circuit, F0, sectionCount, exactParts);
    const double dAlone = PassBandDeviationDb(circuit, sectionCount, alone, exactParts, band);
    const double dTogether = PassBandDeviationDb(circuit, sectionCount, together, exactParts, band);
    ASSERT_LE(dTogether, dAlone + 1e-9) << "trial " << trial;
    ++designs;
    if (dTogether < dAlone - 1e-9) ++closer;
  }
  // Many sections and designs gain something; a first-order section has one
  // resistor, and some circuits leave no room (an MFB high pass's F0 and Q
  // follow the product and the ratio of its two resistors).
  EXPECT_GT(improved, sections / 3) << improved << " of " << sections;
  EXPECT_GT(closer, designs / 2) << closer << " of " << designs;
  EXPECT_GT(capacitorsMoved, sections / 10) << capacitorsMoved << " of " << sections;
}

TEST_F(StdValuesTogether, TiesGoToIndependentRounding) {
  ComponentSettingsGuard::Set(0.1, STEP_E12, 0.01, STEP_E24);
  // The VCVS band pass's R4 pair sets the stage gain to 2 whatever its value:
  // it keeps its rounded value.
  auto s = MakeDesign(VCVS_BPF, {{1, 1.4142135623730951, 1}}, 1000, 1.0, 10e-9, 1e-9, 250);
  s->Design.NumPoles = s->Design.NumSections = 2;
  CalcSectionValues(*s);
  const TPartsArrays t = Together(VCVS_BPF, 1000, 2, s->Parts);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(t.R4[i], NearestStdValue(StdKind::Resistor, s->Parts.R4[i])) << i;
}

TEST_F(StdValuesTogether, SectionsWithoutFiguresAreRoundedAlone) {
  ComponentSettingsGuard::Set(0.1, STEP_E12, 0.01, STEP_E24);
  const TComponentSet noSolution{1e12, 1e12, 3e12, 6e12, 1e-9, 1e-9};
  const TComponentSet got = TogetherOne(VCVS_LPF, noSolution);
  const TComponentSet alone = RoundResistorsIndependently(noSolution);
  EXPECT_EQ(got.R1, alone.R1);
  EXPECT_EQ(got.R3, alone.R3);
  TComponentSet notFinite{1e3, NAN, 1e3, 1e3, 1e-9, 1e-9};
  EXPECT_EQ(TogetherOne(VCVS_LPF, notFinite).R1, NearestStdValue(StdKind::Resistor, 1e3));
  // Without a component window the rounding leaves every value as it is.
  ComponentSettings().Exists = false;
  const TComponentSet exact{1234, 5678, 9012, 3456, 1e-9, 1e-9};
  const TComponentSet same = TogetherOne(VCVS_LPF, exact);
  EXPECT_EQ(same.R1, 1234);
  EXPECT_EQ(same.R4, 3456);
}

TEST_F(StdValuesTogether, TheStoreStepUsesTheSetOnlyWhenAsked) {
  ComponentSettingsGuard::Set(0.1, STEP_E12, 0.05, STEP_E24);
  auto make = [] {
    auto s = MakeDesign(VCVS_LPF, {{1, 0.3, 1.3}, {0, 1, 0.45}}, 5000, 3.0, 2.2e-9, 1e-9);
    SetFieldTextUtf8(s->Design.PartsModeName, "StdButton");
    return s;
  };
  auto alone = make();
  CalcSectionValues(*alone);
  ComponentSettings().JointStdValues = true;
  auto together = make();
  CalcSectionValues(*together);
  const TPartsArrays chosen = Together(VCVS_LPF, 5000, 2, together->ExactParts);
  for (int i = 0; i < 2; ++i) {
    const TComponentSet exact = SectionOf(together->ExactParts, i);
    const TComponentSet want = SectionOf(chosen, i);
    EXPECT_EQ(together->Parts.R1[i], want.R1);
    EXPECT_EQ(together->Parts.R2[i], want.R2);
    EXPECT_EQ(together->Parts.R3[i], want.R3);
    EXPECT_EQ(together->Parts.R4[i], want.R4);
    EXPECT_EQ(together->Parts.C1[i], alone->Parts.C1[i]);  // C1 is the user's
    EXPECT_EQ(together->Parts.C2[i], want.C2);
    // Off, each resistor is the nearest value of its exact one.
    EXPECT_EQ(alone->Parts.R1[i], NearestStdValue(StdKind::Resistor, exact.R1));
    EXPECT_EQ(alone->Parts.R3[i], NearestStdValue(StdKind::Resistor, exact.R3));
  }
  // The second-order section's set differs from independent rounding.
  const TPartsArrays& t = together->Parts;
  const TPartsArrays& a = alone->Parts;
  EXPECT_TRUE(t.R1[0] != a.R1[0] || t.R2[0] != a.R2[0] || t.R3[0] != a.R3[0] || t.R4[0] != a.R4[0]);
  // Exact parts stay exact with the option on.
  auto exact = make();
  SetFieldTextUtf8(exact->Design.PartsModeName, "ExactButton");
  CalcSectionValues(*exact);
  EXPECT_EQ(exact->Parts.R1[0], exact->ExactParts.R1[0]);
  EXPECT_NE(exact->Parts.R1[0], NearestStdValue(StdKind::Resistor, exact->Parts.R1[0]));
}

// ---------------------------------------------------------------------------
// Typical designs.
// ---------------------------------------------------------------------------

const TDesignCase TABLE[] = {
    {"VcvsLpfButter4E24", VCVS_LPF, BUTTERWORTH, 4, 0, 1000, 0, 1.0, 10e-9, 10e-9, STEP_E24, true},
    {"VcvsLpfCheb6E24", VCVS_LPF, CHEBYSHEV, 6, 1.0, 5000, 0, 2.0, 10e-9, 10e-9, STEP_E24},
    {"VcvsLpfBessel5One", VCVS_LPF, BESSEL, 5, 0, 2000, 0, 1.0, 10e-9, 10e-9, STEP_1, true},
    {"MfbLpfCheb4One", MFB_LPF, CHEBYSHEV, 4, 0.5, 10e3, 0, 1.0, 1e-9, 10e-9, STEP_1, true},
    {"MfbLpfButter6E24", MFB_LPF, BUTTERWORTH, 6, 0, 300, 0, 2.0, 10e-9, 100e-9, STEP_E24, true},
    {"MfbLpfGauss4E12", MFB_LPF, GAUSS, 4, 0, 1000, 0, 1.0, 10e-9, 47e-9, STEP_E12, true},
    {"VcvsHpfButter4One", VCVS_HPF, BUTTERWORTH, 4, 0, 100, 0, 1.0, 100e-9, 100e-9, STEP_1, true},
    {"VcvsHpfCheb6E24", VCVS_HPF, CHEBYSHEV, 6, 1.0, 1000, 0, 3.0, 10e-9, 10e-9, STEP_E24, true},
    {"VcvsHpfBessel4E6", VCVS_HPF, BESSEL, 4, 0, 500, 0, 1.0, 22e-9, 22e-9, STEP_E6, true},
    {"MfbHpfCheb4E24", MFB_HPF, CHEBYSHEV, 4, 0.5, 2000, 0, 1.0, 10e-9, 10e-9, STEP_E24},
    {"MfbHpfButter6One", MFB_HPF, BUTTERWORTH, 6, 0, 50, 0, 2.0, 100e-9, 100e-9, STEP_1},
    {"VcvsBpfButter4E24", VCVS_BPF, BUTTERWORTH, 4, 0, 1000, 200, 1.0, 10e-9, 10e-9, STEP_E24,
     true},
    {"VcvsBpfCheb2One", VCVS_BPF, CHEBYSHEV, 2, 0.5, 5000, 500, 1.0, 4.7e-9, 4.7e-9, STEP_1, true},
    {"MfbBpfButter4One", MFB_BPF, BUTTERWORTH, 4, 0, 1000, 100, 1.0, 10e-9, 10e-9, STEP_1, true},
    {"MfbBpfBessel2E24", MFB_BPF, BESSEL, 2, 0, 20e3, 4000, 2.0, 1e-9, 1e-9, STEP_E24, true},
    {"MfbBpfCheb4E2", MFB_BPF, CHEBYSHEV, 4, 1.0, 3000, 300, 1.0, 10e-9, 10e-9, STEP_2, true},
    {"NotchQ5E24", NOTCH, BUTTERWORTH, 1, 0, 50, 10, 1.0, 100e-9, 200e-9, STEP_E24, true},
    {"NotchQ2One", NOTCH, BUTTERWORTH, 2, 0, 60, 30, 1.0, 220e-9, 470e-9, STEP_1, true},
    {"NotchQ10E12", NOTCH, BUTTERWORTH, 1, 0, 1000, 100, 1.0, 10e-9, 22e-9, STEP_E12},
};

double WorstSectionError(const TDesignState& s, bool together) {
  double worst = 0;
  for (int i = 0; i < s.Design.NumSections; ++i) {
    const TComponentSet exact = SectionOf(s.ExactParts, i);
    const TComponentSet set = together ? SectionOf(s.Parts, i) : RoundResistorsIndependently(exact);
    worst = std::max(worst, SectionFigureError(IdealSectionFigures(s.Design.CircuitType, set),
                                               IdealSectionFigures(s.Design.CircuitType, exact)));
  }
  return worst;
}

// The largest magnitude difference in dB from the exact design over its pass
// band: where the exact response lies within 3 dB of its largest value on a
// grid from F0 / 100 to 100 F0.
double NetworkPassBandDeviationDb(const TDesignState& s, const TPartsArrays& parts) {
  const int circuit = s.Design.CircuitType;
  const int n = s.Design.NumSections;
  std::vector<double> exact, realised;
  for (int k = 0; k <= 800; ++k) {
    const double omega = TWO_PI_TEST * s.Design.F0 * std::pow(10.0, -2 + k / 200.0);
    exact.push_back(std::abs(CascadeGain(circuit, s.ExactParts, n, omega)));
    realised.push_back(std::abs(CascadeGain(circuit, parts, n, omega)));
  }
  const double top = *std::max_element(exact.begin(), exact.end());
  double worst = 0;
  for (size_t k = 0; k < exact.size(); ++k) {
    if (exact[k] >= top / std::sqrt(2.0))
      worst = std::max(worst, std::fabs(20 * std::log10(realised[k] / exact[k])));
  }
  return worst;
}

// The exact parts with each resistor rounded on its own, capacitors as
// entered.
TPartsArrays RoundedIndependently(const TDesignState& s) {
  TPartsArrays p = s.ExactParts;
  for (int i = 0; i < s.Design.NumSections; ++i) {
    const TComponentSet w = RoundResistorsIndependently(SectionOf(s.ExactParts, i));
    p.R1[i] = w.R1, p.R2[i] = w.R2, p.R3[i] = w.R3, p.R4[i] = w.R4;
  }
  return p;
}

class TypicalDesigns : public ::testing::TestWithParam<TDesignCase> {
 protected:
  ComponentSettingsGuard guard_;
};

TEST_P(TypicalDesigns, NeverWorseThanIndependentRounding) {
  auto s = BuildDesign(GetParam());
  EXPECT_LE(WorstSectionError(*s, true), WorstSectionError(*s, false));
  const double alone = NetworkPassBandDeviationDb(*s, RoundedIndependently(*s));
  const double together = NetworkPassBandDeviationDb(*s, s->Parts);
  EXPECT_LE(together, alone + 1e-6);
  if (GetParam().closer) {
    EXPECT_LT(together, alone - 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TypicalDesigns, ::testing::ValuesIn(TABLE),
                         [](const auto& info) { return std::string(info.param.name); });

// Over the table's designs of the E24 and of the 1 % class (its own series and
// E96), the pass band chosen together lies on average at most half as far
// from the exact design as with independent rounding. The 1 % designs leave
// the least room: followers and MFB high passes, whose F0 and Q follow the
// product and the ratio of two resistors, and a narrow VCVS band pass whose
// best sets of these candidates stay 1.08 dB off.
TEST(TypicalDesignsOnAverage, PassBandAtMostHalfAsFar) {
  ComponentSettingsGuard guard;
  const struct {
    int step;
    bool iec;
  } classes[] = {{STEP_E24, false}, {STEP_1, false}, {STEP_1, true}};
  for (const auto& c : classes) {
    double passAlone = 0, passTogether = 0;
    int count = 0;
    for (const TDesignCase& dc : TABLE) {
      if (dc.resStep != c.step) continue;
      auto s = BuildDesign(dc, c.iec);
      passAlone += NetworkPassBandDeviationDb(*s, RoundedIndependently(*s));
      passTogether += NetworkPassBandDeviationDb(*s, s->Parts);
      ++count;
    }
    ASSERT_GE(count, 7);
    EXPECT_GE(passAlone, 2 * passTogether) << "series step " << c.step << " IEC " << c.iec;
  }
}

TEST(StdValueErrorsTable, OneRowPerSection) {
  ComponentSettingsGuard guard;
  auto s = BuildDesign(TABLE[1]);  // a six-pole Chebyshev low pass
  const std::vector<std::string> lines = StdValueErrorsLines(*s);
  ASSERT_EQ(lines.size(), 5u + 3 + 2);
  EXPECT_EQ(lines[0].substr(0, 24), "Resistor series E24 (5 %");
  for (int i = 0; i < 3; ++i) {
    const std::string& row = lines[5 + i];
    EXPECT_EQ(row.substr(0, 1), std::to_string(i)) << row;
    const TComponentSet exact = SectionOf(s->ExactParts, i);
    const TStdValueErrors e = StdValueErrors(VCVS_LPF, RoundResistorsIndependently(exact), exact);
    EXPECT_NE(row.find(FixedFormat(100 * e.Worst, 3)), std::string::npos) << row;
  }
  EXPECT_EQ(lines.back().substr(0, 14), "Worst section:");
}

}  // namespace
