// Capacitors chosen for a resistor range: every listed resistor inside it
// where some pair of the series puts it there, and no fitting pair of the
// series quieter, found by trying every pair through the pass's own section
// values; where none fits, the section named and no pair nearer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/CapacitorFit.h"
#include "core/CircuitTraits.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/Valuecalculations.h"

namespace {

struct TFitCase {
  const char* name;
  CircuitType circuit;
  ResponseType family;
  int poles;
  double f0, bandWidth, gainDb;
  bool everySectionFits;
};

void PrintTo(const TFitCase& c, std::ostream* os) { *os << c.name; }

const TFitCase kDesigns[] = {
    {"MfbLowPass5At2k", MFB_LPF, BUTTERWORTH, 5, 2e3, 0, 0, true},
    {"VcvsLowPassChebyshev6At5k", VCVS_LPF, CHEBYSHEV, 6, 5e3, 0, 0, true},
    {"VcvsHighPass5At1k", VCVS_HPF, BUTTERWORTH, 5, 1e3, 0, 6, true},
    // Its sharpest section's resistors are further apart than the range.
    {"MfbHighPassChebyshev4At1k", MFB_HPF, CHEBYSHEV, 4, 1e3, 0, 6, false},
    {"VcvsBandPass4At10k", VCVS_BPF, BUTTERWORTH, 4, 10e3, 2e3, 0, true},
    {"MfbBandPass2At10k", MFB_BPF, BUTTERWORTH, 2, 10e3, 5e3, 0, true},
    {"MfbBandPassNarrow", MFB_BPF, BUTTERWORTH, 2, 10e3, 1e3, 0, false},
    {"Notch60HzQ3", NOTCH, BUTTERWORTH, 1, 60, 20, 0, true},
};

constexpr TResistorRange kRange{1e3, 100e3};

// Every listed resistor of section i (markers and wires are no parts).
std::vector<double> Resistors(const TDesignState& s, int i) {
  std::vector<double> r;
  for (double v : {s.Parts.R1[i], s.Parts.R2[i], s.Parts.R3[i], s.Parts.R4[i]})
    if (v != 0.0 && std::fabs(v) < 1e47) r.push_back(v);
  return r;
}

// How far the section's resistors lie outside the range, as a factor (1 inside).
double OutsideBy(const TDesignState& s, int i) {
  double by = 1.0;
  for (double r : Resistors(s, i))
    by = std::max({by, !(r > 0.0) ? INFINITY : kRange.MinOhm / r, r / kRange.MaxOhm});
  return by;
}

class CapacitorFit : public ::testing::TestWithParam<TFitCase> {
 protected:
  TComponentSettings saved_ = ComponentSettings();
  void SetUp() override {
    ComponentSettings() = TComponentSettings{};  // capacitors E12, resistors 1 %
    ComponentSettings().Exists = true;
  }
  void TearDown() override { ComponentSettings() = saved_; }
};

TEST_P(CapacitorFit, ResistorsInsideAndNoFittingPairQuieter) {
  const TFitCase& c = GetParam();
  TestDesignState t;
  TDesignState& s = t.s;
  InitDesignDefaults(s);
  s.Design.CircuitType = c.circuit;
  s.Design.ResponseType = c.family;
  TDesignNumbers n;
  n.Poles = c.poles;
  n.RippleDb = 0.5;
  n.F0Hz = c.f0;
  n.BandWidthHz = c.bandWidth;
  n.GainDb = c.gainDb;
  n.PartsMode = TPartsMode::Standard;
  ApplyDesignInputs(DesignInputsOf(n), s);
  s.Design.OpAmpGBW = 1e7;
  s.Design.OpAmpRo = 10.0;
  s.OpAmpCin = 5e-12;
  MessageRecorder messages;
  RunDesignPass(s, {});
  const TCapacitorFit fit = FitCapacitorsToResistorRange(s, kRange);
  ASSERT_TRUE(messages.messages.empty());
  const int sections = s.Design.NumSections;
  ASSERT_EQ(static_cast<int>(fit.Sections.size()), sections);
  const std::vector<double> series = CapacitorSeriesValues();
  const double chosenNoise = DesignOutputNoise(s);
  // The same circuit, perhaps by another elimination order.
  EXPECT_NEAR(fit.NoiseAfterVrms / chosenNoise, 1.0, 1e-9);

  bool every = true;
  std::vector<std::string> unfit;
  for (int i = 0; i < sections; ++i) {
    SCOPED_TRACE("section " + std::to_string(i));
    const TSectionFit& f = fit.Sections[i];
    const double c1 = s.Design.C1Value[i], c2 = s.Design.C2Value[i];
    EXPECT_EQ(c1, f.C1);
    EXPECT_TRUE(std::binary_search(series.begin(), series.end(), c1));
    if (f.C2TakesPart) {
      EXPECT_TRUE(std::binary_search(series.begin(), series.end(), c2));
    }
    EXPECT_EQ(f.Fits, OutsideBy(s, i) == 1.0);
    every = every && f.Fits;
    if (!f.Fits) unfit.push_back("Section " + std::to_string(i) + ": ");
    const double chosenBy = OutsideBy(s, i);
    // Every pair of the series for this section, the others as chosen.
    int fitting = 0;
    double quietest = INFINITY, nearest = INFINITY;
    for (const double a : series) {
      for (const double b : f.C2TakesPart ? series : std::vector<double>{c2}) {
        s.Design.C1Value[i] = a, s.Design.C2Value[i] = b;
        CalcSectionValues(s);
        if (s.Parts.C1[i] < 1e47 && s.Parts.C1[i] < a * (1 - 1e-12)) continue;  // lowered
        const double by = OutsideBy(s, i);
        nearest = std::min(nearest, by);
        if (by > 1.0) continue;
        ++fitting;
        quietest = std::min(quietest, DesignOutputNoise(s));
      }
    }
    s.Design.C1Value[i] = c1, s.Design.C2Value[i] = c2;
    CalcSectionValues(s);
    EXPECT_EQ(fitting, f.FittingPairs);
    if (f.Fits) {
      EXPECT_GE(quietest, chosenNoise * (1 - 1e-9));
    } else {
      EXPECT_EQ(fitting, 0);
      EXPECT_EQ(chosenBy, nearest);
      EXPECT_EQ(f.OutsideBy, chosenBy);
    }
  }
  EXPECT_EQ(every, c.everySectionFits);
  const std::vector<std::string> lines = CapacitorFitLines(fit, kRange);
  ASSERT_EQ(lines.size(), unfit.size());
  for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k].rfind(unfit[k], 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Designs, CapacitorFit, ::testing::ValuesIn(kDesigns),
                         [](const auto& info) { return std::string(info.param.name); });

// The series tried: E12 over 1 pF .. 10 uF, each value as the rounding has it.
TEST(CapacitorSeries, TheChosenSeriesOverTheEntryRange) {
  const TComponentSettings saved = ComponentSettings();
  ComponentSettings() = TComponentSettings{};
  ComponentSettings().Exists = true;
  const std::vector<double> e12 = CapacitorSeriesValues();
  ASSERT_EQ(e12.size(), 7u * 12u + 1u);
  EXPECT_EQ(e12.front(), NearestStdValue(StdKind::Capacitor, 1e-12));
  EXPECT_EQ(e12.back(), NearestStdValue(StdKind::Capacitor, 1e-5));
  for (double v : e12) EXPECT_EQ(v, NearestStdValue(StdKind::Capacitor, v));
  ComponentSettings().CapSeriesStep = 16;  // E6
  EXPECT_EQ(CapacitorSeriesValues().size(), 7u * 6u + 1u);
  ComponentSettings() = saved;
}

TEST(CapacitorFitText, NamesTheNearestResistor) {
  TCapacitorFit fit;
  fit.Sections.resize(2);
  fit.Sections[0].Fits = true;
  fit.Sections[1].Section = 1, fit.Sections[1].Part = "R3", fit.Sections[1].PartOhm = 312e3;
  fit.Sections[1].OutsideBy = 3.12;
  EXPECT_EQ(
      CapacitorFitLines(fit, kRange),
      std::vector<std::string>{"Section 1: no capacitors of the series put every resistor "
                               "inside 1.00 k\u03A9 to 100 k\u03A9; nearest: R3 312 k\u03A9."});
}

}  // namespace
