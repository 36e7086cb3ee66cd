// The DC levels around a VCVS stage: a resistor divider V1 - Rx - Vout - Ry -
// V2, and the bias network of the inverting input (R1 to V1, R2 to V2, R3 from
// the output, the non-inverting input at Vin). Each solves one quantity from
// the others, as the DC bias tool's buttons do.
#pragma once

#include <string>

struct TDividerValues {
  double V1 = 0, Rx = 0, Vout = 0, Ry = 0, V2 = 0;  // volt, ohm
};
enum class TDividerUnknown { V1, Rx, Vout, Ry, V2 };

// Solves `unknown` from the other four; a resistor that would need Vout equal
// to the far end's voltage becomes 1e12 ohm.
void SolveDivider(TDividerValues& d, TDividerUnknown unknown);

struct TBiasValues {
  double V1 = 0, Vin = 0, R1 = 0, R2 = 0, R3 = 0, Vout = 0, V2 = 0;  // volt, ohm
};
enum class TBiasUnknown { V1, Vin, R1, R2, R3, Vout, V2 };

// Solves `unknown` from the other six. Where the solution divides by zero the
// unknown becomes +-1e12 (the sign of the numerator) and the result names the
// term that vanished; otherwise the result is empty.
std::string SolveBias(TBiasValues& b, TBiasUnknown unknown);

// "Infinite" R2: four decades above the larger of R1 and R3, which moves the
// gain by less than 0.01 % and the DC level as little.
double InfiniteR2(double r1, double r3);

// Non-inverting AC gain with R1 and R2 in parallel to AC ground.
double BiasAcGain(const TBiasValues& b);
