// Shared pieces of the mask tests: a design as the window's boxes leave it,
// the closed forms of the order and the attenuation, and the margin a built
// design leaves against a mask over a dense sweep of its own sections.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/Circuitanalysis.h"
#include "analysis/DesignPass.h"
#include "core/CircuitTraits.h"
#include "core/FilterMask.h"
#include "core/Initializevars.h"

// The design record of a circuit and family after the boxes are applied.
inline FILT_STRUCT DesignOf(CircuitType circuit, ResponseType family, double rippleDb = 0.5,
                            double gamma = 0.0, double gainDb = 0.0) {
  TDesignState s;
  InitDesignDefaults(s);
  s.Design.CircuitType = circuit;
  s.Design.ResponseType = family;
  TDesignNumbers n;
  n.RippleDb = rippleDb;
  n.Gamma = gamma;
  n.GainDb = gainDb;
  n.IdealOpAmp = true;
  ApplyDesignInputs(DesignInputsOf(n), s);
  return s.Design;
}

inline TFilterKind KindOf(CircuitType circuit) { return FindCircuit(circuit)->Kind; }

// The mask of a kind whose stop edge (width) lies ratio beyond the pass
// edge (width): fp 1 kHz for a low and a high pass; F0 10 kHz with Bp 1 kHz
// for a band pass; F0 1 kHz with Bp 500 Hz for a notch.
inline TFilterMask MaskOfRatio(TFilterKind kind, double ap, double as, double ratio) {
  switch (kind) {
    case TFilterKind::LowPass:
      return LowPassMask(1e3, 1e3 * ratio, ap, as);
    case TFilterKind::HighPass:
      return HighPassMask(1e3, 1e3 / ratio, ap, as);
    case TFilterKind::BandPass:
      return BandPassMask(10e3, 1e3, 1e3 * ratio, ap, as);
    case TFilterKind::Notch:
      return NotchMask(1e3, 500, 500 / ratio, ap, as);
  }
  return {};
}

// The attenuation at ratio times the edge where the loss is ap: Butterworth,
// Chebyshev with its ripple ap, and n equal notch sections, each losing
// 10 log10(1 + (B / W)^2) at a width W.
inline double ClosedFormAttenDb(TFilterKind kind, ResponseType family, double ap, double ratio,
                                int n) {
  if (kind == TFilterKind::Notch) {
    const double b2 = std::pow(10.0, ap / (10.0 * n)) - 1.0;  // (B / Bp)^2
    return 10.0 * n * std::log10(1.0 + ratio * ratio * b2);
  }
  const double e2 = std::pow(10.0, ap / 10.0) - 1.0;
  if (family == BUTTERWORTH) return 10.0 * std::log10(1.0 + e2 * std::pow(ratio, 2.0 * n));
  const double t = std::cosh(n * std::acosh(ratio));
  return 10.0 * std::log10(1.0 + e2 * t * t);
}

// The standard minimum orders; the notch's, its sections being equal, by
// counting up.
inline int ClosedFormOrder(TFilterKind kind, ResponseType family, double ap, double as,
                           double ratio) {
  if (kind == TFilterKind::Notch) {
    int n = 1;
    while (ClosedFormAttenDb(kind, family, ap, ratio, n) < as && n < 1000) ++n;
    return n;
  }
  const double x = (std::pow(10.0, as / 10.0) - 1.0) / (std::pow(10.0, ap / 10.0) - 1.0);
  if (family == BUTTERWORTH)
    return static_cast<int>(std::ceil(std::log10(x) / (2.0 * std::log10(ratio))));
  return static_cast<int>(std::ceil(std::acosh(std::sqrt(x)) / std::acosh(ratio)));
}

