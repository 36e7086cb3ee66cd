#include "prototype/Protofunctions.h"

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

#include "core/CheckedMath.h"
#include "core/MathErrors.h"
#include "prototype/Mathfunctions.h"
#include "prototype/Polymain.h"
#include "prototype/Polynomialfunctions.h"

namespace {

constexpr double SAME_ROOT = 0.001;  // roots closer than this are one pole

std::complex<double> Conj(const std::complex<double>& z) { return {z.real(), -z.imag()}; }

double Distance(const std::complex<double>& a, const std::complex<double>& b) {
  std::complex<double> d = a - b;
  return ComplexAbs(d.real(), d.imag());
}

}  // namespace

void ClassifyRoots(const TRootList& roots, int* classes) {
  for (int i = 0; i < roots.Count; ++i) {
    double re = roots.Root[i].real();
    double im = roots.Root[i].imag();
    double angle = std::fabs(ArgDegrees(re, im));
    if (ComplexAbs(re, im) <= 0.001)
      classes[i] = ROOT_AT_ORIGIN;
    else if (angle <= 0.5)
      classes[i] = ROOT_POSITIVE_REAL;
    else if (angle <= 89.5)
      classes[i] = ROOT_RIGHT_HALF;
    else if (angle <= 90.5)
      classes[i] = ROOT_IMAGINARY;
    else if (angle <= 179.5)
      classes[i] = ROOT_LEFT_HALF;
    else
      classes[i] = ROOT_NEGATIVE_REAL;
  }
}

int RootsToSections(const TRootList& roots, int* classes, TDesignState& s) {
  ClassifyRoots(roots, classes);
  const int n = roots.Count;
  const std::complex<double>* z = roots.Root;
  int k = 0;

  // Pairs on the imaginary axis. Any further copies of the same pair are
  // dropped.
  for (int i = 0; i < n && k < MAX_SECTIONS; ++i) {
    if (classes[i] != ROOT_IMAGINARY) continue;
    for (int j = i + 1; j < n; ++j) {
      if (classes[j] != ROOT_IMAGINARY || Distance(z[i], Conj(z[j])) >= SAME_ROOT) continue;
      classes[i] = classes[j] = ROOT_USED;
      s.SectA[k] = 1;
      // 0 for a pair truly on the axis. A high-Q pole pair within half a
      // degree of it (Chebyshev of high order and ripple) keeps its small
      // damping rather than becoming a lossless section; of a mirrored pair
      // the left-half-plane one is meant.
      s.SectB[k] = std::fabs((z[i] + z[j]).real());
      s.SectC[k] = (z[i] * z[j]).real();
      ++k;
      for (int m = j + 1; m < n; ++m)
        if (Distance(z[m], z[i]) < SAME_ROOT || Distance(z[m], Conj(z[i])) < SAME_ROOT)
          classes[m] = ROOT_USED;
      break;
    }
  }

  // Complex pole pairs in the left half plane.
  for (int i = 0; i < n && k < MAX_SECTIONS; ++i) {
    if (classes[i] != ROOT_LEFT_HALF) continue;
    for (int j = i + 1; j < n; ++j) {
      if (classes[j] != ROOT_LEFT_HALF || Distance(z[i], Conj(z[j])) >= SAME_ROOT) continue;
      classes[i] = classes[j] = ROOT_USED;
      s.SectA[k] = 1;
      s.SectB[k] = -(z[i] + z[j]).real();
      s.SectC[k] = (z[i] * z[j]).real();
      ++k;
      break;
    }
  }

  // Real poles: first-order sections; repeats of the same pole are dropped.
  for (int i = 0; i < n && k < MAX_SECTIONS; ++i) {
    if (classes[i] != ROOT_NEGATIVE_REAL) continue;
    classes[i] = ROOT_USED;
    s.SectA[k] = 0;
    s.SectB[k] = 1;
    s.SectC[k] = -z[i].real();
    ++k;
    for (int m = i + 1; m < n; ++m)
      if (Distance(z[m], z[i]) < SAME_ROOT) classes[m] = ROOT_USED;
  }
  return k;
}

