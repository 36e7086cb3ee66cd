// The frequency grid, the cascade simulation, worst-case runs and the
// reference re-simulation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>

#include "AnalysisTestSupport.h"
#include "analysis/Circuitanalysis.h"
#include "analysis/Fftfunctions.h"
#include "analysis/VectorLanes.h"
#include "core/FrequencyGrid.h"
#include "core/PointWorkers.h"
#include "core/Random.h"
#include "synthesis/ComponentSettings.h"

namespace {

TEST(FrequencyGridTest, SweepBoundsPerSweepType) {
  struct Case {
    int sweep;
    double start, stop;
  };
  const Case cases[] = {{0, 1.0, 2000},  {1, 500, 2000},  {2, 250, 4000},
                        {3, 125, 8000},  {4, 100, 10000}, {5, 10, 100000},
                        {6, 100, 10000}, {-1, 100, 10000}};  // unknown: the default decade
  for (const Case& c : cases) {
    double lo = 0, hi = 0;
    SweepBounds(c.sweep, 1000.0, lo, hi);
    EXPECT_EQ(lo, c.start) << c.sweep;
    EXPECT_EQ(hi, c.stop) << c.sweep;
  }
  // The factors are applied in long double and rounded once.
  double lo = 0, hi = 0;
  SweepBounds(SWEEP_ONE_DECADE, 3.0, lo, hi);
  EXPECT_EQ(lo, static_cast<double>(0.1L * 3.0L));
}

TEST(FrequencyGridTest, LogSweepOfTheDefaultDesign) {
  TestDesignState t;
  t.s.SweepType = SWEEP_ONE_DECADE;
  t.s.Design.F0 = 5000.0;
  BuildFrequencyGrid(t.s);
  EXPECT_EQ(t.s.FStart, 500.0);
  EXPECT_EQ(t.s.FStop, 50000.0);
  const double r = std::log(100.0);
  EXPECT_DOUBLE_EQ(t.s.Freq[1], 500.0 * std::exp(r / 1024));
  EXPECT_EQ(t.s.Freq[0], 0.1 * t.s.Freq[1]);
  EXPECT_DOUBLE_EQ(t.s.Freq[1023], 500.0 * std::exp(1023 * r / 1024));
  EXPECT_LT(t.s.Freq[1023], 50000.0);
  for (int k = 1; k < 1024; ++k) ASSERT_GT(t.s.Freq[k], t.s.Freq[k - 1]);
}

TEST(FrequencyGridTest, LinearSweepDividesBy1024) {
  TestDesignState t;
  t.s.SweepType = SWEEP_LINEAR;
  t.s.Design.F0 = 1000.0;
  BuildFrequencyGrid(t.s);
  const double step = 1999.0 / 1024.0;
  EXPECT_DOUBLE_EQ(t.s.Freq[1], 1.0 + step);
  EXPECT_EQ(t.s.Freq[0], 0.1 * t.s.Freq[1]);
  EXPECT_DOUBLE_EQ(t.s.Freq[1023], 1.0 + 1023 * step);
  EXPECT_EQ(t.s.Freq[1024], 0.0);  // only 1024 points are written
}

// A fixture with a three-section VCVS low pass (second, second, first order).
class SimulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.s.Design.CircuitType = VCVS_LPF;
    t.s.Design.NumSections = 3;
    t.SetSection(0, {12e3, 45e3, 27e3, 33e3, 1e-9, 10e-9});
    t.SetSection(1, {8.2e3, 15e3, 1e50, 0, 470e-12, 2.2e-9});
    t.SetSection(2, {31.8e3, 0, 56e3, 22e3, 1e-9, 1e50});
    t.s.SweepType = SWEEP_ONE_DECADE;
    t.s.Design.F0 = 5000;
    BuildFrequencyGrid(t.s);
    ComponentSettings().ResTolerance = 0.05;
    ComponentSettings().CapTolerance = 0.1;
  }
  void TearDown() override { ComponentSettings() = TComponentSettings{}; }

  Complex ProductOfSections(int k) {
    Complex h(1, 0);
    for (int i = 0; i < t.s.Design.NumSections; ++i) {
      t.s.Work = {t.s.Parts.R1[i], t.s.Parts.R2[i], t.s.Parts.R3[i],
                  t.s.Parts.R4[i], t.s.Parts.C1[i], t.s.Parts.C2[i]};
      h *= SectionTransfer(t.s, CircuitOf(t.s.Design), t.s.Freq[k]);
    }
    return h;
  }

  TestDesignState t;
};

