// The "Standard Value Errors" table: each section's errors rounded
// independently and chosen together.
#include <algorithm>
#include <cmath>

#include "core/Formatfunctions.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/StdValues.h"
#include "synthesis/StdValuesTogether.h"

namespace {

// The braces fill the set by position, so this order has to follow the fields of TComponentSet.
// The index is not checked; callers keep it below the clamped section count.
TComponentSet SectionOf(const TPartsArrays& p, int i) {
  return {p.R1[i], p.R2[i], p.R3[i], p.R4[i], p.C1[i], p.C2[i]};
}

std::string SeriesName(TStdSeries series) {
  switch (series) {
    case TStdSeries::E6:
      return "E6 (20 %)";
    case TStdSeries::E12:
      return "E12 (10 %)";
    case TStdSeries::E24:
      return "E24 (5 %)";
    case TStdSeries::E24Midpoints:
      return "2 % (48 values per decade)";
    case TStdSeries::E24QuarterPoints:
      return "1 % (96 values per decade)";
    case TStdSeries::E48:
      return "E48 (2 %)";
    case TStdSeries::E96:
      return "E96 (1 %)";
    case TStdSeries::E192:
      return "E192 (1 %)";
  }
  return "";
}

// Text that fills or exceeds the width still gets one space, so neighbouring columns never run
// together, though the rest of that row shifts right.
std::string Column(const std::string& text, size_t width) {
  return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

std::string Percent(double fraction) { return FixedFormat(100 * fraction, 3); }

// F0, Q, gain and worst, in per cent.
std::string ErrorColumns(const TStdValueErrors& e) {
  // 40 is the width of the four columns of 10 below, so the block that follows stays under its
  // heading.
  if (!e.Usable) return Column("no figures", 40);
  return Column(Percent(e.F0), 10) + Column(e.FirstOrder ? "-" : Percent(e.Q), 10) +
         Column(Percent(e.Gain), 10) + Column(Percent(e.Worst), 10);
}

// "C2 8.20 nF" for each capacitor the set moved, after its row.
std::string MovedCapacitors(const TComponentSet& chosen, const TComponentSet& exact) {
  // Exact comparison is enough here: the search hands an unmoved capacitor through with its own
  // bits, so only a real move shows.
  std::string text;
  if (chosen.C1 != exact.C1) text += "  C1 " + EngFormat(chosen.C1, 2, "F");
  if (chosen.C2 != exact.C2) text += "  C2 " + EngFormat(chosen.C2, 2, "F");
  return text;
}

}  // namespace

TStdValueErrors StdValueErrors(int circuitType, const TComponentSet& realised,
                               const TComponentSet& exact) {
  TStdValueErrors e;
  const TSectionFigures want = IdealSectionFigures(circuitType, exact);
  const TSectionFigures got = IdealSectionFigures(circuitType, realised);
  // Checked before any division; the caller then gets the default result, which ErrorColumns
  // prints as "no figures".
  if (!FiguresUsable(want) || !FiguresUsable(got)) return e;
  e.Usable = true;
  e.FirstOrder = want.FirstOrder;
  // Signed and relative: 1010 Hz for a wanted 1000 Hz gives 0.01, printed as 1.000.
  e.F0 = got.F0 / want.F0 - 1;
  e.Q = want.FirstOrder ? 0 : got.Q / want.Q - 1;
  // The notch takes a difference because its wanted transmission is ideally nothing, which a ratio
  // would divide by.
  e.Gain = circuitType == NOTCH ? got.NotchResidual - want.NotchResidual : got.Gain / want.Gain - 1;
  // The same measure that the search limits and ranks its sets by, so this column can be held
  // against that bound.
  e.Worst = SectionFigureError(got, want);
  return e;
}

std::vector<std::string> StdValueErrorsLines(const TDesignState& s) {
  const int circuit = s.Design.CircuitType;
  std::vector<std::string> lines;
  lines.push_back("Resistor series " + SeriesName(ActiveStdSeries(StdKind::Resistor)) +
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
      "Chosen together: the sets that bring the pass band closest to the exact design, no "
      "section's worst error above the largest of independent rounding; a capacitor after a row "
      "takes the place of the one entered.");
  // The widths 9 and 40 repeat those of the heads and rows below; change them together.
  lines.push_back(Column("", 9) + Column("Independent rounding", 40) + "Chosen together");
  const std::string heads =
      Column("F0", 10) + Column("Q", 10) + Column("Gain", 10) + Column("Worst", 10);
  lines.push_back(Column("Section", 9) + heads + heads);

  const int n = std::clamp(s.Design.NumSections, 0, MAX_SECTIONS);
  const TPartsArrays& p = s.ExactParts;
  // Both start as copies of the exact parts, so alone keeps the entered capacitors and differs in
  // its resistors only.
  TPartsArrays alone = p, chosen = p;
  for (int i = 0; i < n; ++i) {
    const TComponentSet w = RoundResistorsIndependently(SectionOf(p, i));
    alone.R1[i] = w.R1, alone.R2[i] = w.R2, alone.R3[i] = w.R3, alone.R4[i] = w.R4;
  }
  // Overwrites resistors and capacitors of the first n sections of chosen. It works from the exact
  // parts p, not from the rounded ones in alone.
  ChooseStdValuesTogether(circuit, s.Design.F0, n, p, chosen);
  double worstIndependent = 0, worstTogether = 0;
  for (int i = 0; i < n; ++i) {
    const TComponentSet exact = SectionOf(p, i);
    const TStdValueErrors independent = StdValueErrors(circuit, SectionOf(alone, i), exact);
    const TStdValueErrors together = StdValueErrors(circuit, SectionOf(chosen, i), exact);
    // The two maxima are taken over the whole design because the bound is too: one section may
    // come out worse than its own independent rounding, as long as it stays within the design's
    // largest independent error.
    worstIndependent = std::max(worstIndependent, independent.Worst);
    worstTogether = std::max(worstTogether, together.Worst);
    lines.push_back(Column(IntText(i), 9) + ErrorColumns(independent) + ErrorColumns(together) +
                    MovedCapacitors(SectionOf(chosen, i), exact));
  }
  lines.push_back("");
  // The band comes from the exact parts: the frequencies where the squared magnitude is at least
  // half its peak, about 3 dB down. Both deviations are taken over this one list, which makes the
  // two dB figures comparable.
  const std::vector<double> band = PassBandOmegas(circuit, s.Design.F0, n, p);
  lines.push_back("Worst section: " + Percent(worstIndependent) + " % rounded independently, " +
                  Percent(worstTogether) +
                  " % chosen together; pass band off the exact design by " +
                  FixedFormat(PassBandDeviationDb(circuit, n, alone, p, band), 3) + " dB and " +
                  FixedFormat(PassBandDeviationDb(circuit, n, chosen, p, band), 3) + " dB.");
  // The last column pads every row with blanks. The test for an empty line must come first, since
  // back() on the blank separator line would be undefined.
  for (std::string& line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  return lines;
}
