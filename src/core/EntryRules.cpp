/*
 * Reads box texts against their ranges, words the corrections, and derives the limits that follow
 * from the circuit, the family and the pole count. The double and int readers share one template
 * and differ only in the parser they pass in. A read records what it changed in Fix, and
 * EntryCorrectionOf and CorrectionText turn that into a sentence. No state is kept between calls.
 */
#include "core/EntryRules.h"

#include <cmath>

#include "core/CircuitTraits.h"
#include "core/Formatfunctions.h"

namespace {

// Text and Value are replaced together, and the text is the range text itself, not a formatted
// number. "5" against the range texts "1", "2", "3" gives Value 3, Text "3" and AboveMax.
template <typename T, typename Parse>
TEntryRead<T> ReadEntry(const std::string& text, const std::string& minText,
                        const std::string& defText, const std::string& maxText, Parse parse) {
  TEntryRead<T> r;
  T lo = 1, def = 1, hi = 1;
  r.BadRange = !parse(minText, lo) || !parse(defText, def) || !parse(maxText, hi);
  r.Text = text;
  if (!parse(text, r.Value)) {
    r.Text = defText;
    r.Value = def;
    r.Silver = true;
    r.Fix = TEntryFix::NotANumber;
  }
  // A default outside the range is the rule's own: the entry was still no number.
  if (r.Value < lo) {
    r.Text = minText;
    r.Value = lo;
    r.Silver = true;
    if (r.Fix == TEntryFix::None) r.Fix = TEntryFix::BelowMin;
  }
  // Tested last, so the maximum wins should the minimum lie above it.
  if (r.Value > hi) {
    r.Text = maxText;
    r.Value = hi;
    r.Silver = true;
    if (r.Fix == TEntryFix::None) r.Fix = TEntryFix::AboveMax;
  }
  return r;
}

// Chebyshev ripple limits from 16 poles on; 20 and above allow 0.1 dB.
constexpr double CHEBYSHEV_RIPPLE_LIMITS[] = {0.5, 0.4, 0.25, 0.125};  // 16 .. 19 poles

}  // namespace

TEntryRead<double> ReadEntryDouble(const std::string& text, const std::string& minText,
                                   const std::string& defText, const std::string& maxText) {
  return ReadEntry<double>(text, minText, defText, maxText,
                           [](const std::string& t, double& v) { return TryParseDouble(t, v); });
}

TEntryRead<int> ReadEntryInt(const std::string& text, const std::string& minText,
                             const std::string& defText, const std::string& maxText) {
  return ReadEntry<int>(text, minText, defText, maxText,
                        [](const std::string& t, int& v) { return TryParseInt(t, v); });
}

TEntryCorrection EntryCorrectionOf(const std::string& box, const std::string& entered,
                                   TEntryFix fix, const std::string& limitText,
                                   const std::string& used, const std::string& context) {
  TEntryCorrection c{box, entered, {}, used};
  switch (fix) {
    case TEntryFix::None:
      break;
    case TEntryFix::NotANumber:
      c.Reason = entered.empty() ? "nothing entered" : "is not a number";
      break;
    case TEntryFix::BelowMin:
      c.Reason = "is below " + limitText + context;
      break;
    case TEntryFix::AboveMax:
      c.Reason = "is above " + limitText + context;
      break;
  }
  return c;
}

std::string CorrectionText(const TEntryCorrection& c) {
  // An empty entry takes its space with it: "RippleBox: nothing entered; 0.100 used".
  const std::string entered = c.Entered.empty() ? "" : c.Entered + " ";
  return c.Box + ": " + entered + c.Reason + "; " + c.Used + " used";
}

double RippleMaximum(ResponseType family, int numPoles) {
  if (family != CHEBYSHEV) return 2.0;
  if (numPoles < 16) return 1.0;
  // The two tests before keep the index within 0..3; 18 poles read entry 2, which is 0.25 dB.
  if (numPoles < 20) return CHEBYSHEV_RIPPLE_LIMITS[numPoles - 16];
  return 0.1;
}

double GainFloorDb(CircuitType circuit) { return IsInverting(circuit) ? -20.0 : 0.0; }

int SectionsFromPoles(CircuitType circuit, int numPoles) {
  // Adding 1 rounds the pairs up: 5 poles make 3 sections in a low pass but 5 in a band pass.
  return IsBandKind(circuit) ? numPoles : (numPoles + 1) / 2;
}

// Both limits come to 10 sections, which fits the MAX_SECTIONS arrays.
int MaxPoles(CircuitType circuit) { return IsBandKind(circuit) ? 10 : 20; }

double PlotTopDbFor(int numSections, double gainDb) {
  // Leaves more than 7 dB above the total gain: 3 sections of 6 dB give trunc(25 / 10) = 2 and so
  // a top of 30 dB, while 0 dB in total gives 10.
  return 10.0 * std::trunc((numSections * gainDb + 7.0) / 10.0) + 10.0;
}

std::string GammaFamilyText(double gamma, bool gammaEnabled) {
  if (!gammaEnabled) return "Adj Gauss";
  if (gamma < -0.9) return "~ Gauss";
  if (gamma > 0.9) return "~Butterworth";
  if (gamma >= -0.75 && gamma <= -0.65) return "~ Bessel";
  return "Adj Gauss";
}