TEST_F(SimulationTest, NominalRunIsTheProductOfTheSections) {
  std::vector<int> runs;
  SimulateCircuitRuns(t.s, 1, 1024, [&](int run) { runs.push_back(run); });
  EXPECT_EQ(runs, std::vector<int>{0});
  for (int k : {0, 1, 300, 700, 1023})
    EXPECT_LT(RelativeError(t.s.Response[k], ProductOfSections(k)), 1e-13) << k;
  for (int k = 1024; k < CURVE_BUFFER_SIZE; ++k) ASSERT_EQ(t.s.Response[k], Complex(1, 0)) << k;
  // Parts keep their markers; only Work was adjusted.
  EXPECT_EQ(t.s.Parts.R3[1], 1e50);
  EXPECT_EQ(t.s.Parts.C2[2], 1e50);
}

TEST_F(SimulationTest, OneWorstCaseRunIsTheNominalRun) {
  SimulateCircuitRuns(t.s, 1, 1024);
  const std::vector<Complex> nominal(t.s.Response.get(), t.s.Response.get() + CURVE_BUFFER_SIZE);
  SimulateCircuitRuns(t.s, 1, 1024, [](int) {});
  for (int k = 0; k < CURVE_BUFFER_SIZE; ++k) ASSERT_EQ(t.s.Response[k], nominal[k]) << k;
}

TEST_F(SimulationTest, StoppedRunsLeaveTheStateOfFewerRuns) {
  // Both models: the sectioned one and the circuit-true cascade.
  for (bool singlePole : {false, true}) {
    SCOPED_TRACE(singlePole ? "circuit-true" : "sectioned");
    t.s.SinglePoleOpAmp = singlePole;
    // Three runs asked, from a fresh generator.
    ResetRandomForTesting();
    SimulateCircuitRuns(t.s, 3, 1024);
    const std::vector<Complex> three(t.s.Response.get(), t.s.Response.get() + CURVE_BUFFER_SIZE);
    const int nextAfterThree = NextRandom();

    // A thousand asked, stopped after the third: the callback saw runs 0..2.
    ResetRandomForTesting();
    std::vector<int> seen;
    SimulateCircuitRuns(
        t.s, 1000, 1024, [&](int run) { seen.push_back(run); }, [&] { return seen.size() == 3; });
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    for (int k = 0; k < CURVE_BUFFER_SIZE; ++k) ASSERT_EQ(t.s.Response[k], three[k]) << k;
    EXPECT_EQ(NextRandom(), nextAfterThree);  // no part of a fourth run was drawn
  }
}

TEST_F(SimulationTest, LaterRunsArePerturbedWithinTolerance) {
  SimulateCircuitRuns(t.s, 1, 1024);
  const std::vector<Complex> nominal(t.s.Response.get(), t.s.Response.get() + 1024);
  int calls = 0;
  double maxDevDb = 0;
  SimulateCircuitRuns(t.s, 10, 1024, [&](int run) {
    EXPECT_EQ(run, calls++);
    if (run == 0) {
      for (int k = 0; k < 1024; ++k) ASSERT_EQ(t.s.Response[k], nominal[k]);
      return;
    }
    double dev = 0;
    for (int k = 0; k < 1024; ++k)
      dev = std::max(dev, std::abs(20 * std::log10(std::abs(t.s.Response[k] / nominal[k]))));
    EXPECT_GT(dev, 0.0) << run;  // every later run differs from nominal
    maxDevDb = std::max(maxDevDb, dev);
  });
  EXPECT_EQ(calls, 10);
  // Pass-band gain moves by at most a few dB for 5 % resistors and 10 % capacitors.
  EXPECT_LT(std::abs(20 * std::log10(std::abs(t.s.Response[0] / nominal[0]))), 3.0);
  EXPECT_GT(maxDevDb, 0.01);
}

