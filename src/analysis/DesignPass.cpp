/*
 * Takes a design from box texts to a simulated response. ApplyDesignInputs reads each text under a
 * rule built from the design so far, stores the value and returns the text to show with any
 * correction. CalculateDesign then computes the prototype, the section values and the grid, and
 * RunDesignPass simulates the runs on them, handing each to the caller and to the worst-case
 * spread. DesignFromInputs chains both halves. All of them work on the one TDesignState, so inputs
 * must be applied before the pass.
 */
#include "analysis/DesignPass.h"

#include "analysis/Circuitanalysis.h"
#include "analysis/DesignCurves.h"
#include "core/CheckedMath.h"
#include "core/CircuitTraits.h"
#include "core/EntryRules.h"
#include "core/Formatfunctions.h"
#include "core/FrequencyGrid.h"
#include "core/Messages.h"
#include "core/Version.h"
#include "prototype/Mathfunctions.h"
#include "prototype/Protofunctions.h"
#include "synthesis/Valuecalculations.h"

namespace {

// A box's range texts (they depend on the design read so far), whether it
// holds a count, the decimals it shows, and its arrow steps.
struct TBoxRule {
  std::string Min, Def, Max;
  bool Integer = false;
  int Decimals = 3;
  double Fine = 1.0, Coarse = 1.0;  // the step, and the step with Ctrl
};

// Limits are texts because the entry readers parse them like the entry itself. The ripple limit
// reads NumPoles and the section limit NumSections, so both need the pole count stored first.
TBoxRule RuleOf(TDesignBox box, const FILT_STRUCT& d) {
  switch (box) {
    case TDesignBox::NumPoles:
      return {"1", "3", FixedOrSciFormat(MaxPoles(CircuitOf(d)), 0), true, 0, 1, 1};
    case TDesignBox::Ripple:
      return {"0.000", "0.20", FixedOrSciFormat(RippleMaximum(FamilyOf(d), d.NumPoles), 3),
              false,   3,      0.01,
              0.1};
    case TDesignBox::F0:
    case TDesignBox::BandWidth:  // both in kHz
      return {box == TDesignBox::F0 ? ".001" : ".01", "1.0", "1.0E5", false, 3, 0.1, 1.0};
    case TDesignBox::FilterGain:
      return {FixedFormat(GainFloorDb(CircuitOf(d)), 1), "0.0", "20.0", false, 3, 0.1, 1.0};
    case TDesignBox::Gamma:
      return {FixedOrSciFormat(-1.0, 2), "0.0", FixedOrSciFormat(1.0, 2), false, 2, 0.05, 0.5};
    case TDesignBox::Section:
      // Sections count from 0: a design with 3 sections accepts 0 to 2.
      return {"0", "1", FixedOrSciFormat(d.NumSections - 1, 0), true, 0, 1, 1};
    case TDesignBox::Test:
      return {"-100.0", "1.0", "100.0", false, 3, 0.01, 1.0};
  }
  return {};
}

// The box's text read under its rule; a range text that does not parse is the
// rule's fault, said as the window always said it.
TEntryRead<double> ReadBox(const TBoxRule& rule, const std::string& text) {
  TEntryRead<double> r;
  if (rule.Integer) {
    const TEntryRead<int> n = ReadEntryInt(text, rule.Min, rule.Def, rule.Max);
    // The integer read is repacked as a double read, so that callers handle both kinds of box
    // alike.
    r = {static_cast<double>(n.Value), n.Text, n.Silver, n.BadRange, n.Fix};
    if (r.BadRange) ShowMessage("Invalid String Argument in EditBoxToInt function.");
  } else {
    r = ReadEntryDouble(text, rule.Min, rule.Def, rule.Max);
    if (r.BadRange) ShowMessage("Invalid String Argument in EditBoxToDouble function.");
  }
  return r;
}

std::string ShownText(const TBoxRule& rule, double v) {
  return rule.Integer ? IntText(static_cast<int>(v)) : FixedFormat(v, rule.Decimals);
}

// What a limit depends on, when it is not the same for every design.
std::string LimitContext(TDesignBox box, TEntryFix fix, const FILT_STRUCT& d) {
  // Picks the singular or plural noun, as in "1 pole" and "4 poles".
  const auto count = [](int n, const char* one, const char* many) {
    return IntText(n) + " " + (n == 1 ? one : many);
  };
  const TCircuitTraits* circuit = FindCircuit(CircuitOf(d));
  std::string forCircuit =
      circuit != nullptr ? std::string(" for the ") + circuit->MenuCaption : std::string();
  switch (box) {
    case TDesignBox::NumPoles:
      if (fix == TEntryFix::AboveMax) return forCircuit;
      break;
    case TDesignBox::Ripple:
      // Only for this family is the ripple limit explained by the pole count; for others the
      // correction carries no context.
      if (fix == TEntryFix::AboveMax && FamilyOf(d) == CHEBYSHEV) {
        return " at " + count(d.NumPoles, "pole", "poles");
      }
      break;
    case TDesignBox::FilterGain:
      if (fix == TEntryFix::BelowMin) return forCircuit;
      break;
    case TDesignBox::Section:
      if (fix == TEntryFix::AboveMax) return " with " + count(d.NumSections, "section", "sections");
      break;
    default:
      break;
  }
  return {};
}

// A corrected read in words; the limit is the value used, as the box shows it.
std::optional<TEntryCorrection> CorrectionOf(TDesignBox box, const std::string& entered,
                                             const TEntryRead<double>& r, const std::string& used,
                                             const FILT_STRUCT& d) {
  if (r.Fix == TEntryFix::None) return std::nullopt;
  return EntryCorrectionOf(DesignBoxName(box), entered, r.Fix, used, used,
                           LimitContext(box, r.Fix, d));
}

// The value of a box into the design; returns it as the box shows it.
double Store(TDesignBox box, double v, TDesignState& s) {
  FILT_STRUCT& d = s.Design;
  switch (box) {
    case TDesignBox::NumPoles:
      d.NumPoles = static_cast<int>(v);
      // Updated together with the poles, because the gain and section boxes that follow read
      // NumSections.
      d.NumSections = SectionsFromPoles(CircuitOf(d), d.NumPoles);
      break;
    case TDesignBox::Ripple:
      // An entry of 0 is stored as 0.001 dB, while v is returned unchanged and the box goes on
      // showing 0.
      d.Ripple = ClampDouble(0.001, v, 2.0);
      break;
    case TDesignBox::F0:
      d.F0 = 1000.0 * v;  // the box is in kHz
      break;
    case TDesignBox::BandWidth:
      d.BandWidth = 1000.0 * v;
      break;
    case TDesignBox::FilterGain:
      // Decibels to a voltage ratio: 0 dB gives 1 and 20 dB gives 10.
      d.SectionGain = vm::pow(10.0, 0.05 * v);
      // The top of the magnitude axis follows the cascade's total gain.
      s.PlotTopDb = PlotTopDbFor(d.NumSections, v);
      break;
    case TDesignBox::Gamma:
      d.Gamma = v;
      break;
    case TDesignBox::Section:
      v = ClampInt(0, static_cast<int>(v), MAX_SECTIONS - 1);  // never index past the arrays
      d.SelectedSection = static_cast<int>(v);
      break;
    case TDesignBox::Test:
      s.TestValue = v;
      break;
  }
  return v;
}

}  // namespace

