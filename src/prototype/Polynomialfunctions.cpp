#include "prototype/Polynomialfunctions.h"

#include <cmath>

#include "core/CheckedMath.h"
#include "prototype/Mathfunctions.h"
#include "prototype/PapoulisTable.h"

namespace {

constexpr double HALF_PI = 1.5707963267948966;

bool OrderInRange(int n) { return n >= 1 && n <= MAX_PROTOTYPE_ORDER; }

// theta_k = (2k + 1) (pi/2) / N: the pole angles of the closed forms.
double PoleAngle(int k, int n) { return (2 * k + 1) * HALF_PI / n; }

// m! in long double: exact up to 25! (long double has a 64-bit mantissa).
long double FactorialL(int m) {
  long double f = 1;
  for (int i = 2; i <= m; ++i) f *= i;
  return f;
}

// Roots of the double rounding of coeffs, each then polished on the long
// double polynomial itself. The double roots of a high-order Bessel or Gauss
// polynomial are only good to a few parts in 1e7; the polish restores them.
int FindPolishedRoots(const long double* coeffs, int degree, TRootList& roots) {
  double rounded[MAX_POLY_DEGREE + 1];
  for (int i = 0; i <= degree; ++i) rounded[i] = static_cast<double>(coeffs[i]);
  int count = FindRoots(rounded, degree, roots);
  PolishRoots(coeffs, degree, roots);
  return count;
}

// An even polynomial 1 + sum_m c_m s^(2m) of degree 2n, highest power first.
void SetEvenCoefficient(long double* coeffs, int n, int m, long double value) {
  coeffs[2 * n - 2 * m] = value;
  if (m > 0) coeffs[2 * n - 2 * m + 1] = 0;
}

}  // namespace

int ButterworthPoles(int n, TRootList& roots) {
  roots.Count = 0;
  if (!OrderInRange(n)) return 0;
  for (int k = 0; k < n; ++k) {
    double theta = PoleAngle(k, n);
    roots.Root[k] = {-vm::sin(theta), vm::cos(theta)};
  }
  roots.Count = n;
  return n;
}

int ChebyshevPoles(int n, double rippleDb, TRootList& roots) {
  roots.Count = 0;
  if (!OrderInRange(n)) return 0;
  double eps = vm::sqrt(vm::pow(10.0, 0.1 * rippleDb) - 1.0);
  eps = ClampDouble(1e-5, eps, 0.996);
  double v = vm::asinh(1.0 / eps) / n;
  double sinhV = vm::sinh(v);
  double coshV = vm::cosh(v);
  for (int k = 0; k < n; ++k) {
    double theta = PoleAngle(k, n);
    roots.Root[k] = {-sinhV * vm::sin(theta), coshV * vm::cos(theta)};
  }
  roots.Count = n;
  return n;
}

int PapoulisPolynomial(int n, double rippleDb, long double* coeffs) {
  if (!OrderInRange(n)) return 0;
  // eps multiplies L_N directly (not squared), hence 0.5 rather than 0.1.
  double eps = vm::sqrt(vm::pow(10.0, 0.5 * rippleDb) - 1.0);
  eps = ClampDouble(0.001, eps, 10000.0);
  SetEvenCoefficient(coeffs, n, 0, 1);
  for (int m = 1; m <= n; ++m) {
    long double sign = (m % 2 == 0) ? 1 : -1;
    SetEvenCoefficient(
        coeffs, n, m,
        sign * static_cast<long double>(eps) * static_cast<long double>(PapoulisTable(n, m)));
  }
  return 2 * n;
}

int PapoulisRoots(int n, double rippleDb, TRootList& roots) {
  roots.Count = 0;
  long double coeffs[MAX_POLY_DEGREE + 1];
  int degree = PapoulisPolynomial(n, rippleDb, coeffs);
  if (degree == 0) return 0;
  return FindPolishedRoots(coeffs, degree, roots);
}

int BesselPolynomial(int n, long double* coeffs) {
  if (!OrderInRange(n)) return 0;
  // a_i = (2N - i)! / (2^(N - i) i! (N - i)!), integers up to about 3e23 at
  // N = 20, built exactly from a_N = 1 downwards:
  // a_(i-1) = a_i (2N - i + 1) i / (2 (N - i + 1)).
  __int128 a = 1;
  coeffs[0] = 1;
  for (int i = n; i >= 1; --i) {
    a = a * (2 * n - i + 1) * i / (__int128{2} * (n - i + 1));
    coeffs[n - i + 1] = static_cast<long double>(a);
  }
  return n;
}

int BesselRoots(int n, TRootList& roots) {
  roots.Count = 0;
  long double coeffs[MAX_POLY_DEGREE + 1];
  int degree = BesselPolynomial(n, coeffs);
  if (degree == 0) return 0;
  return FindPolishedRoots(coeffs, degree, roots);
}

int GaussPolynomial(int n, long double* coeffs) {
  if (!OrderInRange(n)) return 0;
  // On the j axis: the truncated series of exp(w^2).
  SetEvenCoefficient(coeffs, n, 0, 1);
  for (int m = 1; m <= n; ++m) {
    long double sign = (m % 2 == 0) ? 1 : -1;
    SetEvenCoefficient(coeffs, n, m, sign / FactorialL(m));
  }
  return 2 * n;
}

int GaussRoots(int n, TRootList& roots) {
  roots.Count = 0;
  long double coeffs[MAX_POLY_DEGREE + 1];
  int degree = GaussPolynomial(n, coeffs);
  if (degree == 0) return 0;
  return FindPolishedRoots(coeffs, degree, roots);
}

int AdjGaussPolynomial(int n, double gamma, long double* coeffs) {
  if (!OrderInRange(n)) return 0;
  double g = gamma > 0 ? 2 * gamma : gamma;
  // (1/m!)^(-g) = (m!)^g; g = -1 is the Gauss polynomial.
  SetEvenCoefficient(coeffs, n, 0, 1);
  for (int m = 1; m <= n; ++m) {
    long double sign = (m % 2 == 0) ? 1 : -1;
    SetEvenCoefficient(coeffs, n, m, sign * vm::pow(Factorial(m), g));
  }
  return 2 * n;
}

int AdjGaussRoots(int n, double gamma, TRootList& roots) {
  roots.Count = 0;
  long double coeffs[MAX_POLY_DEGREE + 1];
  int degree = AdjGaussPolynomial(n, gamma, coeffs);
  if (degree == 0) return 0;
  int count = FindPolishedRoots(coeffs, degree, roots);
  for (int i = 0; i < count; ++i) roots.Root[i].imag(1.1 * roots.Root[i].imag());
  return count;
}
