#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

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

// Names the case in test listings; gtest's default byte dump reads the padding.
void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.name; }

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

INSTANTIATE_TEST_SUITE_P(Families, EveryFamily,
                         ::testing::Values(FamilyCase{"Butterworth", BUTTERWORTH, 0, 0},
                                           FamilyCase{"Chebyshev_001dB", CHEBYSHEV, 0.01, 0},
                                           FamilyCase{"Chebyshev_2dB", CHEBYSHEV, 2.0, 0},
                                           FamilyCase{"Papoulis_0dB", PAPOULIS, 0.0, 0},
                                           FamilyCase{"Papoulis_1dB", PAPOULIS, 1.0, 0},
                                           FamilyCase{"Bessel", BESSEL, 0, 0},
                                           FamilyCase{"Gauss", GAUSS, 0, 0},
                                           FamilyCase{"AdjGauss_m1", ADJ_GAUSS, 0, -1.0},
                                           FamilyCase{"AdjGauss_0", ADJ_GAUSS, 0, 0.0},
                                           FamilyCase{"AdjGauss_1", ADJ_GAUSS, 0, 1.0}),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- classes, pairing and ordering ----------------------------------------

TEST(ClassifyRoots, MagnitudeFirstThenTheAngleBands) {
  struct Case {
    std::complex<double> z;
    int cls;
  };
  const double d = M_PI / 180;
  const Case cases[] = {
      {{0.0005, 0.0005}, ROOT_AT_ORIGIN},  // tiny, whatever the angle
      {{-0.001, 0}, ROOT_AT_ORIGIN},       // magnitude exactly 0.001
      {{2, 0}, ROOT_POSITIVE_REAL},
      {std::polar(1.0, 0.4 * d), ROOT_POSITIVE_REAL},
      {std::polar(1.0, -0.6 * d), ROOT_RIGHT_HALF},
      {std::polar(1.0, 89.4 * d), ROOT_RIGHT_HALF},
      {std::polar(1.0, 89.6 * d), ROOT_IMAGINARY},
      {{0, -3}, ROOT_IMAGINARY},
      {std::polar(1.0, -90.4 * d), ROOT_IMAGINARY},
      {std::polar(1.0, 90.6 * d), ROOT_LEFT_HALF},
      {std::polar(1.0, -179.4 * d), ROOT_LEFT_HALF},
      {std::polar(1.0, 179.6 * d), ROOT_NEGATIVE_REAL},
      {{-5, 0}, ROOT_NEGATIVE_REAL},
  };
  TRootList roots;
  roots.Count = 0;
  for (const Case& c : cases) roots.Root[roots.Count++] = c.z;
  int classes[MAX_ROOTS];
  ClassifyRoots(roots, classes);
  for (int i = 0; i < roots.Count; ++i) EXPECT_EQ(classes[i], cases[i].cls) << cases[i].z;
}

class RootsToSectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < MAX_SECTIONS; ++i) {
      s->SectA[i] = 0;
      s->SectB[i] = 0;
      s->SectC[i] = 1;
    }
  }
  void Add(std::complex<double> z) { roots.Root[roots.Count++] = z; }
  std::unique_ptr<TDesignState> s = std::make_unique<TDesignState>();
  TRootList roots;
  int classes[MAX_ROOTS];
};