// The simulation evaluates the same formulas over the grid in its own way;
// it must agree with the section transfer functions point by point, for
// every circuit, an odd point count and gains on both sides of the cap.
struct CircuitSections {
  const char* name;
  int circuit;
  TComponentSet a, b;
};

const CircuitSections kCircuitSections[] = {
    {"VcvsLpf", VCVS_LPF, {12e3, 45e3, 27e3, 33e3, 1e-9, 10e-9}, {31.8e3, 0, 1e50, 0, 1e-9, 1e50}},
    {"MfbLpf",
     MFB_LPF,
     {22e3, 22e3, 8.2e3, -1e50, 1e-9, 22e-9},
     {15.9e3, 31.8e3, 0, -1e50, 1e-9, 0}},
    {"VcvsHpf",
     VCVS_HPF,
     {4.3e3, 12e3, 36e3, 24e3, 10e-9, 10e-9},
     {1e50, 3.3e3, 1e50, 0, 1e50, 10e-9}},
    {"MfbHpf",
     MFB_HPF,
     {1.5e3, 68e3, -1e50, -1e50, 10e-9, 4.7e-9},
     {1e50, 15.9e3, -1e50, -1e50, 10e-9, 10e-9}},
    {"VcvsBpf",
     VCVS_BPF,
     {18e3, 2.7e3, 39e3, 78e3, 2.2e-9, -1e50},
     {15e3, 3.3e3, 33e3, 66e3, 2.2e-9, -1e50}},
    {"MfbBpf",
     MFB_BPF,
     {33e3, 560, 150e3, -1e50, 1e-9, 1.2e-9},
     {27e3, 680, 120e3, -1e50, 1e-9, 1e-9}},
    {"Notch",
     NOTCH,
     {1.6e3, 39e3, 1.5e3, -1e50, 10e-9, 22e-9},
     {1.6e3, 39e3, 1.5e3, -1e50, 10e-9, 22e-9}},
};

void PrintTo(const CircuitSections& c, std::ostream* os) { *os << c.name; }

class CascadeTest : public ::testing::TestWithParam<CircuitSections> {};

TEST_P(CascadeTest, SimulationEqualsProductOfSectionTransfers) {
  const CircuitSections& c = GetParam();
  TestDesignState t;
  t.s.Design.CircuitType = c.circuit;
  t.s.Design.NumSections = 2;
  t.SetSection(0, c.a);
  t.SetSection(1, c.b);
  const int n = 1023;
  for (int k = 0; k < n; ++k) t.s.Freq[k] = 20.0 * std::pow(1e5, k / double(n - 1));
  for (double gbw : {1e6, 1e8}) {
    for (double Ro : {0.0, 50.0}) {
      t.s.Design.OpAmpGBW = gbw;
      t.s.Design.OpAmpRo = Ro;
      SimulateCircuitRuns(t.s, 1, n);
      for (int k = 0; k < n; ++k) {
        t.s.Work = c.a;
        Complex h = SectionTransfer(t.s, static_cast<CircuitType>(c.circuit), t.s.Freq[k]);
        t.s.Work = c.b;
        h *= SectionTransfer(t.s, static_cast<CircuitType>(c.circuit), t.s.Freq[k]);
        ASSERT_LT(RelativeError(t.s.Response[k], h), 1e-11)
            << "k " << k << " GBW " << gbw << " Ro " << Ro;
      }
      ASSERT_EQ(t.s.Response[n], Complex(1, 0));
    }
  }
}

