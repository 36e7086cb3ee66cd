// Section values: the resistors (and dependent capacitors) of every op-amp
// section for the seven circuits, from the section polynomial, F0, the
// bandwidth, the section gain and the capacitors chosen by the user.
#pragma once

#include "core/DesignState.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/StdValues.h"

// Loads the working capacitors of section i into s.Work, works out the C1
// upper limit, lowers the working C1 below it where the circuit needs that, and
// leaves the hint texts in s.Hints. ratio is the C1/C2 bound of the MFB band
// pass; the other circuits pass 0.
void PrepareSection(TDesignState& s, int i, double ratio);

void CalcVcvsLpfValues(TDesignState& s, int i);
void CalcMfbLpfValues(TDesignState& s, int i);
void CalcVcvsHpfValues(TDesignState& s, int i);
void CalcMfbHpfValues(TDesignState& s, int i);
// Both band-pass circuits. Reports "E_a calc fails", "E_b calc fails" or
// "D_b calc fails" and leaves Parts entry i as it was when the pole pair
// cannot be split.
void CalcBpfValues(TDesignState& s, int i);
void CalcNotchValues(TDesignState& s, int i);

// The section routine of a circuit, from a table in CircuitType order; null
// for a type that no circuit has (a record read from a file may carry any
// number).
using TSectionValuesRoutine = void (*)(TDesignState& s, int section);
TSectionValuesRoutine FindSectionValues(CircuitType circuitType);

// s.Work into entry i of s.Parts; resistors rounded to the resistor series
// unless the record's parts mode is exact, each on its own or, with
// ComponentSettings().JointStdValues, chosen together. s.Work also goes
// unrounded into s.ExactParts.
void StoreSectionValues(TDesignState& s, int i);

// Stage 3 of the calculation pass: the routine of Design.CircuitType for every
// section 0 .. NumSections - 1, in that order.
void CalcSectionValues(TDesignState& s);

// Which prototype section the band-pass sections come from: 0 until a
// first-order prototype section has been used, 1 after it. It is program-wide
// and lives from one CalcBpfValues call to the next; section 0 resets it.
int& BandPassPrototypeOffset();
