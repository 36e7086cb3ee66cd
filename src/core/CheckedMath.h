// Checked maths: every maths call of the program goes through these, so that a
// domain error, singularity, overflow, underflow or total loss of precision is
// handed to MathErrorHandler, which may substitute a finite result.
//
// The fast path is inline and tests only the argument or the result (one
// compare in the common case); only a suspicious case goes to the out-of-line
// classifier, which builds the error record and calls the handler. Benign IEEE
// cases are not faults: NaN in gives NaN out silently, infinities in give their
// exact infinite or zero results, atan2(0, 0) is 0.
#pragma once

#include <cmath>

namespace vm {

// Beyond this magnitude the spacing of doubles is 2 or more, so the argument of
// sin, cos and tan carries no phase information: total loss of precision.
// (pi * 2^52, the classic limit of the System V maths library.)
constexpr double TLOSS_LIMIT = 1.41484755040568800000e+16;

namespace detail {
// Classify a suspicious call, report it, and return the result to use.
[[gnu::cold]] double SqrtFault(double x, double r);
[[gnu::cold]] double LogFault(const char* name, double x, double r);
[[gnu::cold]] double Log1pFault(double x, double r);
[[gnu::cold]] double PowFault(double x, double y, double r);
[[gnu::cold]] double ExpFault(double x, double r);
[[gnu::cold]] double Atan2Fault(double y, double x, double r);
[[gnu::cold]] double UnitRangeFault(const char* name, double x, double r);
[[gnu::cold]] double AcoshFault(double x, double r);
[[gnu::cold]] double AtanhFault(double x, double r);
[[gnu::cold]] double OverflowFault(const char* name, double x, double r);
[[gnu::cold]] double HypotFault(double x, double y, double r);
[[gnu::cold]] double TrigFault(const char* name, double x, double r);
}  // namespace detail

inline double sqrt(double x) {
  double r = std::sqrt(x);
  if (x >= 0.0) [[likely]]
    return r;
  return detail::SqrtFault(x, r);
}

inline double log(double x) {
  double r = std::log(x);
  if (x > 0.0) [[likely]]
    return r;
  return detail::LogFault("log", x, r);
}

inline double log10(double x) {
  double r = std::log10(x);
  if (x > 0.0) [[likely]]
    return r;
  return detail::LogFault("log10", x, r);
}

inline double log2(double x) {
  double r = std::log2(x);
  if (x > 0.0) [[likely]]
    return r;
  return detail::LogFault("log2", x, r);
}

inline double log1p(double x) {
  double r = std::log1p(x);
  if (x > -1.0) [[likely]]
    return r;
  return detail::Log1pFault(x, r);
}

inline double pow(double x, double y) {
  double r = std::pow(x, y);
  if (std::isfinite(r) && r != 0.0) [[likely]]
    return r;
  return detail::PowFault(x, y, r);
}

inline double exp(double x) {
  double r = std::exp(x);
  if (std::isfinite(r) && r != 0.0) [[likely]]
    return r;
  return detail::ExpFault(x, r);
}

inline double atan2(double y, double x) {
  double r = std::atan2(y, x);
  if (!std::isnan(r)) [[likely]]
    return r;
  return detail::Atan2Fault(y, x, r);
}

inline double atan(double x) { return std::atan(x); }

inline double asin(double x) {
  double r = std::asin(x);
  if (std::fabs(x) <= 1.0) [[likely]]
    return r;
  return detail::UnitRangeFault("asin", x, r);
}

inline double acos(double x) {
  double r = std::acos(x);
  if (std::fabs(x) <= 1.0) [[likely]]
    return r;
  return detail::UnitRangeFault("acos", x, r);
}

inline double asinh(double x) { return std::asinh(x); }

inline double acosh(double x) {
  double r = std::acosh(x);
  if (x >= 1.0) [[likely]]
    return r;
  return detail::AcoshFault(x, r);
}

inline double atanh(double x) {
  double r = std::atanh(x);
  if (std::fabs(x) < 1.0) [[likely]]
    return r;
  return detail::AtanhFault(x, r);
}

inline double sinh(double x) {
  double r = std::sinh(x);
  if (std::isfinite(r)) [[likely]]
    return r;
  return detail::OverflowFault("sinh", x, r);
}

inline double cosh(double x) {
  double r = std::cosh(x);
  if (std::isfinite(r)) [[likely]]
    return r;
  return detail::OverflowFault("cosh", x, r);
}

inline double tanh(double x) { return std::tanh(x); }

inline double hypot(double x, double y) {
  double r = std::hypot(x, y);
  if (std::isfinite(r)) [[likely]]
    return r;
  return detail::HypotFault(x, y, r);
}

inline double sin(double x) {
  double r = std::sin(x);
  if (std::fabs(x) <= TLOSS_LIMIT) [[likely]]
    return r;
  return detail::TrigFault("sin", x, r);
}

inline double cos(double x) {
  double r = std::cos(x);
  if (std::fabs(x) <= TLOSS_LIMIT) [[likely]]
    return r;
  return detail::TrigFault("cos", x, r);
}

inline double tan(double x) {
  double r = std::tan(x);
  if (std::fabs(x) <= TLOSS_LIMIT) [[likely]]
    return r;
  return detail::TrigFault("tan", x, r);
}

}  // namespace vm
