// Poles of the six response families before frequency normalisation. The
// closed forms (Butterworth, Chebyshev) give N poles; the polynomial families
// build a real polynomial (in long double), find its roots and polish them.
// Papoulis, Gauss and Adjustable Gauss build the denominator of H(s) H(-s), a
// polynomial of degree 2N in s^2, so half of their roots are mirror images.
#pragma once

#include "prototype/Rootfinderfunctions.h"

// Orders the families accept; outside 1..MAX_PROTOTYPE_ORDER they give no roots.
constexpr int MAX_PROTOTYPE_ORDER = 20;

// Each returns the number of roots written to roots (and sets roots.Count).
int ButterworthPoles(int n, TRootList& roots);
int ChebyshevPoles(int n, double rippleDb, TRootList& roots);
int PapoulisRoots(int n, double rippleDb, TRootList& roots);
int BesselRoots(int n, TRootList& roots);
int GaussRoots(int n, TRootList& roots);
// Imaginary parts scaled by 1.1 after the roots are found.
int AdjGaussRoots(int n, double gamma, TRootList& roots);

// The family polynomials, highest power first in coeffs[0..degree]; each
// returns the degree (0 for an order outside 1..MAX_PROTOTYPE_ORDER).
int PapoulisPolynomial(int n, double rippleDb, long double* coeffs);
int BesselPolynomial(int n, long double* coeffs);
int GaussPolynomial(int n, long double* coeffs);
int AdjGaussPolynomial(int n, double gamma, long double* coeffs);
