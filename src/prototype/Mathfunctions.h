// Small numeric helpers shared by the prototype, the curves and the plot.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>

double ComplexAbs(double re, double im);
// 10 log10(re^2 + im^2) with re and im clamped to +-1e10; -1000 for exactly 0.
double ComplexDb(double re, double im);
double ComplexDb(const std::complex<double>& z);
// 20 log10 |x|, or -120 when x^2 < 1e-12.
double GainDb(double x);
double ArgDegrees(double re, double im);
double ArgRadians(double re, double im);
double Factorial(int n);
int ClampInt(int lo, int x, int hi);
double ClampDouble(double lo, double x, double hi);
// Nearest int32, halves away from zero; out of range (or NaN) reports once per
// run and gives +-2147483647 (NaN: 2147483647).
// Inline: the plot rounds every point of every trace through it.
int32_t NearestIntOutOfRange(double x);
inline int32_t NearestInt(double x) {
  // NaN takes the out-of-range road too: converting it to an integer is undefined.
  if (!(std::fabs(x) <= 2147483647.0)) return NearestIntOutOfRange(x);
  // ceil(x - 0.5) below 0 and floor(x + 0.5) above, as the conversion's
  // truncation towards zero gives them on either side.
  // Deliberately floor(x + 0.5), the rounding every stored figure was made
  // with (0.49999999999999994 gives 1 there too), not lround.
  if (x < 0) return static_cast<int32_t>(x - 0.5);  // NOLINT(bugprone-incorrect-roundings)
  return static_cast<int32_t>(x + 0.5);             // NOLINT(bugprone-incorrect-roundings)
}

// Sorts index[0..n-1] so that keys[index[k]] fall (direction 0) or rise
// (direction 1). Returns 1 when done, 0 when stopped early.
int IndexHeapSort(const double* keys, int* index, int n, int direction);
