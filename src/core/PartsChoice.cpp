/*
 * Maps the parts and tolerance choices to numbers and record texts through two constant tables
 * indexed by enum value. Tolerance lookups go through RowOf, while the parts mode is also searched
 * the other way, from text to value. Design records store these texts, so changing a mode text
 * keeps existing records from being recognised.
 */
#include "core/PartsChoice.h"

namespace {

struct TToleranceRow {
  TToleranceClass Class;
  double Fraction;
  int SeriesStep;
  const char* ResistorText;
  const char* CapacitorText;
};

constexpr TToleranceRow TOLERANCES[NUM_TOLERANCE_CLASSES] = {
    {TToleranceClass::OnePercent, 0.01, 1, "OnePercentResistorButton", "OnePercentCapacitorButton"},
    {TToleranceClass::TwoPercent, 0.02, 2, "TwoPercentResistorButton", "TwoPercentCapacitorButton"},
    {TToleranceClass::FivePercent, 0.05, 4, "FivePercentResistorButton",
     "FivePercentCapacitorButton"},
    {TToleranceClass::TenPercent, 0.1, 8, "TenPercentResistorButton", "TenPercentCapacitorButton"},
    {TToleranceClass::TwentyPercent, 0.2, 16, "TwentyPercentResistorButton",
     "TwentyPercentCapacitorButton"},
};

// Checked while compiling because RowOf uses the class value as the row index; a swapped row would
// otherwise give wrong tolerances silently.
constexpr bool TolerancesInOrder() {
  for (int i = 0; i < NUM_TOLERANCE_CLASSES; ++i) {
    if (static_cast<int>(TOLERANCES[i].Class) != i) return false;
  }
  return true;
}
static_assert(TolerancesInOrder(), "one row per class, in TToleranceClass order");

// Must follow TPartsMode order, since the index is cast to the mode: entry 1 is Standard.
constexpr const char* PARTS_MODE_TEXTS[NUM_PARTS_MODES] = {"ExactButton", "StdButton",
                                                           "WorstButton"};

const TToleranceRow& RowOf(TToleranceClass c) { return TOLERANCES[static_cast<int>(c)]; }

}  // namespace

double ToleranceFraction(TToleranceClass c) { return RowOf(c).Fraction; }
int ToleranceSeriesStep(TToleranceClass c) { return RowOf(c).SeriesStep; }

const char* PartsModeRecordText(TPartsMode mode) {
  return PARTS_MODE_TEXTS[static_cast<int>(mode)];
}
const char* ResistorToleranceRecordText(TToleranceClass c) { return RowOf(c).ResistorText; }
const char* CapacitorToleranceRecordText(TToleranceClass c) { return RowOf(c).CapacitorText; }

std::optional<TPartsMode> PartsModeOfRecord(const FILT_STRUCT& record) {
  const std::string text = FieldTextUtf8(record.PartsModeName);
  for (int i = 0; i < NUM_PARTS_MODES; ++i) {
    // The match is exact and case-sensitive; an empty text matches no mode.
    if (text == PARTS_MODE_TEXTS[i]) return static_cast<TPartsMode>(i);
  }
  return std::nullopt;
}
