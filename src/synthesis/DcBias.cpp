/*
 * Solves two resistor networks for one chosen quantity, writing the result over the old value in
 * the caller's struct. The divider follows from equal currents, (V1 - Vout) / Rx = (Vout - V2) /
 * Ry. The bias network follows from the currents into the Vin node adding up to zero, which gives
 * S * Vin = R2*R3*V1 + R1*R3*V2 + R1*R2*Vout.
 */
#include "synthesis/DcBias.h"

namespace {

// numerator / denominator, or +-1e12 with the vanished term named.
double SafeDivide(const char* term, double denominator, double numerator, std::string& failed) {
  // Only an exact zero is caught, and a zero numerator then gives -1e12.
  if (denominator == 0.0) {
    failed = term;
    return numerator > 0 ? 1e12 : -1e12;
  }
  return numerator / denominator;
}

}  // namespace

void SolveDivider(TDividerValues& d, TDividerUnknown unknown) {
  switch (unknown) {
    case TDividerUnknown::V1:
      d.V1 = (d.Vout - d.V2) * d.Rx / d.Ry + d.Vout;
      break;
    case TDividerUnknown::Rx:
      // With V1 = 10, Vout = 5, V2 = 0 and Ry = 1000 this gives 5 * 1000 / 5 = 1000 ohm.
      d.Rx = d.Vout == d.V2 ? 1e12 : (d.V1 - d.Vout) * d.Ry / (d.Vout - d.V2);
      break;
    case TDividerUnknown::Vout:
      d.Vout = (d.V1 - d.V2) / (d.Rx + d.Ry) * d.Ry + d.V2;
      break;
    case TDividerUnknown::Ry:
      d.Ry = d.Vout == d.V1 ? 1e12 : (d.V2 - d.Vout) * d.Rx / (d.Vout - d.V1);
      break;
    case TDividerUnknown::V2:
      d.V2 = (d.Rx + d.Ry) * d.Vout / d.Rx - d.V1 * d.Ry / d.Rx;
      break;
  }
}

std::string SolveBias(TBiasValues& b, TBiasUnknown unknown) {
  std::string failed;
  // Serves the voltage cases only; in a resistor case it still contains the old value of the
  // unknown.
  const double S = b.R2 * b.R3 + b.R1 * b.R3 + b.R1 * b.R2;
  switch (unknown) {
    case TBiasUnknown::V1:
      b.V1 = S / b.R2 / b.R3 * b.Vin - b.R1 / b.R3 * b.Vout - b.R1 / b.R2 * b.V2;
      break;
    case TBiasUnknown::Vin:
      b.Vin = SafeDivide("R2*R3 + R1*R3 + R1*R2", S,
                         b.R2 * b.R3 * b.V1 + b.R1 * b.R3 * b.V2 + b.R1 * b.R2 * b.Vout, failed);
      break;
    case TBiasUnknown::R1:
      // With V1 = V2 = 0, Vin = 1, Vout = 3 and R2 = R3 = 1000 the denominator is 1000 and the
      // numerator 1e6, so R1 = 1000.
      b.R1 = SafeDivide("R3*V2 - R3*Vin - R2*Vin + R2*Vout",
                        b.R3 * b.V2 - b.R3 * b.Vin - b.R2 * b.Vin + b.R2 * b.Vout,
                        (b.Vin - b.V1) * b.R2 * b.R3, failed);
      break;
    case TBiasUnknown::R2:
      b.R2 = SafeDivide("R3*V1 - R3*Vin - R1*Vin + R1*Vout",
                        b.R3 * b.V1 - b.R3 * b.Vin - b.R1 * b.Vin + b.R1 * b.Vout,
                        (b.Vin - b.V2) * b.R1 * b.R3, failed);
      break;
    case TBiasUnknown::R3:
      b.R3 = SafeDivide("R2*V1 - R2*Vin - R1*Vin + R1*V2",
                        b.R2 * b.V1 - b.R2 * b.Vin - b.R1 * b.Vin + b.R1 * b.V2,
                        (b.Vin - b.Vout) * b.R1 * b.R2, failed);
      break;
    case TBiasUnknown::Vout:
      b.Vout = S * b.Vin / b.R1 / b.R2 - b.R3 / b.R1 * b.V1 - b.R3 / b.R2 * b.V2;
      break;
    case TBiasUnknown::V2:
      b.V2 = S * b.Vin / b.R1 / b.R3 - b.R2 / b.R1 * b.V1 - b.R2 / b.R3 * b.Vout;
      break;
  }
  return failed;
}

// For 1000 and 4700 ohm this returns 47 Mohm.
double InfiniteR2(double r1, double r3) { return 10000.0 * (r1 < r3 ? r3 : r1); }

double BiasAcGain(const TBiasValues& b) { return 1 + b.R3 / b.R2 + b.R3 / b.R1; }
