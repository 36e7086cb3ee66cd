#include "synthesis/StdValuesTogether.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "io/Formatfunctions.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/StdValues.h"

namespace {

constexpr int NUM_RESISTORS = 4;
constexpr int NUM_CANDIDATES = 4;

std::array<double TComponentSet::*, NUM_RESISTORS> RESISTORS = {
    &TComponentSet::R1, &TComponentSet::R2, &TComponentSet::R3, &TComponentSet::R4};

// A resistor with a value of its own: not a wire, not a marker.
bool HasValue(double r) { return r > 0 && r <= NOT_USED_THRESHOLD; }

struct TFreeResistor {
  double TComponentSet::*Field;
  std::array<double, NUM_CANDIDATES> Values;
  int Rounded;  // index of the independent rounding among Values
};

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

TComponentSet ChooseStdValuesTogether(int circuitType, const TComponentSet& exact) {
  const TComponentSet independent = RoundResistorsIndependently(exact);
  if (!ComponentSettings().Exists) return independent;
  const TSectionFigures target = IdealSectionFigures(circuitType, exact);
  if (!FiguresUsable(target)) return independent;

  std::array<TFreeResistor, NUM_RESISTORS> free{};
  int n = 0;
  for (auto field : RESISTORS) {
    const double x = exact.*field;
    if (!HasValue(x)) continue;  // markers and wires stay what the rounding makes them
    if (x >= NO_SOLUTION_VALUE) return independent;
    TFreeResistor& r = free[n];
    r.Field = field;
    r.Values = StdSeriesNeighbours(StdKind::Resistor, x);
    const double rounded = independent.*field;
    r.Rounded = -1;
    for (int k = 0; k < NUM_CANDIDATES; ++k) {
      if (std::fabs(r.Values[k] - rounded) <= 1e-9 * rounded) r.Rounded = k;
    }
    if (r.Rounded < 0) return independent;
    r.Values[r.Rounded] = rounded;  // the rounding's own bits
    ++n;
  }

  TComponentSet best = independent;
  double bestError = SectionFigureError(IdealSectionFigures(circuitType, independent), target);
  int bestDistance = 0;
  TComponentSet trial = independent;
  std::array<int, NUM_RESISTORS> digit{};
  int combinations = 1;
  for (int k = 0; k < n; ++k) combinations *= NUM_CANDIDATES;
  for (int c = 0; c < combinations; ++c) {
    int code = c;
    int distance = 0;
    for (int k = 0; k < n; ++k) {
      digit[k] = code % NUM_CANDIDATES;
      code /= NUM_CANDIDATES;
      distance += std::abs(digit[k] - free[k].Rounded);
      trial.*free[k].Field = free[k].Values[digit[k]];
    }
    if (distance == 0) continue;  // independent rounding, the starting point
    const double error = SectionFigureError(IdealSectionFigures(circuitType, trial), target);
    // Exact ties only: they come from a resistor that the figures do not read
    // (the VCVS band pass's R4 pair), which then keeps its rounded value.
    if (error < bestError || (error == bestError && distance < bestDistance)) {
      best = trial;
      bestError = error;
      bestDistance = distance;
    }
  }
  return best;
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
  const std::string worst =
      " Worst: the largest of the F0 error times sqrt(1 + 4 Q^2) (its effect on the response "
      "at F0), the Q error and the gain error.";
  if (circuit == NOTCH) {
    lines.push_back(
        "F0 is the notch frequency; Gain is the transmission at the notch, in per cent of the "
        "pass band." +
        worst);
  } else {
    lines.push_back("First-order sections: F0 is the corner frequency." + worst);
  }
  lines.push_back("");
  lines.push_back(Column("", 9) + Column("Independent rounding", 40) + "Chosen together");
  const std::string heads =
      Column("F0", 10) + Column("Q", 10) + Column("Gain", 10) + Column("Worst", 10);
  lines.push_back(Column("Section", 9) + heads + heads);

  const int n = std::clamp(s.Design.NumSections, 0, MAX_SECTIONS);
  double worstIndependent = 0, worstTogether = 0;
  for (int i = 0; i < n; ++i) {
    const TPartsArrays& p = s.ExactParts;
    const TComponentSet exact{p.R1[i], p.R2[i], p.R3[i], p.R4[i], p.C1[i], p.C2[i]};
    const TStdValueErrors independent =
        StdValueErrors(circuit, RoundResistorsIndependently(exact), exact);
    const TStdValueErrors together =
        StdValueErrors(circuit, ChooseStdValuesTogether(circuit, exact), exact);
    worstIndependent = std::max(worstIndependent, independent.Worst);
    worstTogether = std::max(worstTogether, together.Worst);
    lines.push_back(Column(IntText(i + 1), 9) + ErrorColumns(independent) + ErrorColumns(together));
  }
  lines.push_back("");
  lines.push_back("Worst section: " + Percent(worstIndependent) + " % rounded independently, " +
                  Percent(worstTogether) + " % chosen together.");
  for (std::string& line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  return lines;
}
