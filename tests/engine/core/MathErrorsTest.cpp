/*
 * Provokes faults in the vm:: maths wrappers and pins down what a caller gets back and what the
 * log says. A faulting call leaves two lines in a log shared by the whole program: the first names
 * the fault and its arguments, the second tells whether a replacement value was put in. An
 * installed sink receives the same lines as they are logged. Because log, sink and decimal
 * separator live outside the fixture, they are set afresh before a test, and loops over several
 * faults clear the log again for each row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/CheckedMath.h"
#include "core/Formatfunctions.h"
#include "core/MathErrors.h"

namespace {

// Each case starts with an empty log, a '.' separator and a recording sink.
class MathGuard : public ::testing::Test {
 protected:
  // The log and the separator outlast a test, so lines or a comma left by an earlier one would
  // break the exact text comparisons below.
  void SetUp() override {
    SetDecimalSeparatorForTesting('.');
    ClearMathErrorLogForTesting();
    // The lambda keeps a pointer to this fixture, so it must be gone before the fixture is;
    // TearDown takes it out by setting the sink to nullptr.
    SetMathErrorLogSink([this](const std::string& line) { sunk.push_back(line); });
  }
  void TearDown() override { SetMathErrorLogSink(nullptr); }
  std::vector<std::string> sunk;
};

TEST_F(MathGuard, SqrtOfMinusFourIsSideSteppedToTwo) {
  // The replacement is the root of the magnitude: -4 becomes 4, whose root is 2, and the second
  // log line prints that same 2.
  EXPECT_EQ(vm::sqrt(-4.0), 2.0);
  const std::vector<std::string> expected = {
      "type= DOMAIN    name= sqrt   arg1= -4   arg2= 0",
      "Math Error was Side Stepped. ReturnValue = 2",
  };
  // Comparing whole vectors also catches a surplus line, not just a wrong one.
  EXPECT_EQ(MathErrorLog(), expected);
  EXPECT_EQ(sunk, expected);  // the window sees the same lines, in order
}

// A maths call met in a calculation, the value it returns and the two log lines.
struct FaultCase {
  // Added to the failure message, since one test runs all the rows and the row would otherwise be
  // unknown.
  const char* what;
  // A lambda without captures converts to this pointer. It delays the call until the loop has
  // emptied the log; a value computed while the table is built would log its fault too early.
  double (*call)();
  double result;  // NaN: the library's NaN stands
  // One-argument functions log arg2 as 0.
  const char* line1;
  // Goes with result: rows that expect NaN say nothing was done, the others print the replacement.
  const char* line2;
};

// The replacement depends on function as well as fault: overflow gives 1e99 for pow but 1 for exp,
// cosh and sinh. Numbers are logged with four significant digits, so 1.0 / 3.0 reads 0.3333. That
// exponent is no whole number, so pow(-8, 1/3) is a domain error and not -2. For sqrt of minus
// infinity the magnitude rule yields INF, which still counts as side-stepped.
const FaultCase kFaults[] = {
    {"log of zero is a singularity", [] { return vm::log(0.0); }, 1e99,
     "type= SING    name= log   arg1= 0   arg2= 0",
     "Math Error was Side Stepped. ReturnValue = 1E99"},
    {"log10 of zero", [] { return vm::log10(0.0); }, 1e99,
     "type= SING    name= log10   arg1= 0   arg2= 0",
     "Math Error was Side Stepped. ReturnValue = 1E99"},
    {"log of a negative number", [] { return vm::log(-2.5); }, -1e99,
     "type= DOMAIN    name= log   arg1= -2.5   arg2= 0",
     "Math Error was Side Stepped. ReturnValue = -1E99"},
    {"log10 of a negative number", [] { return vm::log10(-1e-3); }, -1e99,
     "type= DOMAIN    name= log10   arg1= -0.001   arg2= 0",
     "Math Error was Side Stepped. ReturnValue = -1E99"},
    {"pow of a negative base to a fractional power", [] { return vm::pow(-8.0, 1.0 / 3.0); },
     std::numeric_limits<double>::quiet_NaN(),
     "type= DOMAIN    name= pow   arg1= -8   arg2= 0.3333", "Nothing was done with the error."},
    {"pow of zero to a negative power", [] { return vm::pow(0.0, -2.0); }, 1e99,
     "type= SING    name= pow   arg1= 0   arg2= -2",
     "Math Error was Side Stepped. ReturnValue = 1E99"},
    {"pow overflow", [] { return vm::pow(10.0, 400.0); }, 1e99,
     "type= OVERFLOW    name= pow   arg1= 10   arg2= 400",
     "Math Error was Side Stepped. ReturnValue = 1E99"},
    {"pow underflow", [] { return vm::pow(10.0, -400.0); }, 1e-99,
     "type= UNDERFLOW    name= pow   arg1= 10   arg2= -400",
     "Math Error was Side Stepped. ReturnValue = 1E-99"},
    {"exp overflow", [] { return vm::exp(1000.0); }, 1.0,
     "type= OVERFLOW    name= exp   arg1= 1000   arg2= 0",
     "Math Error was Side Stepped. ReturnValue = 1"},
    {"exp underflow", [] { return vm::exp(-1000.0); }, 1.0,
     "type= UNDERFLOW    name= exp   arg1= -1000   arg2= 0",
     "Math Error was Side Stepped. ReturnValue = 1"},
    {"cosh overflow", [] { return vm::cosh(800.0); }, 1.0,
     "type= OVERFLOW    name= cosh   arg1= 800   arg2= 0",
     "Math Error was Side Stepped. ReturnValue = 1"},
    {"sinh overflow", [] { return vm::sinh(-800.0); }, 1.0,
     "type= OVERFLOW    name= sinh   arg1= -800   arg2= 0",
     "Math Error was Side Stepped. ReturnValue = 1"},
    {"asin out of range", [] { return vm::asin(1.5); }, std::numeric_limits<double>::quiet_NaN(),
     "type= DOMAIN    name= asin   arg1= 1.5   arg2= 0", "Nothing was done with the error."},
    {"acosh below one", [] { return vm::acosh(0.5); }, std::numeric_limits<double>::quiet_NaN(),
     "type= DOMAIN    name= acosh   arg1= 0.5   arg2= 0", "Nothing was done with the error."},
    {"sin of a huge argument", [] { return vm::sin(1e17); }, 1.0,
     "type= TLOSS    name= sin   arg1= 1E17   arg2= 0",
     "Math Error was Side Stepped. ReturnValue = 1"},
    {"cos of infinity", [] { return vm::cos(INFINITY); }, std::numeric_limits<double>::quiet_NaN(),
     "type= DOMAIN    name= cos   arg1= INF   arg2= 0", "Nothing was done with the error."},
    {"sqrt of minus infinity", [] { return vm::sqrt(-INFINITY); }, INFINITY,
     "type= DOMAIN    name= sqrt   arg1= -INF   arg2= 0",
     "Math Error was Side Stepped. ReturnValue = INF"},
};

TEST_F(MathGuard, FaultsThroughTheWrappers) {
  for (const auto& c : kFaults) {
    // Without this, the second row would find the first row's two lines ahead of its own.
    ClearMathErrorLogForTesting();
    double r = c.call();
    // NaN compares unequal to itself, so EXPECT_EQ could never pass for these rows.
    if (std::isnan(c.result)) {
      EXPECT_TRUE(std::isnan(r)) << c.what;
    } else {
      EXPECT_EQ(r, c.result) << c.what;
    }
    const std::vector<std::string> expected = {c.line1, c.line2};
    EXPECT_EQ(MathErrorLog(), expected) << c.what;
  }
}

TEST_F(MathGuard, TwoFaultsLeaveFourLinesInOrder) {
  // Both calls run before the log is read and nothing is cleared between them, so the second fault
  // must append to the first.
  double a = vm::sqrt(-9.0);
  double b = vm::log(0.0);
  EXPECT_EQ(a, 3.0);
  EXPECT_EQ(b, 1e99);
  const std::vector<std::string> expected = {
      "type= DOMAIN    name= sqrt   arg1= -9   arg2= 0",
      "Math Error was Side Stepped. ReturnValue = 3",
      "type= SING    name= log   arg1= 0   arg2= 0",
      "Math Error was Side Stepped. ReturnValue = 1E99",
  };
  EXPECT_EQ(MathErrorLog(), expected);
  EXPECT_EQ(sunk, expected);
}

// The log is checked once, at the end: a single fault from one of these calls fails the test.
TEST_F(MathGuard, BenignCasesAreNotFaults) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(vm::atan2(0.0, 0.0), 0.0);
  // The sign of a zero matters here: with x = -0.0 the angle is pi, not 0.
  EXPECT_EQ(vm::atan2(0.0, -0.0), std::atan2(0.0, -0.0));
  EXPECT_EQ(vm::pow(2.0, 0.5), std::sqrt(2.0));
  // A negative base is fine when the exponent is a whole number: (-8)^3 = -512.
  EXPECT_EQ(vm::pow(-8.0, 3.0), -512.0);
  EXPECT_EQ(vm::pow(0.0, 0.0), 1.0);
  EXPECT_EQ(vm::pow(0.0, 3.0), 0.0);
  // An infinite result from an infinite argument is exact, so it is no overflow; likewise the zero
  // below is no underflow.
  EXPECT_EQ(vm::pow(INFINITY, 2.0), INFINITY);
  EXPECT_EQ(vm::pow(0.5, INFINITY), 0.0);
  EXPECT_EQ(vm::sqrt(0.0), 0.0);
  // Minus zero is not less than zero, so it must not be taken for a negative argument.
  EXPECT_EQ(vm::sqrt(-0.0), -0.0);
  EXPECT_EQ(vm::sqrt(INFINITY), INFINITY);
  EXPECT_EQ(vm::log(INFINITY), INFINITY);
  // The compiler folds std:: calls on constants correctly rounded, while the
  // wrapper may reach libm at run time one ulp away: compare within ulps.
  EXPECT_DOUBLE_EQ(vm::log10(1e-320), std::log10(1e-320));  // subnormal argument is fine
  EXPECT_EQ(vm::exp(-INFINITY), 0.0);
  EXPECT_EQ(vm::exp(INFINITY), INFINITY);
  // About 4e-322, still above the smallest subnormal of about 4.9e-324; exp(-1000) in the fault
  // table lies far below it.
  EXPECT_DOUBLE_EQ(vm::exp(-740.0), std::exp(-740.0));  // subnormal result, not zero
  EXPECT_GT(vm::exp(-740.0), 0.0);
  // The ends of the domain, -1 and 1, belong to it.
  EXPECT_DOUBLE_EQ(vm::asin(1.0), std::asin(1.0));
  EXPECT_DOUBLE_EQ(vm::asin(-1.0), std::asin(-1.0));
  EXPECT_EQ(vm::cosh(INFINITY), INFINITY);
  // Large but accepted, while 1e17 in the fault table is logged as TLOSS.
  EXPECT_DOUBLE_EQ(vm::sin(1e15), std::sin(1e15));
  // Squaring 1e300 would overflow, though the result is only about 691.5.
  EXPECT_DOUBLE_EQ(vm::asinh(1e300), std::asinh(1e300));
  // A NaN argument passes through as NaN and is not reported as a new fault.
  EXPECT_TRUE(std::isnan(vm::sqrt(nan)));
  EXPECT_TRUE(std::isnan(vm::log(nan)));
  EXPECT_TRUE(std::isnan(vm::pow(nan, 2.0)));
  EXPECT_TRUE(std::isnan(vm::atan2(nan, 1.0)));
  EXPECT_TRUE(std::isnan(vm::sin(nan)));
  EXPECT_TRUE(MathErrorLog().empty());
  EXPECT_TRUE(sunk.empty());
}

// The table rows that the wrappers never reach (atan2 has no domain error in
// IEEE arithmetic, log10 neither overflows nor underflows) still hold.
TEST_F(MathGuard, HandlerTableRowsCalledDirectly) {
  struct Row {
    int type;
    const char* name;
    double arg1;
    // 1 where the handler supplied a value, 0 where it did nothing with the error.
    int returns;
    double retval;
    const char* line2;
  } rows[] = {
      {MATH_DOMAIN, "atan2", 0.0, 1, 0.0, "Math Error was Corrected. ReturnValue = 0"},
      {MATH_DOMAIN, "acos", 2.0, 0, 42.0, "Nothing was done with the error."},
      {MATH_SING, "anything", 1.0, 1, 1e99, "Math Error was Side Stepped. ReturnValue = 1E99"},
      {MATH_OVERFLOW, "log10", 1.0, 1, 1e99, "Math Error was Side Stepped. ReturnValue = 1E99"},
      {MATH_OVERFLOW, "exp", 1.0, 1, 1.0, "Math Error was Side Stepped. ReturnValue = 1"},
      {MATH_UNDERFLOW, "log10", 1.0, 1, 1e-99, "Math Error was Side Stepped. ReturnValue = 1E-99"},
      {MATH_UNDERFLOW, "powf", 1.0, 1, 1.0, "Math Error was Side Stepped. ReturnValue = 1"},
      {MATH_TLOSS, "tan", 1e20, 1, 1.0, "Math Error was Side Stepped. ReturnValue = 1"},
      {7, "sqrt", -4.0, 0, 0.0, "Nothing was done with the error."},
  };
  for (const auto& r : rows) {
    ClearMathErrorLogForTesting();
    TMathException e;
    e.type = r.type;
    e.name = r.name;
    e.arg1 = r.arg1;
    // A marker no replacement equals: the acos row still finds 42 afterwards, which shows the
    // handler left retval alone. The row of type 7 also returns 0 but ends with 0.
    e.retval = 42.0;
    EXPECT_EQ(MathErrorHandler(e), r.returns) << r.name;
    EXPECT_EQ(e.retval, r.retval) << r.name;
    // Fatal on purpose, since the next line indexes the second entry.
    ASSERT_EQ(MathErrorLog().size(), 2u);
    EXPECT_EQ(MathErrorLog()[1], r.line2) << r.name;
  }
  // Index 0 below must be this call's line, not that of the last table row.
  ClearMathErrorLogForTesting();
  TMathException e;
  e.type = 9;
  e.name = "pow";
  e.arg1 = 12345.678;
  e.arg2 = -0.000012345;
  MathErrorHandler(e);
  // A type without a name prints as question marks. Both numbers keep four significant digits, but
  // 12345.678 turns to exponent form while the small one stays positional.
  EXPECT_EQ(MathErrorLog()[0], "type= ????    name= pow   arg1= 1.235E4   arg2= -0.00001234");
}

TEST_F(MathGuard, LogLinesFollowTheDecimalSeparator) {
  SetDecimalSeparatorForTesting(',');
  // Both -6.25 and its replacement 2.5 have a fraction, so the comma is checked in both lines.
  EXPECT_EQ(vm::sqrt(-6.25), 2.5);
  const std::vector<std::string> expected = {
      "type= DOMAIN    name= sqrt   arg1= -6,25   arg2= 0",
      "Math Error was Side Stepped. ReturnValue = 2,5",
  };
  EXPECT_EQ(MathErrorLog(), expected);
  // TearDown does not touch the separator, so the test puts it back itself.
  SetDecimalSeparatorForTesting('.');
}

TEST_F(MathGuard, WithoutASinkTheLogStillCollects) {
  // Replaces the recording sink from SetUp; sunk staying empty shows that it is really out.
  SetMathErrorLogSink(nullptr);
  vm::log(-1.0);
  EXPECT_EQ(MathErrorLog().size(), 2u);
  EXPECT_TRUE(sunk.empty());
}

}  // namespace
