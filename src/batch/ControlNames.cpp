/*
 * Builds one table of named controls, each row carrying plain functions that read or change a
 * TBatchSession, and runs text, click and arrow requests against it. A request looks up its row by
 * name and by the kinds it accepts, then calls the row's handler with the row's Arg, so one
 * handler can serve a whole run of rows. The table is built on first use and is constant
 * afterwards; the changing state is in the session passed in. Handlers that change an option store
 * it before they start a pass or a redraw, so that call runs with the new value in place.
 */
#include "batch/ControlNames.h"

#include <QString>
#include <initializer_list>
#include <iterator>

#include "batch/BatchSession.h"
#include "core/CircuitTraits.h"
#include "synthesis/ComponentInputs.h"

namespace {

using enum TControlKind;

// The check boxes of the main window, as Arg.
enum TCheck { MAG_1DB, MAG, PHASE, GROUP_DELAY, PULSE, NOISE, REFERENCE, IDEAL, AUTO_SCALE };

// Indexed by TCheck, so the order here must be the order of the enumerators: CHECKS[GROUP_DELAY]
// is entry 3, PlotGD.
constexpr bool TBatchControls::*CHECKS[] = {
    &TBatchControls::PlotMag1dB,    &TBatchControls::PlotMag,    &TBatchControls::PlotPhase,
    &TBatchControls::PlotGD,        &TBatchControls::PlotPulse,  &TBatchControls::PlotNoise,
    &TBatchControls::PlotReference, &TBatchControls::IdealOpAmp, &TBatchControls::AutoScale};
// The count holds only while AUTO_SCALE is the last enumerator: 8 + 1 = 9 fields. It cannot see
// the order, so two swapped fields would still compile.
static_assert(std::size(CHECKS) == AUTO_SCALE + 1, "one field per check box");

// A QLineEdit holds at most this many characters of a text set into it.
constexpr qsizetype BOX_MAX_LENGTH = 32767;

// A handler rather than a null pointer, because ClickControl calls Click without testing it. The
// name is accepted, the session stays as it was and the request succeeds.
void Nothing(TBatchSession&, int) {}

// ClickControl compares this with the wanted state to decide whether a click is needed at all.
bool Checked(const TBatchSession& s, int arg) { return s.Controls.*CHECKS[arg]; }

// The curves and the op amp follow the options; Auto Scale only recalculates.
void ClickCheckBox(TBatchSession& s, int arg) {
  bool& checked = s.Controls.*CHECKS[arg];
  // A toggle, not an assignment: the handler is not told the wanted state. It lands on the right
  // one because ClickControl calls it only when the present state differs.
  checked = !checked;
  if (arg == AUTO_SCALE) {
    s.CalcButtonClick();
  } else {
    s.FilterMenuClick();
  }
}

// Plot Options: the marks of each pair are set by the command, which redraws.
void ShowPhase(TBatchSession& s, bool hilbert) {
  // Either phase item also switches the phase curve on, so choosing the kind of phase is enough to
  // see it.
  s.Controls.HilbertPhase = hilbert;
  s.Controls.PlotPhase = true;
  s.RedrawResults(0);
}

// Moves four fields together so that one magnitude curve is marked. Linear gives PlotMag off and
// disabled with PlotMag1dB on; dB gives PlotMag on and enabled with PlotMag1dB off. While linear
// is chosen, a click on PlotMagBox is refused, since its row reads PlotMagEnabled.
void ShowMagnitude(TBatchSession& s, bool linear) {
  TBatchControls& c = s.Controls;
  c.LinearMag = linear;
  c.PlotMagEnabled = !linear;
  c.PlotMag = !linear;
  c.PlotMag1dB = linear;
  s.RedrawResults(0);
}

// The handlers are stored as plain function pointers, so no lambda here may capture anything; what
// differs from row to row has to travel in Arg. Names are stored as pointers too and must outlive
// the table, as string literals do.
std::vector<TNamedControl> MakeTable() {
  std::vector<TNamedControl> t;
  // Only saves reallocations while the rows are added; it is not a limit on their number.
  t.reserve(128);
  // ----- main window: the design boxes, the plot and parts panels -----
  for (int i = 0; i < NUM_DESIGN_BOXES; ++i) {
    // The loop index is both the TDesignBox value and the index into BoxTexts, so the two must
    // keep the same order.
    t.push_back({.Name = DesignBoxName(TDesignBox(i)),
                 .Kind = EditBox,
                 .Arg = i,
                 .Text = [](TBatchSession& s, int arg) -> std::string& {
                   // The declared reference return matters: without it the lambda would return a
                   // copy and would not convert to the Text pointer. SetControlText writes through
                   // this reference.
                   return s.Controls.BoxTexts[arg];
                 }});
  }
  // Overwritten by every pass, or never read by one.
  t.push_back(
      {.Name = "C1ValueBox", .Kind = EditBox, .Text = [](TBatchSession& s, int) -> std::string& {
         return s.Controls.C1ValueText;
       }});
  t.push_back(
      {.Name = "C2ValueBox", .Kind = EditBox, .Text = [](TBatchSession& s, int) -> std::string& {
         return s.Controls.C2ValueText;
       }});
  t.push_back(
      {.Name = "ScaleBox", .Kind = EditBox, .Text = [](TBatchSession& s, int) -> std::string& {
         return s.Controls.ScaleBoxText;
       }});
  t.push_back(
      {.Name = "SamplingFreqBox",
       .Kind = EditBox,
       .Text = [](TBatchSession& s, int) -> std::string& { return s.Controls.SamplingFreqText; }});
  t.push_back(
      {.Name = "CoefficientsBox",
       .Kind = EditBox,
       .Text = [](TBatchSession& s, int) -> std::string& { return s.Controls.CoefficientsText; }});

  // A null Enabled means the box takes a click at any time; the others follow a flag in the
  // session that is read at the moment of the click.
  const struct {
    const char* Name;
    TCheck Check;
    bool (*Enabled)(const TBatchSession&, int);
  } checks[] = {
      {"PlotMag1dBBox", MAG_1DB, nullptr},
      {"PlotMagBox", MAG, [](const TBatchSession& s, int) { return s.Controls.PlotMagEnabled; }},
      {"PlotPhaseBox", PHASE, nullptr},
      {"PlotGDBox", GROUP_DELAY, nullptr},
      {"PlotPulseBox", PULSE,
       [](const TBatchSession& s, int) { return s.Controls.PlotPulseEnabled; }},
      {"PlotNoiseBox", NOISE, nullptr},
      {"PlotReferenceBox", REFERENCE,
       [](const TBatchSession& s, int) { return s.Controls.PlotReferenceEnabled; }},
      {"IdealOpAmpCheckBox", IDEAL, nullptr},
      {"AutoScaleCheckBox", AUTO_SCALE, nullptr},
  };
  for (const auto& c : checks) {
    // The row copies the name pointer and the function pointers, so nothing in it refers to the
    // local array once MakeTable returns.
    t.push_back({.Name = c.Name,
                 .Kind = CheckBox,
                 .Arg = c.Check,
                 .Enabled = c.Enabled,
                 .Checked = Checked,
                 .Click = ClickCheckBox});
  }
  const std::pair<const char*, TPartsMode> parts[] = {{"ExactButton", TPartsMode::Exact},
                                                      {"StdButton", TPartsMode::Standard},
                                                      {"WorstButton", TPartsMode::WorstCase}};
  for (const auto& [name, mode] : parts) {
    // The three rows compare the same PartsMode field with their own Arg, so exactly one can be
    // checked and choosing one clears the others without further code.
    t.push_back({.Name = name,
                 .Kind = RadioButton,
                 .Arg = static_cast<int>(mode),
                 .Checked = [](const TBatchSession& s,
                               int arg) { return s.Controls.PartsMode == TPartsMode(arg); },
                 .Click =
                     [](TBatchSession& s, int arg) {
                       s.Controls.PartsMode = TPartsMode(arg);
                       s.FilterMenuClick();
                     }});
  }
  t.push_back({.Name = "CalcButton", .Kind = PushButton, .Click = [](TBatchSession& s, int) {
                 s.CalcButtonClick();
               }});
  t.push_back({.Name = "SetReferenceButton",
               .Kind = PushButton,
               .Click = [](TBatchSession& s, int) { s.SetReferenceDesign(); }});
  // Refused with an error until the session sets ExchangeRefEnabled.
  t.push_back({.Name = "ExchangeRefButton",
               .Kind = PushButton,
               .Enabled = [](const TBatchSession& s, int) { return s.Controls.ExchangeRefEnabled; },
               .Click = [](TBatchSession& s, int) { s.ExchangeReferenceDesign(); }});
  // The component window shown; the worst case's Cancel, before any run.
  for (const char* name : {"ToleranceButton", "RunCancelButton"}) {
    t.push_back({.Name = name, .Kind = PushButton, .Click = Nothing});
  }

  // The box is given explicitly because it cannot be derived from the arrow's name: GainUpDown
  // steps FilterGain.
  const std::pair<const char*, TDesignBox> arrows[] = {
      {"NumPolesUpDown", TDesignBox::NumPoles},   {"RippleUpDown", TDesignBox::Ripple},
      {"GammaUpDown", TDesignBox::Gamma},         {"F0UpDown", TDesignBox::F0},
      {"BandWidthUpDown", TDesignBox::BandWidth}, {"GainUpDown", TDesignBox::FilterGain},
      {"SectionUpDown", TDesignBox::Section},     {"TestUpDown", TDesignBox::Test}};
  for (const auto& [name, box] : arrows) {
    t.push_back(
        {.Name = name,
         .Kind = UpDown,
         .Arg = static_cast<int>(box),
         .Arrow = [](TBatchSession& s, int arg, bool up) { s.StepBox(TDesignBox(arg), up); }});
  }
  // Arg 0 is C1 and 1 is C2; the handler turns it into the flag that StepCapacitor takes.
  for (int c2 = 0; c2 < 2; ++c2) {
    t.push_back(
        {.Name = c2 != 0 ? "C2UpDown" : "C1UpDown",
         .Kind = UpDown,
         .Arg = c2,
         .Arrow = [](TBatchSession& s, int arg, bool up) { s.StepCapacitor(arg != 0, up); }});
  }
  // The hidden integer stepper only starts a pass.
  t.push_back({.Name = "IntegerUpDown", .Kind = UpDown, .Arrow = [](TBatchSession& s, int, bool) {
                 // Both directions do the same, so several clicks run several passes.
                 s.CalcButtonClick();
               }});

  // ----- main menu -----
  // Dialogs no one answers here, windows no one sees, the print and the exit.
  for (const char* name :
       {"FileOpenMenu", "FileSaveAsMenu", "SaveCircuitValuesMenu", "SaveCurvesCsvMenu",
        "SaveSpiceNetlistMenu", "SavePlotBitmapMenu", "PrintScreenMenu", "ExitMenu",
        "ComponentsMenu", "DCBiasToolMenu", "StdValueErrorsMenu", "NoiseReportMenu",
        "ThresholdMenu", "CircuitInfoMenu", "ProgramInfoMenu", "AboutMenu"}) {
    t.push_back({.Name = name, .Kind = MenuItem, .Click = Nothing});
  }
  // The Response menu hides Papoulis (the F5 key's cycle reaches it), and a
  // hidden item cannot be clicked.
  bool (*const hidden)(const TBatchSession&, int) = [](const TBatchSession&, int) { return false; };
  // Being disabled is tested before the click, so this name gives the "is disabled" error and its
  // Nothing handler is not reached.
  t.push_back({.Name = "PapoulisSeparator", .Kind = MenuItem, .Enabled = hidden, .Click = Nothing});
  t.push_back({.Name = "FileSaveMenu", .Kind = MenuItem, .Click = [](TBatchSession& s, int) {
                 s.SaveDesign();
               }});
  // The position is the index into RecentFiles, so PrevFile2Menu opens entry 2. The loop bound
  // must agree with the number of names.
  const char* const recent[] = {"PrevFile0Menu", "PrevFile1Menu", "PrevFile2Menu", "PrevFile3Menu"};
  for (int i = 0; i < 4; ++i) {
    t.push_back(
        {.Name = recent[i], .Kind = MenuItem, .Arg = i, .Click = [](TBatchSession& s, int arg) {
           s.OpenDesign(s.State.RecentFiles[arg]);
         }});
  }
  for (int i = 0; i < NUM_CIRCUIT_TYPES; ++i) {
    // The lookup result is used without a null test, so each value below NUM_CIRCUIT_TYPES needs
    // an entry in the circuit table.
    t.push_back(
        {.Name = FindCircuit(CircuitType(i))->MenuItem,
         .Kind = MenuItem,
         .Arg = i,
         .Checked = [](const TBatchSession& s, int arg) { return s.Controls.CircuitChecked[arg]; },
         .Click =
             [](TBatchSession& s, int arg) {
               // The click writes the design, while Checked reads a separate array of marks in
               // Controls; this handler itself sets only the first.
               s.State.Design.CircuitType = arg;
               s.FilterMenuClick();
             }});
  }
  for (int i = 0; i < NUM_RESPONSE_TYPES; ++i) {
    // Papoulis gets the disabled test, so its name is known but a click on it is refused; the
    // other families have a null Enabled and take one at any time.
    t.push_back(
        {.Name = FindFamily(ResponseType(i))->MenuItem,
         .Kind = MenuItem,
         .Arg = i,
         .Enabled = i == PAPOULIS ? hidden : nullptr,
         .Checked = [](const TBatchSession& s, int arg) { return s.Controls.FamilyChecked[arg]; },
         .Click =
             [](TBatchSession& s, int arg) {
               s.State.Design.ResponseType = arg;
               s.FilterMenuClick();
             }});
  }
  // Sized by the constant: too many names would not compile, but too few would leave null names,
  // which the comparison in Find cannot take.
  const char* const sweeps[NUM_SWEEP_ITEMS] = {"LinearSweep", "TwoOctaveSweep", "ThreeOctaveSweep",
                                               "OneDecadeSweep", "TwoDecadeSweep"};
  for (int i = 0; i < NUM_SWEEP_ITEMS; ++i) {
    t.push_back(
        {.Name = sweeps[i],
         .Kind = MenuItem,
         .Arg = i,
         .Checked = [](const TBatchSession& s, int arg) { return s.Controls.SweepChecked[arg]; },
         .Click =
             [](TBatchSession& s, int arg) {
               // The menu position is not the stored value; SWEEP_ITEM_TYPES translates one into
               // the other.
               s.State.SweepType = SWEEP_ITEM_TYPES[arg];
               s.FilterMenuClick();
             }});
  }
  // This item has no partner, so checking and unchecking both come here and the handler toggles.
  t.push_back({.Name = "JointStdValuesMenu",
               .Kind = MenuItem,
               .Checked = [](const TBatchSession& s, int) { return s.Controls.JointStdValues; },
               .Click =
                   [](TBatchSession& s, int) {
                     s.Controls.JointStdValues = !s.Controls.JointStdValues;
                     s.CalcButtonClick();  // the parts change
                   }});
  t.push_back({.Name = "SinglePoleOpAmpMenu",
               .Kind = MenuItem,
               .Checked = [](const TBatchSession& s, int) { return s.Controls.SinglePoleOpAmp; },
               .Click =
                   [](TBatchSession& s, int) {
                     s.Controls.SinglePoleOpAmp = !s.Controls.SinglePoleOpAmp;
                     s.CalcButtonClick();
                   }});
  // The two read-out items are opposite views of one flag. Each handler sets its own value instead
  // of toggling, so unchecking has to go through Partner. The partner's name must match its row
  // letter for letter: if it were not found, this item would be clicked itself and change nothing.
  t.push_back(
      {.Name = "GraphPositionReadOutMenu",
       .Kind = MenuItem,
       .Checked = [](const TBatchSession& s, int) { return s.Controls.GraphPositionReadOut; },
       .Click = [](TBatchSession& s, int) { s.Controls.GraphPositionReadOut = true; },
       .Partner = "ValueAtFrquencyReadOutMenu"});
  t.push_back(
      {.Name = "ValueAtFrquencyReadOutMenu",
       .Kind = MenuItem,
       .Checked = [](const TBatchSession& s, int) { return !s.Controls.GraphPositionReadOut; },
       .Click = [](TBatchSession& s, int) { s.Controls.GraphPositionReadOut = false; },
       .Partner = "GraphPositionReadOutMenu"});
  t.push_back({.Name = "dBMagMenu",
               .Kind = MenuItem,
               .Checked = [](const TBatchSession& s, int) { return !s.Controls.LinearMag; },
               .Click = [](TBatchSession& s, int) { ShowMagnitude(s, false); },
               .Partner = "LinearMagMenu"});
  t.push_back({.Name = "LinearMagMenu",
               .Kind = MenuItem,
               .Checked = [](const TBatchSession& s, int) { return s.Controls.LinearMag; },
               .Click = [](TBatchSession& s, int) { ShowMagnitude(s, true); },
               .Partner = "dBMagMenu"});
  t.push_back({.Name = "PhaseMenu",
               .Kind = MenuItem,
               .Checked = [](const TBatchSession& s, int) { return !s.Controls.HilbertPhase; },
               .Click = [](TBatchSession& s, int) { ShowPhase(s, false); },
               .Partner = "HilbertPhaseMenu"});
  // The only partner here that can be disabled. Unchecking PhaseMenu while HilbertPhaseEnabled is
  // false therefore leaves the phase kind as it was.
  t.push_back(
      {.Name = "HilbertPhaseMenu",
       .Kind = MenuItem,
       .Enabled = [](const TBatchSession& s, int) { return s.Controls.HilbertPhaseEnabled; },
       .Checked = [](const TBatchSession& s, int) { return s.Controls.HilbertPhase; },
       .Click = [](TBatchSession& s, int) { ShowPhase(s, true); },
       .Partner = "PhaseMenu"});

  // ----- the component window -----
  for (int i = 0; i < NUM_COMPONENT_BOXES; ++i) {
    t.push_back({.Name = ComponentBoxName(TComponentBox(i)),
                 .Kind = EditBox,
                 .Arg = i,
                 .Text = [](TBatchSession& s, int arg) -> std::string& {
                   return s.Controls.Components.Texts[arg];
                 }});
  }
  t.push_back(
      {.Name = "WorstCaseMaxBox",
       .Kind = EditBox,
       .Text = [](TBatchSession& s, int) -> std::string& { return s.Controls.WorstCaseMaxText; }});
  const char* const resistors[NUM_TOLERANCE_CLASSES] = {
      "OnePercentResistorButton", "TwoPercentResistorButton", "FivePercentResistorButton",
      "TenPercentResistorButton", "TwentyPercentResistorButton"};
  const char* const capacitors[NUM_TOLERANCE_CLASSES] = {
      "OnePercentCapacitorButton", "TwoPercentCapacitorButton", "FivePercentCapacitorButton",
      "TenPercentCapacitorButton", "TwentyPercentCapacitorButton"};
  // One index serves both lists, so the names must stand in the order of TToleranceClass.
  // Resistors and capacitors are stored in separate fields and form two independent radio groups.
  for (int i = 0; i < NUM_TOLERANCE_CLASSES; ++i) {
    // A class chosen starts a pass (the window's own radio handler).
    t.push_back(
        {.Name = resistors[i],
         .Kind = RadioButton,
         .Arg = i,
         .Checked = [](const TBatchSession& s,
                       int arg) { return s.Controls.Components.Resistors == TToleranceClass(arg); },
         .Click =
             [](TBatchSession& s, int arg) {
               s.Controls.Components.Resistors = TToleranceClass(arg);
               s.CalcButtonClick();
             }});
    t.push_back({.Name = capacitors[i],
                 .Kind = RadioButton,
                 .Arg = i,
                 .Checked =
                     [](const TBatchSession& s, int arg) {
                       return s.Controls.Components.Capacitors == TToleranceClass(arg);
                     },
                 .Click =
                     [](TBatchSession& s, int arg) {
                       s.Controls.Components.Capacitors = TToleranceClass(arg);
                       s.CalcButtonClick();
                     }});
  }
  // "Apply" of the component window, "Apply" of the options window; "Close" of either.
  for (const char* name : {"Button1", "ApplyButton"}) {
    // Both buttons only start a pass; the texts were already stored in the session when they were
    // set.
    t.push_back({.Name = name, .Kind = PushButton, .Click = [](TBatchSession& s, int) {
                   s.CalcButtonClick();
                 }});
  }
  t.push_back({.Name = "CloseButton", .Kind = PushButton, .Click = Nothing});

  // ----- the options window -----
  t.push_back(
      {.Name = "GDPhaseThresholdBox",
       .Kind = EditBox,
       .Text = [](TBatchSession& s, int) -> std::string& { return s.Controls.ThresholdText; }});
  return t;
}

// Returns the first row with this name and one of the accepted kinds, or null. A name found under
// another kind does not end the search: "CalcButton" asked for as a MenuItem runs to the end and
// gives null.
const TNamedControl* Find(const std::string& name, std::initializer_list<TControlKind> kinds) {
  for (const TNamedControl& c : NamedControls()) {
    if (name != c.Name) continue;
    for (TControlKind kind : kinds) {
      if (c.Kind == kind) return &c;
    }
  }
  return nullptr;
}

bool IsEnabled(const TNamedControl& c, const TBatchSession& s) {
  return c.Enabled == nullptr || c.Enabled(s, c.Arg);
}

}  // namespace

