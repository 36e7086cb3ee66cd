#include "analysis/OpAmpDemands.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/Circuitanalysis.h"
#include "core/Formatfunctions.h"

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double DEGREES_PER_RADIAN = 57.29577951308232;
// The GBW search: 1 Hz .. 1 PHz, to a ratio of 1 + 1e-3 (the deviation moves
// by as much); its first guess from the deviation at 1 GHz.
constexpr double GBW_SEARCH_LOW = 1.0, GBW_SEARCH_HIGH = 1e15, GBW_SEARCH_RATIO = 1.0 + 1e-3;
constexpr double GBW_GUESS_AT = 1e9;

// One section alone, driven from an ideal source, and its response on the
// ideal op amp at the points that count, which each trial is held against.
struct TSectionProbe {
  TCircuit circuit;
  TCascadeSweep sweep;
  std::vector<double> freq;  // the points where the ideal section lies within range
  std::vector<Complex> ideal, trial;

  TSectionProbe(int circuitType, const TComponentSet& parts, const double* f, int n) {
    StartCircuit(circuit);
    AddSectionNetwork(circuitType, parts, 0, INPUT_NODE, circuit);
    FinishCircuit(circuit);
    n = std::max(n, 0);
    std::vector<Complex> all(n);
    sweep.Run(circuit, IdealOpAmpModel(), f, n, all.data());
    double peak = 0.0;
    for (const Complex& h : all) peak = std::max(peak, std::abs(h));  // NaN drops out
    const double floor = peak * std::pow(10.0, -GBW_RANGE_DB / 20.0);
    for (int k = 0; k < n; ++k) {
      if (floor > 0.0 && std::abs(all[k]) >= floor) freq.push_back(f[k]), ideal.push_back(all[k]);
    }
    trial.resize(freq.size());
  }

  // The larger of the dB and degree deviations over their limits; infinite
  // where a trial has no value.
  double Deviation(const TOpAmpModel& m) {
    const int n = static_cast<int>(freq.size());
    sweep.Run(circuit, m, freq.data(), n, trial.data());
    double worst = 0.0;
    for (int k = 0; k < n; ++k) {
      const Complex ratio = trial[k] / ideal[k];
      const double db = std::abs(20.0 * std::log10(std::abs(ratio)));
      const double deg = std::abs(std::arg(ratio)) * DEGREES_PER_RADIAN;
      const double v = std::max(db / GBW_LIMIT_DB, deg / GBW_LIMIT_DEG);
      if (std::isnan(v)) return INF;
      worst = std::max(worst, v);
    }
    return worst;
  }

  // Deviation(m) <= 1 without a logarithm or an angle: |ratio|^2 within the dB
  // limit's band, and the ratio to the right of the imaginary axis within the
  // degree limit of it; the first point outside ends the look.
  bool Holds(const TOpAmpModel& m) {
    const int n = static_cast<int>(freq.size());
    sweep.Run(circuit, m, freq.data(), n, trial.data());
    const double low = std::pow(10.0, -GBW_LIMIT_DB / 10.0),
                 high = std::pow(10.0, GBW_LIMIT_DB / 10.0);
    const double slope = std::tan(GBW_LIMIT_DEG / DEGREES_PER_RADIAN);
    for (int k = 0; k < n; ++k) {
      const Complex ratio = trial[k] / ideal[k];
      const double power = std::norm(ratio);
      if (!(power >= low && power <= high && std::abs(ratio.imag()) <= slope * ratio.real()))
        return false;
    }
    return true;
  }
};

TOpAmpModel WithGbw(TOpAmpModel m, double gbw) {
  m.Flat = false;
  m.GBW = gbw;
  return m;
}

