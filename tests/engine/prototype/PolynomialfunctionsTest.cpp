#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "prototype/PapoulisTable.h"
#include "prototype/Polymain.h"
#include "prototype/Polynomialfunctions.h"
#include "prototype/Protofunctions.h"

namespace {

using Z = std::complex<double>;

// ---- Papoulis table ------------------------------------------------------

TEST(PapoulisTable, FirstRowsAndTheEndsOfOrder20) {
  // Highest power first, as the rows are usually written.
  const std::vector<std::vector<int64_t>> rows = {
      {1},
      {1, 0},
      {3, -3, 1},
      {6, -8, 3, 0},
      {20, -40, 28, -8, 1},
      {50, -120, 105, -40, 6, 0},
      {175, -525, 615, -355, 105, -15, 1},
      {490, -1680, 2310, -1624, 615, -120, 10, 0},
  };
  for (int n = 1; n <= 8; ++n) {
    for (int m = n; m >= 1; --m)
      EXPECT_EQ(PapoulisTable(n, m), rows[n - 1][n - m]) << "N=" << n << " m=" << m;
    EXPECT_EQ(PapoulisTable(n, 0), 0);
  }
  EXPECT_EQ(PapoulisTable(20, 20), 1551580888);
  EXPECT_EQ(PapoulisTable(20, 2), 55);
  EXPECT_EQ(PapoulisTable(20, 1), 0);
}

TEST(PapoulisTable, EveryRowSumsToOneAndOutsideOrdersAreZero) {
  for (int n = 1; n <= 20; ++n) {
    int64_t sum = 0;
    for (int m = 0; m <= n; ++m) sum += PapoulisTable(n, m);
    EXPECT_EQ(sum, 1) << "N=" << n;
    EXPECT_GT(PapoulisTable(n, n), 0) << "N=" << n;
    // Even orders have no w^2 term (the response is flat to fourth order).
    EXPECT_EQ(PapoulisTable(n, 1), n % 2) << "N=" << n;
  }
  for (int m = 0; m <= 21; ++m) {
    EXPECT_EQ(PapoulisTable(0, m), 0);
    EXPECT_EQ(PapoulisTable(21, m), 0);
    EXPECT_EQ(PapoulisTable(-1, m), 0);
  }
}

// ---- closed forms ----------------------------------------------------------

TEST(ButterworthPoles, ThreePolesOnTheUnitCircle) {
  TRootList roots;
  ASSERT_EQ(ButterworthPoles(3, roots), 3);
  EXPECT_NEAR(roots.Root[0].real(), -0.5, 1e-15);
  EXPECT_NEAR(roots.Root[0].imag(), std::sqrt(0.75), 1e-15);
  EXPECT_NEAR(roots.Root[1].real(), -1.0, 1e-15);
  EXPECT_NEAR(roots.Root[1].imag(), 0.0, 1e-15);
  EXPECT_NEAR(roots.Root[2].real(), -0.5, 1e-15);
  EXPECT_NEAR(roots.Root[2].imag(), -std::sqrt(0.75), 1e-15);
}

TEST(ChebyshevPoles, RippleClampsEpsilon) {
  struct Case {
    double ripple;
    double eps;
  };
  // Ripple 0 (and anything below about 4.3e-10 dB) uses eps = 1e-5; 1 dB is
  // unclamped; 3 dB would exceed 0.996 and is clamped.
  for (Case c : {Case{0.0, 1e-5}, Case{1e-12, 1e-5}, Case{1.0, std::sqrt(std::pow(10, 0.1) - 1)},
                 Case{3.0, 0.996}}) {
    for (int n : {2, 5}) {
      TRootList roots;
      ASSERT_EQ(ChebyshevPoles(n, c.ripple, roots), n);
      double v = std::asinh(1 / c.eps) / n;
      double theta = M_PI / (2 * n);
      EXPECT_NEAR(roots.Root[0].real(), -std::sinh(v) * std::sin(theta), 1e-12) << c.ripple;
      EXPECT_NEAR(roots.Root[0].imag(), std::cosh(v) * std::cos(theta), 1e-12) << c.ripple;
    }
  }
}

// ---- polynomials -----------------------------------------------------------

TEST(FamilyPolynomials, CoefficientsOfSmallOrders) {
  long double c[MAX_POLY_DEGREE + 1];
  ASSERT_EQ(BesselPolynomial(1, c), 1);  // s + 1
  EXPECT_EQ(c[0], 1);
  EXPECT_EQ(c[1], 1);
  ASSERT_EQ(BesselPolynomial(3, c), 3);  // s^3 + 6 s^2 + 15 s + 15
  EXPECT_EQ(c[1], 6);
  EXPECT_EQ(c[2], 15);
  EXPECT_EQ(c[3], 15);
  // Order 20: a_0 = 39!! = 319830986772877770815625, exact to long double rounding.
  ASSERT_EQ(BesselPolynomial(20, c), 20);
  EXPECT_NEAR(static_cast<double>(c[20] / 319830986772877770815625.0L), 1.0, 1e-18);
  EXPECT_EQ(c[19], c[20]);  // a_1 = a_0 for every order

  // Gauss: 1 - s^2 + s^4/2 - s^6/6, odd powers zero.
  ASSERT_EQ(GaussPolynomial(3, c), 6);
  const long double gauss3[] = {-1.0L / 6, 0, 0.5L, 0, -1, 0, 1};
  for (int i = 0; i <= 6; ++i) EXPECT_EQ(c[i], gauss3[i]) << i;

  // Papoulis ripple 0: eps = 0 is clamped to 0.001. N = 3: 1 + eps(-3 s^6 - 3 s^4 - s^2).
  ASSERT_EQ(PapoulisPolynomial(3, 0.0, c), 6);
  const long double pap3[] = {-0.003L, 0, -0.003L, 0, -0.001L, 0, 1};
  for (int i = 0; i <= 6; ++i)
    EXPECT_NEAR(static_cast<double>(c[i]), static_cast<double>(pap3[i]), 1e-18) << i;
  // 1 dB: eps = sqrt(10^(0.5 x 1) - 1), multiplying L_N directly.
  ASSERT_EQ(PapoulisPolynomial(1, 1.0, c), 2);
  EXPECT_NEAR(static_cast<double>(c[0]), -std::sqrt(std::pow(10.0, 0.5) - 1), 1e-15);

  // Adjustable Gauss, gamma 0: every coefficient has magnitude 1.
  ASSERT_EQ(AdjGaussPolynomial(4, 0.0, c), 8);
  for (int m = 0; m <= 4; ++m) EXPECT_EQ(c[8 - 2 * m], m % 2 ? -1 : 1) << m;
  // gamma 0.5 is doubled to 1: coefficients (m!)^1.
  ASSERT_EQ(AdjGaussPolynomial(4, 0.5, c), 8);
  EXPECT_NEAR(static_cast<double>(c[0]), 24.0, 1e-12);
  EXPECT_NEAR(static_cast<double>(c[2]), -6.0, 1e-12);
  // gamma -0.5 is used as it is: (m!)^-0.5.
  ASSERT_EQ(AdjGaussPolynomial(2, -0.5, c), 4);
  EXPECT_NEAR(static_cast<double>(c[0]), 1 / std::sqrt(2.0), 1e-15);

  // Orders outside 1..20 build nothing.
  EXPECT_EQ(BesselPolynomial(0, c), 0);
  EXPECT_EQ(GaussPolynomial(21, c), 0);
  EXPECT_EQ(PapoulisPolynomial(-1, 1.0, c), 0);
}

TEST(BesselRoots, OnePoleIsMinusOne) {
  TRootList roots;
  ASSERT_EQ(BesselRoots(1, roots), 1);
  EXPECT_EQ(roots.Root[0], Z(-1, 0));
}

TEST(AdjGaussRoots, GammaMinusOneIsGaussWithImaginaryPartsTimes1p1) {
  for (int n : {2, 7, 20}) {
    TRootList gauss, adj;
    ASSERT_EQ(GaussRoots(n, gauss), 2 * n);
    ASSERT_EQ(AdjGaussRoots(n, -1.0, adj), 2 * n);
    // (m!)^-1 and 1/m! round differently, so the order may differ: match sets.
    for (int i = 0; i < 2 * n; ++i) {
      Z expected(gauss.Root[i].real(), 1.1 * gauss.Root[i].imag());
      double best = 1e300;
      for (int j = 0; j < 2 * n; ++j) best = std::min(best, std::abs(adj.Root[j] - expected));
      EXPECT_LT(best, 1e-12 * std::abs(expected)) << "N=" << n << " " << expected;
    }
  }
}

// ---- the sweep over every polynomial the program can build ---------------

struct SweepCase {
  std::string name;
  int family;
  double param;
};

std::vector<SweepCase> SweepCases() {
  std::vector<SweepCase> cases;
  for (int i = 0; i <= 40; ++i) {
    double ripple = i * 0.05;        // 0 .. 2 dB
    double gamma = (i - 20) / 20.0;  // -1 .. 1 in steps of 0.05
    cases.push_back({"papoulis " + std::to_string(ripple), PAPOULIS, ripple});
    cases.push_back({"adjgauss " + std::to_string(gamma), ADJ_GAUSS, gamma});
  }
  cases.push_back({"bessel", BESSEL, 0});
  cases.push_back({"gauss", GAUSS, 0});
  return cases;
}

int SweepRoots(const SweepCase& c, int n, TRootList& roots) {
  switch (c.family) {
    case PAPOULIS:
      return PapoulisRoots(n, c.param, roots);
    case BESSEL:
      return BesselRoots(n, roots);
    case GAUSS:
      return GaussRoots(n, roots);
    default:
      return AdjGaussRoots(n, c.param, roots);
  }
}

// Every root of every polynomial, no log line, mirror pairs for the even
// families, exactly N distinct left-half-plane poles, none on the axis.
TEST(FamilySweep, EveryPolynomialGivesAllItsRoots) {
  const size_t mark = RootSolverLog().size();
  for (const SweepCase& c : SweepCases()) {
    const bool even = c.family != BESSEL;
    for (int n = 1; n <= 20; ++n) {
      const int degree = even ? 2 * n : n;
      TRootList roots;
      ASSERT_EQ(SweepRoots(c, n, roots), degree) << c.name << " N=" << n;
      std::vector<Z> left;
      for (int i = 0; i < degree; ++i)
        if (roots.Root[i].real() < 0) left.push_back(roots.Root[i]);
      ASSERT_EQ(static_cast<int>(left.size()), n) << c.name << " N=" << n;
      for (size_t i = 0; i < left.size(); ++i) {
        for (size_t j = i + 1; j < left.size(); ++j)
          EXPECT_GT(std::abs(left[i] - left[j]), 1e-6) << c.name << " N=" << n << " " << left[i];
        if (even) {
          // -z is among the right-half-plane roots.
          double toMirror = 1e300;
          for (int k = 0; k < degree; ++k)
            toMirror = std::min(toMirror, std::abs(roots.Root[k] + left[i]));
          EXPECT_LT(toMirror, 1e-9 * std::abs(left[i])) << c.name << " N=" << n << " " << left[i];
        }
      }
      int classes[MAX_ROOTS];
      ClassifyRoots(roots, classes);
      for (int i = 0; i < degree; ++i)
        EXPECT_NE(classes[i], ROOT_IMAGINARY) << c.name << " N=" << n << " " << roots.Root[i];
    }
  }
  EXPECT_EQ(RootSolverLog().size(), mark) << RootSolverLog().back();
}

}  // namespace