// The design's sections with their values and an amplifier of 1e15, Ro 0:
// the gain in dB at f Hz.
inline double OwnIdealDb(const TDesignState& s, double f) {
  const TSectionModel* model = FindSectionModel(CircuitOf(s.Design));
  const Complex jw(0.0, TWO_PI * f);
  Complex h(1.0, 0.0);
  for (int i = 0; i < s.Design.NumSections; ++i) {
    TComponentSet w{s.Parts.R1[i], s.Parts.R2[i], s.Parts.R3[i],
                    s.Parts.R4[i], s.Parts.C1[i], s.Parts.C2[i]};
    if (model->AdjustWork) model->AdjustWork(w, 0.0);
    const TSectionCoefficients p = model->Poly(w, 1e15, 0.0);
    h *= (((p.N3 * jw + p.N2) * jw + p.N1) * jw + p.N0) /
         (((p.D3 * jw + p.D2) * jw + p.D1) * jw + p.D0);
  }
  return 20.0 * std::log10(std::abs(h));
}

// The same by the nodal analysis of the section circuits, independently of
// the models.
inline double NodalIdealDb(const TDesignState& s, double f) {
  const TSectionModel* model = FindSectionModel(CircuitOf(s.Design));
  Complex h(1.0, 0.0);
  for (int i = 0; i < s.Design.NumSections; ++i) {
    TComponentSet w{s.Parts.R1[i], s.Parts.R2[i], s.Parts.R3[i],
                    s.Parts.R4[i], s.Parts.C1[i], s.Parts.C2[i]};
    if (model->AdjustWork) model->AdjustWork(w, 0.0);
    h *= NodalResponse(s.Design.CircuitType, w, 1e15, 0.0, f);
  }
  return 20.0 * std::log10(std::abs(h));
}

// What the mask is relative to: the gain at the pass band's reference
// point, and for an even-order Chebyshev the peaks of its ripple, which
// stand that much above its DC gain.
inline double ReferenceDb(const TDesignState& s) {
  const FILT_STRUCT& d = s.Design;
  double at = d.F0;
  if (IsKind(CircuitOf(d), TFilterKind::LowPass) || IsKind(CircuitOf(d), TFilterKind::Notch))
    at = 1e-6 * d.F0;
  if (IsKind(CircuitOf(d), TFilterKind::HighPass)) at = 1e6 * d.F0;
  const bool evenChebyshev = d.ResponseType == CHEBYSHEV && d.NumPoles % 2 == 0 &&
                             !IsKind(CircuitOf(d), TFilterKind::Notch);
  return OwnIdealDb(s, at) + (evenChebyshev ? d.Ripple : 0.0);
}

// The worst margin of the design over every band of the mask, on 300 points
// a band (log spaced, open bands to 100 times their edge) and its edges.
inline double DenseWorstMargin(const TDesignState& s, const TFilterMask& mask) {
  const double ref = ReferenceDb(s);
  double worst = 1e300;
  for (const TMaskRegion& r : MaskRegions(mask)) {
    const double from = r.FromHz > 0 ? r.FromHz : r.ToHz / 100.0;
    const double to = std::isfinite(r.ToHz) ? r.ToHz : r.FromHz * 100.0;
    for (int k = 0; k <= 300; ++k) {
      const double f = from * std::pow(to / from, k / 300.0);
      const double loss = ref - OwnIdealDb(s, f);
      const double margin =
          r.Band == TMaskBand::Pass ? mask.PassLossDb - loss : loss - mask.StopAttenDb;
      worst = std::min(worst, margin);
    }
  }
  return worst;
}

// A design through the pass's stages with these numbers, exact parts.
inline void BuildDesign(TestDesignState& t, CircuitType circuit, ResponseType family,
                        double rippleDb, double gamma, int poles, double f0Hz, double bandWidthHz) {
  TDesignNumbers n;
  n.Poles = poles;
  n.RippleDb = rippleDb;
  n.Gamma = gamma;
  n.F0Hz = f0Hz;
  n.BandWidthHz = bandWidthHz;
  n.IdealOpAmp = true;
  t.Design(circuit, family, n);
}
