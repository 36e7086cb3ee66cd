// The spread of a worst case: the nominal run's curves and, point by point, the
// lowest and highest magnitude, phase and group delay over the runs shown,
// whatever curves the plot derived for each run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/DesignCurves.h"
#include "analysis/DesignPass.h"
#include "analysis/Magphasefunctions.h"
#include "core/Formatfunctions.h"
#include "core/Initializevars.h"
#include "core/Random.h"
#include "synthesis/ComponentSettings.h"

namespace {

// A run's curves as the plot shows them, taken from its response.
struct TRunCurves {
  std::vector<double> MagDb, Phase, GroupDelay;
};

TRunCurves CurvesOfRun(const TDesignState& s) {
  TRunCurves c{std::vector<double>(NUM_GRID_POINTS), std::vector<double>(NUM_GRID_POINTS),
               std::vector<double>(NUM_GRID_POINTS)};
  MagnitudeCurve(s.Response, c.MagDb.data(), NUM_GRID_POINTS, MAG_DB);
  PhaseAndGroupDelayCurves(s.Response, c.Phase.data(), c.GroupDelay.data(), s.Freq, NUM_GRID_POINTS,
                           s.GdPhaseThresholdDb);
  return c;
}

// The lowest (or highest) value of point k over the runs; NOT_PLOTTED when no
// run has one there.
double Extreme(const std::vector<TRunCurves>& runs, std::vector<double> TRunCurves::*curve, int k,
               bool highest) {
  double e = NOT_PLOTTED;
  for (const TRunCurves& r : runs) {
    const double v = (r.*curve)[k];
    if (v == NOT_PLOTTED) continue;
    if (e == NOT_PLOTTED || (highest ? v > e : v < e)) e = v;
  }
  return e;
}

enum class TDrawn { NoWindow, AllCurves, LinearMagnitudeOnly, DelayOnly };

struct TSpreadCase {
  const char* name;
  TPartsMode parts;
  int runs;
  int stopAfter;  // the last run shown
  TDrawn drawn;   // what the plot derives for the runs after the nominal
  int shown;      // runs in the spread
};
void PrintTo(const TSpreadCase& c, std::ostream* os) { *os << c.name; }

class RunSpread : public ::testing::TestWithParam<TSpreadCase> {
 protected:
  void SetUp() override {
    SetDecimalSeparatorForTesting('.');
    ResetRandomForTesting();
    ComponentSettings().ResTolerance = 0.05;
    ComponentSettings().CapTolerance = 0.1;
    InitDesignDefaults(t.s);
    t.s.Design.ResponseType = CHEBYSHEV;
    t.s.GdPhaseThresholdDb = -30.0;
  }
  void TearDown() override {
    ComponentSettings() = TComponentSettings{};
    SetDecimalSeparatorForTesting(0);
  }

  // A pass of the 5-pole Chebyshev low pass; returns each shown run's curves.
  static TDesignNumbers Numbers(TPartsMode parts) {
    TDesignNumbers n;
    n.Poles = 5;
    n.RippleDb = 0.5;
    n.F0Hz = 2000.0;
    n.PartsMode = parts;
    return n;
  }

  std::vector<TRunCurves> Pass(TPartsMode parts, int runs, int stopAfter, TDrawn drawn) {
    ApplyDesignInputs(DesignInputsOf(Numbers(parts)), t.s);
    std::vector<TRunCurves> shown;
    TPassRuns pass;
    pass.Runs = runs;
    if (drawn != TDrawn::NoWindow) {
      pass.AfterRun = [&](int run) {
        shown.push_back(CurvesOfRun(t.s));
        TCurveNeed need;
        if (run > 0 && drawn != TDrawn::AllCurves) {
          need.MagLin = drawn == TDrawn::LinearMagnitudeOnly;
          need.MagDb = need.HilbertPhase = need.Phase = false;
        }
        PrepareCurrentCurves(t.s, need);
        return run < stopAfter;
      };
    } else {
      pass.AfterRun = [&](int run) {
        shown.push_back(CurvesOfRun(t.s));
        return run < stopAfter;
      };
    }
    RunDesignPass(t.s, pass);
    return shown;
  }

