// All complex roots of a real polynomial: the Jenkins-Traub three-stage
// algorithm for real coefficients (no-shift, fixed-shift and variable-shift
// stages with linear and quadratic iterations), followed by an optional
// Newton polish in long double.
#pragma once

#include <complex>

constexpr int MAX_POLY_DEGREE = 100;
constexpr int MAX_ROOTS = MAX_POLY_DEGREE;

// Diagnostic lines the root finder appends to the root-solver log.
inline constexpr const char* ROOT_LOG_LEADING_ZERO =
    "Stopped because the leading coefficient is zero. ";
inline constexpr const char* ROOT_LOG_NO_CONVERGENCE =
    "Failed because of no convergence after 20 shifts.";

// Roots of one prototype polynomial, in the order found; complex roots come as
// conjugate pairs in consecutive entries.
struct TRootList {
  std::complex<double> Root[MAX_ROOTS];
  int Count = 0;
};

// coeffs[0] multiplies s^degree. Fills roots (and roots.Count) and returns the
// number of roots found: 0 for a degree above 100 or below 1, fewer than the
// degree when the iteration stopped (the reason is in the root-solver log).
int FindRoots(const double* coeffs, int degree, TRootList& roots);

// The three-stage iteration itself on op[0..degree]. On return degree holds
// the number of roots stored in zeror/zeroi (the full degree on success).
// The caller keeps degree <= MAX_POLY_DEGREE.
void RootsOfRealPolynomial(const double* op, int& degree, double* zeror, double* zeroi);

// A few Newton steps on every root, with the polynomial coeffs[0..degree]
// evaluated in long double. A step that does not lower |p| is not taken, so a
// root never gets worse; conjugate pairs stay exact conjugates.
void PolishRoots(const long double* coeffs, int degree, TRootList& roots);
