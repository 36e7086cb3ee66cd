/*
 * Provides magnitude, decibel and angle conversions, clamps, the fallback for rounding out of
 * range, and an index sort. The decibel and angle functions give zero input a fixed result instead
 * of passing it to the logarithm or arc tangent. Apart from the once-only message flag, nothing
 * here keeps state between calls.
 */
#include "prototype/Mathfunctions.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "core/CheckedMath.h"
#include "core/Messages.h"

double ComplexAbs(double re, double im) { return vm::sqrt(re * re + im * im); }

double ComplexDb(double re, double im) {
  // The clamp keeps the squares finite, so the result tops out near 203 dB. NaN fails both
  // comparisons in ClampDouble and passes through.
  re = ClampDouble(-1e10, re, 1e10);
  im = ClampDouble(-1e10, im, 1e10);
  double power = re * re + im * im;
  if (power == 0.0) return -1000.0;
  return 10.0 * vm::log10(power);
}

double ComplexDb(const std::complex<double>& z) { return ComplexDb(z.real(), z.imag()); }

double GainDb(double x) {
  double power = x * x;
  // The floor meets the formula without a jump: 10 log10(1e-12) is -120.
  if (power < 1e-12) return -120.0;
  return 10.0 * vm::log10(power);
}

double ArgDegrees(double re, double im) {
  // Covers negative zeros too, where the standard atan2 can give half a turn.
  if (re == 0.0 && im == 0.0) return 0.0;
  return vm::atan2(im, re) * 180.0 * (1.0 / std::numbers::pi);
}

double ArgRadians(double re, double im) {
  if (re == 0.0 && im == 0.0) return 0.0;
  return vm::atan2(im, re);
}

double Factorial(int n) {
  // Any n below 2, negative ones included, gives 1.
  double f = 1.0;
  for (int k = 2; k <= n; ++k) f *= k;
  return f;
}

int ClampInt(int lo, int x, int hi) {
  if (lo > x) return lo;
  if (hi >= x) return x;
  return hi;
}

double ClampDouble(double lo, double x, double hi) {
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}

int32_t NearestIntOutOfRange(double x) {
  static bool reported = false;  // once per run, never reset
  if (!reported) {
    reported = true;
    ShowMessage("ERROR: Value out of range in NearestInt() UtilityFunctions");
  }
  return x < 0 ? -2147483647 : 2147483647;
}

namespace {
// Sift for the heap of index entries; ascending = max-heap on the keys.
bool Before(const double* keys, int a, int b, int direction) {
  return direction == 1 ? keys[a] < keys[b] : keys[a] > keys[b];
}
}  // namespace

int IndexHeapSort(const double* keys, int* index, int n, int direction) {
  // Zero or one entry also returns 0, with index untouched.
  if (n < 2) return 0;
  // Bounds the sift steps of both phases together; 64 bits hold n * n for any int n. Stopping
  // early leaves index partly ordered but still a permutation, as entries are only swapped.
  const int64_t limit = int64_t(n) * int64_t(n);
  int64_t steps = 0;
  auto sift = [&](int start, int end) -> bool {
    int root = start;
    while (2 * root + 1 <= end) {
      if (++steps >= limit) return false;
      int child = 2 * root + 1;
      int swap = root;
      if (Before(keys, index[swap], index[child], direction)) swap = child;
      if (child + 1 <= end && Before(keys, index[swap], index[child + 1], direction))
        swap = child + 1;
      if (swap == root) return true;
      int t = index[root];
      index[root] = index[swap];
      index[swap] = t;
      root = swap;
    }
    return true;
  };
  for (int start = (n - 2) / 2; start >= 0; --start)
    if (!sift(start, n - 1)) return 0;
  // Moves the heap's root behind the shrinking heap each time. Keys 3, 1, 2 with direction 1 turn
  // index 0, 1, 2 into 1, 2, 0.
  for (int end = n - 1; end > 0; --end) {
    int t = index[0];
    index[0] = index[end];
    index[end] = t;
    if (!sift(0, end - 1)) return 0;
  }
  return 1;
}