double NormaliseTo3dB(TDesignState& s, bool monotone) {
  // |H(jw)| with H(0) = 1, as the root of the product of the squared section
  // magnitudes c^2 / ((c - a w^2)^2 + (b w)^2). Sections that no root filled
  // (0 s^2 + 0 s + 1) contribute exactly 1.
  auto magnitude = [&s](double w) {
    double h2 = 1.0;
    for (int i = 0; i < MAX_SECTIONS; ++i) {
      if (s.SectA[i] == 0 && s.SectB[i] == 0) continue;
      double re = s.SectC[i] - s.SectA[i] * w * w;
      double im = s.SectB[i] * w;
      h2 *= s.SectC[i] * s.SectC[i] / (re * re + im * im);
    }
    return vm::sqrt(h2);
  };
  // The first grid point below -3 dB, not an interpolated crossing.
  constexpr int LAST_STEP = 5999;
  auto wOf = [](int k) { return k * 0.001953125; };
  int first = 1;
  if (monotone) {
    // A magnitude that only falls crosses between the last coarse point above
    // the threshold and the first one below it, so the fine scan there finds
    // the same grid point as a scan from the start.
    constexpr int COARSE = 32;
    int k = COARSE;
    while (k <= LAST_STEP && !(magnitude(wOf(k)) < 0.7071)) k += COARSE;
    first = k - COARSE + 1;
  }
  double w = 0;
  for (int k = first; k <= LAST_STEP; ++k) {
    w = wOf(k);
    if (magnitude(w) < 0.7071) break;
  }
  double scale = 1.0 / w;
  for (int i = 0; i < MAX_SECTIONS; ++i) {
    // A section that no root filled (0 s^2 + 0 s + 1) stays as it is.
    if (s.SectA[i] == 0 && s.SectB[i] == 0) continue;
    double r = vm::sqrt(s.SectC[i]);
    if (r == 0) continue;
    double zeta = 0.5 * s.SectB[i] / r;
    if (s.SectA[i] == 0) {
      s.SectC[i] = scale * s.SectC[i];
    } else {
      s.SectC[i] = r * r * scale * scale;
      s.SectB[i] = 2 * zeta * r * scale;
    }
  }
  return scale;
}

void SortSections(TDesignState& s, int numSections) {
  if (numSections < 1) return;
  if (numSections > MAX_SECTIONS) numSections = MAX_SECTIONS;
  double keys[MAX_SECTIONS];
  int index[MAX_SECTIONS];
  for (int i = 0; i < numSections; ++i) {
    index[i] = i;
    keys[i] = std::fabs(s.SectA[i]) <= 0.0001 ? 1.0 : 0.5 * s.SectB[i] / vm::sqrt(s.SectC[i]);
  }
  IndexHeapSort(keys, index, numSections, 0);
  double a[MAX_SECTIONS], b[MAX_SECTIONS], c[MAX_SECTIONS];
  for (int i = 0; i < numSections; ++i) {
    a[i] = s.SectA[index[i]];
    b[i] = s.SectB[index[i]];
    c[i] = s.SectC[index[i]];
  }
  for (int i = 0; i < numSections; ++i) {
    s.SectA[i] = a[i];
    s.SectB[i] = b[i];
    s.SectC[i] = c[i];
  }
}