const char* DesignBoxName(TDesignBox box) {
  // Indexed by the enum value, so the order here must follow TDesignBox.
  static constexpr const char* NAMES[NUM_DESIGN_BOXES] = {
      "NumPolesBox",   "RippleBox", "F0Box",      "BandWidthBox",
      "FilterGainBox", "GammaBox",  "SectionBox", "UpDownBox"};
  return NAMES[static_cast<int>(box)];
}

TDesignInputs DesignInputsOf(const TDesignNumbers& n) {
  TDesignInputs in;
  in.Text(TDesignBox::NumPoles) = IntText(n.Poles);
  in.Text(TDesignBox::Ripple) = PlainNumberText(n.RippleDb);
  in.Text(TDesignBox::F0) = PlainNumberText(n.F0Hz / 1000.0);  // the boxes are in kHz
  in.Text(TDesignBox::BandWidth) = PlainNumberText(n.BandWidthHz / 1000.0);
  in.Text(TDesignBox::FilterGain) = PlainNumberText(n.GainDb);
  in.Text(TDesignBox::Gamma) = PlainNumberText(n.Gamma);
  in.Text(TDesignBox::Section) = IntText(n.Section);
  in.Text(TDesignBox::Test) = "1.000";
  in.IdealOpAmp = n.IdealOpAmp;
  in.PartsMode = n.PartsMode;
  return in;
}