// The grid loop takes two points at a time, or four on a processor with AVX,
// and the rest one by one: every grouping gives the same bits.
TEST_P(CascadeTest, TwoAndFourLanesGiveTheSameBits) {
  if (!UseAvxLanes()) GTEST_SKIP() << "no AVX on this processor";
  const CircuitSections& c = GetParam();
  TestDesignState t;
  t.s.Design.CircuitType = c.circuit;
  t.s.Design.NumSections = 2;
  t.SetSection(0, c.a);
  t.SetSection(1, c.b);
  for (int k = 0; k < CURVE_BUFFER_SIZE; ++k) t.s.Freq[k] = 20.0 * std::pow(1e5, k / 4095.0);
  for (int n : {1, 3, 6, 1023, 2049}) {
    std::vector<Complex> byLanes[2];
    for (TVectorLanes mode : {LANES_SSE2, LANES_AVX}) {
      SetVectorLanes(mode);
      SimulateCircuitRuns(t.s, 1, n);
      byLanes[static_cast<int>(mode)].assign(t.s.Response.get(),
                                             t.s.Response.get() + CURVE_BUFFER_SIZE);
    }
    SetVectorLanes(LANES_AUTO);
    ASSERT_EQ(
        std::memcmp(byLanes[0].data(), byLanes[1].data(), sizeof(Complex) * CURVE_BUFFER_SIZE), 0)
        << "n " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Circuits, CascadeTest, ::testing::ValuesIn(kCircuitSections),
                         [](const auto& info) { return std::string(info.param.name); });

// The grid evaluation blends each section's coefficients between A = 0 and the
// gain cap; SectionTransfer evaluates the formulas as written at each point's
// own A. Random component sets of every circuit and variant (first order,
// unity gain, markers, the 1e12 resistors), random op amps (A capped, falling,
// or well below 1) and random frequencies: both roads give the same response.
struct VariantCase {
  const char* name;
  int circuit;
  void (*shape)(TComponentSet&);  // puts the variant's markers into a random set
};

void SecondOrder(TComponentSet&) {}
void VcvsLpfFirstOrder(TComponentSet& w) { w.R2 = 0, w.C2 = 1e50; }
void MfbLpfFirstOrder(TComponentSet& w) { w.R3 = 0, w.C2 = 0; }
void VcvsHpfFirstOrder(TComponentSet& w) { w.R1 = 1e50, w.C1 = 1e50; }
void MfbHpfFirstOrder(TComponentSet& w) { w.R1 = 1e50, w.R3 = w.R4 = -1e50; }
void UnityGain(TComponentSet& w) { w.R3 = 1e50, w.R4 = 0; }
void NoRealSolution(TComponentSet& w) { w.R1 = w.R2 = 1e12; }
void BandPassVcvs(TComponentSet& w) { w.C2 = -1e50; }
void NoR4(TComponentSet& w) { w.R4 = -1e50; }

const VariantCase kVariants[] = {
    {"VcvsLpf", VCVS_LPF, SecondOrder},
    {"VcvsLpfFirstOrder", VCVS_LPF, VcvsLpfFirstOrder},
    {"VcvsLpfUnityGain", VCVS_LPF, UnityGain},
    {"VcvsLpfFirstOrderUnityGain", VCVS_LPF,
     [](TComponentSet& w) { VcvsLpfFirstOrder(w), UnityGain(w); }},
    {"VcvsLpfNoRealSolution", VCVS_LPF, NoRealSolution},
    {"MfbLpf", MFB_LPF, NoR4},
    {"MfbLpfFirstOrder", MFB_LPF, [](TComponentSet& w) { MfbLpfFirstOrder(w), NoR4(w); }},
    {"MfbLpfNoRealSolution", MFB_LPF,
     [](TComponentSet& w) { NoRealSolution(w), w.R3 = 1e12, NoR4(w); }},
    {"VcvsHpf", VCVS_HPF, SecondOrder},
    {"VcvsHpfUnityGain", VCVS_HPF, UnityGain},
    {"VcvsHpfFirstOrder", VCVS_HPF, VcvsHpfFirstOrder},
    {"VcvsHpfFirstOrderUnityGain", VCVS_HPF,
     [](TComponentSet& w) { VcvsHpfFirstOrder(w), UnityGain(w); }},
    {"MfbHpf", MFB_HPF, [](TComponentSet& w) { w.R3 = w.R4 = -1e50; }},
    {"MfbHpfFirstOrder", MFB_HPF, MfbHpfFirstOrder},
    {"VcvsBpf", VCVS_BPF, BandPassVcvs},
    {"MfbBpf", MFB_BPF, NoR4},
    {"Notch", NOTCH, NoR4},
};

void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

class GridEvaluationTest : public ::testing::TestWithParam<VariantCase> {};

TEST_P(GridEvaluationTest, EqualsTheFormulasAtEveryPointsOwnGain) {
  const VariantCase& c = GetParam();
  std::mt19937_64 gen(c.circuit * 131 + std::string(c.name).size());
  auto logUniform = [&](double lo, double hi) {
    return lo * std::pow(hi / lo, std::uniform_real_distribution<double>(0, 1)(gen));
  };
  TestDesignState t;
  t.s.Design.CircuitType = c.circuit;
  t.s.Design.NumSections = 1;
  const int n = 257;  // odd: the last point goes alone
  bool capped = false, uncapped = false;
  for (int trial = 0; trial < 200; ++trial) {
    TComponentSet w{logUniform(100, 1e6), logUniform(100, 1e6),    logUniform(100, 1e6),
                    logUniform(100, 1e6), logUniform(1e-11, 1e-6), logUniform(1e-11, 1e-6)};
    c.shape(w);
    t.SetSection(0, w);
    t.s.Design.OpAmpGBW = logUniform(1e3, 1e8);
    t.s.Design.OpAmpRo = trial % 4 == 0 ? 0.0 : logUniform(0.1, 1e4);
    for (int k = 0; k < n; ++k) t.s.Freq[k] = logUniform(0.1, 1e8);
    // The simulation and the single-section entry both go the grid road.
    if (trial % 2 == 0) {
      SimulateCircuitRuns(t.s, 1, n);
    } else {
      for (int k = 0; k < n; ++k) t.s.Response[k] = Complex(1, 0);
      t.s.Work = w;
      ApplySectionModel(t.s, static_cast<CircuitType>(c.circuit), n);
    }
    for (int k = 0; k < n; ++k) {
      const double A = OpAmpGain(t.s.Design.OpAmpGBW, t.s.Freq[k]);
      (A == 1e5 ? capped : uncapped) = true;
      t.s.Work = w;
      const Complex h = SectionTransfer(t.s, static_cast<CircuitType>(c.circuit), t.s.Freq[k]);
      ASSERT_TRUE(std::isfinite(h.real()) && std::isfinite(h.imag())) << trial << " " << k;
      ASSERT_LT(RelativeError(t.s.Response[k], h), 1e-10)
          << "trial " << trial << " f " << t.s.Freq[k] << " A " << A << " Ro " << t.s.Design.OpAmpRo
          << " grid " << t.s.Response[k] << " formulas " << h;
    }
  }
  EXPECT_TRUE(capped && uncapped);
}

INSTANTIATE_TEST_SUITE_P(Variants, GridEvaluationTest, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RandomizeWorkTest, FactorsAre201StepsWithinTolerance) {
  ResetRandomForTesting();
  std::set<long> resSteps, capSteps;
  for (int i = 0; i < 4000; ++i) {
    TComponentSet w{1000, 1000, 1000, 1000, 1, 1};
    RandomizeWork(w, 0.05, 0.2);
    for (double r : {w.R1, w.R2, w.R3, w.R4}) {
      ASSERT_GE(r, 950 - 1e-9);
      ASSERT_LE(r, 1050 + 1e-9);
      const double step = (r / 1000 - 1) / (0.01 * 0.05);  // whole number of steps
      ASSERT_NEAR(step, std::round(step), 1e-6);
      resSteps.insert(std::lround(step));
    }
    for (double c : {w.C1, w.C2}) {
      ASSERT_GE(c, 0.8 - 1e-12);
      ASSERT_LE(c, 1.2 + 1e-12);
      capSteps.insert(std::lround((c - 1) / (0.01 * 0.2)));
    }
  }
  EXPECT_EQ(resSteps.size(), 201u);
  EXPECT_EQ(*resSteps.begin(), -100);
  EXPECT_EQ(*resSteps.rbegin(), 100);
  EXPECT_EQ(capSteps.size(), 201u);
}

TEST(RandomizeWorkTest, MarkersKeepTheirMeaning) {
  for (int i = 0; i < 200; ++i) {
    TComponentSet w{1e50, 0, -1e50, 0, 1e50, 0};
    RandomizeWork(w, 0.2, 0.2);
    EXPECT_GT(w.R1, 1e47);
    EXPECT_EQ(w.R2, 0.0);
    EXPECT_LT(w.R3, -1e47);
    EXPECT_EQ(w.R4, 0.0);
    EXPECT_GT(w.C1, 1e47);
    EXPECT_EQ(w.C2, 0.0);
  }
}

TEST(RandomizeWorkTest, SequenceRepeatsFromAFreshStartAndContinuesOtherwise) {
  ResetRandomForTesting();
  TComponentSet a{1000, 1000, 1000, 1000, 1, 1}, b = a, c = a;
  RandomizeWork(a, 0.1, 0.1);
  RandomizeWork(c, 0.1, 0.1);  // continues the sequence
  ResetRandomForTesting();
  RandomizeWork(b, 0.1, 0.1);
  EXPECT_EQ(a.R1, b.R1);
  EXPECT_EQ(a.C2, b.C2);
  EXPECT_FALSE(a.R1 == c.R1 && a.R2 == c.R2 && a.R3 == c.R3 && a.R4 == c.R4);
  for (int i = 0; i < 1000; ++i) ASSERT_GE(NextRandom(), 0);
}

// The redraw after run 0 computes the pulse response (a nested simulation on
// its own grid) and may re-simulate the reference, which moves Freq[0] to
// FStart; the following runs see the grid as it then stands.
TEST_F(SimulationTest, RunsAfterARedrawUseTheGridAsItStands) {
  ComponentSettings().ResTolerance = 0;  // randomized runs then equal nominal
  ComponentSettings().CapTolerance = 0;
  SimulateCircuitRuns(t.s, 1, 1024);
  const std::vector<Complex> nominal(t.s.Response.get(), t.s.Response.get() + 1024);
  const double movedFirst = t.s.FStart;
  SimulateCircuitRuns(t.s, 3, 1024, [&](int run) {
    if (run == 0) {
      CalcPulseResponse(t.s, 1024);
      t.s.Freq[0] = movedFirst;
      return;
    }
    EXPECT_LT(RelativeError(t.s.Response[0], ProductOfSections(0)), 1e-13) << run;
    EXPECT_NE(t.s.Response[0], nominal[0]);
    for (int k = 1; k < 1024; ++k) ASSERT_EQ(t.s.Response[k], nominal[k]) << run << " " << k;
  });
}

// Worst-case runs shared out over the point workers give the bits of runs on
// one thread: the response with its tail and the grid the redraw may read.
TEST_F(SimulationTest, PointWorkersGiveTheBitsOfOneThread) {
  for (int n : {1024, 2049, 1000}) {
    std::vector<double> alone;
    for (int threads = 1; threads <= points::MAX_POINT_THREADS; ++threads) {
      SCOPED_TRACE(testing::Message() << n << " points, " << threads << " threads");
      points::SetPointThreads(threads);
      ResetRandomForTesting();
      SimulateCircuitRuns(t.s, 3, n);
      const double* resp = reinterpret_cast<const double*>(t.s.Response.get());
      std::vector<double> bits(resp, resp + 2 * CURVE_BUFFER_SIZE);
      for (const double* grid :
           {t.s.GridGain.get(), t.s.GridOmega.get(), t.s.GridRe.get(), t.s.GridIm.get()})
        bits.insert(bits.end(), grid, grid + n);
      if (threads == 1) {
        alone = bits;
        continue;
      }
      ASSERT_EQ(bits.size(), alone.size());
      EXPECT_EQ(std::memcmp(bits.data(), alone.data(), bits.size() * sizeof(double)), 0);
    }
  }
  points::SetPointThreads(0);
}

// Extreme but legal sections (the 1e12 resistors of a low pass without a real
// solution, large capacitors, a 100 MHz sweep) stay finite.
TEST(SimulationRangeTest, ExtremeSectionsGiveFiniteResponses) {
  TestDesignState t;
  t.s.Design.OpAmpGBW = 1e8;
  t.s.Design.OpAmpRo = 1e4;
  t.s.Design.NumSections = 2;
  for (int k = 0; k < 1024; ++k) t.s.Freq[k] = 0.1 * std::pow(1e10, k / 1023.0);  // 0.1 Hz..1 GHz
  const CircuitSections extreme[] = {
      {"VcvsLpfNoSolution",
       VCVS_LPF,
       {1e12, 1e12, 4e12, 6e12, 1e-6, 1e-6},
       {1e12, 0, 1e50, 0, 1e-3, 1e50}},
      {"MfbLpfNoSolution",
       MFB_LPF,
       {1e12, 1e12, 1e12, -1e50, 1e-3, 1e-3},
       {1, 1, 1, -1e50, 1e-12, 1e-12}},
      {"NotchLarge", NOTCH, {1e7, 1e7, 5e6, -1e50, 1e-3, 2e-3}, {10, 10, 5, -1e50, 1e-12, 2e-12}},
      {"MfbHpfLarge",
       MFB_HPF,
       {1e7, 1e7, -1e50, -1e50, 1e-3, 1e-3},
       {10, 10, -1e50, -1e50, 1e-12, 1e-12}},
  };
  for (const CircuitSections& c : extreme) {
    t.s.Design.CircuitType = c.circuit;
    t.SetSection(0, c.a);
    t.SetSection(1, c.b);
    SimulateCircuitRuns(t.s, 1, 1024);
    for (int k = 0; k < 1024; ++k) {
      ASSERT_TRUE(std::isfinite(t.s.Response[k].real()) && std::isfinite(t.s.Response[k].imag()))
          << c.name << " k " << k << " " << t.s.Response[k];
    }
  }
}

TEST_F(SimulationTest, UnknownCircuitAppliesNoModel) {
  t.s.Design.CircuitType = 9;
  SimulateCircuitRuns(t.s, 1, 1024);
  for (int k = 0; k < CURVE_BUFFER_SIZE; ++k) ASSERT_EQ(t.s.Response[k], Complex(1, 0));
}

TEST_F(SimulationTest, SectionCountFromAFileIsBoundedByTheArrays) {
  t.s.Design.NumSections = 5000;  // a damaged record must not index past Parts
  SimulateCircuitRuns(t.s, 1, 1024);
  t.s.Design.NumSections = -3;
  SimulateCircuitRuns(t.s, 1, 1024);
  EXPECT_EQ(t.s.Response[10], Complex(1, 0));
}

// The re-simulation leaves the current design's response and grid exactly as
// they were (they still carry the current curves and the read-out) and
// computes the reference at the current grid's own frequencies.
TEST_F(SimulationTest, ReferenceResimulationLeavesResponseAndGridAlone) {
  SimulateCircuitRuns(t.s, 1, 1024);
  const std::vector<Complex> before(t.s.Response.get(), t.s.Response.get() + CURVE_BUFFER_SIZE);
  const std::vector<double> grid(t.s.Freq.get(), t.s.Freq.get() + CURVE_BUFFER_SIZE);
  const double fStart = t.s.FStart, fStop = t.s.FStop;
  ASSERT_LT(t.s.Freq[0], t.s.FStart);  // the pass's first point, a decade below the second
  // The reference is a two-section MFB high pass.
  t.s.RefDesign.CircuitType = MFB_HPF;
  t.s.RefDesign.NumSections = 2;
  const TComponentSet r0{1.5e3, 68e3, -1e50, -1e50, 10e-9, 4.7e-9};
  const TComponentSet r1{2.2e3, 33e3, -1e50, -1e50, 10e-9, 4.7e-9};
  for (auto [i, w] : {std::pair{0, r0}, std::pair{1, r1}}) {
    t.s.RefParts.R1[i] = w.R1, t.s.RefParts.R2[i] = w.R2, t.s.RefParts.R3[i] = w.R3;
    t.s.RefParts.R4[i] = w.R4, t.s.RefParts.C1[i] = w.C1, t.s.RefParts.C2[i] = w.C2;
  }
  ReSimulateRefDesign(t.s, 1024);
  for (int k = 0; k < CURVE_BUFFER_SIZE; ++k) ASSERT_EQ(t.s.Response[k], before[k]) << k;
  for (int k = 0; k < CURVE_BUFFER_SIZE; ++k) ASSERT_EQ(t.s.Freq[k], grid[k]) << k;
  EXPECT_EQ(t.s.FStart, fStart);
  EXPECT_EQ(t.s.FStop, fStop);
  for (int k : {0, 1, 511, 1023}) {
    t.s.Work = r0;
    Complex h = SectionTransfer(t.s, MFB_HPF, t.s.Freq[k]);
    t.s.Work = r1;
    h *= SectionTransfer(t.s, MFB_HPF, t.s.Freq[k]);
    EXPECT_LT(RelativeError(t.s.RefResponse[k], h), 1e-13) << k;
  }
  EXPECT_EQ(t.s.RefResponse[2000], Complex(1, 0));
}

// A worst case whose resistor and capacitor tolerances differ: every part of
// every run moves by its own kind's tolerance, each part reaching close to the
// edge of its own band and never beyond it (pooled spreads would let one part
// take the other kind's tolerance unnoticed).
TEST_F(SimulationTest, WorstCaseSpreadsEachPartByItsOwnTolerance) {
  t.s.Design.CircuitType = MFB_BPF;  // a model that adjusts no part
  t.s.Design.NumSections = 1;
  const TComponentSet nominal{10e3, 2.2e3, 47e3, 1.5e3, 10e-9, 4.7e-9};
  t.SetSection(0, nominal);
  for (auto [resTol, capTol] : {std::pair{0.01, 0.2}, std::pair{0.2, 0.02}}) {
    SCOPED_TRACE(std::to_string(resTol) + " " + std::to_string(capTol));
    ComponentSettings().ResTolerance = resTol;
    ComponentSettings().CapTolerance = capTol;
    double spread[6] = {};
    SimulateCircuitRuns(t.s, 400, 64, [&](int run) {
      if (run == 0) return;
      const TComponentSet& w = t.s.Work;  // the section as this run drew it
      const double got[6] = {w.R1 / nominal.R1, w.R2 / nominal.R2, w.R3 / nominal.R3,
                             w.R4 / nominal.R4, w.C1 / nominal.C1, w.C2 / nominal.C2};
      for (int p = 0; p < 6; ++p) spread[p] = std::max(spread[p], std::abs(got[p] - 1.0));
    });
    for (int p = 0; p < 6; ++p) {
      const double tol = p < 4 ? resTol : capTol;
      EXPECT_LE(spread[p], tol * (1 + 1e-12)) << "part " << p;
      EXPECT_GE(spread[p], 0.9 * tol) << "part " << p;
    }
  }
}

}  // namespace
