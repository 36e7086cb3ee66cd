// The slow side of the checked maths: a call whose argument or result looked
// wrong is classified here. Each classifier first lets the benign IEEE cases
// through (NaN in, or infinities in with their exact results), then names the
// fault and hands the record to MathErrorHandler. The library's own result is
// the record's starting value and stands when the handler leaves it.
#include "core/CheckedMath.h"

#include "core/MathErrors.h"
#include "core/PointWorkers.h"

namespace vm::detail {

namespace {

double Report(int kind, const char* name, double arg1, double arg2, double libResult) {
  // On a point range the fault is only marked; the job runs again on the
  // caller, where it is reported.
  if (points::DeferMathFault()) return libResult;
  TMathException e;
  e.type = kind;
  e.name = name;
  e.arg1 = arg1;
  e.arg2 = arg2;
  e.retval = libResult;
  if (MathErrorHandler(e) == 1) return e.retval;
  return libResult;
}

}  // namespace

double SqrtFault(double x, double r) {
  if (std::isnan(x)) return r;
  return Report(MATH_DOMAIN, "sqrt", x, 0.0, r);  // x < 0, including -inf
}

double LogFault(const char* name, double x, double r) {
  if (std::isnan(x)) return r;
  if (x == 0.0) return Report(MATH_SING, name, x, 0.0, r);
  return Report(MATH_DOMAIN, name, x, 0.0, r);
}

double Log1pFault(double x, double r) {
  if (std::isnan(x)) return r;
  if (x == -1.0) return Report(MATH_SING, "log1p", x, 0.0, r);
  return Report(MATH_DOMAIN, "log1p", x, 0.0, r);
}

double PowFault(double x, double y, double r) {
  if (std::isnan(x) || std::isnan(y)) return r;
  const bool finiteArgs = std::isfinite(x) && std::isfinite(y);
  if (std::isnan(r)) return Report(MATH_DOMAIN, "pow", x, y, r);  // negative base, fractional power
  if (!finiteArgs) return r;  // pow(inf, 2), pow(0.5, inf), ...: exact limits
  if (std::isinf(r)) {
    if (x == 0.0) return Report(MATH_SING, "pow", x, y, r);  // 0 to a negative power
    return Report(MATH_OVERFLOW, "pow", x, y, r);
  }
  // r == 0
  if (x == 0.0) return r;  // 0 to a positive power
  return Report(MATH_UNDERFLOW, "pow", x, y, r);
}

double ExpFault(double x, double r) {
  if (!std::isfinite(x)) return r;  // NaN, exp(inf) = inf, exp(-inf) = 0
  if (std::isinf(r)) return Report(MATH_OVERFLOW, "exp", x, 0.0, r);
  return Report(MATH_UNDERFLOW, "exp", x, 0.0, r);
}

double Atan2Fault(double y, double x, double r) {
  if (std::isnan(x) || std::isnan(y)) return r;
  return Report(MATH_DOMAIN, "atan2", y, x, r);
}

double UnitRangeFault(const char* name, double x, double r) {
  if (std::isnan(x)) return r;
  return Report(MATH_DOMAIN, name, x, 0.0, r);
}

double AcoshFault(double x, double r) {
  if (std::isnan(x)) return r;
  return Report(MATH_DOMAIN, "acosh", x, 0.0, r);
}

double AtanhFault(double x, double r) {
  if (std::isnan(x)) return r;
  if (std::fabs(x) == 1.0) return Report(MATH_SING, "atanh", x, 0.0, r);
  return Report(MATH_DOMAIN, "atanh", x, 0.0, r);
}

double OverflowFault(const char* name, double x, double r) {
  if (!std::isfinite(x)) return r;
  return Report(MATH_OVERFLOW, name, x, 0.0, r);
}

double HypotFault(double x, double y, double r) {
  if (!std::isfinite(x) || !std::isfinite(y)) return r;
  return Report(MATH_OVERFLOW, "hypot", x, y, r);
}

double TrigFault(const char* name, double x, double r) {
  if (std::isnan(x)) return r;
  if (std::isinf(x)) return Report(MATH_DOMAIN, name, x, 0.0, r);
  return Report(MATH_TLOSS, name, x, 0.0, r);
}

}  // namespace vm::detail
