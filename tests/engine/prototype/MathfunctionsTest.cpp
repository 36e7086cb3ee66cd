/*
 * Checks the numeric helpers for decibels, angles, rounding, clamping and sorting at their edges,
 * such as zero, signed zero, NaN, values out of range and inputs that are too short. NearestInt
 * reports through the message sink and remembers that it has done so, so its test installs a sink,
 * tries the in-range values first and removes the sink at the end. The heap sort is judged through
 * FallsOrRises, which reads the keys in index order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/Messages.h"
#include "prototype/Mathfunctions.h"

namespace {

TEST(Mathfunctions, DecibelsAndAngles) {
  EXPECT_EQ(ComplexDb(0.0, 0.0), -1000.0);
  EXPECT_EQ(ComplexDb(std::complex<double>(0.0, 0.0)), -1000.0);
  EXPECT_DOUBLE_EQ(ComplexDb(1e12, 0.0), 200.0);  // clamped to 1e10
  // Each part is clamped on its own and then squared, so the sum is 1e20 + 1e20.
  EXPECT_DOUBLE_EQ(ComplexDb(-1e12, 1e12), 10.0 * std::log10(2e20));
  EXPECT_NEAR(ComplexDb(std::complex<double>(0.6, 0.8)), 0.0, 1e-14);
  EXPECT_EQ(GainDb(1e-7), -120.0);  // 1e-14 is below 1e-12
  EXPECT_EQ(GainDb(1.0), 0.0);
  EXPECT_DOUBLE_EQ(GainDb(-10.0), 20.0);
  EXPECT_DOUBLE_EQ(GainDb(1e-6), -120.0);  // exactly at the 1e-12 edge: 1e-6^2 rounds above
  EXPECT_DOUBLE_EQ(ComplexAbs(3.0, -4.0), 5.0);
  EXPECT_DOUBLE_EQ(ArgDegrees(-1.0, 0.0), 180.0);
  EXPECT_EQ(ArgDegrees(0.0, 0.0), 0.0);
  // A plain atan2(-0.0, -0.0) gives -pi, so the zero vector needs its own handling.
  EXPECT_EQ(ArgDegrees(-0.0, -0.0), 0.0);  // not -180
  EXPECT_DOUBLE_EQ(ArgDegrees(0.0, -2.0), -90.0);
  EXPECT_DOUBLE_EQ(ArgRadians(-1.0, 0.0), M_PI);
  EXPECT_EQ(ArgRadians(0.0, 0.0), 0.0);
}

TEST(Mathfunctions, FactorialAndClamps) {
  EXPECT_EQ(Factorial(0), 1.0);
  EXPECT_EQ(Factorial(-3), 1.0);
  EXPECT_EQ(Factorial(1), 1.0);
  EXPECT_EQ(Factorial(5), 120.0);
  // 20! is still exact in a double, so plain equality holds.
  EXPECT_EQ(Factorial(20), 2432902008176640000.0);
  EXPECT_EQ(ClampInt(0, -5, 10), 0);
  EXPECT_EQ(ClampInt(0, 5, 10), 5);
  EXPECT_EQ(ClampInt(0, 15, 10), 10);
  EXPECT_EQ(ClampInt(10, 5, 0), 10);  // lo wins when the range is inverted
  EXPECT_EQ(ClampDouble(-1.0, -2.0, 1.0), -1.0);
  EXPECT_EQ(ClampDouble(-1.0, 0.5, 1.0), 0.5);
  EXPECT_EQ(ClampDouble(-1.0, 2.0, 1.0), 1.0);
}

// NearestInt reports once per run, so all of its cases live in one test.
TEST(Mathfunctions, NearestIntRoundsHalvesAwayAndReportsOnce) {
  std::vector<std::string> messages;
  SetMessageSink([&](const std::string& text, const std::string&) { messages.push_back(text); });
  const struct {
    double x;
    int32_t n;
  } inRange[] = {
      {2.5, 3},
      {-2.5, -3},
      {-0.4, 0},
      {1.4999, 1},
      {-1.5, -2},
      {2147483647.0, 2147483647},
      {-2147483647.0, -2147483647},
      // x + 0.5 rounds up to 1 here: the rounding is of x +- 0.5, not of x.
      {0.49999999999999994, 1},
      {-0.49999999999999994, -1},
      {-0.0, 0},
  };
  for (const auto& c : inRange) EXPECT_EQ(NearestInt(c.x), c.n) << c.x;
  EXPECT_TRUE(messages.empty());

  // Values out of range saturate at plus or minus 2147483647, and NaN takes the positive limit.
  EXPECT_EQ(NearestInt(3e9), 2147483647);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "ERROR: Value out of range in NearestInt() UtilityFunctions");
  EXPECT_EQ(NearestInt(-3e9), -2147483647);  // not -2147483648
  EXPECT_EQ(NearestInt(std::numeric_limits<double>::quiet_NaN()), 2147483647);
  EXPECT_EQ(NearestInt(-INFINITY), -2147483647);
  EXPECT_EQ(messages.size(), 1u);  // later out-of-range calls are silent
  // The sink holds a reference to the local messages, so it must be gone before the test returns.
  SetMessageSink(nullptr);
}

// Direction 0 asks for falling keys, any other value for rising ones. Equal neighbours pass either
// way.
bool FallsOrRises(const std::vector<double>& keys, const std::vector<int>& index, int direction) {
  for (size_t i = 1; i < index.size(); ++i) {
    double a = keys[index[i - 1]], b = keys[index[i]];
    if (direction == 0 ? a < b : a > b) return false;
  }
  return true;
}

TEST(Mathfunctions, IndexHeapSortEveryOrderUpToTwenty) {
  for (int direction : {0, 1}) {
    for (int n = 2; n <= 20; ++n) {
      for (int pattern = 0; pattern < 4; ++pattern) {
        std::vector<double> keys(n);
        for (int i = 0; i < n; ++i) {
          switch (pattern) {
            case 0:
              keys[i] = i;
              break;  // already rising
            case 1:
              keys[i] = n - i;
              break;  // already falling
            case 2:
              // 7919 % 13 is 2, so the keys follow 2 * i % 13 and repeat from i = 13 on, that is
              // for n of 14 and more.
              keys[i] = (i * 7919) % 13 - 6.5;
              break;  // scrambled with repeats
            default:
              keys[i] = 1.0;
              break;  // all equal
          }
        }
        std::vector<int> index(n);
        for (int i = 0; i < n; ++i) index[i] = i;
        EXPECT_EQ(IndexHeapSort(keys.data(), index.data(), n, direction), 1) << n;
        EXPECT_TRUE(FallsOrRises(keys, index, direction)) << "n " << n << " dir " << direction;
        // The order check alone would also pass an index that names one key n times.
        std::vector<int> seen(n, 0);
        for (int i : index) ++seen[i];
        for (int s : seen) EXPECT_EQ(s, 1) << "index must stay a permutation";
      }
    }
  }
}

TEST(Mathfunctions, IndexHeapSortTooShortReturnsZeroUnchanged) {
  double keys[] = {3.0, 1.0};
  int index[] = {1, 0};
  EXPECT_EQ(IndexHeapSort(keys, index, 1, 1), 0);
  EXPECT_EQ(IndexHeapSort(keys, index, 0, 0), 0);
  EXPECT_EQ(index[0], 1);
  EXPECT_EQ(index[1], 0);
}

}  // namespace
