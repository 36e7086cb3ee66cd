// Batch mode's table of window names against the windows themselves: every
// name is a control of the main, component or options window of its kind,
// and every such control has its name; and the same steps, clicked in the
// window and given to the batch session through the table, leave the same
// design, parts, listing, curves, noise, netlist, picture and messages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/NoiseAnalysis.h"
#include "app/main/Main.h"
#include "app/main/MainFiles.h"
#include "app/main/Startup.h"
#include "batch/BatchOutput.h"
#include "batch/BatchSession.h"
#include "batch/ControlNames.h"
#include "core/EntryRules.h"
#include "core/Messages.h"
#include "core/Random.h"
#include "draw/PlotBitmap.h"
#include "io/CurvesCsv.h"
#include "io/Exports.h"
#include "io/NoiseCsv.h"
#include "io/SpiceNetlist.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "synthesis/StdValuesTogether.h"

namespace {

// These tests run the same option steps through the real windows and through a batch session, then
// compare everything both leave behind. The fixture creates the windows under a temporary HOME,
// with messages recorded and the random generator reset. A step is split into name and value,
// applied by WindowStep or SessionStep, and the first failing step ends its run with an error
// text. Otherwise Calc is clicked and Outputs fills a TResults by the same code for both sides.
// Two further tests compare the table of names, and the states after start-up, with the windows'
// controls.
const char* KindName(TControlKind kind) {
  switch (kind) {
    case TControlKind::EditBox:
      return "edit box";
    case TControlKind::CheckBox:
      return "check box";
    case TControlKind::RadioButton:
      return "radio button";
    case TControlKind::PushButton:
      return "push button";
    case TControlKind::MenuItem:
      return "menu item";
    case TControlKind::UpDown:
      return "up-down control";
  }
  return "?";
}

// The kind of a control of the windows; none for the others (labels, panels).
std::optional<TControlKind> KindOf(const QObject* o) {
  if (qobject_cast<const QLineEdit*>(o)) return TControlKind::EditBox;
  if (qobject_cast<const QCheckBox*>(o)) return TControlKind::CheckBox;
  if (qobject_cast<const QRadioButton*>(o)) return TControlKind::RadioButton;
  if (qobject_cast<const QPushButton*>(o)) return TControlKind::PushButton;
  if (qobject_cast<const QAction*>(o)) return TControlKind::MenuItem;
  if (qobject_cast<const TUpDown*>(o)) return TControlKind::UpDown;
  return std::nullopt;
}

// One option step as batch mode gives it.
struct TStep {
  char op;  // 's' --set, 'c' --check, 'u' --uncheck, '+' --up, '-' --down, 'z' --size, 'w' --sweep
  std::string arg;
};

// NAME=TEXT, NAME:N, WxH.
std::pair<std::string, std::string> Split(const TStep& step) {
  // The first separator splits, so text after it may contain another one: "ScaleBox=abc" gives
  // ScaleBox and abc, "900x700" gives 900 and 700, and "C1UpDown:2" gives C1UpDown and 2.
  const char at = step.op == 's' ? '=' : step.op == 'z' ? 'x' : ':';
  const size_t sep = step.arg.find(at);
  // Without a separator the second part is empty, which the arrow steps read as one click.
  if (sep == std::string::npos) return {step.arg, ""};
  return {step.arg.substr(0, sep), step.arg.substr(sep + 1)};
}

// What a run leaves, for comparison.
struct TResults {
  // When this is not empty the run stopped before Outputs, so every other field still has its
  // initial value.
  std::string error;  // of the step that failed
  // record and parts hold the raw bytes of the structures, so numbers must agree bit for bit, not
  // just within a tolerance.
  std::string record, parts, values, curves, stdErrors, noise, netlist;
  QImage bitmap;
  int corrections = 0;
  std::vector<std::string> messages;
};

// The windows as batch mode's start-up used to make them: every window, no
// settings file, no design from the command line.
class BatchControlNames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // HOME is redirected before the windows are created, so that whatever they look up under it
    // during start-up finds the temporary directory and not the user's files.
    homeGuard_.emplace("HOME", home_.path().toStdString());
    QDir(home_.path()).mkpath("Documents");
    savedDir_ = QDir::currentPath();
    SetDialogMode(TDialogMode::Record);
    ClearRecordedMessages();
    ClearFileDialogAnswers();
    ForceCtrlKeyStateForTesting(false);
    SetMessageSink([](const std::string& t, const std::string& c) { ShowMessageBox(t, c); });
    // The lambda captures this fixture, so TearDown has to remove the sink before the fixture is
    // gone.
    SetEntryCorrectionSink([this](const TEntryCorrection&) { ++windowCorrections_; });
    // The reset comes before the windows exist, so that their start-up draws from the beginning of
    // the sequence. InTheSession resets again before its session for the same reason.
    ResetRandomForTesting();
    CreateApplicationWindows();
    f = TopForm;
    // Both settings must be in place before FormShow, which is called directly because the window
    // itself is never shown.
    f->OpenCommandLineFile = false;
    f->SettingsFileChoice = std::string();
    f->FormShow();
    // The whole window becomes 725 by 619. With a menu bar 18 high the client area is 725 by 601,
    // the size InTheSession gives its session.
    SetClientSize(725, 619 - f->menuBar()->sizeHint().height());
  }
  void TearDown() override {
    SetEntryCorrectionSink({});
    DestroyApplicationWindows();
    ForceCtrlKeyStateForTesting(std::nullopt);
    // The working directory goes back before the temporary directory is deleted with the fixture's
    // members.
    QDir::setCurrent(savedDir_);
  }

  // A window that is never shown gets no layout pass: the client area its size.
  void SetClientSize(int width, int height) {
    const int menuHeight = f->menuBar()->sizeHint().height();
    f->resize(width, height + menuHeight);
    f->ClientArea->setGeometry(0, menuHeight, width, height);
    // Qt holds back the resize event of a hidden widget until it is shown, so the handler is
    // called by hand once the client area has its geometry.
    f->FormResize();
  }

  template <typename T>
  T* Named(const std::string& name) {
    // The search goes through all descendants and gives null when the name is missing or belongs
    // to another type. The callers rely on that null to try the next kind of control or to report
    // an error.
    return f->findChild<T*>(QString::fromStdString(name));
  }

  // --check and --uncheck as the user's click on the window's control.
  bool WindowClick(const std::string& name, bool wanted, std::string& error) {
    if (auto* action = Named<QAction>(name)) {
      // Triggering a disabled action does nothing in Qt, so without this test the step would pass
      // silently. The wording must equal the session's, as the error texts are compared.
      if (!action->isEnabled()) {
        error = "menu item " + name + " is disabled";
        return false;
      }
      if (!action->isCheckable()) {
        // Unchecking a plain command has no effect but still succeeds, so a 'u' step on ExitMenu
        // does not trigger it.
        if (wanted) action->trigger();
        return true;
      }
      // Triggering would toggle the item, so one already in the wanted state is left alone.
      if (action->isChecked() == wanted) return true;
      // Each of these items is unchecked by choosing its partner: a 'u' step on PhaseMenu, while
      // it is checked, triggers HilbertPhaseMenu. A checkable item not listed here is triggered
      // itself, for checking and unchecking alike.
      static const std::map<std::string, std::string> partners = {
          {"GraphPositionReadOutMenu", "ValueAtFrquencyReadOutMenu"},
          {"ValueAtFrquencyReadOutMenu", "GraphPositionReadOutMenu"},
          {"dBMagMenu", "LinearMagMenu"},
          {"LinearMagMenu", "dBMagMenu"},
          {"PhaseMenu", "HilbertPhaseMenu"},
          {"HilbertPhaseMenu", "PhaseMenu"}};
      QAction* partner = nullptr;
      if (!wanted && partners.count(name)) partner = Named<QAction>(partners.at(name));
      (partner ? partner : action)->trigger();
      return true;
    }
    if (auto* button = Named<QAbstractButton>(name)) {
      if (!button->isEnabled()) {
        error = "control " + name + " is disabled";
        return false;
      }
      // This comes before the comparison of states, so unchecking a radio button is an error even
      // if it is already unchecked.
      if (qobject_cast<QRadioButton*>(button) && !wanted) {
        error = "a radio button is unchecked by checking another one: " + name;
        return false;
      }
      // A button that is not checkable gets past this line and is clicked whatever was wanted. A
      // 'u' step on CalcButton therefore calculates, unlike one on a plain menu command.
      if (button->isCheckable() && button->isChecked() == wanted) return true;
      button->click();
      return true;
    }
    error = "no check box, radio button or menu item named " + name;
    return false;
  }

  bool WindowStep(const TStep& step, std::string& error) {
    const auto [name, rest] = Split(step);
    switch (step.op) {
      case 's':
        if (auto* box = Named<QLineEdit>(name)) {
          box->setText(QString::fromStdString(rest));
          return true;
        }
        error = "no edit box named " + name;
        return false;
      case 'c':
      case 'u':
        return WindowClick(name, step.op == 'c', error);
      case '+':
      case '-':
        if (auto* upDown = Named<TUpDown>(name)) {
          // "NumPolesUpDown:3" gives three clicks and "GammaUpDown" one. std::stoi throws if the
          // count is not a number.
          const int clicks = rest.empty() ? 1 : std::stoi(rest);
          const auto d = step.op == '+' ? TUpDownDirection::Up : TUpDownDirection::Down;
          // The signal is sent once per click, so each click starts from the value the one before
          // it left.
          for (int i = 0; i < clicks; ++i) emit upDown->Click(d);
          return true;
        }
        error = "no up-down control named " + name;
        return false;
      case 'z':
        SetClientSize(std::stoi(name), std::stoi(rest));
        return true;
      default:  // 'w'
        // The sweep type is written straight into the state, with no control involved. SessionStep
        // does the same, and both take the whole argument, not its split parts.
        f->State.SweepType = std::stoi(step.arg);
        return true;
    }
  }

  bool SessionStep(TBatchSession& s, const TStep& step, std::string& error) {
    // The cases here must match those of WindowStep one for one, with the same split and the same
    // default of one click. Otherwise a difference in the results would come from the test and not
    // from the session.
    const auto [name, rest] = Split(step);
    switch (step.op) {
      case 's':
        return SetControlText(s, name, rest, error);
      case 'c':
      case 'u':
        return ClickControl(s, name, step.op == 'c', error);
      case '+':
      case '-':
        return ClickArrow(s, name, step.op == '+', rest.empty() ? 1 : std::stoi(rest), error);
      case 'z':
        s.SetClientSize(std::stoi(name), std::stoi(rest));
        return true;
      default:
        s.State.SweepType = std::stoi(step.arg);
        return true;
    }
  }

  static void Outputs(TResults& r, const TDesignState& s, const std::vector<std::string>& memo,
                      const QImage& bitmap, bool noise) {
    // The bytes are copied with an explicit length, since they may contain zeros that would end a
    // C string early.
    r.record.assign(reinterpret_cast<const char*>(&s.Design), sizeof s.Design);
    r.parts.assign(reinterpret_cast<const char*>(&s.Parts), sizeof s.Parts);
    r.values = CircuitValuesFileText(memo);
    r.curves = CurvesCsvText(s);
    for (const std::string& line : StdValueErrorsLines(s)) r.stdErrors += line + "\n";
    r.noise = NoiseCsvText(s);
    TSpiceOptions options;
    // The noise flag is each side's own plot-noise setting, so a noise box that the two sides
    // treat differently shows up in the netlist too.
    options.NoiseSources = noise;
    options.Noise = NoiseParamsOf(s);
    // Both sides pass the same fixed file name, so it cannot make the netlists differ.
    r.netlist = SpiceNetlistText(s, "filter.txt", options);
    r.bitmap = bitmap;
    // Messages are gathered last and in order, so those raised by the final calculation or while
    // the texts above are built are compared as well.
    for (const TRecordedMessage& m : RecordedMessages()) r.messages.push_back(m.caption + m.text);
  }

  TResults InTheWindow(const std::vector<TStep>& steps) {
    TResults r;
    // Messages and corrections from the start-up in SetUp are dropped, so that only the steps and
    // the final calculation count.
    ClearRecordedMessages();
    windowCorrections_ = 0;
    for (const TStep& step : steps) {
      if (!WindowStep(step, r.error)) return r;
    }
    // The calculation runs after the last step even when the steps already clicked CalcButton, so
    // boxes changed since then take effect before the outputs are read.
    f->CalcButtonClick(f->CalcButton);
    Outputs(r, f->State, MemoLines(*f), PlotBitmapImage(*f), f->PlotNoiseBox->isChecked());
    r.corrections = windowCorrections_;
    return r;
  }

  TResults InTheSession(const std::vector<TStep>& steps) {
    TResults r;
    // The window run may have drawn random numbers already. Without this reset the session would
    // start further on in the sequence, and cases with random parts, such as the worst case, could
    // differ.
    ResetRandomForTesting();
    TBatchSession s;
    EXPECT_TRUE(s.StartUp(""));
    s.SetClientSize(725, 601);
    ClearRecordedMessages();
    // The session's corrections are counted from here through EntryCorrectionCount, whereas the
    // window's are counted by the sink set in SetUp. Both counts start after the start-up.
    ForgetEntryCorrections();
    for (const TStep& step : steps) {
      if (!SessionStep(s, step, r.error)) return r;
    }
    s.CalcButtonClick();
    Outputs(r, s.State, s.MemoLines(), PlotBitmapOf(s.State, s.Picture, s.Controls.PlotNoise),
            s.Controls.PlotNoise);
    r.corrections = EntryCorrectionCount();
    return r;
  }

  // Borrowed from TopForm in SetUp and valid until DestroyApplicationWindows in TearDown.
  TTopForm* f = nullptr;

 private:
  // Sets an environment variable for its lifetime. The old value is copied, because the pointer
  // from getenv may not survive setenv. A variable that was unset before is removed again, while
  // an empty one is set back to empty.
  struct TEnv {
    TEnv(const char* name, const std::string& value) : name_(name) {
      if (const char* old = std::getenv(name)) old_ = old;
      setenv(name, value.c_str(), 1);
    }
    ~TEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    const char* name_;
    std::optional<std::string> old_;
  };
  // Members are destroyed in reverse order, so HOME is restored by homeGuard_ before this
  // directory is removed.
  QTemporaryDir home_;
  std::optional<TEnv> homeGuard_;
  QString savedDir_;
  int windowCorrections_ = 0;
};

