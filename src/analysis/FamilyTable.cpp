#include "analysis/FamilyTable.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "core/CircuitTraits.h"

namespace {

// A step response a + sum of A_k e^(p_k t), from the poles and residues of
// an all-pole H(s) with H(0) = 1.
class TStepResponse {
 public:
  explicit TStepResponse(const TDesignState& s) {
    Complex k(1.0, 0.0);
    for (int i = 0; i < MAX_SECTIONS; ++i) {
      const double a = s.SectA[i], b = s.SectB[i], c = s.SectC[i];
      if (a == 0 && b == 0) continue;  // a section no root filled
      if (a == 0) {
        poles_.emplace_back(-c / b, 0.0);
        k *= c / b;
        continue;
      }
      const Complex root = std::sqrt(Complex(b * b - 4 * a * c, 0.0));
      poles_.push_back((-b + root) / (2 * a));
      poles_.push_back((-b - root) / (2 * a));
      k *= c / a;
    }
    // The step's residue at each pole: H(s) / s there.
    for (size_t m = 0; m < poles_.size(); ++m) {
      Complex d = poles_[m];
      for (size_t j = 0; j < poles_.size(); ++j)
        if (j != m) d *= poles_[m] - poles_[j];
      residues_.push_back(k / d);
    }
  }

  double At(double t) const {
    double y = 1.0;
    for (size_t m = 0; m < poles_.size(); ++m) y += (residues_[m] * std::exp(poles_[m] * t)).real();
    return y;
  }

  // No later time can leave the final value by more than this.
  double Envelope(double t) const {
    double e = 0;
    for (size_t m = 0; m < poles_.size(); ++m)
      e += std::abs(residues_[m]) * std::exp(poles_[m].real() * t);
    return e;
  }

  double FastestPole() const {
    double w = 0;
    for (const Complex& p : poles_) w = std::max(w, std::abs(p));
    return w;
  }

  bool Empty() const { return poles_.empty(); }

 private:
  std::vector<Complex> poles_, residues_;
};

}  // namespace

std::vector<ResponseType> FamiliesToCompare(bool papoulisOffered) {
  std::vector<ResponseType> f = {BUTTERWORTH, CHEBYSHEV, BESSEL, GAUSS, ADJ_GAUSS};
  if (papoulisOffered) f.push_back(PAPOULIS);
  return f;
}

std::optional<double> MaxSectionQ(const TDesignState& s) {
  const FILT_STRUCT& d = s.Design;
  // The twin T's third-order model hides its pair; every section has Qn.
  if (IsKind(CircuitOf(d), TFilterKind::Notch)) return d.F0 / d.BandWidth;
  std::optional<double> q;
  const int n = std::clamp(d.NumSections, 0, MAX_SECTIONS);
  for (int i = 0; i < n; ++i) {
    const TSectionCoefficients p = IdealSectionPoly(s, i);
    if (p.D3 != 0 || p.D2 == 0 || p.D1 == 0 || !(p.D2 * p.D0 > 0)) continue;
    const double section = std::sqrt(p.D2 * p.D0) / std::fabs(p.D1);
    q = std::max(q.value_or(0.0), section);
  }
  return q;
}

double PrototypeDelayVariationPct(const TDesignState& s, double edge) {
  // Each section's delay b (c + a w^2) / ((c - a w^2)^2 + (b w)^2).
  const auto delay = [&s](double w) {
    double tau = 0;
    for (int i = 0; i < MAX_SECTIONS; ++i) {
      const double a = s.SectA[i], b = s.SectB[i], c = s.SectC[i];
      if (a == 0 && b == 0) continue;
      const double re = c - a * w * w;
      tau += b * (c + a * w * w) / (re * re + b * b * w * w);
    }
    return tau;
  };
  constexpr int STEPS = 512;
  double lo = delay(0), hi = lo;
  for (int k = 1; k <= STEPS; ++k) {
    const double tau = delay(edge * k / STEPS);
    lo = std::min(lo, tau);
    hi = std::max(hi, tau);
  }
  return hi > 0 ? 100.0 * (hi - lo) / hi : 0.0;
}

double PrototypeOvershootPct(const TDesignState& s) {
  const TStepResponse step(s);
  if (step.Empty()) return 0;
  // Sampled finely against the fastest pole, until the residues' envelope
  // says that nothing later rises above the highest value found.
  const double dt = 0.05 / step.FastestPole();
  double best = 0, bestT = 0;
  for (int k = 1; k < 2000000; ++k) {
    const double t = k * dt;
    const double y = step.At(t) - 1.0;
    if (y > best) {
      best = y;
      bestT = t;
    }
    if (k % 16 == 0 && step.Envelope(t) <= std::max(best, 1e-9)) break;
  }
  if (best <= 0) return 0;
  // The peak between the samples either side of the highest.
  double a = bestT - dt, b = bestT + dt;
  constexpr double GOLDEN = 0.6180339887498949;
  for (int i = 0; i < 60; ++i) {
    const double m1 = b - GOLDEN * (b - a), m2 = a + GOLDEN * (b - a);
    if (step.At(m1) < step.At(m2))
      a = m1;
    else
      b = m2;
  }
  return 100.0 * std::max(best, step.At(0.5 * (a + b)) - 1.0);
}

std::vector<TFamilyRow> CompareFamilies(const FILT_STRUCT& design, const TFilterMask& mask,
                                        const std::vector<ResponseType>& families) {
  std::vector<TFamilyRow> rows;
  const bool notch = IsKind(CircuitOf(design), TFilterKind::Notch);
  for (ResponseType family : families) {
    TFamilyRow row;
    row.Family = family;
    FILT_STRUCT d = design;
    d.ResponseType = family;
    if (const TFamilyTraits* traits = FindFamily(family)) {
      if (traits->UsesRipple) row.RippleDb = d.Ripple;
      if (traits->UsesGamma) row.Gamma = d.Gamma;
    }
    row.Fit = FitLowestOrder(d, mask);
    if (row.Fit.Met) {
      TDesignState s;
      BuildFitDesign(d, row.Fit.Poles, row.Fit.F0Hz, row.Fit.BandWidthHz, s);
      row.MaxSectionQ = MaxSectionQ(s);
      if (!notch) {
        row.DelayVariationPct = PrototypeDelayVariationPct(s, row.Fit.PrototypeEdge);
        row.OvershootPct = PrototypeOvershootPct(s);
      }
    }
    rows.push_back(row);
  }
  return rows;
}
