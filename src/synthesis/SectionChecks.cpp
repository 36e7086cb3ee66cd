/*
 * Checks the parts of each section against buildable limits and words the findings as one sentence
 * per faulty section. Offending names are first gathered in three lists (negative, huge, tiny) and
 * joined afterwards, so several bad parts share one sentence; the design itself is only read.
 */
#include "synthesis/SectionChecks.h"

#include <algorithm>
#include <cmath>

#include "core/Formatfunctions.h"

namespace {

// 1e50 marks a part the section does not use, -1e50 one the circuit does not
// have, 0 a wire or an absent capacitor: none of them is a part to buy.
constexpr double MARKER = 1e47;

bool IsPart(double v) { return v != 0 && !(std::fabs(v) >= MARKER); }  // NaN is one

void AddName(std::string& list, const char* name) {
  list += list.empty() ? name : std::string(", ") + name;
}

}  // namespace

std::vector<std::string> UnbuildableSectionTexts(const TDesignState& state) {
  const TPartsArrays& p = state.Parts;
  // Bounds the count before it limits the index into the parts arrays.
  const int numSections = std::clamp(state.Design.NumSections, 0, MAX_SECTIONS);
  std::vector<std::string> texts;
  for (int s = 0; s < numSections; ++s) {
    const double resistors[4] = {p.R1[s], p.R2[s], p.R3[s], p.R4[s]};
    const char* const resistorNames[4] = {"R1", "R2", "R3", "R4"};
    const double capacitors[2] = {p.C1[s], p.C2[s]};
    const char* const capacitorNames[2] = {"C1", "C2"};
    std::string negative, huge, tiny;
    for (int k = 0; k < 4; ++k) {
      const double r = resistors[k];
      if (!IsPart(r)) continue;
      // Tested first, so a resistor of -2e12 counts as negative and no resistor enters two lists.
      if (r < 0) {
        AddName(negative, resistorNames[k]);
      } else if (!(r < MAX_BUILDABLE_RESISTOR)) {  // NaN too
        AddName(huge, resistorNames[k]);
      }
    }
    for (int k = 0; k < 2; ++k) {
      const double c = capacitors[k];
      // The negated comparison also reports a negative or NaN capacitor as below 1 pF.
      if (IsPart(c) && !(c >= MIN_BUILDABLE_CAPACITOR)) AddName(tiny, capacitorNames[k]);
    }
    std::string why;
    if (!negative.empty()) {
      why = negative + " negative (the bandwidth is too wide for the centre frequency)";
    }
    // Both lists share one remedy: R3 = 2e12 with C1 = 5e-13 names R3, then C1, before a single
    // hint.
    if (!huge.empty() || !tiny.empty()) {
      std::string parts;
      if (!huge.empty()) parts = huge + " of 1 T\u03A9 or more";
      if (!tiny.empty()) parts += (parts.empty() ? "" : ", ") + tiny + " below 1 pF";
      why += (why.empty() ? "" : "; ") + parts + " (choose other capacitors)";
    }
    if (!why.empty()) texts.push_back("Section " + IntText(s) + " cannot be built: " + why + ".");
  }
  return texts;
}