namespace {

// Families whose magnitude never rises with frequency: the -3 dB search may
// step coarsely before it steps finely. Chebyshev ripples in the pass band.
bool MonotoneMagnitude(int family) {
  return family == BUTTERWORTH || family == PAPOULIS || family == BESSEL || family == GAUSS ||
         family == ADJ_GAUSS;
}

void ComputePrototype(TDesignState& s) {
  for (int i = 0; i < MAX_SECTIONS; ++i) {
    s.SectA[i] = 0;
    s.SectB[i] = 0;
    s.SectC[i] = 1;
  }
  const FILT_STRUCT& d = s.Design;
  TRootList roots;
  int classes[MAX_ROOTS];
  if (d.NumPoles == 1) {
    // One pole is the same first-order section for every family.
    ButterworthPoles(1, roots);
    RootsToSections(roots, classes, s);
    return;
  }
  bool normalise = true;
  switch (d.ResponseType) {
    case BUTTERWORTH:
      ButterworthPoles(d.NumPoles, roots);
      normalise = false;  // already 3 dB down at 1 rad/s
      break;
    case CHEBYSHEV:
      ChebyshevPoles(d.NumPoles, d.Ripple, roots);
      break;
    case PAPOULIS:
      PapoulisRoots(d.NumPoles, d.Ripple, roots);
      break;
    case BESSEL:
      BesselRoots(d.NumPoles, roots);
      break;
    case GAUSS:
      GaussRoots(d.NumPoles, roots);
      break;
    case ADJ_GAUSS:
      AdjGaussRoots(d.NumPoles, d.Gamma, roots);
      break;
    default:
      return;  // unknown family: leave the neutral sections
  }
  int numFound = RootsToSections(roots, classes, s);
  if (normalise) NormaliseTo3dB(s, MonotoneMagnitude(d.ResponseType));
  if (d.NumPoles > 2) SortSections(s, numFound);
}

// The sections depend only on the family, the order, the ripple and gamma,
// and a pass rebuilds them at every click: the last few prototypes are kept.
// Only a build that logged nothing is kept, so that a root-finder or maths
// message still appears at every pass that meets it.
struct TPrototypeKey {
  int32_t family = -1, numPoles = 0;
  double ripple = 0, gamma = 0;
  bool operator==(const TPrototypeKey&) const = default;
};

struct TCachedPrototype {
  TPrototypeKey key;
  double a[MAX_SECTIONS], b[MAX_SECTIONS], c[MAX_SECTIONS];
};

constexpr int PROTOTYPE_CACHE_SIZE = 8;

struct TPrototypeCache {
  TCachedPrototype entry[PROTOTYPE_CACHE_SIZE];
  int used = 0, next = 0;
};

bool SameBits(const TPrototypeKey& x, const TPrototypeKey& y) {
  // Bit patterns, not ==, so that -0 and 0 or two NaNs never alias.
  return x.family == y.family && x.numPoles == y.numPoles &&
         std::bit_cast<uint64_t>(x.ripple) == std::bit_cast<uint64_t>(y.ripple) &&
         std::bit_cast<uint64_t>(x.gamma) == std::bit_cast<uint64_t>(y.gamma);
}

}  // namespace

void BuildPrototype(TDesignState& s) {
  thread_local TPrototypeCache cache;
  const FILT_STRUCT& d = s.Design;
  const TPrototypeKey key{d.ResponseType, d.NumPoles, d.Ripple, d.Gamma};
  for (int i = 0; i < cache.used; ++i) {
    const TCachedPrototype& e = cache.entry[i];
    if (!SameBits(e.key, key)) continue;
    std::memcpy(s.SectA, e.a, sizeof e.a);
    std::memcpy(s.SectB, e.b, sizeof e.b);
    std::memcpy(s.SectC, e.c, sizeof e.c);
    return;
  }
  const uint64_t mathLines = MathErrorLinesLogged();
  const size_t rootLines = RootSolverLog().size();
  ComputePrototype(s);
  if (MathErrorLinesLogged() != mathLines || RootSolverLog().size() != rootLines) return;
  TCachedPrototype& e = cache.entry[cache.next];
  e.key = key;
  std::memcpy(e.a, s.SectA, sizeof e.a);
  std::memcpy(e.b, s.SectB, sizeof e.b);
  std::memcpy(e.c, s.SectC, sizeof e.c);
  cache.next = (cache.next + 1) % PROTOTYPE_CACHE_SIZE;
  if (cache.used < PROTOTYPE_CACHE_SIZE) ++cache.used;
}

void BuildPrototypeUncached(TDesignState& s) { ComputePrototype(s); }