// The sets hold pairs of name and kind, so a name listed with the wrong kind fails in both
// directions: the table's pair is missing from the windows and the windows' pair from the table.
TEST_F(BatchControlNames, EveryNameIsAControlOfItsKindAndEveryControlHasItsName) {
  std::set<std::pair<std::string, TControlKind>> table;
  for (const TNamedControl& c : NamedControls()) table.insert({c.Name, c.Kind});
  // The main window's children hold the component and the options window.
  std::set<std::pair<std::string, TControlKind>> windows;
  for (const QObject* o : f->findChildren<QObject*>()) {
    const std::optional<TControlKind> kind = KindOf(o);
    // Labels, panels and unnamed objects are passed over, as are the helpers Qt creates inside its
    // own widgets, whose names begin with "qt_".
    if (!kind || o->objectName().isEmpty() || o->objectName().startsWith("qt_")) continue;
    windows.insert({o->objectName().toStdString(), *kind});
  }
  for (const auto& [name, kind] : table) {
    EXPECT_TRUE(windows.count({name, kind})) << name << " is no " << KindName(kind);
  }
  for (const auto& [name, kind] : windows) {
    EXPECT_TRUE(table.count({name, kind}))
        << "the " << KindName(kind) << " " << name << " has no name on the batch command line";
  }
}

