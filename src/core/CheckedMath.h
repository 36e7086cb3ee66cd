// Checked maths: every maths call of the program goes through these, so that a
// domain error, singularity, overflow, underflow or total loss of precision is
// handed to MathErrorHandler, which may substitute a finite result.
// The fast path tests only the argument and the result.
#pragma once

namespace vm {

double sqrt(double x);
double log(double x);
double log10(double x);
double pow(double x, double y);
double exp(double x);
double atan2(double y, double x);
double atan(double x);
double asin(double x);
double acos(double x);
double asinh(double x);
double acosh(double x);
double sinh(double x);
double cosh(double x);
double tanh(double x);
double sin(double x);
double cos(double x);
double tan(double x);

}  // namespace vm