  TestDesignState t;
};

TEST_P(RunSpread, HoldsTheNominalRunAndTheExtremesOfEveryRunShown) {
  const TSpreadCase& c = GetParam();
  // A worst case before: its spread must not outlive it.
  Pass(TPartsMode::WorstCase, 3, 100, TDrawn::AllCurves);
  ResetRandomForTesting();
  const std::vector<TRunCurves> runs = Pass(c.parts, c.runs, c.stopAfter, c.drawn);
  const TRunSpread& spread = t.s.Spread;
  ASSERT_EQ(spread.Runs, c.shown);
  if (c.shown == 0) {
    EXPECT_TRUE(spread.MagDb.empty() && spread.MagDbMin.empty());
    return;
  }
  ASSERT_EQ(int(runs.size()), c.shown);
  ASSERT_EQ(spread.MagDbMax.size(), size_t(NUM_GRID_POINTS));

  // The nominal run is the design with its listed parts, run once.
  TestDesignState nominal;
  InitDesignDefaults(nominal.s);
  nominal.s.Design.ResponseType = CHEBYSHEV;
  TDesignNumbers n = Numbers(TPartsMode::Standard);
  ApplyDesignInputs(DesignInputsOf(n), nominal.s);
  RunDesignPass(nominal.s, {});
  PrepareCurrentCurves(nominal.s);
  auto curve = [](const double* c) { return std::vector<double>(c, c + NUM_GRID_POINTS); };
  EXPECT_EQ(spread.MagDb, curve(nominal.s.MagDb));
  EXPECT_EQ(spread.Phase, curve(nominal.s.Phase));
  EXPECT_EQ(spread.HilbertPhase, curve(nominal.s.HilbertPhase));
  EXPECT_EQ(spread.GroupDelay, curve(nominal.s.GroupDelay));
  for (int k : {0, 300, 1023}) {
    EXPECT_DOUBLE_EQ(spread.MagAbs[k], std::abs(nominal.s.Response[k])) << k;
  }

  double widest = 0.0;
  for (int k = 0; k < NUM_GRID_POINTS; ++k) {
    EXPECT_EQ(spread.MagDbMin[k], Extreme(runs, &TRunCurves::MagDb, k, false)) << k;
    EXPECT_EQ(spread.MagDbMax[k], Extreme(runs, &TRunCurves::MagDb, k, true)) << k;
    EXPECT_EQ(spread.PhaseMin[k], Extreme(runs, &TRunCurves::Phase, k, false)) << k;
    EXPECT_EQ(spread.PhaseMax[k], Extreme(runs, &TRunCurves::Phase, k, true)) << k;
    EXPECT_EQ(spread.GroupDelayMin[k], Extreme(runs, &TRunCurves::GroupDelay, k, false)) << k;
    EXPECT_EQ(spread.GroupDelayMax[k], Extreme(runs, &TRunCurves::GroupDelay, k, true)) << k;
    widest = std::max(widest, spread.MagDbMax[k] - spread.MagDbMin[k]);
  }
  // The parts' tolerances move the response by tenths of a dB.
  if (c.shown > 1) {
    EXPECT_GT(widest, 0.1);
  } else {
    EXPECT_EQ(widest, 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, RunSpread,
    ::testing::Values(
        TSpreadCase{"EveryCurveDrawn", TPartsMode::WorstCase, 6, 100, TDrawn::AllCurves, 6},
        TSpreadCase{"LinearMagnitudeDrawn", TPartsMode::WorstCase, 6, 100,
                    TDrawn::LinearMagnitudeOnly, 6},
        TSpreadCase{"OnlyTheDelayDrawn", TPartsMode::WorstCase, 6, 100, TDrawn::DelayOnly, 6},
        TSpreadCase{"NoWindow", TPartsMode::WorstCase, 6, 100, TDrawn::NoWindow, 6},
        TSpreadCase{"CancelledAfterTheThirdRun", TPartsMode::WorstCase, 50, 2, TDrawn::AllCurves,
                    3},
        TSpreadCase{"OneRun", TPartsMode::WorstCase, 1, 100, TDrawn::AllCurves, 1},
        TSpreadCase{"StandardParts", TPartsMode::Standard, 1, 100, TDrawn::AllCurves, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
