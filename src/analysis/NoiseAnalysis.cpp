#include "analysis/NoiseAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/CircuitTraits.h"
#include "synthesis/ComponentSettings.h"

namespace {

constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

// Power density between two points as a power of f, integrated over [lo, hi]
// within [f0, f1].
double SegmentPower(double f0, double p0, double f1, double p1, double lo, double hi) {
  if (hi <= lo) return 0.0;
  if (p0 <= 0.0 || p1 <= 0.0 || f0 <= 0.0) {
    // A zero (or a linear sweep from 0 Hz): straight line.
    const double slope = (p1 - p0) / (f1 - f0);
    const double pLo = p0 + slope * (lo - f0), pHi = p0 + slope * (hi - f0);
    return 0.5 * (pLo + pHi) * (hi - lo);
  }
  const double a = std::log(p1 / p0) / std::log(f1 / f0);
  const double pLo = p0 * std::pow(lo / f0, a);
  if (std::abs(a + 1.0) < 1e-9) return pLo * lo * std::log(hi / lo);
  return pLo * lo / (a + 1.0) * (std::pow(hi / lo, a + 1.0) - 1.0);
}

}  // namespace

TNoiseParams NoiseParamsOf(const TDesignState& s) {
  const TComponentSettings& cs = ComponentSettings();
  TNoiseParams p;
  p.En = cs.NoiseEn;
  p.In = cs.NoiseIn;
  p.FcE = cs.NoiseEnCorner;
  p.FcI = cs.NoiseInCorner;
  p.TempC = cs.NoiseTempC;
  p.OpAmpsNoiseless = s.Design.IdealOpAmp != 0;
  return p;
}

void TNoiseAnalysis::Run(const TCircuit& c, const TOpAmpModel& opAmp, const TNoiseParams& p,
                         const double* freq, int n) {
  TNodalSystem& system = sweep_.System();
  system.Build(c, opAmp);
  freq_.assign(freq, freq + n);
  sources_.clear();

  // A current-law unknown of a node, -1 where an injected current reaches no
  // row (ground, the driven input, a node an op amp drives).
  std::vector<char> opAmpRow(system.Valid() ? system.Size() : 0, 0);
  for (int k = 0; k < c.NumOpAmps && system.Valid(); ++k) opAmpRow[system.OpAmpRow(k)] = 1;
  auto kclUnknown = [&](int node) {
    const int u = system.Valid() ? system.Unknown(node) : -1;
    return u >= 0 && !opAmpRow[u] ? u : -1;
  };

  const double kT4 = 4.0 * BOLTZMANN * (p.TempC + ZERO_CELSIUS);
  int numOpAmps = 0;
  for (const TCircuitElement& e : c.Elements) {
    if (e.Kind == TElementKind::RESISTOR) {
      TNoiseSource src;
      src.Name = e.Part + std::string("_") + std::to_string(e.Section);
      src.A = kclUnknown(e.A), src.B = kclUnknown(e.B);
      src.White = std::sqrt(kT4 / e.Value);
      sources_.push_back(std::move(src));
    } else if (e.Kind == TElementKind::OP_AMP) {
      const int k = numOpAmps++;
      if (p.OpAmpsNoiseless) continue;
      // Numbered by section, as the listing and the resistors ("R2_3") are.
      const std::string name = "op amp " + std::to_string(e.Section);
      TNoiseSource en{TNoiseKind::OP_AMP_EN, name + " en", -1, -1, p.En, p.FcE};
      if (system.Valid()) en.A = system.OpAmpRow(k);
      sources_.push_back(std::move(en));
      sources_.push_back(
          {TNoiseKind::OP_AMP_IN_PLUS, name + " in+", kclUnknown(e.A), -1, p.In, p.FcI});
      sources_.push_back(
          {TNoiseKind::OP_AMP_IN_MINUS, name + " in-", kclUnknown(e.B), -1, p.In, p.FcI});
    }
  }

  const size_t numSources = sources_.size();
  if (!system.Valid() || n <= 0) {
    output_.assign(n, NAN_VALUE);
    gain_.assign(n, Complex(NAN_VALUE, NAN_VALUE));
    power_.assign(static_cast<size_t>(n) * numSources, NAN_VALUE);
    return;
  }
  // Every entry is written below.
  output_.resize(n), gain_.resize(n), power_.resize(static_cast<size_t>(n) * numSources);
  // Every point's adjoint from one sweep; a point the sweep finds singular
  // has NaN there, and its densities stay NaN.
  const int size = system.Size();
  z_.resize(static_cast<size_t>(n) * size);
  sweep_.Sweep(freq, n, gain_.data(), z_.data());
  // Each source as the two entries of the point's adjoint it takes (entry
  // size a zero for an end that reaches no row) and its power density.
  source_.resize(numSources);
  for (size_t j = 0; j < numSources; ++j) {
    const TNoiseSource& src = sources_[j];
    source_[j] = {src.A >= 0 ? src.A : size, src.B >= 0 ? src.B : size, src.White * src.White,
                  src.Corner};
  }
  zPoint_.resize(size + 1);
  zPoint_[size] = 0.0;
  for (int k = 0; k < n; ++k) {
    const double perHz = 1.0 / freq[k];
    std::copy_n(&z_[static_cast<size_t>(k) * size], size, zPoint_.begin());
    double* power = &power_[static_cast<size_t>(k) * numSources];
    double total = 0.0;
    for (size_t j = 0; j < numSources; ++j) {
      const TSourceEntries& e = source_[j];
      const Complex t = zPoint_[e.a] - zPoint_[e.b];
      // The 1/f part as a power: white^2 (1 + corner / f); exactly white^2 without a corner.
      const double v = std::norm(t) * (e.white2 * (1.0 + e.corner * perHz));
      power[j] = v;
      total += v;
    }
    output_[k] = std::sqrt(total);
  }
}

double IntegratedNoise(const double* freq, const double* density, int n, double fLow,
                       double fHigh) {
  double power = 0.0;
  for (int k = 0; k + 1 < n; ++k) {
    const double f0 = freq[k], f1 = freq[k + 1];
    const double lo = std::max(f0, fLow), hi = std::min(f1, fHigh);
    if (!(f1 > f0) || hi <= lo) continue;
    power += SegmentPower(f0, density[k] * density[k], f1, density[k + 1] * density[k + 1], lo, hi);
  }
  return std::sqrt(power);
}

void NoiseBand(const TDesignState& s, double& fLow, double& fHigh) {
  const double f0 = s.Design.F0;
  fLow = s.FStart, fHigh = s.FStop;
  const CircuitType circuit = CircuitOf(s.Design);
  if (IsKind(circuit, TFilterKind::LowPass)) {
    fHigh = f0;
  } else if (IsKind(circuit, TFilterKind::HighPass)) {
    fLow = f0;
  } else {
    fLow = f0 - 0.5 * s.Design.BandWidth, fHigh = f0 + 0.5 * s.Design.BandWidth;
  }
}