// After the start-up every control that the table can click is checked and
// enabled as in the window, and a checkable one is checkable there.
TEST_F(BatchControlNames, StatesAfterTheStartUpAreTheWindows) {
  TBatchSession s;
  ASSERT_TRUE(s.StartUp(""));
  for (const TNamedControl& c : NamedControls()) {
    // An edit box is compared by its text alone, and the ASSERT stops the test before a missing
    // box is dereferenced.
    if (c.Kind == TControlKind::EditBox) {
      const QLineEdit* box = Named<QLineEdit>(c.Name);
      ASSERT_NE(box, nullptr) << c.Name;
      EXPECT_EQ(c.Text(s, c.Arg), box->text().toStdString()) << c.Name;
      continue;
    }
    if (c.Kind == TControlKind::UpDown) continue;
    // An entry without an Enabled function counts as always enabled.
    const bool enabled = c.Enabled == nullptr || c.Enabled(s, c.Arg);
    bool checkable = false, checked = false, windowEnabled = false;
    if (const QAction* a = Named<QAction>(c.Name)) {
      checkable = a->isCheckable();
      checked = a->isChecked();
      windowEnabled = a->isEnabled();
    } else if (const QAbstractButton* b = Named<QAbstractButton>(c.Name)) {
      checkable = b->isCheckable();
      checked = b->isChecked();
      windowEnabled = b->isEnabled();
    }
    EXPECT_EQ(enabled, windowEnabled) << c.Name;
    // Having a Checked function is how the table marks a control as checkable, so its presence
    // must agree with the window's control.
    EXPECT_EQ(c.Checked != nullptr, checkable) << c.Name;
    if (c.Checked) {
      EXPECT_EQ(c.Checked(s, c.Arg), checked) << c.Name;
    }
  }
}

