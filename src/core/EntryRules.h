// The entry rules of the main window's boxes, without a window: how a box's
// text is read against its range, and the limits that depend on the design
// (the ripple limit of the order, the gain floor of the inverting circuits,
// the sections of the poles, the top of the magnitude axis, the family that
// the exponent approximates). The window applies the results to its controls.
#pragma once

#include <optional>
#include <string>

#include "core/DesignState.h"

// What a read did to the entry: kept it, or put the default in place of a
// text that is no number, or a limit in place of a value beyond it.
enum class TEntryFix { None, NotANumber, BelowMin, AboveMax };

// A box read under its rule: the value it stands for, the text it shows
// corrected (the range text that replaced it, or the text as it was), whether
// it turns silver (corrected) and why, and whether a range text itself failed
// to parse (the rule is wrong; the value is then read against 1).
template <class T>
struct TEntryRead {
  T Value = 0;
  std::string Text;
  bool Silver = false;
  bool BadRange = false;
  TEntryFix Fix = TEntryFix::None;  // a text that is no number stays NotANumber
};

// A corrected entry in words, for a reader who cannot see the silver box: the
// box's name, the text entered, why it could not stand ("is above 0.100 at 20
// poles") and the text of the value used.
struct TEntryCorrection {
  std::string Box, Entered, Reason, Used;
  bool operator==(const TEntryCorrection&) const = default;
};

// The correction of a read whose fix is not None. limitText is the limit
// passed, as the box shows it; context says what the limit depends on
// (" at 20 poles"), after it.
TEntryCorrection EntryCorrectionOf(const std::string& box, const std::string& entered,
                                   TEntryFix fix, const std::string& limitText,
                                   const std::string& used, const std::string& context = {});

// What a box read against its range texts says when its entry could not
// stand: the limit as its range text, the value used as the box then shows it.
template <class T>
std::optional<TEntryCorrection> RangeCorrectionOf(const std::string& box,
                                                  const std::string& entered,
                                                  const TEntryRead<T>& r,
                                                  const std::string& minText,
                                                  const std::string& maxText) {
  if (r.Fix == TEntryFix::None) return std::nullopt;
  return EntryCorrectionOf(box, entered, r.Fix, r.Fix == TEntryFix::BelowMin ? minText : maxText,
                           r.Text);
}

// One line: "RippleBox: 2 is above 0.100 at 20 poles; 0.100 used".
std::string CorrectionText(const TEntryCorrection& c);

// The range texts are parsed in order, stopping at the first that fails (the
// rest keep 1); a text that does not parse reads as the default, one below the
// minimum as the minimum, one above the maximum as the maximum.
TEntryRead<double> ReadEntryDouble(const std::string& text, const std::string& minText,
                                   const std::string& defText, const std::string& maxText);
TEntryRead<int> ReadEntryInt(const std::string& text, const std::string& minText,
                             const std::string& defText, const std::string& maxText);

// The ripple limit in dB: Chebyshev falls with the order above 15 poles; the
// other families allow 2 dB.
double RippleMaximum(ResponseType family, int numPoles);

// The lowest section gain in dB: the inverting circuits can attenuate, the
// VCVS stages cannot.
double GainFloorDb(CircuitType circuit);

// Band-pass and notch designs make a section of every pole, the others of
// every pair (and one first-order section for an odd count); the most poles.
int SectionsFromPoles(CircuitType circuit, int numPoles);
int MaxPoles(CircuitType circuit);

// dB at the top of the 10 dB/div axis for a cascade of numSections sections of
// gainDb each.
double PlotTopDbFor(int numSections, double gainDb);

// The caption beside the exponent box: the family that this exponent
// approximates, or "Adj Gauss" (always while the box is disabled).
std::string GammaFamilyText(double gamma, bool gammaEnabled);