const std::vector<TNamedControl>& NamedControls() {
  // Built once, at the first call, and not changed again, so the row pointers that Find returns
  // stay valid.
  static const std::vector<TNamedControl> table = MakeTable();
  return table;
}

bool SetControlText(TBatchSession& s, const std::string& name, const std::string& text,
                    std::string& error) {
  const TNamedControl* box = Find(name, {EditBox});
  if (!box) {
    error = "no edit box named " + name;
    return false;
  }
  // The limit counts QString's UTF-16 units, not the bytes of the std::string, hence the way
  // through QString. A text of 40000 plain letters keeps its first 32767. The old text is replaced
  // and no pass is started here.
  box->Text(s, box->Arg) = QString::fromStdString(text).left(BOX_MAX_LENGTH).toStdString();
  return true;
}

// Brings the control to the state in "on", clicking at most once. Menu items are tried first, then
// boxes and buttons. The error text is written only when the result is false.
bool ClickControl(TBatchSession& s, const std::string& name, bool on, std::string& error) {
  if (const TNamedControl* item = Find(name, {MenuItem})) {
    // Tested before the state, so a disabled item is an error even if it already stands as wanted.
    if (!IsEnabled(*item, s)) {
      error = "menu item " + name + " is disabled";
      return false;
    }
    if (!item->Checked) {
      // A command has no state to clear, so unchecking it runs nothing and still succeeds.
      if (on) item->Click(s, item->Arg);  // a command: run it
      return true;
    }
    // Already as wanted: the handler is skipped, and with it any pass or redraw it would start.
    if (item->Checked(s, item->Arg) == on) return true;
    // Unchecking one of a pair checks its partner (a disabled one does not
    // run); anything else is a click.
    const TNamedControl* partner = !on && item->Partner ? Find(item->Partner, {MenuItem}) : nullptr;
    // Unchecking LinearMagMenu while it is checked clicks dBMagMenu, which sets the dB scale.
    // Unchecking a circuit's item has no partner to go to, so it clicks that same circuit again.
    const TNamedControl& clicked = partner ? *partner : *item;
    // The item itself was tested above; this test is for the partner. If that is disabled nothing
    // runs, yet the request counts as done.
    if (IsEnabled(clicked, s)) clicked.Click(s, clicked.Arg);
    return true;
  }
  if (const TNamedControl* button = Find(name, {CheckBox, RadioButton, PushButton})) {
    if (!IsEnabled(*button, s)) {
      error = "control " + name + " is disabled";
      return false;
    }
    // Comes before the comparison of states, so unchecking a radio button fails even when it is
    // already off.
    if (button->Kind == RadioButton && !on) {
      error = "a radio button is unchecked by checking another one: " + name;
      return false;
    }
    // Needed for the check boxes, whose click toggles: checking a box that is already on would
    // otherwise turn it off. A push button has no state to compare and goes straight to the click.
    if (button->Checked && button->Checked(s, button->Arg) == on) return true;
    button->Click(s, button->Arg);
    return true;
  }
  error = "no check box, radio button or menu item named " + name;
  return false;
}

bool ClickArrow(TBatchSession& s, const std::string& name, bool up, int clicks,
                std::string& error) {
  const TNamedControl* upDown = Find(name, {UpDown});
  if (!upDown) {
    error = "no up-down control named " + name;
    return false;
  }
  // One handler call per click, so each step starts from the result of the one before. With zero
  // or a negative count nothing is stepped and the call still succeeds.
  for (int i = 0; i < clicks; ++i) upDown->Arrow(s, upDown->Arg, up);
  return true;
}