// Axis pairs first, then left-half-plane pairs in root order, then real
// poles; right-half-plane roots, origin roots and repeats are not used.
TEST_F(RootsToSectionsTest, WritesAxisPairsThenPairsThenRealPoles) {
  roots.Count = 0;
  Add({-2, 0});  // real pole
  Add({-1, 1});  // pair with root 3
  Add({0, 2});   // axis pair with root 4
  Add({-1, -1});
  Add({0, -2});
  Add({0, 2.0002});   // a repeat of the axis pair: dropped
  Add({-2.0004, 0});  // a repeat of the real pole: dropped
  Add({1, 1});        // right half plane: a mirror image
  Add({1, -1});
  Add({0, 0});  // origin
  ASSERT_EQ(RootsToSections(roots, classes, *s), 3);
  EXPECT_EQ(s->SectA[0], 1.0);
  EXPECT_EQ(s->SectB[0], 0.0);
  EXPECT_NEAR(s->SectC[0], 4.0, 1e-15);
  EXPECT_EQ(s->SectA[1], 1.0);
  EXPECT_NEAR(s->SectB[1], 2.0, 1e-15);
  EXPECT_NEAR(s->SectC[1], 2.0, 1e-15);
  EXPECT_EQ(s->SectA[2], 0.0);
  EXPECT_EQ(s->SectB[2], 1.0);
  EXPECT_EQ(s->SectC[2], 2.0);
  EXPECT_EQ(s->SectC[3], 1.0);  // untouched
  for (int i : {0, 1, 2, 3, 4, 5, 6}) EXPECT_EQ(classes[i], ROOT_USED) << i;
  EXPECT_EQ(classes[7], ROOT_RIGHT_HALF);
  EXPECT_EQ(classes[9], ROOT_AT_ORIGIN);
}

// A pole pair within half a degree of the axis is classed as an axis pair;
// it keeps its small damping instead of becoming a lossless section.
TEST_F(RootsToSectionsTest, NearAxisPairKeepsItsDamping) {
  roots.Count = 0;
  Add({-0.004, 1.0});
  Add({-0.004, -1.0});
  ASSERT_EQ(RootsToSections(roots, classes, *s), 1);
  EXPECT_NEAR(s->SectB[0], 0.008, 1e-15);
  EXPECT_NEAR(s->SectC[0], 1.000016, 1e-15);
}

TEST(BuildPrototype, HighOrderChebyshevKeepsEveryPairDamped) {
  // 20 poles, 2 dB: the highest-Q pair lies about 0.24 degrees off the axis.
  auto s = Design(CHEBYSHEV, 20, 2.0);
  BuildPrototype(*s);
  for (int i = 0; i < 10; ++i) EXPECT_GT(s->SectB[i], 0.0) << i;
  // Built last: damping about 0.0042 before normalisation, unchanged by it.
  EXPECT_NEAR(0.5 * s->SectB[9] / std::sqrt(s->SectC[9]), 0.0042, 0.0002);
}

TEST(SortSections, FallingDampingWithTheFirstOrderSectionAsOne) {
  auto s = Design(BUTTERWORTH, 7);
  const double a[] = {1, 1, 0, 1, 1};
  const double b[] = {0.2, 3.0, 1, 1.0, 0.6};  // dampings 0.1, 1.5, (1), 0.5, 0.3
  const double c[] = {1, 1, 0.7, 1, 1};
  for (int i = 0; i < 5; ++i) {
    s->SectA[i] = a[i];
    s->SectB[i] = b[i];
    s->SectC[i] = c[i];
  }
  s->SectC[5] = 123;  // beyond the count: untouched
  SortSections(*s, 5);
  const double expectB[] = {3.0, 1, 1.0, 0.6, 0.2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s->SectB[i], expectB[i]) << i;
  EXPECT_EQ(s->SectA[1], 0.0);
  EXPECT_EQ(s->SectC[1], 0.7);  // the rows move together
  EXPECT_EQ(s->SectC[5], 123.0);
}

}  // namespace

