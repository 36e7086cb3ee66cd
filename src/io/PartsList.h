// The parts list: what the board of the current design gets, one row per
// resistor, capacitor and op amp of the cascade, in the netlist's order and
// under the netlist's names, as CSV for ordering and for scripts.
#pragma once

#include <string>
#include <vector>

#include "core/DesignState.h"

inline constexpr const char* SAVE_PARTS_LIST_TITLE = "Save Parts List to File:";
inline constexpr const char* SAVE_PARTS_LIST_FILTER = "Parts List (*.csv)|*.csv";
inline constexpr const char* SAVE_PARTS_LIST_EXTENSION = "csv";

enum class TPartKind { Resistor, Capacitor, OpAmp };

struct TPartsListRow {
  std::string Designator;  // as the SPICE netlist names it: R1_0, C2_3, XU1_0
  TPartKind Kind = TPartKind::Resistor;
  double Value = 0;    // ohm or farad; 0 for an op amp
  std::string Listed;  // the listing's text of the value, always with '.'
  // The series of its kind when the value is one of its values (an exact
  // resistor, or a capacitor entered on another series, is none), and the
  // tolerance class of its kind; both empty for an op amp.
  std::string Series, Tolerance;
  int Section = 0;
  int Count = 0;  // parts of this kind and value in the design, this one included
};

// The rows of the current parts (s.Parts). Wires and parts left out are no
// rows: the elements are those of the netlist (BuildCascadeCircuit).
std::vector<TPartsListRow> PartsListRows(const TDesignState& s);

// "resistor", "capacitor", "op amp".
const char* PartKindText(TPartKind kind);

// A header, then the rows: designator, kind, value (15 significant digits),
// value as listed, series, tolerance class, section, count; an op-amp row
// leaves the value columns empty and gives the GBW (Hz; empty for the ideal
// op amp), Ro (ohm) and Cin (F) of the design in the last three. Numbers
// always with '.', lines end in CR LF, UTF-8 (the Ohm sign of the listed
// resistor values).
std::string PartsListCsvText(const TDesignState& s);
