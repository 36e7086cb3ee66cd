/*
 * Decides by circuit type where the Hilbert phase has its zero, then shifts a computed phase curve
 * in place so that it starts or ends there.
 */
#include "analysis/DesignCurves.h"
#include "analysis/Magphasefunctions.h"
#include "core/CircuitTraits.h"

namespace {

double Wrap(double v) {
  // One turn is enough for the difference of two angles within +-180: 170 - (-170) = 340 becomes
  // -20.
  if (v > 180.0) v -= 360.0;
  if (v < -180.0) v += 360.0;
  return v;
}

bool IsLowPass(CircuitType t) { return IsKind(t, TFilterKind::LowPass); }
bool IsHighPass(CircuitType t) { return IsKind(t, TFilterKind::HighPass); }

}  // namespace

int HilbertRefIndex(CircuitType circuitType, int n) {
  if (IsLowPass(circuitType)) return 0;
  if (IsHighPass(circuitType)) return n - 1;
  return n / 2;
}

THilbertKind HilbertKindOf(CircuitType circuitType) {
  const TCircuitTraits* circuit = FindCircuit(circuitType);
  return circuit != nullptr ? circuit->Hilbert : HILBERT_BAND_PASS;
}

void ReReferenceHilbertPhase(double* hp, int n, CircuitType circuitType, int numSections) {
  if (hp == nullptr || n <= 0) return;
  // An odd number of inverting stages adds 180 degrees.
  if (IsInverting(circuitType) && numSections % 2 == 1) {
    for (int i = 0; i < n; ++i) {
      if (hp[i] == NOT_PLOTTED) continue;
      // Adds half a turn and stays within +-180: -30 becomes 330, then 150.
      if (hp[i] < 0) hp[i] += 360.0;
      hp[i] -= 180.0;
    }
  }
  if (IsLowPass(circuitType) || circuitType == NOTCH) {
    // A notch takes its lower half from the first point and its upper half from the last.
    const int m = circuitType == NOTCH ? n / 2 : n;
    for (int i = 1; i < m; ++i)
      if (hp[i] != NOT_PLOTTED) hp[i] = Wrap(hp[i] - hp[0]);
    // Cleared after the loop, which still subtracts it.
    hp[0] = 0.0;
  }
  if (IsHighPass(circuitType) || circuitType == NOTCH) {
    // The last point is read as it is when reached, so it ends at 0 itself.
    for (int i = circuitType == NOTCH ? n / 2 : 0; i < n; ++i)
      if (hp[i] != NOT_PLOTTED) hp[i] = Wrap(hp[i] - hp[n - 1]);
  }
}
