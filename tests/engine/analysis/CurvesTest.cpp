// Magnitude, phase, group delay, the automatic delay scale and the Hilbert
// phase.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/Magphasefunctions.h"
#include "core/Formatfunctions.h"
#include "core/PointWorkers.h"
#include "prototype/Mathfunctions.h"

namespace {

constexpr double kPi = 3.141592653589793;

std::vector<double> LinearGrid(int n, double f0, double step) {
  std::vector<double> f(n);
  for (int k = 0; k < n; ++k) f[k] = f0 + k * step;
  return f;
}

// exp(j phi - j 2 pi f tau): a pure delay with a constant phase.
std::vector<Complex> PureDelay(const std::vector<double>& f, double tau, double phi = 0) {
  std::vector<Complex> r(f.size());
  for (size_t k = 0; k < f.size(); ++k) r[k] = std::polar(1.0, phi - 2 * kPi * f[k] * tau);
  return r;
}

TEST(MagnitudeCurveTest, DbAndLinearForms) {
  const std::vector<Complex> r = {{1, 0}, {0, 0.1}, {0, 0}, {-3, 4}, {1e12, 0}};
  std::vector<double> db(5), lin(5);
  MagnitudeCurve(r.data(), db.data(), 5, MAG_DB);
  MagnitudeCurve(r.data(), lin.data(), 5, MAG_LINEAR);
  EXPECT_NEAR(db[0], 0.0, 1e-15);
  EXPECT_NEAR(db[1], -20.0, 1e-12);
  EXPECT_EQ(db[2], -1000.0);
  EXPECT_NEAR(db[3], 20 * std::log10(5.0), 1e-12);
  EXPECT_NEAR(db[4], 200.0, 1e-9);  // parts clamped to 1e10
  EXPECT_EQ(lin[0], 0.0);
  EXPECT_EQ(lin[2], -9.0);
  EXPECT_NEAR(lin[3], 36.0, 1e-12);

  // The curve's dB are ComplexDb's to the last bit, clamping and underflow
  // to a zero power included.
  const std::vector<Complex> edges = {{0.3, -0.7}, {-1e11, 3e10}, {1e-170, 0}, {3e-160, 4e-160},
                                      {-0.0, 0.0}, {1e10, 1e10},  {7e-3, 1e-9}};
  std::vector<double> edgeDb(edges.size());
  MagnitudeCurve(edges.data(), edgeDb.data(), int(edges.size()), MAG_DB);
  for (size_t k = 0; k < edges.size(); ++k) EXPECT_EQ(edgeDb[k], ComplexDb(edges[k])) << k;
}

TEST(PhaseCurveTest, DegreesNotUnwrappedAndThresholdMarks) {
  const std::vector<Complex> r = {{0, 1}, {-1, 1e-9}, {-1, -1e-9}, {0.01, 0}, {0, 0}};
  std::vector<double> out(5);
  PhaseCurve(r.data(), out.data(), 5, -20.0);
  EXPECT_NEAR(out[0], 90.0, 1e-12);
  EXPECT_NEAR(out[1], 180.0, 1e-6);
  EXPECT_NEAR(out[2], -180.0, 1e-6);
  EXPECT_EQ(out[3], NOT_PLOTTED);  // -40 dB
  EXPECT_EQ(out[4], NOT_PLOTTED);  // an exact zero is -1000 dB
}

// Points right at the threshold are decided exactly as dB(z) < threshold,
// whatever shortcut the curves take.
TEST(PhaseCurveTest, ThresholdDecisionMatchesDbComparisonAtTheEdge) {
  for (double threshold : {0.0, -3.7, -20.0, -30.0, -200.0}) {
    std::vector<Complex> r;
    const double p = std::pow(10.0, threshold / 10);
    for (double rel : {-1e-8, -1e-10, -1e-13, -1e-15, 0.0, 1e-15, 1e-13, 1e-10, 1e-8}) {
      for (double angle : {0.0, 0.3, 2.0, -2.9}) {
        r.push_back(std::polar(std::sqrt(p * (1 + rel)), angle));
        r.push_back(std::nextafter(r.back().real(), 0.0) + Complex(0, r.back().imag()));
      }
    }
    std::vector<double> ph(r.size()), gd(r.size()), f(r.size());
    for (size_t k = 0; k < r.size(); ++k) f[k] = 100.0 + k;
    PhaseCurve(r.data(), ph.data(), r.size(), threshold);
    GroupDelayCurve(r.data(), gd.data(), f.data(), r.size(), threshold);
    for (size_t k = 0; k < r.size(); ++k) {
      const bool below = ComplexDb(r[k].real(), r[k].imag()) < threshold;
      ASSERT_EQ(ph[k] == NOT_PLOTTED, below) << threshold << " " << k;
      if (below && k > 0) {
        ASSERT_EQ(gd[k], NOT_PLOTTED) << threshold << " " << k;
      }
    }
  }
}

// The group delay as its rule reads, with every point's angle taken: the
// step from the point before, NOT_PLOTTED below the threshold or for a small
// positive step or one beyond half a turn back, quarter turns folded away.
std::vector<double> PlainGroupDelay(const std::vector<Complex>& r, const std::vector<double>& f,
                                    int n, double threshold) {
  std::vector<double> gd(r.size(), 7.0);
  if (n < 2) return gd;
  for (int k = 1; k < n; ++k) {
    const double d =
        ArgRadians(r[k].real(), r[k].imag()) - ArgRadians(r[k - 1].real(), r[k - 1].imag());
    if (ComplexDb(r[k]) < threshold || d < -kPi || (d > 0 && d < kPi / 4)) {
      gd[k] = NOT_PLOTTED;
      continue;
    }
    double folded = d;
    while (folded > 0) folded -= kPi / 4;
    gd[k] = -folded / ((f[k] - f[k - 1]) * (2 * kPi));
  }
  gd[0] = gd[1];
  return gd;
}

// Phase and delay in one sweep give the bits of the two curves apart, at
// wraps, small positive steps, zeros, NaN and points below the threshold.
TEST(PhaseAndGroupDelayCurvesTest, SameBitsAsEachCurveAlone) {
  const double deg = kPi / 180;
  std::vector<Complex> r;
  for (int k = 0; k < 200; ++k) r.push_back(std::polar(1.0 / (1 + k * 0.05), -k * 7.3 * deg));
  r[20] = 0.0;
  r[21] = Complex(-0.0, 0.0);
  r[40] = Complex(std::nan(""), 1.0);
  r[60] = std::polar(1.0, -r.size() * deg);                     // a small positive step
  r[80] = std::polar(1.0, 170 * deg);                           // beyond half a turn back
  r[100] = Complex(-1.0, 0.0);                                  // exactly 180 degrees
  r[101] = Complex(-1.0, -0.0);                                 // and -180
  r[120] = std::polar(std::pow(10.0, -20.0 / 20), 0.5);         // at the threshold
  r[121] = std::polar(std::pow(10.0, -20.0 / 20) * 0.99, 0.5);  // below it
  const int n = int(r.size());
  std::vector<double> f(n);
  for (int k = 0; k < n; ++k) f[k] = 100.0 * std::pow(1.01, k);

  for (double threshold : {-20.0, 10.0}) {
    for (int count : {1, 2, n}) {
      SCOPED_TRACE(testing::Message() << threshold << " dB, " << count << " points");
      std::vector<double> ph(n, 7.0), gd(n, 7.0), phAlone(n, 7.0), gdAlone(n, 7.0);
      PhaseAndGroupDelayCurves(r.data(), ph.data(), gd.data(), f.data(), count, threshold);
      PhaseCurve(r.data(), phAlone.data(), count, threshold);
      GroupDelayCurve(r.data(), gdAlone.data(), f.data(), count, threshold);
      const std::vector<double> gdPlain = PlainGroupDelay(r, f, count, threshold);
      for (int k = 0; k < n; ++k) {
        ASSERT_EQ(std::memcmp(&ph[k], &phAlone[k], sizeof(double)), 0) << k;
        ASSERT_EQ(std::memcmp(&gd[k], &gdAlone[k], sizeof(double)), 0) << k;
        // The rule written out here may give a NaN of the other sign (the
        // compiler may order a commutative operation either way): any NaN.
        if (std::isnan(gdPlain[k])) {
          ASSERT_TRUE(std::isnan(gd[k])) << k;
        } else {
          ASSERT_EQ(std::memcmp(&gd[k], &gdPlain[k], sizeof(double)), 0) << k;
        }
      }
    }
  }
}

// Every curve shared out over the point workers gives the bits of one thread,
// with stretches below the threshold that end just before a range of points
// starts (256, 512, 768 of four ranges; 336, 680 of three): the angle of a
// range's last point is wanted for the step to the next range's first.
TEST(PointWorkerCurvesTest, SameBitsAsOneThread) {
  const int n = 1024;
  const auto f = LinearGrid(n, 100.0, 10.0);
  // A band pass centred on point 600 (Q = 2): the peak and the smallest delay
  // near it, which set the delay scale, lie in a worker's range.
  std::vector<Complex> r(n);
  for (int k = 0; k < n; ++k) {
    const Complex s(0.0, f[k] / f[600]);
    r[k] = 0.5 * s / (1.0 + 0.5 * s + s * s);
  }
  for (int end : {256, 336, 512, 680, 768})
    for (int k = end - 6; k < end; ++k) r[k] *= 1e-4;
  struct TCurves {
    std::vector<double> lin, db, phase, gd, hilbert;
    double scale;
  };
  auto curvesOn = [&](int threads) {
    points::SetPointThreads(threads);
    TCurves c{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n),
              std::vector<double>(n), std::vector<double>(n), 0.0};
    MagnitudeCurve(r.data(), c.lin.data(), n, MAG_LINEAR);
    MagnitudeCurve(r.data(), c.db.data(), n, MAG_DB);
    PhaseAndGroupDelayCurves(r.data(), c.phase.data(), c.gd.data(), f.data(), n, -60.0);
    c.scale = GroupDelayScale(r.data(), c.gd.data(), n);
    HilbertPhaseCurve(r.data(), c.hilbert.data(), f.data(), n, -60.0, n / 2, HILBERT_NOTCH);
    return c;
  };
  const TCurves alone = curvesOn(1);
  ASSERT_NE(alone.gd[256], NOT_PLOTTED);  // the step into 256 is a delay step
  for (int threads = 2; threads <= points::MAX_POINT_THREADS; ++threads) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    const TCurves c = curvesOn(threads);
    auto same = [](const std::vector<double>& a, const std::vector<double>& b) {
      return a.size() == b.size() &&
             std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
    };
    EXPECT_TRUE(same(c.lin, alone.lin));
    EXPECT_TRUE(same(c.db, alone.db));
    EXPECT_TRUE(same(c.phase, alone.phase));
    EXPECT_TRUE(same(c.gd, alone.gd));
    EXPECT_TRUE(same(c.hilbert, alone.hilbert));
    EXPECT_EQ(c.scale, alone.scale);
  }
  points::SetPointThreads(0);
}

