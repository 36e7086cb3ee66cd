/*
 * Formats the parts of each section as text lines, reading the state without changing it.
 */
#include "plot/ValuesListing.h"

#include "core/Formatfunctions.h"
#include "synthesis/StdValues.h"

std::vector<std::string> CircuitValuesListing(const TDesignState& state) {
  // The Ohm sign is built at start-up; a state that never went through it still
  // lists resistors with their unit.
  const std::string ohm = state.OhmSign.empty() ? std::string("\u03A9") : state.OhmSign;
  const TPartsArrays& p = state.Parts;

  int numSections = state.Design.NumSections;
  // Limits the loop to 0..MAX_SECTIONS; a negative count would also become a huge size in the
  // reserve below.
  if (numSections < 0) numSections = 0;
  if (numSections > MAX_SECTIONS) numSections = MAX_SECTIONS;

  std::vector<std::string> lines;
  // A full section takes eight lines: the heading, six parts and the blank.
  lines.reserve(static_cast<size_t>(numSections) * 8);
  for (int s = 0; s < numSections; ++s) {
    lines.push_back("Section " + IntText(s));
    lines.push_back("R1 = " + ListedValueText(p.R1[s], ohm));
    lines.push_back("R2 = " + ListedValueText(p.R2[s], ohm));
    // Zero is still listed, since only values at or above 0 pass.
    if (p.R3[s] >= 0) lines.push_back("R3 = " + ListedValueText(p.R3[s], ohm));
    if (p.R4[s] >= 0) lines.push_back("R4 = " + ListedValueText(p.R4[s], ohm));
    lines.push_back("C1 = " + ListedValueText(p.C1[s], "F"));
    if (p.C2[s] >= 0) lines.push_back("C2 = " + ListedValueText(p.C2[s], "F"));
    lines.push_back("");
  }
  return lines;
}
