// What a design is built of: exact parts, the standard values of the
// tolerance classes, or worst-case runs over their tolerances; the classes of
// the resistors and capacitors; and the texts a design record stores for them.
#pragma once

#include <optional>
#include <string>

#include "core/DesignState.h"

enum class TPartsMode { Exact, Standard, WorstCase };
constexpr int NUM_PARTS_MODES = 3;

// The tolerance classes of the component selection, each with its series of
// standard values: 1 % and 2 % the interpolated 96 and 48 values a decade,
// 5 % E24, 10 % E12, 20 % E6.
enum class TToleranceClass { OnePercent, TwoPercent, FivePercent, TenPercent, TwentyPercent };
constexpr int NUM_TOLERANCE_CLASSES = 5;

// The tolerance as a fraction (0.01 .. 0.2) and the step of its series
// through STD_VALUE_TABLE (1, 2, 4, 8, 16).
double ToleranceFraction(TToleranceClass c);
int ToleranceSeriesStep(TToleranceClass c);

// The texts of PartsModeName, RTolName and CTolName in a design record
// ("ExactButton", "FivePercentResistorButton", ...): the file format names
// each choice after the control that made it.
const char* PartsModeRecordText(TPartsMode mode);
const char* ResistorToleranceRecordText(TToleranceClass c);
const char* CapacitorToleranceRecordText(TToleranceClass c);

// The record's parts mode; none for a text that names no mode (a record read
// from a file may carry anything there): such a design rounds to standard
// values, as every mode but exact does, and runs no worst case.
std::optional<TPartsMode> PartsModeOfRecord(const FILT_STRUCT& record);