TEST(GroupDelayCurveTest, PureDelayAcrossManyPhaseWraps) {
  const auto f = LinearGrid(1024, 10.0, 9.765625);
  const double tau = 1e-3;  // the phase wraps every 1 kHz
  const auto r = PureDelay(f, tau);
  std::vector<double> gd(1024);
  GroupDelayCurve(r.data(), gd.data(), f.data(), 1024, -30.0);
  for (int k = 0; k < 1024; ++k) ASSERT_NEAR(gd[k], tau, 1e-12) << k;
}

TEST(GroupDelayCurveTest, StepRules) {
  const std::vector<double> f = {100, 110, 120, 130, 140, 150};
  const double deg = kPi / 180;
  // -179 -> +179 degrees is a wrap (2 degrees of lag); 179 -> 170 is a
  // normal lag; 170 -> 175 a small positive step; 175 -> -10 beyond -pi;
  // the last point is below the threshold.
  const std::vector<Complex> r = {std::polar(1.0, -179 * deg), std::polar(1.0, 179 * deg),
                                  std::polar(1.0, 170 * deg),  std::polar(1.0, 175 * deg),
                                  std::polar(1.0, -10 * deg),  std::polar(0.01, -20 * deg)};
  std::vector<double> gd(6);
  GroupDelayCurve(r.data(), gd.data(), f.data(), 6, -20.0);
  const double expectWrap = (2 * deg) / (10 * 2 * kPi);
  EXPECT_NEAR(gd[1], expectWrap, 1e-15);
  EXPECT_EQ(gd[0], gd[1]);
  EXPECT_NEAR(gd[2], (9 * deg) / (10 * 2 * kPi), 1e-15);
  EXPECT_EQ(gd[3], NOT_PLOTTED);
  EXPECT_EQ(gd[4], NOT_PLOTTED);
  EXPECT_EQ(gd[5], NOT_PLOTTED);
}

