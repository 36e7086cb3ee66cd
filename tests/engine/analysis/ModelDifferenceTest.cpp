// The check of the plot's model against the circuit: the designs where the
// specified model is far from its parts, one where both agree, the pass band
// of each kind, the limits just either side, and the line's words.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/ModelDifference.h"
#include "core/Formatfunctions.h"
#include "synthesis/ComponentSettings.h"

namespace {

struct TWarningCase {
  const char* name;
  CircuitType circuit;
  ResponseType family;
  int poles;
  double rippleDb, f0, bandWidth, gbw;
  bool differs;
  double minDb, maxDb;  // the difference named
  double fromHz, toHz;  // where
};

void PrintTo(const TWarningCase& c, std::ostream* os) { *os << c.name; }

const TWarningCase kDesigns[] = {
    // A 1 MHz MFB band pass, three sections, on a 100 MHz op amp: its gain
    // at F0 is below what the sections' Q asks for.
    {"FastMfbBandPass", MFB_BPF, BUTTERWORTH, 3, 0.2, 1e6, 200e3, 1e8, true, 11, 14, 9e5, 1e6},
    // A 9-pole MFB Chebyshev at 10 kHz on a 1 MHz op amp: its sharpest
    // sections lose their peaks near the band edge.
    {"NinePoleChebyshev", MFB_LPF, CHEBYSHEV, 9, 1.0, 10e3, 0, 1e6, true, 22, 26, 9.5e3, 10e3},
    // A one-section 60 Hz notch: its listed C2 (the standard value nearest
    // 2 C1) leaves it far shallower than the plot draws it.
    {"OneSectionNotch", NOTCH, BUTTERWORTH, 1, 0.2, 60, 10, 1e7, true, 100, 400, 59, 61},
    // A slow 2-pole Butterworth low pass: both models agree within 1 dB.
    {"SlowButterworth", VCVS_LPF, BUTTERWORTH, 2, 0.2, 1e3, 0, 1e7, false, 0, 0.05, 0, 1e9},
};

class ModelWarning : public ::testing::TestWithParam<TWarningCase> {
 protected:
  TComponentSettings saved_ = ComponentSettings();
  void SetUp() override {
    ComponentSettings() = TComponentSettings{};
    ComponentSettings().Exists = true;
  }
  void TearDown() override { ComponentSettings() = saved_; }
};

TEST_P(ModelWarning, AppearsWhereTheCircuitIsNotThePlot) {
  const TWarningCase& c = GetParam();
  TestDesignState t;
  TDesignState& s = t.s;
  InitDesignDefaults(s);
  s.Design.CircuitType = c.circuit;
  s.Design.ResponseType = c.family;
  TDesignNumbers n;
  n.Poles = c.poles;
  n.RippleDb = c.rippleDb;
  n.F0Hz = c.f0;
  n.BandWidthHz = c.bandWidth;
  ApplyDesignInputs(DesignInputsOf(n), s);
  s.Design.OpAmpGBW = c.gbw;
  s.Design.OpAmpRo = 10.0;
  RunDesignPass(s, {});
  std::vector<Complex> shown(s.Response.get(), s.Response.get() + NUM_GRID_POINTS);

  const TModelDifference d = FindModelDifference(s);
  EXPECT_EQ(d.Differs, c.differs);
  EXPECT_GE(d.Db, c.minDb);
  EXPECT_LE(d.Db, c.maxDb);
  if (c.differs) {
    EXPECT_GE(d.FreqHz, c.fromHz);
    EXPECT_LE(d.FreqHz, c.toHz);
    EXPECT_EQ(ModelWarningLine(s), ModelDifferenceText(d));
  } else {
    EXPECT_EQ(ModelWarningLine(s), "");
  }
  // The plot's response is left as the pass made it.
  EXPECT_EQ(std::vector<Complex>(s.Response.get(), s.Response.get() + NUM_GRID_POINTS), shown);

  // On the circuit-true model, or with the ideal op amp, there is nothing to say.
  s.SinglePoleOpAmp = true;
  EXPECT_FALSE(FindModelDifference(s).Differs);
  s.SinglePoleOpAmp = false;
  s.Design.IdealOpAmp = 1;
  EXPECT_FALSE(FindModelDifference(s).Differs);
}

INSTANTIATE_TEST_SUITE_P(Designs, ModelWarning, ::testing::ValuesIn(kDesigns),
                         [](const auto& info) { return std::string(info.param.name); });

// Synthetic responses: 1 everywhere on the plot, the circuit apart by a given
// dB at one point. The pass band of each kind takes the point or leaves it,
// and the limits hold just either side.
struct TBandCase {
  const char* name;
  CircuitType circuit;
  double atHz;  // F0 1 kHz, bandwidth 500 Hz: band edges 780.8 Hz and 1280.8 Hz
  double apartDb;
  bool differs;
};

void PrintTo(const TBandCase& c, std::ostream* os) { *os << c.name; }

const TBandCase kBands[] = {
    {"LowPassBelowF0", VCVS_LPF, 999.0, 1.001, true},
    {"LowPassJustUnderTheLimit", MFB_LPF, 999.0, 0.999, false},
    {"LowPassAboveF0", VCVS_LPF, 1001.0, 30.0, false},
    {"HighPassAboveF0", VCVS_HPF, 1001.0, 1.001, true},
    {"HighPassBelowF0", MFB_HPF, 999.0, 30.0, false},
    {"BandPassInsideItsLowerEdge", MFB_BPF, 781.0, 1.001, true},
    {"BandPassOutsideItsLowerEdge", VCVS_BPF, 780.0, 30.0, false},
    {"BandPassInsideItsUpperEdge", MFB_BPF, 1280.0, 1.001, true},
    {"BandPassOutsideItsUpperEdge", MFB_BPF, 1282.0, 30.0, false},
    {"NotchOutsideItsRejectionBand", NOTCH, 1282.0, 1.001, true},
    {"NotchWithinItsRejectionBand", NOTCH, 1280.0, 5.0, false},
};

class ModelBands : public ::testing::TestWithParam<TBandCase> {};

TEST_P(ModelBands, PassBandOfEachKind) {
  const TBandCase& c = GetParam();
  const std::vector<double> freq = {100.0, c.atHz, 1e4};
  const std::vector<Complex> plotted(3, Complex(1.0));
  std::vector<Complex> circuit = plotted;
  circuit[1] = Complex(0.0, std::pow(10.0, -c.apartDb / 20.0));
  const TModelDifference d =
      CompareModels(c.circuit, 1e3, 500.0, freq.data(), plotted.data(), circuit.data(), 0, 3);
  EXPECT_EQ(d.Differs, c.differs);
  if (c.differs) {
    EXPECT_NEAR(d.Db, c.apartDb, 1e-9);
    EXPECT_EQ(d.FreqHz, c.atHz);
    EXPECT_FALSE(d.NotchDepth);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ModelBands, ::testing::ValuesIn(kBands),
                         [](const auto& info) { return std::string(info.param.name); });

// A notch's depth: the deepest point of each response, more than 6 dB apart;
// the line then names the depths at the plotted notch, unless the pass band
// differs more. The points before `from` take no part.
TEST(ModelNotchDepth, DepthsMoreThanSixDecibelsApart) {
  const std::vector<double> freq = {10.0, 100.0, 990.0, 1000.0, 1010.0, 1e4};
  const struct {
    double plottedDb, circuitDb;  // at 1000 Hz and 990 Hz
    double passBandDb;            // apart at 100 Hz
    bool differs, depth;
  } cases[] = {
      {-80.0, -73.999, 0.0, true, true}, {-80.0, -74.001, 0.0, false, false},
      {-1000.0, -40.0, 0.0, true, true}, {-80.0, -60.0, 30.0, true, false},
      {-80.0, -60.0, 1.5, true, true},
  };
  for (const auto& c : cases) {
    std::vector<Complex> plotted(freq.size(), Complex(1.0)), circuit = plotted;
    plotted[3] = c.plottedDb <= -1000.0 ? 0.0 : std::pow(10.0, c.plottedDb / 20.0);
    circuit[2] = std::pow(10.0, c.circuitDb / 20.0);
    circuit[1] = std::pow(10.0, -c.passBandDb / 20.0);
    plotted[0] = 0.0;  // before the axis: no part
    const TModelDifference d =
        CompareModels(NOTCH, 1e3, 500.0, freq.data(), plotted.data(), circuit.data(), 1, 6);
    SCOPED_TRACE(std::to_string(c.plottedDb) + " " + std::to_string(c.circuitDb));
    EXPECT_EQ(d.Differs, c.differs);
    EXPECT_EQ(d.NotchDepth, c.depth);
    EXPECT_NEAR(d.DepthDb, c.circuitDb - c.plottedDb, 1e-9);
    if (c.depth) {
      EXPECT_EQ(d.FreqHz, 1000.0);
    }
  }
}

TEST(ModelDifferenceLine, WholeDecibelsFromTenAndTwoFiguresOfFrequency) {
  const struct {
    double db, hz;
    const char* text;
  } cases[] = {
      {24.3, 9.8e3, "24 dB at 9.8 kHz"},    {267.4, 60.0, "267 dB at 60 Hz"},
      {1.24, 9.516e5, "1.2 dB at 950 kHz"}, {9.96, 1.0e6, "10 dB at 1.0 MHz"},
      {9.94, 123.0, "9.9 dB at 120 Hz"},
  };
  for (const auto& c : cases) {
    TModelDifference d;
    d.Differs = true, d.Db = c.db, d.FreqHz = c.hz;
    EXPECT_EQ(ModelDifferenceText(d), std::string("The circuit differs from this plot by ") +
                                          c.text + ": Parts > Single-Pole Op Amp Model shows it.");
  }
  SetDecimalSeparatorForTesting(',');
  TModelDifference d;
  d.Db = 2.06, d.FreqHz = 9.517e5;
  EXPECT_NE(ModelDifferenceText(d).find(" by 2,1 dB at 950 kHz: "), std::string::npos);
  SetDecimalSeparatorForTesting('.');
}

}  // namespace