void AddImpractical(const TCircuit& c, double cin, std::vector<TSectionDemand>& sections) {
  for (const TCircuitElement& e : c.Elements) {
    if (e.Section < 0 || e.Section >= static_cast<int>(sections.size())) continue;
    TImpracticality why;
    if (e.Kind == TElementKind::RESISTOR && e.Value < PRACTICAL_MIN_OHM) {
      why = TImpracticality::LoadsTheOpAmp;
    } else if (e.Kind == TElementKind::RESISTOR && e.Value > PRACTICAL_MAX_OHM) {
      why = TImpracticality::TooLarge;
    } else if (e.Kind == TElementKind::CAPACITOR && e.Value < PRACTICAL_MIN_C_OVER_CIN * cin) {
      why = TImpracticality::NearCin;
    } else {
      continue;
    }
    sections[e.Section].Impractical.push_back({e.Part, e.Value, why});
  }
}

}  // namespace

bool OpAmpOutputGains(const TCircuit& c, const TOpAmpModel& m, const double* freq, int n,
                      std::vector<Complex>& gains) {
  const int numOpAmps = c.NumOpAmps;
  gains.assign(static_cast<size_t>(std::max(n, 0)) * numOpAmps, Complex(std::nan(""), 0.0));
  if (n <= 0) return true;
  // The circuit with its output at each op amp's in turn: the sweep solves
  // the whole cascade for the voltage there, the later sections' load included.
  TCircuit probe = c;
  TCascadeSweep sweep;
  std::vector<Complex> h(n);
  bool valid = true;
  int j = 0;
  for (const TCircuitElement& e : c.Elements) {
    if (e.Kind != TElementKind::OP_AMP) continue;
    probe.Output = e.Out;
    sweep.Run(probe, m, freq, n, h.data());
    for (int k = 0; k < n; ++k) {
      gains[static_cast<size_t>(k) * numOpAmps + j] = h[k];
      valid = valid && std::isfinite(h[k].real()) && std::isfinite(h[k].imag());
    }
    ++j;
  }
  return valid;
}

double SectionGbwDeviation(int circuitType, const TComponentSet& parts, const TOpAmpModel& m,
                           const double* freq, int n) {
  TSectionProbe probe(circuitType, parts, freq, n);
  return probe.Deviation(m);
}