// The step rules at their edges, one step of 10 Hz each: no step is a delay
// of 0 (a flat phase, also where the gain changes), so is a step of exactly a
// quarter turn; any positive step short of it is no delay; a step of exactly
// half a turn back is one, a hair more is not.
TEST(GroupDelayCurveTest, StepRulesAtTheirEdges) {
  const double lag = 1.0 / (10 * 2 * kPi);  // the delay of one radian of lag
  const struct {
    const char* name;
    Complex from, to;
    double want;  // NOT_PLOTTED, or the delay in seconds
  } cases[] = {
      {"NoStep", {1.0, 0.0}, {1.0, 0.0}, 0.0},
      {"NoStepWithGainChange", {0.3, -0.4}, {0.6, -0.8}, 0.0},
      {"SmallestPositiveStep", {1.0, 0.0}, {1.0, 1e-300}, NOT_PLOTTED},
      {"JustShortOfAQuarterTurn", {1.0, 0.0}, {1.0, 1.0 - 1e-9}, NOT_PLOTTED},
      {"QuarterTurn", {1.0, 0.0}, {1.0, 1.0}, 0.0},
      // folded twice: a hair less than a quarter turn of lag
      {"JustBeyondAQuarterTurn", {1.0, 0.0}, {1.0, 1.0 + 1e-9}, (kPi / 4 - 0.5e-9) * lag},
      {"SmallLag", {1.0, 0.0}, std::polar(1.0, -0.1), 0.1 * lag},
      {"HalfTurnBack", {-1.0, 0.0}, {1.0, 0.0}, kPi * lag},
      {"JustBeyondHalfTurnBack", {-1.0, 0.0}, {1.0, -1e-9}, NOT_PLOTTED},
  };
  const std::vector<double> f = {100.0, 110.0};
  for (const auto& c : cases) {
    const std::vector<Complex> r = {c.from, c.to};
    std::vector<double> gd(2, 7.0);
    GroupDelayCurve(r.data(), gd.data(), f.data(), 2, -20.0);
    if (c.want == NOT_PLOTTED || c.want == 0.0) {
      EXPECT_EQ(gd[1], c.want) << c.name;
    } else {
      EXPECT_NEAR(gd[1], c.want, 1e-12 * c.want) << c.name;
    }
    EXPECT_EQ(gd[0], gd[1]) << c.name;
  }
}

