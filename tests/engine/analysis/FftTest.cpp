// The radix-2 FFT against a direct DFT, its argument checks, and the pulse
// response of real circuits.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/Circuitanalysis.h"
#include "analysis/Fftfunctions.h"
#include "analysis/VectorLanes.h"
#include "core/FrequencyGrid.h"

namespace {

constexpr double kPi = 3.141592653589793;

std::vector<double> RandomSignal(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> d(2 * n);
  for (double& x : d) x = u(gen);
  return d;
}

std::vector<std::complex<long double>> DirectDft(const std::vector<double>& d, int sign) {
  const int n = d.size() / 2;
  // e^(sign j 2 pi i / n) once per i: the sum needs only index k m mod n.
  std::vector<std::complex<long double>> turn(n), out(n);
  for (int i = 0; i < n; ++i) {
    const long double a = sign * 2.0L * 3.14159265358979323846L * i / n;
    turn[i] = std::complex<long double>(std::cos(a), std::sin(a));
  }
  for (int k = 0; k < n; ++k) {
    std::complex<long double> acc = 0;
    for (int m = 0; m < n; ++m)
      acc += std::complex<long double>(d[2 * m], d[2 * m + 1]) * turn[(long long)k * m % n];
    out[k] = acc;
  }
  return out;
}

class FftTest : public ::testing::TestWithParam<int> {};

TEST_P(FftTest, MatchesDirectTransformBothWays) {
  const int n = GetParam();
  const auto input = RandomSignal(n, n);
  auto fwd = input;
  FFT(fwd.data(), n, FFT_FORWARD);
  const auto refFwd = DirectDft(input, -1);
  auto inv = input;
  FFT(inv.data(), n, FFT_INVERSE);
  const auto refInv = DirectDft(input, +1);
  for (int k = 0; k < n; ++k) {
    ASSERT_NEAR(fwd[2 * k], (double)refFwd[k].real() / n, 1e-14 * std::sqrt(n)) << k;
    ASSERT_NEAR(fwd[2 * k + 1], (double)refFwd[k].imag() / n, 1e-14 * std::sqrt(n)) << k;
    ASSERT_NEAR(inv[2 * k], (double)refInv[k].real(), 1e-13 * n) << k;
    ASSERT_NEAR(inv[2 * k + 1], (double)refInv[k].imag(), 1e-13 * n) << k;
  }
  // Forward then inverse gives the signal back.
  FFT(fwd.data(), n, FFT_INVERSE);
  for (int i = 0; i < 2 * n; ++i) ASSERT_NEAR(fwd[i], input[i], 1e-13) << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, FftTest, ::testing::Values(8, 16, 64, 512, 4096));

TEST(FftArgumentsTest, InvalidSizeOrTypeLeavesDataAndSaysSo) {
  struct Case {
    int n, type;
  };
  for (const Case c : {Case{4, 0}, Case{1000, 0}, Case{2097152, 1}, Case{0, 0}, Case{-8, 0},
                       Case{16, 2}, Case{16, -1}}) {
    MessageRecorder rec;
    std::vector<double> data(64, 0.25);
    FFT(data.data(), c.n, static_cast<TFftDirection>(c.type));
    ASSERT_EQ(rec.messages.size(), 1u) << c.n << " " << c.type;
    EXPECT_EQ(rec.messages[0].first, "Invalid FFT type or size.");
    EXPECT_EQ(rec.messages[0].second, "FFT Error");
    for (double x : data) ASSERT_EQ(x, 0.25);
  }
}

// The transform as first written: four working arrays, alternating between the
// pairs at every stage, tables rebuilt on each call.
std::vector<double> ReferenceFft(std::vector<double> data, TFftDirection type) {
  const int n = data.size() / 2;
  std::vector<int> rev(n);
  for (int h = n / 2, len = 1; h >= 1; len *= 2, h /= 2) {
    for (int i = 0; i < len; ++i) rev[len + i] = rev[i] + h;
  }
  std::vector<double> re0(n), im0(n), re1(n), im1(n), wr(n / 2), wi(n / 2);
  for (int i = 0; i < n; ++i) re0[i] = data[2 * rev[i]], im0[i] = data[2 * rev[i] + 1];
  const double sigma = type == FFT_FORWARD ? -1.0 : 1.0;
  const int q = n / 8;
  const double r = 0.7071067811865476;
  wr[0] = 1, wi[0] = 0, wr[q] = r, wi[q] = sigma * r;
  wr[2 * q] = 0, wi[2 * q] = sigma, wr[3 * q] = -r, wi[3 * q] = sigma * r;
  for (int k = 1; k < q; ++k) {
    const double c = std::cos(k * 2.0 * kPi / n), s = std::sin(k * 2.0 * kPi / n);
    wr[k] = c, wi[k] = sigma * s, wr[2 * q - k] = s, wi[2 * q - k] = sigma * c;
    wr[2 * q + k] = -s, wi[2 * q + k] = sigma * c, wr[4 * q - k] = -c, wi[4 * q - k] = sigma * s;
  }
  double *sr = re0.data(), *si = im0.data(), *dr = re1.data(), *di = im1.data();
  for (int h = 1; h < n; h *= 2) {
    for (int g = 0; g < n; g += 2 * h) {
      for (int j = 0; j < h; ++j) {
        const int a = g + j, b = a + h, w = j * (n / (2 * h));
        const double tr = sr[b] * wr[w] - si[b] * wi[w], ti = sr[b] * wi[w] + si[b] * wr[w];
        dr[a] = sr[a] + tr, di[a] = si[a] + ti, dr[b] = sr[a] - tr, di[b] = si[a] - ti;
      }
    }
    std::swap(sr, dr), std::swap(si, di);
  }
  const double scale = type == FFT_FORWARD ? 1.0 / n : 1.0;
  for (int i = 0; i < n; ++i) data[2 * i] = sr[i] * scale, data[2 * i + 1] = si[i] * scale;
  return data;
}

struct FftCase {
  int n, type;
  bool infinite;
};

void CompareWithPlainAlgorithm(const std::vector<FftCase>& cases) {
  unsigned seed = 1;
  for (const FftCase& c : cases) {
    auto input = RandomSignal(c.n, seed++);
    if (c.infinite) input[5] = INFINITY;
    const auto ref = ReferenceFft(input, static_cast<TFftDirection>(c.type));
    auto out = input;
    FFT(out.data(), c.n, static_cast<TFftDirection>(c.type));
    double peak = 0;
    for (double x : ref) peak = std::isfinite(x) ? std::max(peak, std::fabs(x)) : peak;
    for (int i = 0; i < 2 * c.n; ++i) {
      if (std::isnan(ref[i]) || std::isinf(ref[i])) {
        ASSERT_EQ(std::isnan(out[i]), std::isnan(ref[i])) << c.n << " " << c.type << " " << i;
        if (std::isinf(ref[i])) {
          ASSERT_EQ(out[i], ref[i]) << c.n << " " << c.type << " " << i;
        }
      } else {
        ASSERT_NEAR(out[i], ref[i], 1e-13 * peak) << c.n << " " << c.type << " " << i;
      }
    }
  }
}

// The in-place transform and its kept tables give what the plain algorithm
// gives, whatever sizes and directions came before (tables of the wrong size or
// sign would show here), including above the size whose tables are kept, and
// carry an infinite input through the same way (no factor of 1 skipped).
TEST(FftReferenceTest, SameResultsAsThePlainAlgorithm) {
  const std::vector<FftCase> cases = {{8, 0, false},     {8, 1, false},     {4096, 1, false},
                                      {16, 0, false},    {4096, 1, false},  {4096, 0, false},
                                      {32768, 1, false}, {16384, 0, false}, {32768, 0, false},
                                      {8, 1, false},     {64, 1, true},     {64, 0, true}};
  for (TVectorLanes lanes : {LANES_SSE2, LANES_AVX}) {
    SetVectorLanes(lanes);
    SCOPED_TRACE(lanes == LANES_AVX && UseAvxLanes() ? "four lanes" : "two lanes");
    CompareWithPlainAlgorithm(cases);
  }
  SetVectorLanes(LANES_AUTO);
}

// A design state holding a one-design circuit on the pass's 1024-point grid.
class PulseTest : public ::testing::Test {
 protected:
  void Design(int circuit, int sections, const TComponentSet& w) {
    t.s.Design.F0 = 1000.0;
    t.s.Design.CircuitType = circuit;
    t.s.Design.NumSections = sections;
    t.s.Design.OpAmpGBW = 1e8;
    t.s.Design.OpAmpRo = 0;
    for (int i = 0; i < sections; ++i) t.SetSection(i, w);
    t.s.SweepType = SWEEP_ONE_DECADE;
    BuildFrequencyGrid(t.s);
    SimulateCircuitRuns(t.s, 1, 1024);
  }
  TestDesignState t;
};

TEST_F(PulseTest, UnityGainLowPassRestsAtPoint2AndEndsAtSample512) {
  const double w = 2 * kPi * 1000.0;
  Design(VCVS_LPF, 1, Synthesize(VCVS_LPF, 1, 1.4142135623730951, 1, 1, w));
  const std::vector<double> freq(t.s.Freq.get(), t.s.Freq.get() + CURVE_BUFFER_SIZE);
  const std::vector<Complex> resp(t.s.Response.get(), t.s.Response.get() + CURVE_BUFFER_SIZE);
  MessageRecorder rec;
  CalcPulseResponse(t.s, 1024);
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_DOUBLE_EQ(t.s.PulseTimeStep, 1.0 / 40000.0);
  const double* p = t.s.Pulse;
  EXPECT_NEAR(p[0], 0.2, 0.01);
  // A 1 kHz second-order low pass settles within a few milliseconds (a few
  // hundred samples of 25 us).
  for (int i = 250; i < 500; ++i) ASSERT_NEAR(p[i], 0.8, 0.01) << i;
  for (int i = 770; i < 1024; ++i) ASSERT_NEAR(p[i], 0.2, 0.01) << i;
  // The fall starts at the end of the pulse, sample 512.
  EXPECT_NEAR(p[511], 0.8, 0.01);
  EXPECT_LT(p[540], 0.7);
  // Freq and Response are given back exactly.
  for (int k = 0; k < 1024; ++k) ASSERT_EQ(t.s.Freq[k], freq[k]) << k;
  for (int k = 0; k < CURVE_BUFFER_SIZE; ++k) ASSERT_EQ(t.s.Response[k], resp[k]) << k;
}

TEST_F(PulseTest, OddMfbLowPassIsInvertedAboutPoint8) {
  const double w = 2 * kPi * 1000.0;
  Design(MFB_LPF, 1, Synthesize(MFB_LPF, 0, 1, 1, 1, w));  // one first-order inverting section
  CalcPulseResponse(t.s, 1024);
  EXPECT_NEAR(t.s.Pulse[0], 0.8, 0.01);
  EXPECT_NEAR(t.s.Pulse[450], 0.2, 0.01);
  EXPECT_NEAR(t.s.Pulse[1000], 0.8, 0.01);
}

TEST_F(PulseTest, EvenMfbLowPassIsUpright) {
  const double w = 2 * kPi * 1000.0;
  Design(MFB_LPF, 2, Synthesize(MFB_LPF, 0, 1, 1, 1, w));
  CalcPulseResponse(t.s, 1024);
  EXPECT_NEAR(t.s.Pulse[0], 0.2, 0.01);
  EXPECT_NEAR(t.s.Pulse[450], 0.8, 0.01);
}

TEST_F(PulseTest, HighPassRestsAtHalfWithSpikesAtBothEdges) {
  const double w = 2 * kPi * 1000.0;
  Design(VCVS_HPF, 1, Synthesize(VCVS_HPF, 1, 1.4142135623730951, 1, 1, w));
  CalcPulseResponse(t.s, 1024);
  const double* p = t.s.Pulse;
  EXPECT_NEAR(p[450], 0.5, 0.01);
  EXPECT_NEAR(p[1000], 0.5, 0.01);
  EXPECT_GT(*std::max_element(p, p + 20), 0.9);         // rising edge at t = 0
  EXPECT_LT(*std::min_element(p + 505, p + 530), 0.1);  // falling edge at t = tau
}

TEST_F(PulseTest, WorstCaseStateStillGivesTheNominalPulse) {
  const double w = 2 * kPi * 1000.0;
  Design(VCVS_LPF, 1, Synthesize(VCVS_LPF, 1, 1.4142135623730951, 1, 2, w));
  SimulateCircuitRuns(t.s, 1, 1024);
  const std::vector<Complex> nominal(t.s.Response.get(), t.s.Response.get() + 1024);
  SimulateCircuitRuns(t.s, 5, 1024);  // Response now holds a randomized run
  CalcPulseResponse(t.s, 1024);
  for (int k = 0; k < 1024; ++k) ASSERT_EQ(t.s.Response[k], nominal[k]) << k;
}

}  // namespace
