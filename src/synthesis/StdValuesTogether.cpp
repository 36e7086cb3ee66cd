#include "synthesis/StdValuesTogether.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "core/Formatfunctions.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/StdValues.h"

namespace {

constexpr int NUM_RESISTORS = 4;
constexpr int NUM_CANDIDATES = 4;
constexpr int PASS_BAND_POINTS = 801;
constexpr double POINTS_PER_DECADE = 200;
constexpr double TWO_PI = 6.283185307179586;

const std::array<double TComponentSet::*, NUM_RESISTORS> RESISTORS = {
    &TComponentSet::R1, &TComponentSet::R2, &TComponentSet::R3, &TComponentSet::R4};

// A resistor with a value of its own: not a wire, not a marker.
bool HasValue(double r) { return r > 0 && r <= NOT_USED_THRESHOLD; }

struct TFreeResistor {
  double TComponentSet::*Field;
  std::array<double, NUM_CANDIDATES> Values;
  int Rounded;  // index of the independent rounding among Values
};

TComponentSet SectionOf(const TPartsArrays& p, int i) {
  return {p.R1[i], p.R2[i], p.R3[i], p.R4[i], p.C1[i], p.C2[i]};
}

struct TCandidate {
  TComponentSet Set;
  double Error;  // SectionFigureError
  int Distance;  // series steps from independent rounding
};

// The sets of one section with a smaller section error than independent
// rounding, best first, and independent rounding last: it wins every tie.
std::vector<TCandidate> SectionCandidates(int circuitType, const TComponentSet& exact) {
  const TComponentSet independent = RoundResistorsIndependently(exact);
  std::vector<TCandidate> out;
  const auto alone = [&] {
    out.assign(1, {independent, 0, 0});
    return out;
  };
  const TSectionFigures target = IdealSectionFigures(circuitType, exact);
  if (!ComponentSettings().Exists || !FiguresUsable(target)) return alone();
  std::array<TFreeResistor, NUM_RESISTORS> free{};
  int n = 0;
  for (auto field : RESISTORS) {
    const double x = exact.*field;
    if (!HasValue(x)) continue;  // markers and wires stay what the rounding makes them
    if (x >= NO_SOLUTION_VALUE) return alone();
    TFreeResistor& r = free[n++];
    r.Field = field;
    r.Values = StdSeriesNeighbours(StdKind::Resistor, x);
    const double rounded = independent.*field;
    r.Rounded = -1;
    for (int k = 0; k < NUM_CANDIDATES; ++k) {
      if (std::fabs(r.Values[k] - rounded) <= 1e-9 * rounded) r.Rounded = k;
    }
    if (r.Rounded < 0) return alone();
    r.Values[r.Rounded] = rounded;  // the rounding's own bits
  }
  const double limit = SectionFigureError(IdealSectionFigures(circuitType, independent), target);
  if (!std::isfinite(limit)) return alone();

  TComponentSet trial = independent;
  int combinations = 1;
  for (int k = 0; k < n; ++k) combinations *= NUM_CANDIDATES;
  for (int c = 0; c < combinations; ++c) {
    int code = c;
    int distance = 0;
    for (int k = 0; k < n; ++k) {
      const int digit = code % NUM_CANDIDATES;
      code /= NUM_CANDIDATES;
      distance += std::abs(digit - free[k].Rounded);
      trial.*free[k].Field = free[k].Values[digit];
    }
    if (distance == 0) continue;  // independent rounding goes last
    const double error = SectionFigureError(IdealSectionFigures(circuitType, trial), target);
    if (error < limit) out.push_back({trial, error, distance});
  }
  std::sort(out.begin(), out.end(), [](const TCandidate& a, const TCandidate& b) {
    return a.Error < b.Error || (a.Error == b.Error && a.Distance < b.Distance);
  });
  out.push_back({independent, limit, 0});
  return out;
}

std::string SeriesName(int step) {
  switch (step) {
    case 16:
      return "E6 (20 %)";
    case 8:
      return "E12 (10 %)";
    case 4:
      return "E24 (5 %)";
    case 2:
      return "2 % (48 values per decade)";
    case 1:
      return "1 % (96 values per decade)";
    default:
      return "step " + IntText(step);
  }
}

std::string Column(const std::string& text, size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string Percent(double fraction) { return FixedFormat(100 * fraction, 3); }

// F0, Q, gain and worst, in per cent.
std::string ErrorColumns(const TStdValueErrors& e) {
  if (!e.Usable) return Column("no figures", 40);
  return Column(Percent(e.F0), 10) + Column(e.FirstOrder ? "-" : Percent(e.Q), 10) +
         Column(Percent(e.Gain), 10) + Column(Percent(e.Worst), 10);
}

}  // namespace

TComponentSet RoundResistorsIndependently(const TComponentSet& exact) {
  TComponentSet rounded = exact;
  for (auto field : RESISTORS) rounded.*field = NearestStdValue(StdKind::Resistor, exact.*field);
  return rounded;
}

void ChooseStdValuesTogether(int circuitType, double F0, int n, const TPartsArrays& exact,
                             TPartsArrays& parts) {
  n = std::clamp(n, 0, MAX_SECTIONS);
  std::vector<std::vector<TCandidate>> candidates(n);
  for (int i = 0; i < n; ++i) candidates[i] = SectionCandidates(circuitType, SectionOf(exact, i));

  // Squared magnitudes of the exact sections and, per point, the product of
  // realised over exact ones of the sets picked so far (independent rounding
  // first); a deviation is carried as max(ratio, 1 / ratio).
  const std::vector<double> omegas = PassBandOmegas(circuitType, F0, n, exact);
  const size_t m = omegas.size();
  std::vector<double> exactMag(n * m), pickedRatio(n * m), product(m, 1.0);
  for (int i = 0; i < n; ++i) {
    const TSectionTransfer e = IdealSectionTransfer(circuitType, SectionOf(exact, i));
    const TSectionTransfer r = IdealSectionTransfer(circuitType, candidates[i].back().Set);
    for (size_t k = 0; k < m; ++k) {
      exactMag[i * m + k] = SquaredMagnitude(e, omegas[k]);
      pickedRatio[i * m + k] = SquaredMagnitude(r, omegas[k]) / exactMag[i * m + k];
      product[k] *= pickedRatio[i * m + k];
    }
  }
  double limit = 1;
  for (double p : product) limit = std::max(limit, std::max(p, 1 / p));
  if (!std::isfinite(limit)) limit = INFINITY;  // nothing to keep

  std::vector<size_t> picked(n);
  for (int i = 0; i < n; ++i) picked[i] = candidates[i].size() - 1;
  std::vector<double> others(m);  // the rest of the cascade over section i's exact magnitude
  size_t failed = 0;
  for (int sweep = 0; sweep < 2; ++sweep) {
    for (int i = 0; i < n; ++i) {
      // data(): without pass-band points (m = 0) the vectors are empty.
      double* ratio = pickedRatio.data() + i * m;
      const double* mag = exactMag.data() + i * m;
      for (size_t k = 0; k < m; ++k) others[k] = product[k] / ratio[k] / mag[k];
      // The best set, ahead of the one picked, that keeps the pass band:
      // 1 / limit <= others |N|^2 / |D|^2 <= limit at every point.
      for (size_t c = 0; c < picked[i]; ++c) {
        const TSectionTransfer t = IdealSectionTransfer(circuitType, candidates[i][c].Set);
        // From the point where the last set failed: sets fail near the same
        // frequencies, mostly.
        bool keeps = true;
        for (size_t j = 0; j < m && keeps; ++j) {
          const size_t k = (failed + j) % m;
          double num, den;
          SquaredParts(t, omegas[k], num, den);
          num *= others[k];
          keeps = num <= limit * den && den <= limit * num;
          if (!keeps) failed = k;
        }
        if (!keeps) continue;
        for (size_t k = 0; k < m; ++k) {
          ratio[k] = SquaredMagnitude(t, omegas[k]) / mag[k];
          product[k] = others[k] * mag[k] * ratio[k];
        }
        picked[i] = c;
        break;
      }
    }
  }
  for (int i = 0; i < n; ++i) {
    const TComponentSet& w = candidates[i][picked[i]].Set;
    parts.R1[i] = w.R1, parts.R2[i] = w.R2, parts.R3[i] = w.R3, parts.R4[i] = w.R4;
  }
}

std::vector<double> PassBandOmegas(int circuitType, double F0, int n, const TPartsArrays& exact) {
  n = std::clamp(n, 0, MAX_SECTIONS);
  std::vector<TSectionTransfer> sections;
  sections.reserve(n);
  for (int i = 0; i < n; ++i)
    sections.push_back(IdealSectionTransfer(circuitType, SectionOf(exact, i)));
  std::vector<double> omegas, mag;
  omegas.reserve(PASS_BAND_POINTS);
  mag.reserve(PASS_BAND_POINTS);
  for (int k = 0; k < PASS_BAND_POINTS; ++k) {
    const double omega = TWO_PI * F0 * std::pow(10.0, -2 + k / POINTS_PER_DECADE);
    double h = 1;
    for (const TSectionTransfer& t : sections) h *= SquaredMagnitude(t, omega);
    omegas.push_back(omega);
    mag.push_back(h);
  }
  double top = 0;
  for (double h : mag) {
    if (std::isfinite(h)) top = std::max(top, h);
  }
  std::vector<double> band;
  for (size_t k = 0; k < omegas.size(); ++k) {
    if (top > 0 && mag[k] >= top / 2 && std::isfinite(mag[k])) band.push_back(omegas[k]);
  }
  return band;
}

double PassBandDeviationDb(int circuitType, int n, const TPartsArrays& parts,
                           const TPartsArrays& exact, const std::vector<double>& omegas) {
  n = std::clamp(n, 0, MAX_SECTIONS);
  double worst = 0;
  for (double omega : omegas) {
    double ratio = 1;
    for (int i = 0; i < n; ++i) {
      ratio *= SquaredMagnitude(IdealSectionTransfer(circuitType, SectionOf(parts, i)), omega) /
               SquaredMagnitude(IdealSectionTransfer(circuitType, SectionOf(exact, i)), omega);
    }
    worst = std::max(worst, std::fabs(10 * std::log10(ratio)));
  }
  return worst;
}

TStdValueErrors StdValueErrors(int circuitType, const TComponentSet& realised,
                               const TComponentSet& exact) {
  TStdValueErrors e;
  const TSectionFigures want = IdealSectionFigures(circuitType, exact);
  const TSectionFigures got = IdealSectionFigures(circuitType, realised);
  if (!FiguresUsable(want) || !FiguresUsable(got)) return e;
  e.Usable = true;
  e.FirstOrder = want.FirstOrder;
  e.F0 = got.F0 / want.F0 - 1;
  e.Q = want.FirstOrder ? 0 : got.Q / want.Q - 1;
  e.Gain = circuitType == NOTCH ? got.NotchResidual - want.NotchResidual : got.Gain / want.Gain - 1;
  e.Worst = SectionFigureError(got, want);
  return e;
}

std::vector<std::string> StdValueErrorsLines(const TDesignState& s) {
  const TComponentSettings& settings = ComponentSettings();
  const int circuit = s.Design.CircuitType;
  std::vector<std::string> lines;
  lines.push_back("Resistor series " + SeriesName(settings.ResSeriesStep) +
                  "; errors of F0, Q and gain in per cent of the exact design (ideal op amp).");
  const std::string worst = " Worst: the largest of the three.";
  if (circuit == NOTCH) {
    lines.push_back(
        "F0 is the notch frequency; Gain is the transmission at the notch, in per cent of the "
        "pass band." +
        worst);
  } else {
    lines.push_back("First-order sections: F0 is the corner frequency." + worst);
  }
  lines.push_back(
      "Chosen together: each section takes the set of the smallest worst error that keeps the "
      "pass band no farther from the exact design than independent rounding.");
  lines.push_back(Column("", 9) + Column("Independent rounding", 40) + "Chosen together");
  const std::string heads =
      Column("F0", 10) + Column("Q", 10) + Column("Gain", 10) + Column("Worst", 10);
  lines.push_back(Column("Section", 9) + heads + heads);

  const int n = std::clamp(s.Design.NumSections, 0, MAX_SECTIONS);
  const TPartsArrays& p = s.ExactParts;
  TPartsArrays alone = p, chosen = p;
  for (int i = 0; i < n; ++i) {
    const TComponentSet w = RoundResistorsIndependently(SectionOf(p, i));
    alone.R1[i] = w.R1, alone.R2[i] = w.R2, alone.R3[i] = w.R3, alone.R4[i] = w.R4;
  }
  ChooseStdValuesTogether(circuit, s.Design.F0, n, p, chosen);
  double worstIndependent = 0, worstTogether = 0;
  for (int i = 0; i < n; ++i) {
    const TComponentSet exact = SectionOf(p, i);
    const TStdValueErrors independent = StdValueErrors(circuit, SectionOf(alone, i), exact);
    const TStdValueErrors together = StdValueErrors(circuit, SectionOf(chosen, i), exact);
    worstIndependent = std::max(worstIndependent, independent.Worst);
    worstTogether = std::max(worstTogether, together.Worst);
    lines.push_back(Column(IntText(i), 9) + ErrorColumns(independent) + ErrorColumns(together));
  }
  lines.push_back("");
  const std::vector<double> band = PassBandOmegas(circuit, s.Design.F0, n, p);
  lines.push_back("Worst section: " + Percent(worstIndependent) + " % rounded independently, " +
                  Percent(worstTogether) +
                  " % chosen together; pass band off the exact design by " +
                  FixedFormat(PassBandDeviationDb(circuit, n, alone, p, band), 3) + " dB and " +
                  FixedFormat(PassBandDeviationDb(circuit, n, chosen, p, band), 3) + " dB.");
  for (std::string& line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  return lines;
}