TEST(GroupDelayScaleTest, FiveTimesSmallestOrQuarterMoreThanLargest) {
  struct Case {
    const char* name;
    double minPass, maxNear, expected;
  };
  const Case cases[] = {
      {"LargestWins", 0.2e-3, 1.03e-3, 1.3e-3},           // 1.25 x 1.03 ms = 1.2875 ms
      {"SmallestWins", 0.3e-3, 1.0e-3, 1.5e-3},           // 5 x 0.3 ms beats 1.25 ms
      {"RoundsToTwoDigits", 0.1234e-3, 0.2e-3, 0.62e-3},  // 0.617 ms
  };
  for (const Case& c : cases) {
    // Within 3 dB of the peak: minPass; 10 dB down: maxNear; 40 dB down: a
    // huge delay that must be ignored.
    std::vector<Complex> r(100, Complex(1, 0));
    std::vector<double> gd(100, 0.5 * (c.minPass + c.maxNear));
    gd[10] = c.minPass;
    r[50] = 0.3;
    gd[50] = c.maxNear;
    r[80] = 0.01;
    gd[80] = 1.0;
    gd[0] = 1e-9;  // point 0 takes no part
    EXPECT_NEAR(GroupDelayScale(r.data(), gd.data(), 100), c.expected, 1e-15) << c.name;
  }
}

