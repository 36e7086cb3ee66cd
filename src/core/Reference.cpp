/*
 * Keeps a second design beside the current one and formats a record's values for display. Both
 * ways of setting the reference change the record first, then copy curves, title and parts through
 * CopyCurrentIntoReference, which leaves the records themselves alone.
 */
#include "core/Reference.h"

#include <algorithm>
#include <utility>

#include "core/CheckedMath.h"
#include "core/Formatfunctions.h"

namespace {

template <typename T>
void CopyCurve(const TCurveBuffer<T>& from, TCurveBuffer<T>& to) {
  if (from != nullptr && to != nullptr)
    std::copy(from.get(), from.get() + CURVE_BUFFER_SIZE, to.get());
}

}  // namespace

void CopyCurrentIntoReference(TDesignState& state) {
  CopyCurve(state.MagDb, state.RefMagDb);
  CopyCurve(state.MagLin, state.RefMagLin);
  CopyCurve(state.Phase, state.RefPhase);
  CopyCurve(state.HilbertPhase, state.RefHilbertPhase);
  CopyCurve(state.GroupDelay, state.RefGroupDelay);
  CopyCurve(state.Pulse, state.RefPulse);
  state.RefPlotTitle = state.PlotTitle;
  state.RefParts = state.Parts;
}

void SetReference(TDesignState& state) {
  state.RefDesign = state.Design;
  CopyCurrentIntoReference(state);
}

void ExchangeReference(TDesignState& state) {
  // Only the records trade places; the old reference curves are overwritten by the copy below, not
  // moved to the current side.
  std::swap(state.Design, state.RefDesign);
  CopyCurrentIntoReference(state);
}

double SectionGainDb(double sectionGain) {
  const double power = sectionGain * sectionGain;
  // The floor keeps zero away from log10. Squaring drops the sign, so gains of 2 and -2 both give
  // about 6.02 dB.
  if (power < 1e-12) return -120.0;
  return 10.0 * vm::log10(power);
}

TDesignControlValues DesignControlValues(const FILT_STRUCT& record) {
  TDesignControlValues v;
  v.NumPolesText = FixedOrSciFormat(record.NumPoles, 0);
  v.F0Text = FixedFormat(record.F0 * 0.001, 3);
  v.BandWidthText = FixedFormat(record.BandWidth * 0.001, 3);
  v.GainText = FixedFormat(SectionGainDb(record.SectionGain), 3);
  v.RippleText = FixedFormat(record.Ripple, 3);
  v.GammaText = FixedFormat(record.Gamma, 3);
  v.IdealOpAmp = record.IdealOpAmp != 0;
  v.PartsModeName = FieldTextUtf8(record.PartsModeName);
  v.RTolName = FieldTextUtf8(record.RTolName);
  v.CTolName = FieldTextUtf8(record.CTolName);
  return v;
}
