// The families side by side on one mask: for each family the lowest order
// that meets it (analysis/MaskFit) and what that order costs, its largest
// section Q, the spread of its group delay over the pass band and the
// overshoot of its step response.
#pragma once

#include <optional>
#include <vector>

#include "analysis/MaskFit.h"
#include "core/DesignState.h"
#include "core/FilterMask.h"

// Butterworth, Chebyshev, Bessel, Gauss, Adjustable Gauss, then Papoulis when
// it is offered (its menu item is hidden).
std::vector<ResponseType> FamiliesToCompare(bool papoulisOffered);

struct TFamilyRow {
  ResponseType Family = BUTTERWORTH;
  // The family's parameter, the design's own: the ripple of Chebyshev and
  // Papoulis, the exponent of Adjustable Gauss.
  std::optional<double> RippleDb, Gamma;
  TOrderFit Fit;
  // Of the order found; none when no order meets the mask. A notch's
  // sections do not come from the family's prototype, so its rows have the
  // Q but neither delay nor overshoot.
  std::optional<double> MaxSectionQ;  // none for a single first-order section
  std::optional<double> DelayVariationPct;
  std::optional<double> OvershootPct;
};

// One row per family, in the order given, each with the design's circuit,
// gain, capacitors and family parameters.
std::vector<TFamilyRow> CompareFamilies(const FILT_STRUCT& design, const TFilterMask& mask,
                                        const std::vector<ResponseType>& families);

// The figures of a design built by BuildFitDesign.
// The largest Q of its second-order sections, with an ideal op amp (a
// notch: F0 / bandwidth, every section's).
std::optional<double> MaxSectionQ(const TDesignState& s);
// The low-pass prototype's group delay over 0 .. edge rad/s, which the
// pass band maps onto (a band pass: the envelope's): (largest - smallest) /
// largest, in percent.
double PrototypeDelayVariationPct(const TDesignState& s, double edge);
// How far the low-pass prototype's step response rises above its final
// value, in percent of it (a band pass: the envelope's).
double PrototypeOvershootPct(const TDesignState& s);
