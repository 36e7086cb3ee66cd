// Placeholder: plain pass-through until the checked wrappers land.
#include "core/CheckedMath.h"

#include <cmath>

namespace vm {
double sqrt(double x) { return std::sqrt(x); }
double log(double x) { return std::log(x); }
double log10(double x) { return std::log10(x); }
double pow(double x, double y) { return std::pow(x, y); }
double exp(double x) { return std::exp(x); }
double atan2(double y, double x) { return std::atan2(y, x); }
double atan(double x) { return std::atan(x); }
double asin(double x) { return std::asin(x); }
double acos(double x) { return std::acos(x); }
double asinh(double x) { return std::asinh(x); }
double acosh(double x) { return std::acosh(x); }
double sinh(double x) { return std::sinh(x); }
double cosh(double x) { return std::cosh(x); }
double tanh(double x) { return std::tanh(x); }
double sin(double x) { return std::sin(x); }
double cos(double x) { return std::cos(x); }
double tan(double x) { return std::tan(x); }
}  // namespace vm
