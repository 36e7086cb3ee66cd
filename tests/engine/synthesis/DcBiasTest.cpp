// The DC bias tool's equations as tables: each quantity solved from the others
// gives back the value that produced them, and the degenerate cases.
#include <gtest/gtest.h>

#include <cmath>

#include "synthesis/DcBias.h"

namespace {

// A divider and a bias network whose values satisfy their equations.
const TDividerValues DIVIDER = {10.0, 3000.0, 4.0, 2000.0, 0.0};  // 10 V * 2k / 5k = 4 V
TBiasValues ConsistentBias() {
  TBiasValues b{5.0, 2.5, 10e3, 20e3, 30e3, 0.0, -5.0};
  SolveBias(b, TBiasUnknown::Vout);
  return b;
}

TEST(DcBias, EachDividerQuantityIsSolvedBackFromTheOthers) {
  const TDividerUnknown unknowns[] = {TDividerUnknown::V1, TDividerUnknown::Rx,
                                      TDividerUnknown::Vout, TDividerUnknown::Ry,
                                      TDividerUnknown::V2};
  for (TDividerUnknown u : unknowns) {
    TDividerValues d = DIVIDER;
    double& x = u == TDividerUnknown::V1     ? d.V1
                : u == TDividerUnknown::Rx   ? d.Rx
                : u == TDividerUnknown::Vout ? d.Vout
                : u == TDividerUnknown::Ry   ? d.Ry
                                             : d.V2;
    const double want = x;
    x = 12345.0;
    SolveDivider(d, u);
    EXPECT_NEAR(x, want, 1e-9 * std::max(1.0, std::fabs(want))) << static_cast<int>(u);
  }
}

TEST(DcBias, ADividerResistorWithoutADropIsOpen) {
  TDividerValues d = {5.0, 1000.0, 2.0, 1000.0, 2.0};
  SolveDivider(d, TDividerUnknown::Rx);  // Vout = V2: no current through Ry
  EXPECT_EQ(d.Rx, 1e12);
  d = {2.0, 1000.0, 2.0, 1000.0, 0.0};
  SolveDivider(d, TDividerUnknown::Ry);  // Vout = V1
  EXPECT_EQ(d.Ry, 1e12);
}

TEST(DcBias, EachBiasQuantityIsSolvedBackFromTheOthers) {
  const TBiasValues base = ConsistentBias();
  // The currents into the inverting input, held at Vin, add up to zero.
  ASSERT_NEAR(base.Vout, 2.5 + 30e3 * ((2.5 - 5.0) / 10e3 + (2.5 + 5.0) / 20e3), 1e-9);
  const TBiasUnknown unknowns[] = {TBiasUnknown::V1, TBiasUnknown::Vin, TBiasUnknown::R1,
                                   TBiasUnknown::R2, TBiasUnknown::R3,  TBiasUnknown::Vout,
                                   TBiasUnknown::V2};
  for (TBiasUnknown u : unknowns) {
    TBiasValues b = base;
    double* fields[] = {&b.V1, &b.Vin, &b.R1, &b.R2, &b.R3, &b.Vout, &b.V2};
    double& x = *fields[static_cast<int>(u)];
    const double want = x;
    x = 777.0;
    EXPECT_EQ(SolveBias(b, u), "") << static_cast<int>(u);
    EXPECT_NEAR(x, want, 1e-9 * std::max(1.0, std::fabs(want))) << static_cast<int>(u);
  }
}

TEST(DcBias, ADivisionByZeroNamesItsTermAndGivesTheSignedLimit) {
  TBiasValues b{1.0, 1.0, 10e3, 10e3, 10e3, 1.0, 1.0};  // every level equal
  EXPECT_EQ(SolveBias(b, TBiasUnknown::R3), "R2*V1 - R2*Vin - R1*Vin + R1*V2");
  EXPECT_EQ(b.R3, -1e12) << "a zero numerator counts as not positive";
  b.R3 = 10e3;
  b.V1 = 2.0;  // R1's term still vanishes; its numerator (Vin - V1) R2 R3 is negative
  EXPECT_EQ(SolveBias(b, TBiasUnknown::R1), "R3*V2 - R3*Vin - R2*Vin + R2*Vout");
  EXPECT_EQ(b.R1, -1e12);
}

TEST(DcBias, InfiniteR2AndTheAcGain) {
  EXPECT_EQ(InfiniteR2(10e3, 30e3), 3e8);
  EXPECT_EQ(InfiniteR2(40e3, 30e3), 4e8);
  TBiasValues b{0, 0, 10e3, 20e3, 30e3, 0, 0};
  EXPECT_DOUBLE_EQ(BiasAcGain(b), 1 + 1.5 + 3.0);
}

}  // namespace
