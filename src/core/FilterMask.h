// The filter's requirements as a mask: the band it must pass with at most
// PassLossDb (Ap) of loss and the band where it must attenuate at least
// StopAttenDb (As), both relative to the pass-band gain. A mask belongs to a
// filter kind: a low pass and a high pass have two edges, a band pass and a
// notch a geometric centre and two widths at it, as the band-pass
// transformation maps them (the band edges f1 and f2 of a width B have
// f1 f2 = F0^2 and f2 - f1 = B). The window, batch mode, the plot and the
// checks of a design read the mask from here; what the mask asks of a design
// is analysis's (analysis/MaskFit, analysis/MaskCheck).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/CircuitTraits.h"

struct TFilterMask {
  TFilterKind Kind = TFilterKind::LowPass;
  // Low and high pass: the pass-band and the stop-band edge (a high pass has
  // its stop edge below its pass edge).
  double PassEdgeHz = 0, StopEdgeHz = 0;
  // Band pass and notch: the centre and the widths at it. A band pass passes
  // PassWidthHz and stops outside StopWidthHz (the wider); a notch stops
  // within StopWidthHz and passes outside PassWidthHz (the wider).
  double CentreHz = 0, PassWidthHz = 0, StopWidthHz = 0;
  double PassLossDb = 0;   // Ap: the largest loss allowed in the pass band
  double StopAttenDb = 0;  // As: the least attenuation in the stop band

  bool operator==(const TFilterMask&) const = default;
};

TFilterMask LowPassMask(double passEdgeHz, double stopEdgeHz, double passLossDb,
                        double stopAttenDb);
TFilterMask HighPassMask(double passEdgeHz, double stopEdgeHz, double passLossDb,
                         double stopAttenDb);
TFilterMask BandPassMask(double centreHz, double passWidthHz, double stopWidthHz, double passLossDb,
                         double stopAttenDb);
TFilterMask NotchMask(double centreHz, double passWidthHz, double stopWidthHz, double passLossDb,
                      double stopAttenDb);

// "a low pass", "a high pass", "a band pass", "a notch".
const char* FilterKindText(TFilterKind kind);

// The numbers of a mask, by the short names the requirements use.
enum class TMaskField { PassEdge, StopEdge, Centre, PassWidth, StopWidth, PassLoss, StopAtten };

// "fp", "fs", "F0", "Bp", "Bs", "Ap", "As".
const char* MaskFieldName(TMaskField field);

// The fields of a kind, in the order its text form writes them.
std::vector<TMaskField> MaskFieldsOf(TFilterKind kind);

double MaskFieldValue(const TFilterMask& mask, TMaskField field);

// Every frequency of a mask lies in the F0 box's range, 0.001 to 100000 kHz;
// a loss or an attenuation from 0.001 to 300 dB.
constexpr double MASK_MIN_HZ = 1.0;
constexpr double MASK_MAX_HZ = 1e8;
constexpr double MASK_MIN_DB = 0.001;
constexpr double MASK_MAX_DB = 300.0;

// What is wrong with a mask: the field to point at and the reason in words a
// window line or a batch message shows ("fs must be above fp").
struct TMaskFault {
  TMaskField Field = TMaskField::PassEdge;
  std::string Text;
};

// The first fault of a mask, its fields in text order and then their order
// against each other; none for a mask that can be applied.
std::optional<TMaskFault> FindMaskFault(const TFilterMask& mask);

// A mask from its batch text: "FP,FS,AP,AS" (kHz, kHz, dB, dB) for a low or a
// high pass, "F0,BP,BS,AP,AS" (kHz, kHz, kHz, dB, dB) for a band pass and a
// notch. The numbers are read with '.' whatever the locale. Either the mask
// (free of faults) or the reason it cannot be read.
struct TMaskParse {
  std::optional<TFilterMask> Mask;
  std::string Error;
};
TMaskParse ParseMaskText(TFilterKind kind, const std::string& text);

// The text form of a mask, each number the shortest that reads back the same.
std::string MaskText(const TFilterMask& mask);

// Which requirement a part of the frequency axis carries.
enum class TMaskBand { Pass, Stop };

// A frequency where the requirement changes, named for the reader: "fp" and
// "fs"; for the band masks the lower and upper edge of each width, "fs1",
// "fp1", "fp2", "fs2".
struct TMaskEdge {
  const char* Name;
  TMaskBand Band;  // the band the edge closes
  double FreqHz;
};

// A band of the mask, from FromHz to ToHz (infinite for a band with no upper
// end).
struct TMaskRegion {
  const char* Name;  // "pass band", "lower stop band", ...
  TMaskBand Band;
  double FromHz, ToHz;
};

// In rising frequency. A mask with a fault gives edges in the order its
// numbers put them.
std::vector<TMaskEdge> MaskEdges(const TFilterMask& mask);
std::vector<TMaskRegion> MaskRegions(const TFilterMask& mask);

// The lower and upper edge of a width at a geometric centre.
void BandEdges(double centreHz, double widthHz, double& lowerHz, double& upperHz);
