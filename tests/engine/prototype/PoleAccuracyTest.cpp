// The prototype poles of every family and order against a 50-digit reference
// made with mpmath (tools/pole_reference). Only the left-half-plane poles are
// filter poles; the reference lists one of each conjugate pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "prototype/Polynomialfunctions.h"

namespace {

using Key = std::tuple<std::string, std::string, int>;  // family, parameter, N

// Groups the rows by family, parameter and order, one pole per row. The parameter stays text in
// the key, so rows of one case must spell it identically. A file that cannot be opened gives an
// empty table, which the caller's size check catches.
std::map<Key, std::vector<std::complex<double>>> ReadReference() {
  std::map<Key, std::vector<std::complex<double>>> table;
  std::ifstream in(std::string(VELTRANE_TEST_DATA_DIR) + "/pole_reference.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string family, param;
    int n = 0;
    std::string re, im;
    fields >> family >> param >> n >> re >> im;
    // std::stod throws on a row that lacks either number, so a truncated row ends the test instead
    // of adding a zero pole.
    table[{family, param, n}].push_back({std::stod(re), std::stod(im)});
  }
  return table;
}

// Families without a parameter ignore param, yet the caller converts that column for every row, so
// it must be numeric there too.
int FamilyRoots(const std::string& family, double param, int n, TRootList& roots) {
  if (family == "butterworth") return ButterworthPoles(n, roots);
  if (family == "chebyshev") return ChebyshevPoles(n, param, roots);
  if (family == "papoulis") return PapoulisRoots(n, param, roots);
  if (family == "bessel") return BesselRoots(n, roots);
  if (family == "gauss") return GaussRoots(n, roots);
  if (family == "adjgauss") return AdjGaussRoots(n, param, roots);
  ADD_FAILURE() << "unknown family " << family;
  return 0;
}

// Scaled by b, which must be nonzero; callers pass the reference pole there.
double RelativeDistance(std::complex<double> a, std::complex<double> b) {
  return std::abs(a - b) / std::abs(b);
}

TEST(PoleAccuracy, EveryFamilyAgreesWithTheFiftyDigitReference) {
  const auto reference = ReadReference();
  ASSERT_GT(reference.size(), 400u) << "tests/data/pole_reference.txt missing or short";
  std::map<std::string, double> worst;
  for (const auto& [key, refPoles] : reference) {
    const auto& [family, param, n] = key;
    TRootList roots;
    FamilyRoots(family, std::stod(param), n, roots);
    std::vector<std::complex<double>> poles;
    // The even families return 2N roots in mirror pairs, so Gauss with N = 3 gives six and keeps
    // three. fabs folds both members of a conjugate pair onto the one listed pole.
    for (int i = 0; i < roots.Count; ++i)
      if (roots.Root[i].real() < 0)
        poles.push_back({roots.Root[i].real(), std::fabs(roots.Root[i].imag())});
    // Folded pairs still count twice, so the size is N and not the number of reference rows. A
    // mismatch ends the whole test, including the summary below.
    ASSERT_EQ(static_cast<int>(poles.size()), n) << family << " " << param << " N=" << n;
    // Every computed pole is near a reference pole, and every reference pole
    // is matched, so a lost or doubled pole cannot hide.
    double caseWorst = 0;
    for (const auto& p : poles) {
      double best = 1e300;
      for (const auto& r : refPoles) best = std::min(best, RelativeDistance(p, r));
      caseWorst = std::max(caseWorst, best);
    }
    for (const auto& r : refPoles) {
      double best = 1e300;
      for (const auto& p : poles) best = std::min(best, RelativeDistance(p, r));
      caseWorst = std::max(caseWorst, best);
    }
    EXPECT_LT(caseWorst, 1e-9) << family << " " << param << " N=" << n;
    // A family's first access creates its entry as 0.
    worst[family] = std::max(worst[family], caseWorst);
  }
  for (const auto& [family, err] : worst) {
    std::printf("worst relative pole error %-12s %.3g\n", family.c_str(), err);
    RecordProperty("worst_" + family, std::to_string(err));
  }
}

}  // namespace