TAppliedInputs ApplyDesignInputs(const TDesignInputs& in, TDesignState& s) {
  TAppliedInputs out;
  FILT_STRUCT& d = s.Design;
  // The order of the boxes matters: each rule is built after the earlier boxes are stored. If a
  // new pole count leaves 3 sections, the section box is already limited to 2 in the same call.
  for (int i = 0; i < NUM_DESIGN_BOXES; ++i) {
    const auto box = static_cast<TDesignBox>(i);
    const TBoxRule rule = RuleOf(box, d);
    const TEntryRead<double> r = ReadBox(rule, in.Texts[i]);
    // The text comes from the value Store returns, not from the entry, so it shows the limits
    // applied and the rule's number of decimals.
    out.Texts[i] = ShownText(rule, Store(box, r.Value, s));
    out.Silver[i] = r.Silver;
    if (auto c = CorrectionOf(box, in.Texts[i], r, out.Texts[i], d)) {
      out.Corrections.push_back(std::move(*c));
    }
  }
  out.GammaLabel = GammaFamilyText(d.Gamma, in.GammaEnabled);
  // Read after the loop, when Store has limited the selection to 0..MAX_SECTIONS - 1, so it can
  // index the value arrays.
  const int sel = d.SelectedSection;
  // These are the values the record holds now; the entries just applied reach them only when
  // CalculateDesign runs.
  out.C1ValueText = EngFormat(d.C1Value[sel], 2, "F");
  out.C2ValueText = EngFormat(d.C2Value[sel], 2, "F");

  d.IdealOpAmp = in.IdealOpAmp ? 1 : 0;
  s.SinglePoleOpAmp = in.SinglePoleOpAmp;
  // An absent option leaves the record's own text as it was; the two tolerances below work the
  // same way.
  if (in.PartsMode) SetFieldTextUtf8(d.PartsModeName, PartsModeRecordText(*in.PartsMode));
  if (in.ResistorTolerance) {
    SetFieldTextUtf8(d.RTolName, ResistorToleranceRecordText(*in.ResistorTolerance));
  }
  if (in.CapacitorTolerance) {
    SetFieldTextUtf8(d.CTolName, CapacitorToleranceRecordText(*in.CapacitorTolerance));
  }
  if (in.ThresholdText) {
    const TEntryRead<double> r = ReadEntryDouble(*in.ThresholdText, "-200.0", "20.0", "200.0");
    if (r.BadRange) ShowMessage("Invalid String Argument in EditBoxToDouble function.");
    out.ThresholdText = r.Text;
    out.ThresholdSilver = r.Silver;
    if (r.Fix != TEntryFix::None) {
      out.Corrections.push_back(
          EntryCorrectionOf("GDPhaseThresholdBox", *in.ThresholdText, r.Fix, r.Text, r.Text));
    }
    // The sign of the entry does not matter: 20 and -20 both store -20. The text and the
    // correction keep the sign as read.
    s.GdPhaseThresholdDb = r.Value > 0 ? -r.Value : r.Value;  // never above 0 dB
  }

  d.VersionMajor = VELTRANE_VERSION_MAJOR;
  d.VersionMinor = VELTRANE_VERSION_MINOR;
  d.StructSize = static_cast<int32_t>(sizeof(FILT_STRUCT));
  SetFieldTextUtf8(d.Title, s.ProgramTitle);
  // The size goes into the record itself, so a changed struct layout must be matched by the
  // constant. A mismatch is only reported; the call goes on.
  if (d.StructSize != FILT_STRUCT_SIZE) ShowMessage("FILT_STRUCT_SIZE not set correctly", "Error");
  s.VersionText =
      "Version " + FixedOrSciFormat(d.VersionMajor, 0) + "." + FixedOrSciFormat(d.VersionMinor, 0);
  out.Caption = s.ProgramTitle + "  " + s.VersionText + "   " + s.DesignFileName;
  return out;
}

