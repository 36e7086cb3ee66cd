#include "synthesis/SectionRedesign.h"

#include <cmath>

#include "synthesis/SectionFigures.h"

// Probes of candidate sets, as the figures: plain std maths, nothing reaches
// the maths error log.

namespace {

bool Open(double v) { return v > NOT_USED_THRESHOLD; }
bool Value(double v) { return v > 0 && !Open(v) && std::isfinite(v); }

bool FirstOrder(int circuitType, const TComponentSet& exact) {
  switch (circuitType) {
    case VCVS_LPF:
      return exact.R2 == 0;  // R2 a wire, C2 not used
    case MFB_LPF:
      return exact.R3 == 0;  // R3 a wire, C2 absent
    case VCVS_HPF:
    case MFB_HPF:
      return Open(exact.R1);  // R1 not used
    default:
      return false;
  }
}

// Sections whose resistors simply scale with C1: no C2 of their own (the
// VCVS band pass, the notch) or none used (the first-order low passes).
bool ScalesWithC1(int circuitType, const TComponentSet& exact) {
  return circuitType == VCVS_BPF || circuitType == NOTCH ||
         ((circuitType == VCVS_LPF || circuitType == MFB_LPF) && FirstOrder(circuitType, exact));
}

double StageGain(const TComponentSet& exact) {
  return Open(exact.R3) ? 1.0 : 1 + exact.R4 / exact.R3;
}

// R3 || R4 = dc with the stage gain kept; a follower stays one.
void KeepGainStage(const TComponentSet& exact, double dc, TComponentSet& w) {
  if (Open(exact.R3)) return;
  const double G = StageGain(exact);
  w.R3 = dc * G / (G - 1);
  w.R4 = dc * G;
}

// Every resistor a value, a wire or a marker.
bool Buildable(const TComponentSet& w) {
  for (double r : {w.R1, w.R2, w.R3, w.R4}) {
    if (r == NOT_IN_CIRCUIT || Open(r)) continue;
    if (!(r >= 0) || !std::isfinite(r)) return false;
  }
  return true;
}

// The second-order sections with both capacitors their own, from exact's
// transfer function D (and N for the band pass's gain).
bool Solve(int circuitType, const TComponentSet& exact, double C1, double C2, TComponentSet& w) {
  const TSectionTransfer t = IdealSectionTransfer(circuitType, exact);
  const double* D = t.D;
  switch (circuitType) {
    case VCVS_LPF: {
      // R1 R2 C1 C2 = D2 and C1 (R1 + R2) + (1 - K) R1 C2 = D1 (D0 = 1): R1 is
      // the smaller root of (C1 + (1 - K) C2) R1^2 - D1 R1 + C1 P, as designed.
      const double K = StageGain(exact);
      const double P = D[2] / (C1 * C2);
      const double disc = D[1] * D[1] - 4 * (C1 + (1 - K) * C2) * C1 * P;
      if (disc < 0) return false;
      w.R1 = 2 * C1 * P / (D[1] + std::sqrt(disc));
      w.R2 = P / w.R1;
      KeepGainStage(exact, w.R1 + w.R2, w);
      return true;
    }
    case MFB_LPF: {
      // R2 R3 C1 C2 = D2 / D0 and C1 ((K + 1) R3 + R2) = D1 / D0 with
      // K = R2 / R1: R2 the smaller root of R2^2 - u R2 + (K + 1) P.
      const double K = exact.R2 / exact.R1;
      const double P = D[2] / D[0] / (C1 * C2);
      const double u = D[1] / D[0] / C1;
      const double disc = u * u - 4 * (K + 1) * P;
      if (disc < 0) return false;
      w.R2 = 2 * (K + 1) * P / (u + std::sqrt(disc));
      w.R3 = P / w.R2;
      w.R1 = w.R2 / K;
      return true;
    }
    case VCVS_HPF: {
      // R1 R2 C1 C2 = D2 and R1 (C1 + C2) + (1 - K) R2 C2 = D1: with K >= 1
      // one positive root.
      const double K = StageGain(exact);
      const double P = D[2] / (C1 * C2);
      const double s = C1 + C2;
      w.R1 = (D[1] + std::sqrt(D[1] * D[1] + 4 * s * (K - 1) * C2 * P)) / (2 * s);
      w.R2 = P / w.R1;
      KeepGainStage(exact, w.R2, w);
      return true;
    }
    case MFB_HPF:
      // (2 C1 + C2) R1 = D1 and C1 C2 R1 R2 = D2.
      w.R1 = D[1] / (2 * C1 + C2);
      w.R2 = D[2] / (C1 * C2 * w.R1);
      return true;
    case MFB_BPF: {
      // w0^2 = D0 / D2 = 1 / ((R1 || R2) R3 C1 C2), the bandwidth D1 / D2 =
      // (C1 + C2) / (R3 C1 C2) and the centre gain R3 C2 / (R1 (C1 + C2)).
      const double gain = std::fabs(t.N[1] / D[1]);
      w.R3 = (C1 + C2) / (C1 * C2 * (D[1] / D[2]));
      w.R1 = w.R3 * C2 / (gain * (C1 + C2));
      const double inverseR2 = D[0] / D[2] * w.R3 * C1 * C2 - 1 / w.R1;
      if (!(inverseR2 > 0)) return false;
      w.R2 = 1 / inverseR2;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool C2CanTakePart(int circuitType, const TComponentSet& exact) {
  if (!Value(exact.C1) || !Value(exact.C2) || FirstOrder(circuitType, exact)) return false;
  switch (circuitType) {
    case VCVS_LPF:
    case MFB_LPF:
    case VCVS_HPF:
    case MFB_HPF:
    case MFB_BPF:
      return true;
    default:
      return false;
  }
}

bool C1CanTakePart(int circuitType, const TComponentSet& exact) {
  if (!Value(exact.C1)) return false;
  return ScalesWithC1(circuitType, exact) || C2CanTakePart(circuitType, exact);
}

bool RedesignWithCapacitors(int circuitType, const TComponentSet& exact, double C1, double C2,
                            TComponentSet& out) {
  const bool c1Moves = C1 != exact.C1, c2Moves = C2 != exact.C2;
  if (!c1Moves && !c2Moves) {
    out = exact;
    return true;
  }
  if (!Value(C1) || (c1Moves && !C1CanTakePart(circuitType, exact))) return false;
  TComponentSet w = exact;
  w.C1 = C1;
  if (ScalesWithC1(circuitType, exact)) {
    // The notch's capacitor to ground is listed only: the caller sets it.
    if (c2Moves && circuitType != NOTCH) return false;
    // R C stays: every resistor with a value scales by the capacitor's ratio.
    const double k = exact.C1 / C1;
    for (double* r : {&w.R1, &w.R2, &w.R3, &w.R4}) {
      if (Value(*r)) *r *= k;
    }
    w.C2 = C2;
  } else {
    if (!Value(C2) || (c2Moves && !C2CanTakePart(circuitType, exact))) return false;
    w.C2 = C2;
    if (!Solve(circuitType, exact, C1, C2, w)) return false;
  }
  if (!Buildable(w)) return false;
  out = w;
  return true;
}
