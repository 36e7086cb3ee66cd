// The section models against an independent nodal analysis of each circuit,
// against their own coefficient tables, and in the ideal op-amp limit.
#include <gtest/gtest.h>

#include <cmath>

#include "AnalysisTestSupport.h"
#include "analysis/Circuitanalysis.h"

namespace {

constexpr double kPi2 = 6.283185307179586;

Complex ModelAt(TestDesignState& t, int circuitType, const TComponentSet& w, double f) {
  t.s.Work = w;
  return SectionTransfer(t.s, static_cast<CircuitType>(circuitType), f);
}

// What the models make of Work before evaluating (so the nodal circuit sees
// the same values).
TComponentSet Adjusted(int circuitType, TComponentSet w, double Ro) {
  if ((circuitType == VCVS_LPF || circuitType == VCVS_HPF) && w.R4 < 0.0001)
    w.R3 = (Ro + 1) * 10000;
  if (circuitType == VCVS_LPF && w.C2 > 1e47) w.C2 = 0;
  return w;
}

struct ModelCase {
  const char* name;
  int circuit;
  TComponentSet w;
};

// Realistic sections of each circuit, including the first-order and the
// unity-gain variants.
const ModelCase kExactCases[] = {
    {"VcvsLpfGain2", VCVS_LPF, {12.3e3, 45.6e3, 27e3, 33e3, 1e-9, 10e-9}},
    {"VcvsLpfUnityGain", VCVS_LPF, {8.2e3, 15e3, 1e50, 0, 470e-12, 2.2e-9}},
    {"VcvsLpfFirstOrder", VCVS_LPF, {31.8e3, 0, 56e3, 22e3, 1e-9, 1e50}},
    {"MfbHpf", MFB_HPF, {1.5e3, 68e3, -1e50, -1e50, 10e-9, 4.7e-9}},
    {"MfbHpfFirstOrder", MFB_HPF, {1e50, 15.9e3, -1e50, -1e50, 10e-9, 10e-9}},
    {"VcvsHpfFirstOrder", VCVS_HPF, {1e50, 3.3e3, 12e3, 18e3, 1e50, 10e-9}},
    {"VcvsHpfFirstOrderUnity", VCVS_HPF, {1e50, 3.3e3, 1e50, 0, 1e50, 10e-9}},
    {"VcvsBpf", VCVS_BPF, {18e3, 2.7e3, 39e3, 78e3, 2.2e-9, -1e50}},
    {"MfbBpf", MFB_BPF, {33e3, 560, 150e3, -1e50, 1e-9, 1.2e-9}},
    {"Notch", NOTCH, {1.6e3, 39e3, 1.5e3, -1e50, 10e-9, 22e-9}},
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class ExactModelTest : public ::testing::TestWithParam<ModelCase> {};

// These circuits' coefficients are their nodal analysis: agreement to rounding
// at any gain, output resistance and frequency.
TEST_P(ExactModelTest, MatchesNodalAnalysis) {
  const ModelCase& c = GetParam();
  TestDesignState t;
  for (double gbw : {1e6, 1e7}) {
    for (double Ro : {0.0, 10.0, 75.0}) {
      t.s.Design.OpAmpGBW = gbw;
      t.s.Design.OpAmpRo = Ro;
      for (double f : {20.0, 100.0, 730.0, 4.1e3, 27e3, 180e3, 1.3e6}) {
        const double A = OpAmpGain(gbw, f);
        const Complex model = ModelAt(t, c.circuit, c.w, f);
        const Complex nodal = NodalResponse(c.circuit, Adjusted(c.circuit, c.w, Ro), A, Ro, f);
        EXPECT_LT(RelativeError(model, nodal), 1e-9) << "GBW " << gbw << " Ro " << Ro << " f " << f
                                                     << " model " << model << " nodal " << nodal;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Circuits, ExactModelTest, ::testing::ValuesIn(kExactCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The MFB low pass and the second-order VCVS high pass keep their own
// formulas; they meet the nodal analysis only at large gain.
const ModelCase kLargeGainCases[] = {
    {"MfbLpf", MFB_LPF, {22e3, 22e3, 8.2e3, -1e50, 1e-9, 22e-9}},
    {"MfbLpfFirstOrder", MFB_LPF, {15.9e3, 31.8e3, 0, -1e50, 1e-9, 0}},
    {"VcvsHpf", VCVS_HPF, {4.3e3, 12e3, 36e3, 24e3, 10e-9, 10e-9}},
    {"VcvsHpfUnity", VCVS_HPF, {5.6e3, 11e3, 1e50, 0, 10e-9, 10e-9}},
};

class LargeGainModelTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(LargeGainModelTest, MatchesNodalAnalysisAtGain1e5) {
  const ModelCase& c = GetParam();
  TestDesignState t;
  t.s.Design.OpAmpGBW = 1e13;  // the cap holds A at 1e5 over the whole sweep
  for (double Ro : {0.0, 10.0}) {
    t.s.Design.OpAmpRo = Ro;
    for (double f : {50.0, 730.0, 4.1e3, 27e3, 180e3}) {
      ASSERT_EQ(OpAmpGain(1e13, f), 1e5);
      const Complex model = ModelAt(t, c.circuit, c.w, f);
      const Complex nodal = NodalResponse(c.circuit, Adjusted(c.circuit, c.w, Ro), 1e5, Ro, f);
      EXPECT_LT(RelativeError(model, nodal), 2e-3) << "Ro " << Ro << " f " << f;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Circuits, LargeGainModelTest, ::testing::ValuesIn(kLargeGainCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Coefficients worked out by hand for small integer components (ohm, farad
// scaled to 1), A = 10 (GBW 1000 below 100 Hz) and Ro = 1.
struct CoefficientCase {
  const char* name;
  int circuit;
  TComponentSet w;
  double N[4], D[4];  // N0..N3, D0..D3
};

const CoefficientCase kCoefficientCases[] = {
    // N1 = (2+3)*1*1, N0 = -(10*2+1); D2 = 1*1*2*(3+2+60); D1 = 2+20+5+90; D0 = 11.
    {"MfbLpf", MFB_LPF, {1, 2, 3, -1e50, 1, 2}, {-21, 5, 0, 0}, {11, 117, 130, 0}},
    // N2 = 21*7*1*2*3, N1 = 7*1*1; D2 = 1*2*3*(7 + (30+3+4+2)*2) = 510;
    // D1 = (9 + 12*2) + 2*(33+4) + ((3+4-40)*3 + 37*2)*2 = 33+74-50; D0 = 33+1+4.
    {"VcvsHpf", VCVS_HPF, {2, 3, 3, 4, 1, 2}, {0, 7, 882, 0}, {38, 57, 510, 0}},
};

void PrintTo(const CoefficientCase& c, std::ostream* os) { *os << c.name; }

class CoefficientTableTest : public ::testing::TestWithParam<CoefficientCase> {};

TEST_P(CoefficientTableTest, ModelIsItsOwnPolynomial) {
  const CoefficientCase& c = GetParam();
  TestDesignState t;
  t.s.Design.OpAmpGBW = 1000;
  t.s.Design.OpAmpRo = 1;
  for (double f : {0.01, 0.07, 0.2, 1.5, 30.0}) {
    ASSERT_EQ(OpAmpGain(1000, f), 10.0);
    const Complex s(0, kPi2 * f);
    const Complex num = c.N[0] + s * (c.N[1] + s * (c.N[2] + s * c.N[3]));
    const Complex den = c.D[0] + s * (c.D[1] + s * (c.D[2] + s * c.D[3]));
    EXPECT_LT(RelativeError(ModelAt(t, c.circuit, c.w, f), num / den), 1e-13) << "f " << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Circuits, CoefficientTableTest, ::testing::ValuesIn(kCoefficientCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Ideal limit: a section synthesized for the normalized response, evaluated
// with the ideal setting (100 MHz, 0 ohm; A = 1e5 up to 1 kHz), gives that
// response to within the stage gain over 1e5.
Complex IdealResponse(int circuit, double a, double b, double c, double G, double sn) {
  const Complex s(0, sn);
  switch (circuit) {
    case VCVS_LPF:
      return G * c / (a * s * s + b * s + c);
    case MFB_LPF:
      return -G * c / (a * s * s + b * s + c);
    case VCVS_HPF:
      return G * c / (a / (s * s) + b / s + c);
    case MFB_HPF:
      return -G * c / (a / (s * s) + b / s + c);
    case VCVS_BPF:
      return G * s / (s * s + b * s + c);
    case MFB_BPF:
      return -G * s / (s * s + b * s + c);
    default:
      return (s * s + 1.0) / (s * s + s / b + 1.0);  // notch, b = Qn
  }
}

struct IdealSection {
  const char* name;
  int circuit;
  double a, b, c, G;
  double tolerance;  // of the order of the loop gain the section needs, over 1e5
};

const IdealSection kIdealCases[] = {
    {"VcvsLpfButterworthUnity", VCVS_LPF, 1, 1.4142135623730951, 1, 1, 1e-4},
    {"VcvsLpfGain3", VCVS_LPF, 1, 0.7653668647, 1, 3, 3e-4},
    {"VcvsLpfFirstOrder", VCVS_LPF, 0, 1, 1.3, 2, 1e-4},
    {"MfbLpf", MFB_LPF, 1, 1.4142135623730951, 1, 1, 1e-4},
    {"MfbLpfFirstOrder", MFB_LPF, 0, 1, 0.8, 2, 1e-4},
    {"VcvsHpf", VCVS_HPF, 1, 0.7653668647, 1, 2, 3e-4},
    {"VcvsHpfFirstOrder", VCVS_HPF, 0, 1, 1.2, 1, 1e-4},
    {"MfbHpf", MFB_HPF, 1, 1.4142135623730951, 1, 2, 1e-4},
    {"MfbHpfFirstOrder", MFB_HPF, 0, 1, 1.1, 1, 1e-4},
    // Q of 10: the band passes need far more loop gain than the low passes.
    {"VcvsBpf", VCVS_BPF, 1, 0.1, 1.1, 0.3, 1.5e-3},
    {"MfbBpf", MFB_BPF, 1, 0.1, 1.1, 1.0, 6e-3},
    {"Notch", NOTCH, 1, 5.0, 1, 1, 1e-3},
};

void PrintTo(const IdealSection& c, std::ostream* os) { *os << c.name; }

class IdealLimitTest : public ::testing::TestWithParam<IdealSection> {};

TEST_P(IdealLimitTest, TendsToTheIdealSection) {
  const IdealSection& c = GetParam();
  const double f0 = 200.0, w = kPi2 * f0;
  TestDesignState t;
  t.s.Design.OpAmpGBW = 1e8;
  t.s.Design.OpAmpRo = 0;
  const TComponentSet v = Synthesize(c.circuit, c.a, c.b, c.c, c.G, w);
  double peak = 0;
  for (double f = 20; f <= 1000; f *= 1.1)
    peak = std::max(peak, std::abs(IdealResponse(c.circuit, c.a, c.b, c.c, c.G, f / f0)));
  for (double f = 20; f <= 1000; f *= 1.1) {
    const Complex ideal = IdealResponse(c.circuit, c.a, c.b, c.c, c.G, f / f0);
    const Complex model = ModelAt(t, c.circuit, v, f);
    EXPECT_LT(std::abs(model - ideal), c.tolerance * peak)
        << "f " << f << " " << model << " " << ideal;
  }
}

INSTANTIATE_TEST_SUITE_P(Circuits, IdealLimitTest, ::testing::ValuesIn(kIdealCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OpAmpGainTest, FlatBelow100HzThenFallsAndIsCapped) {
  EXPECT_EQ(OpAmpGain(1e7, 10.0), 1e5);
  EXPECT_EQ(OpAmpGain(1e7, 100.0), 1e5);  // 100 Hz itself is on the flat part
  EXPECT_EQ(OpAmpGain(1e7, 1000.0), 1e4);
  EXPECT_EQ(OpAmpGain(1e6, 50.0), 1e4);
  EXPECT_EQ(OpAmpGain(1e8, 999.0), 1e5);  // ideal setting: capped up to 1 kHz
  EXPECT_EQ(OpAmpGain(1e8, 2000.0), 5e4);
}

TEST(WorkAdjustmentTest, UnityGainStageGetsFiniteR3AndGainAOverAPlusOne) {
  TestDesignState t;
  t.s.Design.OpAmpGBW = 1e7;
  t.s.Design.OpAmpRo = 0;
  const TComponentSet w{10e3, 10e3, 1e50, 0, 1e-9, 2e-9};
  const Complex h = ModelAt(t, VCVS_LPF, w, 0.001);  // near DC, A = 1e5
  EXPECT_EQ(t.s.Work.R3, 10000.0);
  EXPECT_NEAR(h.real(), 1e5 / (1e5 + 1), 1e-9);
  // Parts are not touched by the adjustment.
  t.SetSection(0, w);
  t.s.Design.NumSections = 1;
  t.s.Freq[0] = 1.0;
  SimulateCircuitRuns(t.s, 1, 1);
  EXPECT_EQ(t.s.Parts.R3[0], 1e50);
}

TEST(WorkAdjustmentTest, FirstOrderVcvsLowPassDropsC2) {
  TestDesignState t;
  const TComponentSet w{15.9e3, 0, 1e50, 0, 10e-9, 1e50};
  const Complex h = ModelAt(t, VCVS_LPF, w, 1000.0);
  EXPECT_EQ(t.s.Work.C2, 0.0);
  EXPECT_TRUE(std::isfinite(h.real()) && std::isfinite(h.imag()));
  // A plain RC pole at 1 kHz is 3 dB down with 45 degrees of lag.
  EXPECT_NEAR(std::abs(h), std::sqrt(0.5), 2e-3);
  EXPECT_NEAR(std::arg(h), -kPi2 / 8, 2e-3);
}

TEST(NotchModelTest, C2HasNoEffectAndDepthIsFiniteOnlyWithRo) {
  TestDesignState t;
  TComponentSet w{1.6e3, 39e3, 0, -1e50, 10e-9, 22e-9};
  w.R3 = w.R1 * w.R2 / (w.R1 + w.R2);  // the synthesis' bootstrap resistor
  const double fNotch = 1.0 / (kPi2 * w.C1 * std::sqrt(w.R1 * w.R2));
  t.s.Design.OpAmpRo = 0;
  const Complex h1 = ModelAt(t, NOTCH, w, 3000.0);
  w.C2 = 1e-6;
  EXPECT_EQ(ModelAt(t, NOTCH, w, 3000.0), h1);
  EXPECT_LT(std::abs(ModelAt(t, NOTCH, w, fNotch)), 1e-12);
  t.s.Design.OpAmpRo = 50;
  EXPECT_GT(std::abs(ModelAt(t, NOTCH, w, fNotch)), 1e-6);
}

TEST(SectionModelTest, PerPointRoutinesMultiplyResponseInPlace) {
  using PointModel = void (*)(TDesignState&, int);
  const PointModel models[] = {VcvsLpfResponse, MfbLpfResponse, VcvsHpfResponse, MfbHpfResponse,
                               VcvsBpfResponse, MfbBpfResponse, NotchResponse};
  const TComponentSet w{12e3, 22e3, 27e3, 33e3, 1e-9, 4.7e-9};
  for (int type = 0; type < 7; ++type) {
    TestDesignState t;
    t.s.Freq[3] = 2500.0;
    t.s.Response[3] = Complex(0.5, -2.0);
    t.s.Work = w;
    models[type](t.s, 3);
    t.s.Work = w;
    const Complex h = SectionTransfer(t.s, static_cast<CircuitType>(type), 2500.0);
    EXPECT_LT(RelativeError(t.s.Response[3], Complex(0.5, -2.0) * h), 1e-14) << type;
  }
}

// The model table covers every circuit and nothing beyond it: a record read
// from a file may carry any number.
TEST(SectionModelTest, EveryCircuitHasAModelAndNumbersOutsideHaveNone) {
  for (int type = 0; type < NUM_CIRCUIT_TYPES; ++type) {
    const TSectionModel* model = FindSectionModel(static_cast<CircuitType>(type));
    ASSERT_NE(model, nullptr) << type;
    EXPECT_NE(model->Poly, nullptr) << type;
  }
  for (int type : {-1, NUM_CIRCUIT_TYPES})
    EXPECT_EQ(FindSectionModel(static_cast<CircuitType>(type)), nullptr) << type;
}

TEST(SectionModelTest, ZeroDenominatorGivesNonNumericValue) {
  TestDesignState t;
  t.s.Design.OpAmpRo = 0;
  // MFB band pass with every component zero: D(s) = 0.
  const Complex h = ModelAt(t, MFB_BPF, TComponentSet{0, 0, 0, 0, 0, 0}, 1000.0);
  EXPECT_TRUE(std::isnan(h.real()) || std::isnan(h.imag()));
}

}  // namespace
