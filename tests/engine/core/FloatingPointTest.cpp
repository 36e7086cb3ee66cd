// Every product is rounded before it is added (no fused multiply-add): the
// grid, the models and the prototypes then give the same bits on x86-64 and
// aarch64, whose compilers fuse a * b + c unless told not to.
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Read through a volatile, so that the compiler cannot fold the sums below.
double Opaque(double v) {
  volatile double x = v;
  return x;
}

TEST(FloatingPoint, ProductIsRoundedBeforeTheSum) {
  // (1 + 2^-30) (1 - 2^-30) = 1 - 2^-60 rounds to 1; a fused sum keeps the 2^-60.
  const double a = Opaque(1.0 + std::ldexp(1.0, -30));
  const double b = Opaque(1.0 - std::ldexp(1.0, -30));
  const double one = Opaque(1.0);
  double accumulated = -one;
  accumulated += a * b;
  const struct {
    const char* form;
    double value;
  } rows[] = {
      {"a * b - 1", a * b - one},
      {"1 - a * b", one - a * b},
      {"s += a * b", accumulated},
  };
  for (const auto& r : rows) EXPECT_EQ(r.value, 0.0) << r.form;
}

}  // namespace
