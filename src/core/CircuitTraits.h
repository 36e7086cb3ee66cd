// What each circuit and each filter family is, in one table each: adding a
// circuit means its row, its section routine and model in the tables of
// synthesis and analysis, its picture and its help page; adding a family
// means its row and its pole routine.
#pragma once

#include "core/DesignState.h"

// The kind of response a circuit makes; it decides the sections per pole, the
// Hilbert phase reference and the controls that apply.
enum class TFilterKind { LowPass, HighPass, BandPass, Notch };

// Where the Hilbert phase is referred to: 0, n - 1, n / 2 and n / 2.
enum class THilbertKind { HILBERT_LOW_PASS, HILBERT_HIGH_PASS, HILBERT_BAND_PASS, HILBERT_NOTCH };
using enum THilbertKind;

struct TCircuitTraits {
  CircuitType Type;
  const char* MenuItem;  // the menu item's component name
  const char* MenuCaption;
  const char* OptionName;     // batch mode's --circuit ("mfb-lowpass")
  const char* TitleName;      // in the design title, after the family
  const char* SchematicFile;  // in the runtime folder
  const char* HelpFile;       // base name of the help page and its picture
  TFilterKind Kind;
  bool Inverting;  // the gain may go below 0 dB; an odd count of stages adds 180 degrees
  THilbertKind Hilbert;
  double PulseOffset;     // where the pulse sits on the plot
  double PulseOffsetOdd;  // the same with an odd count of sections
};

// The row of a circuit; null for a type that no circuit has (a record read
// from a file may carry any number).
const TCircuitTraits* FindCircuit(CircuitType circuitType);

// The circuit of a record, read as its enum (any value, as FindCircuit).
inline CircuitType CircuitOf(const FILT_STRUCT& d) {
  return static_cast<CircuitType>(d.CircuitType);
}
inline ResponseType FamilyOf(const FILT_STRUCT& d) {
  return static_cast<ResponseType>(d.ResponseType);
}

inline bool IsKind(CircuitType circuitType, TFilterKind kind) {
  const TCircuitTraits* t = FindCircuit(circuitType);
  return t != nullptr && t->Kind == kind;
}

// Band-pass and notch designs turn every prototype pole into one section.
inline bool IsBandKind(CircuitType circuitType) {
  return IsKind(circuitType, TFilterKind::BandPass) || IsKind(circuitType, TFilterKind::Notch);
}

inline bool IsInverting(CircuitType circuitType) {
  const TCircuitTraits* t = FindCircuit(circuitType);
  return t != nullptr && t->Inverting;
}

struct TFamilyTraits {
  ResponseType Type;
  const char* MenuItem;    // the menu item's component name
  const char* OptionName;  // batch mode's --family ("chebyshev")
  const char* PlotName;    // in the plot title and on the reference label
  const char* TitleName;   // in the design title, after the pole count
  ResponseType Next;       // the F5 key's cycle
  bool UsesRipple;
  bool UsesGamma;
};

// The row of a family; null for a type that no family has.
const TFamilyTraits* FindFamily(ResponseType responseType);