struct TStepsCase {
  const char* name;
  std::vector<TStep> steps;
  // Left empty, it means that every step must succeed.
  const char* error = "";  // of the step that stops the run
};
// GoogleTest finds this by overload and prints the case's name instead of the bytes of the
// structure.
void PrintTo(const TStepsCase& c, std::ostream* os) { *os << c.name; }

class BatchSessionAsTheWindow : public BatchControlNames,
                                public ::testing::WithParamInterface<TStepsCase> {};

TEST_P(BatchSessionAsTheWindow, SameStepsSameResults) {
  // The window run has to come first. It continues the random sequence begun in SetUp, which a
  // session run before it would have advanced.
  const TResults window = InTheWindow(GetParam().steps);
  const TResults session = InTheSession(GetParam().steps);
  EXPECT_EQ(window.error, GetParam().error);
  EXPECT_EQ(session.error, window.error);
  // Two empty results would compare equal, so a run without an error must first prove that it
  // produced something. In a case that expects an error the remaining comparisons just confirm
  // that neither side filled its results.
  if (window.error.empty()) {
    ASSERT_NE(window.values, "");
    ASSERT_FALSE(window.bitmap.isNull());
  }
  // Comparing inside EXPECT_TRUE keeps a failure short: it prints the label, not the raw bytes or
  // the long text of both sides.
  EXPECT_TRUE(session.record == window.record) << "the design record";
  EXPECT_TRUE(session.parts == window.parts) << "the parts";
  EXPECT_EQ(session.values, window.values);
  EXPECT_TRUE(session.curves == window.curves) << "the curves";
  EXPECT_EQ(session.stdErrors, window.stdErrors);
  EXPECT_TRUE(session.noise == window.noise) << "the noise";
  EXPECT_EQ(session.netlist, window.netlist);
  EXPECT_TRUE(session.bitmap == window.bitmap) << "the bitmap";
  EXPECT_EQ(session.corrections, window.corrections);
  EXPECT_EQ(session.messages, window.messages);
}