double NeededGbw(int circuitType, const TComponentSet& parts, const TOpAmpModel& opAmp,
                 const double* freq, int n) {
  TSectionProbe probe(circuitType, parts, freq, n);
  auto holds = [&](double gbw) { return probe.Holds(WithGbw(opAmp, gbw)); };
  if (!holds(GBW_SEARCH_HIGH)) return INF;
  // Well above the section the deviation falls as 1 / GBW: the search starts
  // there and widens its bracket by fours until it fails below and holds above.
  const double guess = std::clamp(GBW_GUESS_AT * probe.Deviation(WithGbw(opAmp, GBW_GUESS_AT)),
                                  GBW_SEARCH_LOW, GBW_SEARCH_HIGH);
  double hi = std::min(1.25 * guess, GBW_SEARCH_HIGH);
  while (!holds(hi)) hi = std::min(4.0 * hi, GBW_SEARCH_HIGH);
  double lo = hi / 1.5625;
  while (holds(lo)) {
    hi = lo;
    if (lo <= GBW_SEARCH_LOW) return GBW_SEARCH_LOW;
    lo = std::max(lo / 4.0, GBW_SEARCH_LOW);
  }
  // Bisection of the logarithm: lo fails, hi holds.
  while (hi > GBW_SEARCH_RATIO * lo) {
    const double mid = std::sqrt(lo * hi);
    if (holds(mid)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return hi;
}

TOpAmpDemands FindOpAmpDemands(const TDesignState& s, const TDemandOptions& o) {
  TOpAmpDemands d;
  d.InputPeakV = o.InputPeakV;
  d.SupplyV = o.SupplyV;
  d.SwingV = std::max(0.0, o.SupplyV - OUTPUT_HEADROOM_V);
  if (s.Freq == nullptr) return d;
  const double* freq = s.Freq + 1;  // the axis: FStart .. FStop
  const int n = NUM_GRID_POINTS - 1;
  const int circuitType = s.Design.CircuitType;
  const int numSections = std::clamp(s.Design.NumSections, 0, MAX_SECTIONS);
  TCircuit c;
  BuildCascadeCircuit(circuitType, s.Parts, numSections, c);
  const TOpAmpModel m = OpAmpModelOf(s);
  d.GbwInUseHz = m.GBW;
  if (m.Ideal()) d.GbwInUseHz = INF;
  std::vector<Complex> gains;
  d.Valid = OpAmpOutputGains(c, m, freq, n, gains);

  // The speed alone: the design's A0, without Ro and Cin (their parts have
  // lines of their own), whatever op amp is in use.
  TOpAmpModel finite;
  finite.A0 = s.OpAmpA0;
  d.Sections.resize(numSections);
  for (int i = 0; i < numSections; ++i) {
    TSectionDemand& sec = d.Sections[i];
    sec.Section = i;
    const TComponentSet w{s.Parts.R1[i], s.Parts.R2[i], s.Parts.R3[i],
                          s.Parts.R4[i], s.Parts.C1[i], s.Parts.C2[i]};
    sec.Figures = IdealSectionFigures(circuitType, w);
    sec.NeededGbwHz = NeededGbw(circuitType, w, finite, freq, n);
    sec.NeedsMoreGbw = sec.NeededGbwHz > d.GbwInUseHz;
  }
  int j = 0;
  for (const TCircuitElement& e : c.Elements) {
    if (e.Kind != TElementKind::OP_AMP) continue;
    TSectionDemand& sec = d.Sections[e.Section];
    for (int k = 0; k < n; ++k) {
      const double g = std::abs(gains[static_cast<size_t>(k) * c.NumOpAmps + j]);
      if (g > sec.PeakGain) sec.PeakGain = g, sec.PeakGainHz = freq[k];
      const double slew = TWO_PI * freq[k] * g * o.InputPeakV;
      if (slew > sec.SlewVPerS) sec.SlewVPerS = slew, sec.SlewHz = freq[k];
    }
    sec.PeakOutputV = sec.PeakGain * o.InputPeakV;
    sec.Clips = sec.PeakOutputV > d.SwingV;
    ++j;
  }
  AddImpractical(c, m.Cin, d.Sections);
  return d;
}

std::vector<std::string> OpAmpDemandLines(const TOpAmpDemands& d) {
  std::vector<std::string> lines;
  for (const TSectionDemand& sec : d.Sections) {
    const std::string name = "Section " + IntText(sec.Section);
    if (sec.NeedsMoreGbw) {
      lines.push_back(std::isfinite(sec.NeededGbwHz)
                          ? name + " needs a GBW of " + EngFormat(sec.NeededGbwHz, 1, "Hz") +
                                "; the op amp has " + EngFormat(d.GbwInUseHz, 1, "Hz") + "."
                          : name +
                                " is off its ideal response at any GBW: the op amp's A0 "
                                "alone moves it.");
    }
    if (sec.Clips) {
      lines.push_back(name + " clips: " + EngFormat(sec.PeakOutputV, 2, "V") + " peak at " +
                      EngFormat(sec.PeakGainHz, 1, "Hz") + ", the supply allows " +
                      EngFormat(d.SwingV, 2, "V") + ".");
    }
    for (const TImpracticalPart& p : sec.Impractical) {
      const bool resistor = p.Why != TImpracticality::NearCin;
      const std::string part =
          name + ": " + p.Part + " of " + EngFormat(p.Value, 2, resistor ? "\u03A9" : "F");
      switch (p.Why) {
        case TImpracticality::LoadsTheOpAmp:
          lines.push_back(part + " loads its op amp.");
          break;
        case TImpracticality::TooLarge:
          lines.push_back(part + " is above 10 M\u03A9.");
          break;
        case TImpracticality::NearCin:
          lines.push_back(part + " is under 10 times the op amp's Cin.");
          break;
      }
    }
  }
  return lines;
}
