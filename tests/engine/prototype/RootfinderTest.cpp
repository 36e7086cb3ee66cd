#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "prototype/Polymain.h"
#include "prototype/Polynomialfunctions.h"
#include "prototype/Rootfinderfunctions.h"

namespace {

using Z = std::complex<double>;

// The log is append-only and shared by the whole run: look at what a call added.
std::vector<std::string> LogSince(size_t mark) {
  const auto& log = RootSolverLog();
  return {log.begin() + static_cast<long>(mark), log.end()};
}

// Every expected root is matched by one found root, within tol (relative to
// max(|root|, 1)).
void ExpectRoots(const TRootList& roots, std::vector<Z> expected, double tol) {
  ASSERT_EQ(roots.Count, static_cast<int>(expected.size()));
  for (int i = 0; i < roots.Count; ++i) {
    auto it = std::min_element(expected.begin(), expected.end(), [&](Z a, Z b) {
      return std::abs(a - roots.Root[i]) < std::abs(b - roots.Root[i]);
    });
    EXPECT_LE(std::abs(*it - roots.Root[i]), tol * std::max(std::abs(*it), 1.0))
        << "root " << roots.Root[i];
    expected.erase(it);
  }
}

struct PolyCase {
  const char* name;
  std::vector<double> coeffs;  // highest power first
  std::vector<Z> roots;
};

// Names the case in test listings instead of gtest's byte dump of its pointers.
void PrintTo(const PolyCase& c, std::ostream* os) { *os << c.name; }

class KnownPolynomial : public ::testing::TestWithParam<PolyCase> {};

TEST_P(KnownPolynomial, FindsEveryRootWithoutALogLine) {
  const PolyCase& c = GetParam();
  size_t mark = RootSolverLog().size();
  TRootList roots;
  int degree = static_cast<int>(c.coeffs.size()) - 1;
  EXPECT_EQ(FindRoots(c.coeffs.data(), degree, roots), degree);
  ExpectRoots(roots, c.roots, 1e-12);
  EXPECT_TRUE(LogSince(mark).empty());
}

INSTANTIATE_TEST_SUITE_P(
    RootFinder, KnownPolynomial,
    ::testing::Values(
        // s^3: three roots at the origin, removed before any iteration.
        PolyCase{"CubeAtOrigin", {1, 0, 0, 0}, {0, 0, 0}}, PolyCase{"Linear", {2, -3}, {1.5}},
        PolyCase{"ComplexQuadratic", {1, 2, 5}, {{-1, 2}, {-1, -2}}},
        PolyCase{"OriginPlusQuadratic",
                 {1, 3, 3, 0},
                 {0, {-1.5, std::sqrt(0.75)}, {-1.5, -std::sqrt(0.75)}}},
        PolyCase{"RealCubic", {1, 6, 11, 6}, {-1, -2, -3}},
        PolyCase{"RealQuartic", {1, 10, 35, 50, 24}, {-1, -2, -3, -4}},
        // (s^2 + 1)(s^2 + 4)(s + 0.5): pairs on the imaginary axis and a real root.
        PolyCase{
            "ImaginaryPairs", {1, 0.5, 5, 2.5, 4, 2}, {{0, 1}, {0, -1}, {0, 2}, {0, -2}, -0.5}},
        // Widely spread magnitudes force the scaling step.
        PolyCase{"SpreadRoots", {1, -1001001, 1001001000, -1e9}, {1, 1000, 1e6}},
        // Large coefficients (s + 1e30)(s + 2e30)(s + 3e30) in units of 1e30.
        PolyCase{"HugeCoefficients", {1, 6e30, 11e60, 6e90}, {-1e30, -2e30, -3e30}}),
    [](const ::testing::TestParamInfo<PolyCase>& info) { return std::string(info.param.name); });

TEST(FindRoots, LeadingZeroStopsWithOneLogLine) {
  size_t mark = RootSolverLog().size();
  double coeffs[] = {0, 1, 2, 3};
  TRootList roots;
  EXPECT_EQ(FindRoots(coeffs, 3, roots), 0);
  EXPECT_EQ(roots.Count, 0);
  EXPECT_EQ(LogSince(mark),
            std::vector<std::string>{"Stopped because the leading coefficient is zero. "});
}

TEST(FindRoots, DegreeAbove100GivesNoRootsAndNoLogLine) {
  size_t mark = RootSolverLog().size();
  std::vector<double> coeffs(102, 1.0);
  TRootList roots;
  EXPECT_EQ(FindRoots(coeffs.data(), 101, roots), 0);
  EXPECT_EQ(roots.Count, 0);
  EXPECT_TRUE(LogSince(mark).empty());
  // Degree 0 and below: nothing to find.
  EXPECT_EQ(FindRoots(coeffs.data(), 0, roots), 0);
  EXPECT_EQ(FindRoots(coeffs.data(), -3, roots), 0);
}

TEST(FindRoots, Degree100IsAccepted) {
  // s^100 - 1. (The roots come from successively deflated polynomials, so
  // late roots of so many equal moduli are poor; only the count is pinned.)
  std::vector<double> coeffs(101, 0.0);
  coeffs[0] = 1;
  coeffs[100] = -1;
  size_t mark = RootSolverLog().size();
  TRootList roots;
  EXPECT_EQ(FindRoots(coeffs.data(), 100, roots), 100);
  EXPECT_TRUE(LogSince(mark).empty());
  // The first roots found are accurate.
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(std::abs(roots.Root[i]), 1.0, 1e-12);
}

// A polynomial the iteration cannot converge on (a NaN coefficient) ends after
// the 20 shifts with the second message and no roots, instead of hanging.
TEST(FindRoots, NoConvergenceIsLoggedAndKeepsTheRootsFoundBefore) {
  size_t mark = RootSolverLog().size();
  double nan = std::numeric_limits<double>::quiet_NaN();
  double coeffs[] = {1, nan, 1, 1, 0};  // the root at the origin comes first
  TRootList roots;
  EXPECT_EQ(FindRoots(coeffs, 4, roots), 1);
  EXPECT_EQ(roots.Root[0], Z(0, 0));
  EXPECT_EQ(LogSince(mark),
            std::vector<std::string>{"Failed because of no convergence after 20 shifts."});
}

TEST(FindRoots, GaussOfOrder20GivesFortyRootsInMirrorPairs) {
  long double coeffs[MAX_POLY_DEGREE + 1];
  ASSERT_EQ(GaussPolynomial(20, coeffs), 40);
  double rounded[MAX_POLY_DEGREE + 1];
  for (int i = 0; i <= 40; ++i) rounded[i] = static_cast<double>(coeffs[i]);
  size_t mark = RootSolverLog().size();
  TRootList roots;
  ASSERT_EQ(FindRoots(rounded, 40, roots), 40);
  EXPECT_TRUE(LogSince(mark).empty());
  // Each root has its conjugate and its mirror -z among the others.
  for (int i = 0; i < 40; ++i) {
    Z z = roots.Root[i];
    double toConj = 1e300, toMirror = 1e300;
    for (int j = 0; j < 40; ++j) {
      if (j == i) continue;
      toConj = std::min(toConj, std::abs(roots.Root[j] - std::conj(z)));
      toMirror = std::min(toMirror, std::abs(roots.Root[j] + z));
    }
    if (z.imag() != 0) {
      EXPECT_LT(toConj, 1e-12) << z;
    }
    EXPECT_LT(toMirror, 1e-3 * std::abs(z)) << z;  // the unpolished deflated half
  }
}

TEST(PolishRoots, RefinesOnTheLongDoublePolynomialAndKeepsPairsConjugate) {
  long double coeffs[MAX_POLY_DEGREE + 1];
  ASSERT_EQ(BesselPolynomial(20, coeffs), 20);
  double rounded[MAX_POLY_DEGREE + 1];
  for (int i = 0; i <= 20; ++i) rounded[i] = static_cast<double>(coeffs[i]);
  TRootList raw, polished;
  ASSERT_EQ(FindRoots(rounded, 20, raw), 20);
  polished = raw;
  PolishRoots(coeffs, 20, polished);
  auto residual = [&](Z z) {
    std::complex<long double> p = coeffs[0], x(z.real(), z.imag());
    for (int i = 1; i <= 20; ++i) p = p * x + coeffs[i];
    return std::abs(p);
  };
  for (int i = 0; i < 20; ++i) {
    EXPECT_LE(residual(polished.Root[i]), residual(raw.Root[i]));
    EXPECT_LT(std::abs(polished.Root[i] - raw.Root[i]), 1e-2 * std::abs(raw.Root[i]));
  }
  for (int i = 0; i < 20; i += 2) EXPECT_EQ(polished.Root[i], std::conj(polished.Root[i + 1]));
  // A root that is already exact stays put.
  long double line[] = {1, 2};  // s + 2
  TRootList one;
  one.Count = 1;
  one.Root[0] = -2;
  PolishRoots(line, 1, one);
  EXPECT_EQ(one.Root[0], Z(-2, 0));
}

TEST(RootSolverLog, ListenerSeesEveryNewLine) {
  std::vector<std::string> seen;
  SetRootSolverLogListener([&](const std::string& line) { seen.push_back(line); });
  size_t before = RootSolverLog().size();
  double coeffs[] = {0, 1};
  TRootList roots;
  FindRoots(coeffs, 1, roots);
  AppendRootSolverLog("another line");
  SetRootSolverLogListener(nullptr);
  AppendRootSolverLog("not seen");
  EXPECT_EQ(seen, (std::vector<std::string>{"Stopped because the leading coefficient is zero. ",
                                            "another line"}));
  EXPECT_EQ(RootSolverLog().size(), before + 3);
  EXPECT_EQ(RootSolverLog().back(), "not seen");
}

}  // namespace
