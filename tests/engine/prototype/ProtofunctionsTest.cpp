#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

#include "prototype/Polynomialfunctions.h"
#include "prototype/Protofunctions.h"

namespace {

// The design state is large; keep it off the stack.
std::unique_ptr<TDesignState> Design(int family, int poles, double ripple = 0.5,
                                     double gamma = 0.0) {
  auto s = std::make_unique<TDesignState>();
  s->Design.ResponseType = family;
  s->Design.NumPoles = poles;
  s->Design.NumSections = (poles + 1) / 2;
  s->Design.Ripple = ripple;
  s->Design.Gamma = gamma;
  return s;
}

// |H(jw)| of the section cascade, H(0) = 1.
double CascadeMagnitude(const TDesignState& s, int sections, double w) {
  std::complex<double> h = 1.0;
  for (int i = 0; i < sections; ++i)
    h *= s.SectC[i] / std::complex<double>(s.SectC[i] - s.SectA[i] * w * w, s.SectB[i] * w);
  return std::abs(h);
}

TEST(BuildPrototype, ButterworthThreePolesPutsTheRealPoleFirst) {
  auto s = Design(BUTTERWORTH, 3);
  BuildPrototype(*s);
  EXPECT_EQ(s->SectA[0], 0.0);
  EXPECT_DOUBLE_EQ(s->SectB[0], 1.0);
  EXPECT_NEAR(s->SectC[0], 1.0, 1e-15);
  EXPECT_EQ(s->SectA[1], 1.0);
  EXPECT_NEAR(s->SectB[1], 1.0, 1e-15);  // damping 0.5
  EXPECT_NEAR(s->SectC[1], 1.0, 1e-15);
  // Nothing else was written.
  for (int i = 2; i < MAX_SECTIONS; ++i) {
    EXPECT_EQ(s->SectA[i], 0.0);
    EXPECT_EQ(s->SectB[i], 0.0);
    EXPECT_EQ(s->SectC[i], 1.0);
  }
}

TEST(BuildPrototype, ButterworthTwoPolesIsOneUnnormalisedSection) {
  auto s = Design(BUTTERWORTH, 2);
  BuildPrototype(*s);
  EXPECT_EQ(s->SectA[0], 1.0);
  EXPECT_NEAR(s->SectB[0], std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(s->SectC[0], 1.0, 1e-15);
  EXPECT_EQ(s->SectB[1], 0.0);
}

// The -3 dB search walks a grid of 1/512 rad/s: s^2 + 3s + 3 first drops
// below 0.7071 at k = 698, so the scale is exactly 512/698.
TEST(BuildPrototype, BesselTwoPolesStopsAtGridPoint698) {
  auto s = Design(BESSEL, 2);
  BuildPrototype(*s);
  const double scale = 512.0 / 698.0;
  EXPECT_EQ(s->SectA[0], 1.0);
  EXPECT_NEAR(s->SectB[0], 3.0 * scale, 1e-14);
  EXPECT_NEAR(s->SectC[0], 3.0 * scale * scale, 1e-14);
  EXPECT_NEAR(s->SectB[0], 2.200573, 1e-6);
  EXPECT_NEAR(s->SectC[0], 1.614173, 1e-6);
}

TEST(NormaliseTo3dB, ReturnsTheScaleOfTheFirstPointBelowMinus3dB) {
  auto s = Design(BESSEL, 2);
  for (int i = 0; i < MAX_SECTIONS; ++i) s->SectC[i] = 1;
  s->SectA[0] = 1;
  s->SectB[0] = 3;
  s->SectC[0] = 3;
  EXPECT_DOUBLE_EQ(NormaliseTo3dB(*s), 512.0 / 698.0);
  // The untouched neutral sections stay neutral.
  EXPECT_EQ(s->SectB[1], 0.0);
  EXPECT_EQ(s->SectC[1], 1.0);
}

TEST(BuildPrototype, OnePoleIsTheSameFirstOrderSectionForEveryFamily) {
  for (int family = 0; family < NUM_RESPONSE_TYPES; ++family) {
    auto s = Design(family, 1, 1.0, -0.5);
    BuildPrototype(*s);
    EXPECT_EQ(s->SectA[0], 0.0) << family;
    EXPECT_EQ(s->SectB[0], 1.0) << family;
    EXPECT_NEAR(s->SectC[0], 1.0, 1e-15) << family;
    EXPECT_EQ(s->SectB[1], 0.0) << family;
  }
}

struct FamilyCase {
  const char* name;
  int family;
  double ripple;
  double gamma;
};

class EveryFamily : public ::testing::TestWithParam<FamilyCase> {};

// For every order: the expected section shapes, falling damping, and the
// cascade 3 dB down within one grid step below 1 rad/s.
TEST_P(EveryFamily, SectionsAreSortedAndThreeDbDownAtOne) {
  const FamilyCase& c = GetParam();
  for (int n = 2; n <= 20; ++n) {
    auto s = Design(c.family, n, c.ripple, c.gamma);
    BuildPrototype(*s);
    const int sections = (n + 1) / 2;
    int firstOrder = 0;
    double lastKey = 1e300;
    for (int i = 0; i < sections; ++i) {
      double key;
      if (s->SectA[i] == 0) {
        ++firstOrder;
        EXPECT_EQ(s->SectB[i], 1.0);
        EXPECT_GT(s->SectC[i], 0.0);
        key = 1.0;
      } else {
        EXPECT_EQ(s->SectA[i], 1.0);
        EXPECT_GT(s->SectB[i], 0.0);
        EXPECT_GT(s->SectC[i], 0.0);
        key = 0.5 * s->SectB[i] / std::sqrt(s->SectC[i]);
      }
      if (n > 2) {
        EXPECT_LE(key, lastKey) << c.name << " N=" << n << " section " << i;
      }
      lastKey = key;
    }
    EXPECT_EQ(firstOrder, n % 2) << c.name << " N=" << n;
    if (c.family == BUTTERWORTH) {
      EXPECT_NEAR(CascadeMagnitude(*s, sections, 1.0), std::sqrt(0.5), 1e-12) << n;
    } else {
      // The search scales its first grid point k/512 below 0.7071 to 1 rad/s,
      // so the previous point, (k - 1)/k, is still above it; every family
      // here crosses above 0.125 rad/s (k > 64).
      EXPECT_LT(CascadeMagnitude(*s, sections, 1.0), 0.7071) << c.name << " N=" << n;
      EXPECT_GE(CascadeMagnitude(*s, sections, 1.0 - 1.0 / 64), 0.7071) << c.name << " N=" << n;
    }
    for (int i = sections; i < MAX_SECTIONS; ++i) {
      EXPECT_EQ(s->SectA[i], 0.0);
      EXPECT_EQ(s->SectB[i], 0.0);
      EXPECT_EQ(s->SectC[i], 1.0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Families, EveryFamily,
    ::testing::Values(FamilyCase{"Butterworth", BUTTERWORTH, 0, 0},
                      FamilyCase{"Chebyshev_001dB", CHEBYSHEV, 0.01, 0},
                      FamilyCase{"Chebyshev_2dB", CHEBYSHEV, 2.0, 0},
                      FamilyCase{"Papoulis_0dB", PAPOULIS, 0.0, 0},
                      FamilyCase{"Papoulis_1dB", PAPOULIS, 1.0, 0},
                      FamilyCase{"Bessel", BESSEL, 0, 0}, FamilyCase{"Gauss", GAUSS, 0, 0},
                      FamilyCase{"AdjGauss_m1", ADJ_GAUSS, 0, -1.0},
                      FamilyCase{"AdjGauss_0", ADJ_GAUSS, 0, 0.0},
                      FamilyCase{"AdjGauss_1", ADJ_GAUSS, 0, 1.0}),
    [](const ::testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.name); });

}  // namespace