namespace {

// Bit-for-bit equality of the section coefficients of two states.
bool SameSections(const TDesignState& x, const TDesignState& y) {
  for (int i = 0; i < MAX_SECTIONS; ++i)
    if (std::memcmp(&x.SectA[i], &y.SectA[i], sizeof(double)) != 0 ||
        std::memcmp(&x.SectB[i], &y.SectB[i], sizeof(double)) != 0 ||
        std::memcmp(&x.SectC[i], &y.SectC[i], sizeof(double)) != 0)
      return false;
  return true;
}

// A second state with the record and the sections of s (a state, owning its
// buffers, is not copied).
std::unique_ptr<TDesignState> SameSectionsState(const TDesignState& s) {
  auto copy = std::make_unique<TDesignState>();
  copy->Design = s.Design;
  std::copy(std::begin(s.SectA), std::end(s.SectA), std::begin(copy->SectA));
  std::copy(std::begin(s.SectB), std::end(s.SectB), std::begin(copy->SectB));
  std::copy(std::begin(s.SectC), std::end(s.SectC), std::begin(copy->SectC));
  return copy;
}

}  // namespace

// The coarse-then-fine -3 dB search of the families that never rise must stop
// at the grid point that the plain 1/512 scan finds: every such family, every
// order, across the ripple and gamma ranges that the entry allows.
TEST(NormaliseTo3dB, CoarseSearchFindsThePlainSearchGridPointForMonotoneFamilies) {
  struct TFamilyRange {
    int family;
    std::vector<double> ripples, gammas;
  };
  const TFamilyRange families[] = {
      {BUTTERWORTH, {0.5}, {0.0}},
      {PAPOULIS, {0.01, 0.1, 0.5, 1.0, 2.0}, {0.0}},
      {BESSEL, {0.5}, {0.0}},
      {GAUSS, {0.5}, {0.0}},
      {ADJ_GAUSS, {0.5}, {-1.0, -0.95, -0.9, -0.5, 0.0, 0.3, 0.6, 0.9, 0.95, 1.0}},
  };
  for (const TFamilyRange& f : families)
    for (double ripple : f.ripples)
      for (double gamma : f.gammas)
        for (int n = 2; n <= 20; ++n) {
          auto plain = Design(f.family, n, ripple, gamma);
          BuildPrototypeUncached(*plain);  // the sections, normalised once
          auto coarse = SameSectionsState(*plain);
          auto fine = SameSectionsState(*plain);
          const double scaleFine = NormaliseTo3dB(*fine, false);
          const double scaleCoarse = NormaliseTo3dB(*coarse, true);
          EXPECT_EQ(scaleCoarse, scaleFine)
              << "family " << f.family << " n " << n << " ripple " << ripple << " gamma " << gamma;
          EXPECT_TRUE(SameSections(*coarse, *fine)) << "family " << f.family << " n " << n;
        }
}

// A kept prototype is the computed one bit for bit, and a change of any input
// that shapes the poles builds afresh.
TEST(BuildPrototype, KeptPrototypesAreTheComputedOnesAndFollowEveryInput) {
  struct TCase {
    int family, poles;
    double ripple, gamma;
  };
  const TCase cases[] = {
      {CHEBYSHEV, 6, 0.5, 0.0},   {CHEBYSHEV, 6, 0.25, 0.0}, {CHEBYSHEV, 7, 0.25, 0.0},
      {BESSEL, 6, 0.25, 0.0},     {GAUSS, 20, 0.25, 0.0},    {ADJ_GAUSS, 9, 0.25, 0.4},
      {ADJ_GAUSS, 9, 0.25, 0.45}, {PAPOULIS, 12, 1.0, 0.0},  {PAPOULIS, 12, 1.5, 0.0},
  };
  // Twice round, more cases than the store holds, so that entries are both
  // reused and replaced.
  for (int round = 0; round < 2; ++round)
    for (const TCase& c : cases) {
      auto built = Design(c.family, c.poles, c.ripple, c.gamma);
      auto fresh = Design(c.family, c.poles, c.ripple, c.gamma);
      BuildPrototype(*built);
      BuildPrototype(*built);  // from a state that already holds sections
      BuildPrototypeUncached(*fresh);
      EXPECT_TRUE(SameSections(*built, *fresh))
          << "family " << c.family << " n " << c.poles << " round " << round;
    }
}
