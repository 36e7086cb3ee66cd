/*
 * Turns the entry texts of the component boxes into range-checked numbers in the engine's units.
 * One table row per box holds its limits, default and unit factor, and the enum value of a box
 * indexes the table, the texts and the results alike. ApplyComponentInputs walks the table once,
 * returns the op-amp figures with the corrected texts, and overwrites the shared settings record
 * with the rest, so the latest call decides what its readers see.
 */
#include "synthesis/ComponentInputs.h"

#include "core/Messages.h"
#include "synthesis/ComponentSettings.h"

namespace {

// A box's name, default and range texts, and the factor from its unit to the
// engine's (MHz to Hz, nV to V, ...).
struct TComponentRule {
  const char* Name;
  const char* Min;
  const char* Def;
  const char* Max;
  const char* Initial;  // the box's text before any entry
  // Applied after the range check, so the limits stay in the box's unit: 10 in GainBWBox passes
  // 0.001 to 100 and becomes 1e7 Hz.
  double Scale;
};

// Ranges: up to 1 uV/sqrt(Hz) and 10 nA/sqrt(Hz) cover every op amp made;
// corners up to 1 MHz; the temperature over the military range.
constexpr TComponentRule RULES[NUM_COMPONENT_BOXES] = {
    {"GainBWBox", "0.001", "10.0", "100.0", "10", 1e6},
    {"OutputZBox", "0.0", "10.0", "1.0E4", "10", 1.0},
    {"OpAmpCinBox", "0.0", "0.0", "1.0E4", "0", 1e-12},
    {"NoiseEnBox", "0.0", "10.0", "1000.0", "10", 1e-9},
    {"NoiseInBox", "0.0", "1.0", "1.0E4", "1", 1e-12},
    {"NoiseEnCornerBox", "0.0", "0.0", "1.0E6", "0", 1.0},
    {"NoiseInCornerBox", "0.0", "0.0", "1.0E6", "0", 1.0},
    {"NoiseTempBox", "-55.0", "25.0", "125.0", "25", 1.0},
};

// Relies on the rows of RULES standing in enum order; a new box needs its row at the same
// position.
const TComponentRule& RuleOf(TComponentBox box) { return RULES[static_cast<int>(box)]; }

}  // namespace

const char* ComponentBoxName(TComponentBox box) { return RuleOf(box).Name; }
const char* ComponentBoxDefaultText(TComponentBox box) { return RuleOf(box).Initial; }

TComponentInputs DefaultComponentInputs() {
  TComponentInputs in;
  for (int i = 0; i < NUM_COMPONENT_BOXES; ++i) in.Texts[i] = RULES[i].Initial;
  return in;
}

TAppliedComponents ApplyComponentInputs(const TComponentInputs& in) {
  TAppliedComponents out;
  std::array<double, NUM_COMPONENT_BOXES> value{};
  for (int i = 0; i < NUM_COMPONENT_BOXES; ++i) {
    const TComponentRule& rule = RULES[i];
    const TEntryRead<double> r = ReadEntryDouble(in.Texts[i], rule.Min, rule.Def, rule.Max);
    if (r.BadRange) ShowMessage("Invalid String Argument in EditBoxToDouble function.");
    // Compares against the text as entered, so it takes in.Texts and not the corrected r.Text.
    if (auto c = RangeCorrectionOf(rule.Name, in.Texts[i], r, rule.Min, rule.Max)) {
      out.Corrections.push_back(std::move(*c));
    }
    out.Texts[i] = r.Text;
    out.Silver[i] = r.Silver;
    value[i] = r.Value * rule.Scale;
  }
  const auto at = [&value](TComponentBox box) { return value[static_cast<int>(box)]; };
  out.OpAmpGbwHz = in.IdealOpAmp ? 1e8 : at(TComponentBox::GainBw);
  out.OpAmpRoOhm = in.IdealOpAmp ? 0.0 : at(TComponentBox::OutputZ);
  out.OpAmpCinFarad = in.IdealOpAmp ? 0.0 : at(TComponentBox::OpAmpCin);

  TComponentSettings& c = ComponentSettings();
  c.Exists = true;
  // JointStdValuesC1, IecSeries and E192Resistors are not written here and keep their earlier
  // values.
  c.CapTolerance = ToleranceFraction(in.Capacitors);
  c.CapSeriesStep = ToleranceSeriesStep(in.Capacitors);
  c.ResTolerance = ToleranceFraction(in.Resistors);
  c.ResSeriesStep = ToleranceSeriesStep(in.Resistors);
  c.JointStdValues = in.JointStdValues;
  c.NoiseEn = at(TComponentBox::NoiseEn);
  c.NoiseIn = at(TComponentBox::NoiseIn);
  c.NoiseEnCorner = at(TComponentBox::NoiseEnCorner);
  c.NoiseInCorner = at(TComponentBox::NoiseInCorner);
  c.NoiseTempC = at(TComponentBox::NoiseTemp);
  return out;
}