// The scale as first written: the dB value of every point.
double PlainGroupDelayScale(const std::vector<Complex>& r, const std::vector<double>& gd) {
  const int n = r.size();
  double peak = -1e30;
  for (int k = 0; k < n; ++k) peak = std::max(peak, ComplexDb(r[k].real(), r[k].imag()));
  double min3 = 1e30, max20 = -1e30;
  for (int k = 1; k < n; ++k) {
    const double db = ComplexDb(r[k].real(), r[k].imag());
    if (db > peak - 3.0 && gd[k] < min3) min3 = gd[k];
    if (db > peak - 20.0 && gd[k] > max20) max20 = gd[k];
  }
  double scale = 10.0 * min3 * 0.5;
  if (max20 > scale) scale = 10.0 * max20 * 0.125;
  return RoundToSigDigits(scale, 2);
}

// The scale decides "within 3 dB" and "within 20 dB" from powers where that
// is safe; points a hair either side of either edge, and peaks that are tiny
// or a hair apart, decide as the dB values do. Each edge point carries a delay
// that changes the scale when it counts (1e-4 s near the 3 dB edge, 1e-2 s
// near the 20 dB edge; the rest 1e-3 s).
TEST(GroupDelayScaleTest, EdgesDecideAsTheDbValuesDo) {
  for (double peakMag : {1.0, 3.7, 1e-3, 1e-120}) {
    for (double edgeDb : {3.0, 20.0}) {
      for (double rel : {-1e-8, -1e-12, -1e-15, 0.0, 1e-15, 1e-12, 1e-8}) {
        std::vector<Complex> r(40, Complex(0.5 * peakMag, 0));
        std::vector<double> gd(40, 1e-3);
        r[7] = Complex(0, peakMag);
        r[8] = Complex(std::nextafter(peakMag, 0.0), 0);  // a hair below the peak
        const double edgePower = peakMag * peakMag * std::pow(10.0, -edgeDb / 10) * (1 + rel);
        r[20] = std::polar(std::sqrt(edgePower), 0.7);
        gd[20] = edgeDb == 3.0 ? 1e-4 : 1e-2;
        if (peakMag < 1e-100) {  // a zero response, -1000 dB, tops the tiny peak's -2400 dB
          r[30] = 0.0;
          gd[30] = 2e-3;
        }
        ASSERT_EQ(GroupDelayScale(r.data(), gd.data(), 40), PlainGroupDelayScale(r, gd))
            << peakMag << " " << edgeDb << " " << rel;
      }
    }
  }
  // Nothing to compare against: every point NaN. No point gives a scale, and
  // the search's start value (5e30 s) is no scale either.
  std::vector<Complex> r(10, Complex(NAN, 0));
  std::vector<double> gd(10, 1e-3);
  EXPECT_EQ(GroupDelayScale(r.data(), gd.data(), 10), 0.0);
}

// A peak at the first point with every other point more than 3 dB below it
// (a low pass whose real op amps peak at the lowest frequency): the scale
// comes from the points that exist, the first one included, never from the
// search's start values.
TEST(GroupDelayScaleTest, PeakAtTheFirstPointAloneGivesTheScale) {
  struct Case {
    const char* name;
    double mag1;  // magnitude of every point after the first (the peak is 1)
    double expected;
  };
  // Point 0 carries 2 ns (the copy of point 1's delay), the rest 1 ns up to
  // 6.8 ns at point 40.
  const Case cases[] = {
      {"OnlyTheFirstWithin3dB", 0.7, 10e-9},    // 5 x 2 ns beats 1.25 x 6.8 ns
      {"OnlyTheFirstWithin20dB", 0.05, 10e-9},  // nothing else within 20 dB either
      {"OthersWithin3dB", 0.71, 8.5e-9},        // 0.71 is -2.97 dB: 1.25 x 6.8 ns
  };
  for (const Case& c : cases) {
    std::vector<Complex> r(100, Complex(c.mag1, 0));
    r[0] = 1.0;
    std::vector<double> gd(100, 1e-9);
    gd[0] = 2e-9;
    gd[40] = 6.8e-9;
    EXPECT_NEAR(GroupDelayScale(r.data(), gd.data(), 100), c.expected, 1e-20) << c.name;
  }
}