// Computes the stepped text without touching the design, which changes only when that text is
// applied. The current text is read under the box's rule first, so a step starts from a value
// within range. For F0, 1.0 stepped up gives 1.100, or 2.000 when coarse.
TBoxStep StepDesignBox(TDesignBox box, const std::string& text, bool up, bool coarse,
                       const TDesignState& s) {
  const TBoxRule rule = RuleOf(box, s.Design);
  const TEntryRead<double> r = ReadBox(rule, text);
  const double step = coarse ? rule.Coarse : rule.Fine;
  double v = up ? r.Value + step : r.Value - step;
  // Only the section is limited after the step. Another box may step past its range, and its rule
  // corrects that when the text is next read.
  if (box == TDesignBox::Section) {
    v = ClampInt(0, static_cast<int>(v), s.Design.NumSections - 1);
    // NumSections may come from a record with any count, so the result is also held to the array
    // bounds; with no sections the upper limit above would be -1.
    v = ClampInt(0, static_cast<int>(v), MAX_SECTIONS - 1);
  }
  // The correction is of the text as read, before the step.
  return {ShownText(rule, v), r.Silver,
          CorrectionOf(box, text, r, ShownText(rule, r.Value), s.Design)};
}

// The order is fixed: the section values are computed from the prototype. The optional callback
// runs once they are ready but before the grid is rebuilt, so it must not rely on the new
// frequencies.
void CalculateDesign(TDesignState& s, const std::function<void()>& afterValues) {
  BuildPrototype(s);
  CalcSectionValues(s);
  if (afterValues) afterValues();
  BuildFrequencyGrid(s);
}

void RunDesignPass(TDesignState& s, const TPassRuns& runs) {
  CalculateDesign(s, runs.AfterValues);
  // Every run shown adds to the worst-case spread, from the curves the
  // window derives for it.
  StartRunSpread(s, PartsModeOfRecord(s.Design) == TPartsMode::WorstCase);
  // Shared by the two callbacks below: the first sets it after a run, and the second reports it to
  // the simulation, which then ends early. It stays false when there is no AfterRun.
  bool stop = false;
  SimulateCircuitRuns(
      s, runs.Runs, runs.Points,
      [&](int run) {
        // The run is marked as awaited before AfterRun, so that curves derived there enter the
        // spread and clear the mark. AddAwaitedRun then does nothing; if AfterRun derived none, it
        // derives them itself. This must happen before the next run overwrites Response. A run
        // that asks to stop is still counted.
        AwaitRunCurves(s, run);
        if (runs.AfterRun) stop = !runs.AfterRun(run);
        AddAwaitedRun(s);
      },
      [&stop] { return stop; });
}

TAppliedInputs DesignFromInputs(const TDesignInputs& in, TDesignState& s) {
  TAppliedInputs applied = ApplyDesignInputs(in, s);
  RunDesignPass(s, {});
  return applied;
}