// Each case starts from freshly created windows, so its steps rely only on the start-up state and
// on each other. A case with a third member expects its run to stop: MagnitudeBoxDisabledByLinear
// first checks LinearMagMenu, which disables PlotMagBox, and the click on that box then gives the
// error. The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Steps, BatchSessionAsTheWindow,
    ::testing::Values(
        TStepsCase{"PlotBoxes",
                   {{'c', "PlotMag1dBBox"},
                    {'u', "PlotMagBox"},
                    {'c', "PlotPhaseBox"},
                    {'c', "PlotGDBox"},
                    {'c', "PlotPulseBox"},
                    {'c', "PlotNoiseBox"},
                    {'u', "AutoScaleCheckBox"},
                    {'s', "ScaleBox=abc"},
                    {'c', "CalcButton"}}},
        TStepsCase{"PlotOptionPairs",
                   {{'c', "LinearMagMenu"},
                    {'c', "PlotGDBox"},
                    {'u', "LinearMagMenu"},
                    {'c', "HilbertPhaseMenu"},
                    {'u', "HilbertPhaseMenu"},
                    {'c', "ValueAtFrquencyReadOutMenu"},
                    {'u', "ValueAtFrquencyReadOutMenu"}}},
        TStepsCase{"PhaseUncheckedForTheHilbertPhase", {{'u', "PhaseMenu"}}},
        TStepsCase{"MagnitudeBoxDisabledByLinear",
                   {{'c', "LinearMagMenu"}, {'c', "PlotMagBox"}},
                   "control PlotMagBox is disabled"},
        TStepsCase{"BandPassPhase",
                   {{'c', "HilbertPhaseMenu"},
                    {'c', "MFBBandPass"},
                    {'u', "PhaseMenu"},
                    {'c', "PlotPhaseBox"}}},
        TStepsCase{"HilbertPhaseOfABandPass",
                   {{'c', "VCVSBandPass"}, {'c', "HilbertPhaseMenu"}},
                   "menu item HilbertPhaseMenu is disabled"},
        TStepsCase{"WorstCase",
                   {{'c', "WorstButton"},
                    {'s', "WorstCaseMaxBox=3"},
                    {'c', "PlotGDBox"},
                    {'+', "C1UpDown:2"},
                    {'+', "SectionUpDown"},
                    {'+', "IntegerUpDown"},
                    {'c', "TwoPercentCapacitorButton"},
                    {'c', "TenPercentResistorButton"},
                    {'c', "PlotPhaseBox"}}},
        TStepsCase{"PulseOfAWorstCase",
                   {{'c', "WorstButton"}, {'s', "WorstCaseMaxBox=2"}, {'c', "PlotPulseBox"}},
                   "control PlotPulseBox is disabled"},
        TStepsCase{"StandardValuesTogether",
                   {{'c', "StdButton"},
                    {'c', "JointStdValuesMenu"},
                    {'c', "FivePercentResistorButton"},
                    {'s', "NumPolesBox=6"},
                    {'c', "Button1"},
                    {'u', "JointStdValuesMenu"},
                    {'c', "ApplyButton"}}},
        TStepsCase{"ReferenceShown",
                   {{'c', "SetReferenceButton"}, {'c', "MFBHighPass"}, {'c', "PlotPhaseBox"}}},
        TStepsCase{"Reference",
                   {{'c', "SetReferenceButton"},
                    {'c', "MFBHighPass"},
                    {'c', "ChebyshevMenu"},
                    {'c', "PlotPhaseBox"},
                    {'c', "ExchangeRefButton"},
                    {'u', "PlotReferenceBox"},
                    {'c', "PlotReferenceBox"}}},
        TStepsCase{"Sweeps",
                   {{'w', "0"},
                    {'c', "OneDecadeSweep"},
                    {'c', "TwoOctaveSweep"},
                    {'u', "TwoOctaveSweep"},
                    {'w', "1"},
                    {'c', "ThreeOctaveSweep"}}},
        TStepsCase{"Arrows",
                   {{'+', "NumPolesUpDown:3"},
                    {'-', "RippleUpDown:2"},
                    {'+', "F0UpDown:4"},
                    {'+', "GainUpDown:5"},
                    {'-', "GammaUpDown"},
                    {'+', "SectionUpDown:2"},
                    {'+', "C1UpDown:3"},
                    {'-', "C2UpDown:2"},
                    {'+', "TestUpDown:2"},
                    {'+', "BandWidthUpDown"}}},
        TStepsCase{"CorrectedBoxes",
                   {{'s', "NumPolesBox=x"},
                    {'s', "SectionBox=12"},
                    {'u', "IdealOpAmpCheckBox"},
                    {'s', "GainBWBox=500"},
                    {'s', "OutputZBox=-5"},
                    {'s', "NoiseEnBox=2000"},
                    {'s', "NoiseTempBox=abc"},
                    {'s', "GDPhaseThresholdBox=300"},
                    {'c', "PlotNoiseBox"}}},
        TStepsCase{"SinglePoleOpAmp",
                   {{'c', "SinglePoleOpAmpMenu"},
                    {'u', "IdealOpAmpCheckBox"},
                    {'s', "OpAmpCinBox=10"},
                    {'s', "GainBWBox=1"},
                    {'c', "PlotGDBox"}}},
        TStepsCase{"Families",
                   {{'c', "GaussMenu"},
                    {'c', "AdjustableMenu"},
                    {'s', "GammaBox=-0.7"},
                    {'c', "PlotPulseBox"},
                    {'c', "BesselMenu"},
                    {'u', "BesselMenu"}}},
        TStepsCase{"CommandsWithoutAnEffect",
                   {{'c', "FileOpenMenu"},
                    {'c', "FileSaveMenu"},
                    {'c', "SavePlotBitmapMenu"},
                    {'c', "ThresholdMenu"},
                    {'c', "ToleranceButton"},
                    {'u', "ExitMenu"},
                    {'u', "CalcButton"}}},
        TStepsCase{"Size", {{'z', "900x700"}, {'c', "PlotPhaseBox"}, {'z', "300x250"}}},
        TStepsCase{"UncheckedRadioButton",
                   {{'u', "StdButton"}},
                   "a radio button is unchecked by checking another one: StdButton"},
        TStepsCase{"HiddenMenuItem", {{'c', "PapoulisMenu"}}, "menu item PapoulisMenu is disabled"},
        TStepsCase{"ReferenceNotSet",
                   {{'c', "ExchangeRefButton"}},
                   "control ExchangeRefButton is disabled"},
        TStepsCase{"CheckOfABox",
                   {{'s', "F0Box=2"}, {'c', "F0Box"}},
                   "no check box, radio button or menu item named F0Box"},
        TStepsCase{"TextOfAButton", {{'s', "PlotMagBox=1"}}, "no edit box named PlotMagBox"},
        TStepsCase{"ArrowOfNothing", {{'+', "NoSuch:2"}}, "no up-down control named NoSuch"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