TEST(MinGroupDelayNearTest, WindowAndIndex) {
  const int n = 1024;
  const auto f = LinearGrid(n, 10.0, 10.0);
  // Phase built from a chosen delay per point: 2 ms everywhere, a dip to
  // 1 ms at point 520 and to 0.5 ms at 600 (outside the window around 512).
  std::vector<double> delay(n, 2e-3);
  delay[520] = 1e-3;
  delay[600] = 0.5e-3;
  std::vector<Complex> r(n);
  double phase = 0;
  for (int k = 0; k < n; ++k) {
    if (k > 0) phase -= 2 * kPi * (f[k] - f[k - 1]) * delay[k];
    r[k] = std::polar(1.0, phase);
  }
  int m = 512;
  EXPECT_NEAR(MinGroupDelayNear(r.data(), f.data(), n, m), 1e-3, 1e-12);
  EXPECT_EQ(m, 520);
  m = 590;
  EXPECT_NEAR(MinGroupDelayNear(r.data(), f.data(), n, m), 0.5e-3, 1e-12);
  EXPECT_EQ(m, 600);
  m = 3;  // low end: the window is points 1..4
  EXPECT_NEAR(MinGroupDelayNear(r.data(), f.data(), n, m), 2e-3, 1e-12);
  EXPECT_GE(m, 1);
  EXPECT_LE(m, 4);
  m = n - 2;  // high end: points n-5..n-2
  MinGroupDelayNear(r.data(), f.data(), n, m);
  EXPECT_GE(m, n - 5);
  EXPECT_LE(m, n - 2);
  // A constant phase has no delay: the result is raised to 1e-12.
  const std::vector<Complex> flat(n, Complex(0.5, 0.5));
  m = 512;
  EXPECT_EQ(MinGroupDelayNear(flat.data(), f.data(), n, m), 1e-12);
}

class HilbertPhaseTest : public ::testing::TestWithParam<THilbertKind> {};

// Of a pure delay only the constant phase is left; the band pass and notch
// re-reference their halves to zero.
TEST_P(HilbertPhaseTest, PureDelayLeavesAConstant) {
  const THilbertKind kind = GetParam();
  const int n = 1024;
  const auto f = LinearGrid(n, 100.0, 10.0);
  const double phi = 0.3;
  const auto r = PureDelay(f, 0.7e-3, phi);
  const int ref = kind == HILBERT_LOW_PASS ? 0 : kind == HILBERT_HIGH_PASS ? n - 1 : n / 2;
  std::vector<double> out(n);
  HilbertPhaseCurve(r.data(), out.data(), f.data(), n, -30.0, ref, kind);
  for (int k = 0; k < n; ++k) {
    double expected;
    if (kind == HILBERT_BAND_PASS) {
      expected = 0.0;
    } else if (kind == HILBERT_NOTCH) {
      const double fr = k < ref ? f[0] : f[n - 1];
      expected = std::remainder(phi - 2 * kPi * fr * 0.7e-3, 2 * kPi) * 180 / kPi;
    } else {
      expected = std::remainder(phi - 2 * kPi * f[ref] * 0.7e-3, 2 * kPi) * 180 / kPi;
    }
    ASSERT_NEAR(out[k], expected, 1e-6) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HilbertPhaseTest,
                         ::testing::Values(HILBERT_LOW_PASS, HILBERT_HIGH_PASS, HILBERT_BAND_PASS,
                                           HILBERT_NOTCH));

TEST(HilbertPhaseTest, BelowThresholdAndZeroResponseAreNotPlotted) {
  const int n = 64;
  const auto f = LinearGrid(n, 100.0, 10.0);
  auto r = PureDelay(f, 1e-3);
  r[40] = 0.0;
  for (int k = 50; k < n; ++k) r[k] *= 0.01;
  std::vector<double> hp(n), ph(n), gd(n);
  HilbertPhaseCurve(r.data(), hp.data(), f.data(), n, -20.0, 0, HILBERT_LOW_PASS);
  PhaseCurve(r.data(), ph.data(), n, -20.0);
  GroupDelayCurve(r.data(), gd.data(), f.data(), n, -20.0);
  for (int k = 0; k < n; ++k) {
    const bool hidden = k == 40 || k >= 50;
    EXPECT_EQ(hp[k] == NOT_PLOTTED, hidden) << k;
    EXPECT_EQ(ph[k] == NOT_PLOTTED, hidden) << k;
    if (k != 41) {  // 41 steps from the zero point, whose phase is 0 by definition
      EXPECT_EQ(gd[k] == NOT_PLOTTED, hidden) << k;
    }
  }
}

}  // namespace
