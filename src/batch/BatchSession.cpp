#include "batch/BatchSession.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "analysis/Circuitanalysis.h"
#include "batch/BatchOutput.h"
#include "core/CircuitTraits.h"
#include "core/Formatfunctions.h"
#include "core/Initializevars.h"
#include "core/Messages.h"
#include "core/Reference.h"
#include "draw/Plot.h"
#include "io/AtomicFile.h"
#include "io/Filesaveread.h"
#include "io/Settings.h"
#include "platform/Folders.h"
#include "platform/QtText.h"
#include "plot/ValuesListing.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/StdValues.h"

namespace {

// The main window's fixed geometry that the plot reads: the listing column's
// width, the frequency panel (the plot's top and the schematic's place) and
// the height of the group-delay scale box.
constexpr int MEMO_WIDTH = 130;
const QRect FREQ_AND_SECTION_PANEL(190, 110, 140, 95);
constexpr int SCALE_BOX_HEIGHT = 21;

// The worst-case runs of one pass counted on standard error, when that is a
// terminal, at most every 30 ms; the first and the last always.
class TRunCount {
 public:
  explicit TRunCount(int asked) : asked_(asked), shown_(asked > 1 && isatty(fileno(stderr)) == 1) {
    clock_.start();
  }
  ~TRunCount() {
    if (shown_) std::fputc('\n', stderr);
  }
  TRunCount(const TRunCount&) = delete;
  TRunCount& operator=(const TRunCount&) = delete;
  void RunDone(int done) {
    if (!shown_ || (done < asked_ && done > 1 && clock_.elapsed() < 30)) return;
    clock_.restart();
    std::fprintf(stderr, "\rWorst case: run %d of %d", done, asked_);
    std::fflush(stderr);
  }

 private:
  int asked_;
  bool shown_;
  QElapsedTimer clock_;
};

}  // namespace

bool TBatchSession::SameListingSource(const TListingSource& a, const TListingSource& b) {
  // Bytes decide for the values: a NaN or a -0 is a change like any other.
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
  return std::memcmp(&a.Parts, &b.Parts, sizeof(TPartsArrays)) == 0 &&
         a.NumSections == b.NumSections && a.OhmSign == b.OhmSign && a.Separator == b.Separator;
}

bool TBatchSession::StartUp(const std::string& settingsPath) {
  InitProgramFolders(State, SystemDirectoryEnvironment(), [this](const std::string& text) {
    ShowMessage(text, "Error");
    terminating_ = true;
  });
  InitDesignState();
  ReadSettings(settingsPath);
  SyncOptionControls();
  CalcButtonClick();
  // The window's width after its first showing; a window that is not on the
  // screen redraws for it at once.
  clientWidth_ = 725;
  RedrawResults(0);
  return !terminating_;
}

void TBatchSession::InitDesignState() {
  // The component selection exists from the start, as its window does.
  ComponentSettings() = TComponentSettings{};
  ComponentSettings().Exists = true;
  InitDesignDefaults(State);
  buffersAllocated_ = AllocateDesignBuffers(State);
  Controls.ScaleBoxText.clear();
  // A missing drawing is said (unless the program is already closing for
  // want of its runtime folder) and the plot goes without it.
  for (int i = 0; i < NUM_CIRCUIT_TYPES; ++i) {
    const std::string path =
        State.RunTimeDir + FindCircuit(static_cast<CircuitType>(i))->SchematicFile;
    if (!schematics_[i].load(QText(path)) && !terminating_) {
      ShowMessage("Cannot open file \"" + path + "\".", "Error");
    }
  }
  State.DesignFileName.clear();
  State.DesignFilePath.clear();
  ready_ = true;
}

void TBatchSession::ReadSettings(const std::string& path) {
  TBatchControls& c = Controls;
  TSettings s;
  s.SamplingFreqText = c.SamplingFreqText;
  s.ThresholdText = c.ThresholdText;
  s.GraphPositionReadOut = c.GraphPositionReadOut;
  s.JointStdValues = c.JointStdValues;
  s.RecentFiles = State.RecentFiles;
  if (path.empty() || !ReadSettingsFile(path, s)) return;
  if (s.SinglePoleOpAmp) c.SinglePoleOpAmp = *s.SinglePoleOpAmp;
  if (s.OpAmpCinText) c.Components.Text(TComponentBox::OpAmpCin) = *s.OpAmpCinText;
  for (int i = 0; i < NUM_NOISE_SETTINGS; ++i) {
    const int box = static_cast<int>(TComponentBox::NoiseEn) + i;
    if (s.NoiseTexts[i]) c.Components.Texts[box] = *s.NoiseTexts[i];
  }
  c.SamplingFreqText = s.SamplingFreqText;
  c.ThresholdText = s.ThresholdText;
  c.GraphPositionReadOut = s.GraphPositionReadOut;
  c.JointStdValues = s.JointStdValues;
  State.RecentFiles = s.RecentFiles;
}

bool TBatchSession::OpenDesign(const std::string& path) {
  // No one to ask for another file: a missing one ends the open (said).
  if (!OpenDesignFile(State, path, [](std::string&) { return false; })) return false;
  ApplyDesignToControls(State.Design);
  FilterMenuClick();
  return true;
}

void TBatchSession::ApplyDesignToControls(const FILT_STRUCT& record) {
  const TDesignControlValues v = DesignControlValues(record);
  TBatchControls& c = Controls;
  c.BoxText(TDesignBox::NumPoles) = v.NumPolesText;
  c.BoxText(TDesignBox::F0) = v.F0Text;
  c.BoxText(TDesignBox::BandWidth) = v.BandWidthText;
  c.BoxText(TDesignBox::FilterGain) = v.GainText;
  c.BoxText(TDesignBox::Ripple) = v.RippleText;
  c.BoxText(TDesignBox::Gamma) = v.GammaText;
  c.IdealOpAmp = v.IdealOpAmp;
  CheckRadioButtonByName(v.PartsModeName, false);
  CheckRadioButtonByName(v.RTolName, true);
  CheckRadioButtonByName(v.CTolName, true);
}

void TBatchSession::CheckRadioButtonByName(const std::string& name, bool tolerancesOnly) {
  TBatchControls& c = Controls;
  for (int i = 0; i < NUM_PARTS_MODES && !tolerancesOnly; ++i) {
    const auto mode = static_cast<TPartsMode>(i);
    if (name == PartsModeRecordText(mode)) c.PartsMode = mode;
  }
  for (int i = 0; i < NUM_TOLERANCE_CLASSES; ++i) {
    const auto tolerance = static_cast<TToleranceClass>(i);
    if (name == ResistorToleranceRecordText(tolerance)) c.Components.Resistors = tolerance;
    if (name == CapacitorToleranceRecordText(tolerance)) c.Components.Capacitors = tolerance;
  }
}

void TBatchSession::FilterMenuClick() {
  SyncOptionControls();
  CalcButtonClick();
}

void TBatchSession::SyncOptionControls() {
  TBatchControls& c = Controls;
  const FILT_STRUCT& d = State.Design;
  // A band pass has no pure-delay part to take out of its phase.
  c.HilbertPhaseEnabled = !IsKind(CircuitOf(d), TFilterKind::BandPass);
  if (!c.HilbertPhaseEnabled) c.HilbertPhase = false;
  const TFamilyTraits* family = FindFamily(FamilyOf(d));
  c.GammaEnabled = family != nullptr && family->UsesGamma;
  c.PlotPulseEnabled = c.PartsMode != TPartsMode::WorstCase;
  // Sweep 1 (F0/2 to 2 F0, reached by a key only) has no item: none is checked.
  for (int i = 0; i < NUM_CIRCUIT_TYPES; ++i) c.CircuitChecked[i] = d.CircuitType == i;
  for (int i = 0; i < NUM_RESPONSE_TYPES; ++i) c.FamilyChecked[i] = d.ResponseType == i;
  for (int i = 0; i < NUM_SWEEP_ITEMS; ++i)
    c.SweepChecked[i] = State.SweepType == SWEEP_ITEM_TYPES[i];
}

void TBatchSession::CalcButtonClick(bool nominalOnly) {
  if (!ready_) return;
  if (!buffersAllocated_ || !DesignBuffersReady(State)) {
    ShowMessage("Memory not Allocated: the calculation cannot run.", "Error");
    return;
  }
  ReadDesignInputs();
  SimulateCircuit(nominalOnly);
}

void TBatchSession::ReadDesignInputs() {
  TBatchControls& c = Controls;
  TDesignInputs in;
  in.Texts = c.BoxTexts;
  in.GammaEnabled = c.GammaEnabled;
  in.IdealOpAmp = c.IdealOpAmp;
  in.SinglePoleOpAmp = c.SinglePoleOpAmp;
  in.PartsMode = c.PartsMode;
  in.ResistorTolerance = c.Components.Resistors;
  in.CapacitorTolerance = c.Components.Capacitors;
  in.ThresholdText = c.ThresholdText;
  const TAppliedInputs r = ApplyDesignInputs(in, State);
  c.BoxTexts = r.Texts;
  for (const TEntryCorrection& correction : r.Corrections) SayEntryCorrection(correction);
  c.C1ValueText = r.C1ValueText;
  c.C2ValueText = r.C2ValueText;
  if (r.ThresholdSilver) c.ThresholdText = r.ThresholdText;

  // The component window's boxes, as its ComponentChange reads them.
  c.Components.IdealOpAmp = c.IdealOpAmp;
  c.Components.JointStdValues = c.JointStdValues;
  const TAppliedComponents parts = ApplyComponentInputs(c.Components);
  State.OpAmpCin = parts.OpAmpCinFarad;
  State.Design.OpAmpGBW = parts.OpAmpGbwHz;
  State.Design.OpAmpRo = parts.OpAmpRoOhm;
  for (int i = 0; i < NUM_COMPONENT_BOXES; ++i) {
    if (parts.Silver[i]) c.Components.Texts[i] = parts.Texts[i];
  }
  for (const TEntryCorrection& correction : parts.Corrections) SayEntryCorrection(correction);
}

void TBatchSession::SimulateCircuit(bool nominalOnly) {
  TPassRuns pass;
  if (Controls.PartsMode == TPartsMode::WorstCase && !nominalOnly) {
    const TEntryRead<int> r = ReadEntryInt(Controls.WorstCaseMaxText, "1", "10", "1000");
    if (r.BadRange) ShowMessage("Invalid String Argument in EditBoxToInt function.");
    if (auto c = RangeCorrectionOf("WorstCaseMaxBox", Controls.WorstCaseMaxText, r, "1", "1000")) {
      SayEntryCorrection(*c);
    }
    if (r.Silver) Controls.WorstCaseMaxText = r.Text;
    pass.Runs = r.Value;
  }
  std::optional<TRunCount> count;
  pass.AfterRun = [&](int run) {
    if (!count) count.emplace(pass.Runs);
    RedrawResults(run, run + 1 == pass.Runs);
    count->RunDone(run + 1);
    return true;
  };
  RunDesignPass(State, pass);
}

void TBatchSession::RedrawResults(int runIndex, bool lastRun) {
  if (!ready_ || !buffersAllocated_) return;  // a resize before the start-up
  const TBatchControls& c = Controls;
  TPlotView v;
  v.PlotMag1dB = c.PlotMag1dB;
  v.PlotMag = c.PlotMag;
  v.PlotPhase = c.PlotPhase;
  v.PlotGD = c.PlotGD;
  v.PlotPulse = c.PlotPulse;
  v.PlotPulseEnabled = c.PlotPulseEnabled;
  v.PlotNoise = c.PlotNoise;
  v.PlotReference = c.PlotReference;
  v.PlotReferenceEnabled = c.PlotReferenceEnabled;
  v.LinearMag = c.LinearMag;
  v.HilbertPhase = c.HilbertPhase;
  v.GraphPositionReadOut = c.GraphPositionReadOut;
  v.AutoScale = c.AutoScale;
  v.ReadScaleBox = [this](const std::string& lo, const std::string& def, const std::string& hi) {
    std::string& text = Controls.ScaleBoxText;
    const TEntryRead<double> r = ReadEntryDouble(text, lo, def, hi);
    if (r.BadRange) ShowMessage("Invalid String Argument in EditBoxToDouble function.");
    if (auto correction = RangeCorrectionOf("ScaleBox", text, r, lo, hi)) {
      SayEntryCorrection(*correction);
    }
    if (r.Silver) text = r.Text;
    return r.Value;
  };
  v.ScaleBoxHeight = SCALE_BOX_HEIGHT;
  v.ClientWidth = clientWidth_;
  v.ClientHeight = clientHeight_;
  v.MemoWidth = MEMO_WIDTH;
  v.FreqAndSectionPanel = FREQ_AND_SECTION_PANEL;
  const QScreen* screen = QGuiApplication::primaryScreen();
  v.ScreenSize =
      (screen ? screen->size() : QSize(1600, 1000)).expandedTo(QSize(clientWidth_, clientHeight_));
  v.OverlayIndex = runIndex;
  v.AllCurves = lastRun;
  v.LastClearedSize = plotClearedSize_;

  const QImage& schematic =
      schematics_[std::clamp<int>(State.Design.CircuitType, 0, NUM_CIRCUIT_TYPES - 1)];
  const TPlotResult r = PlotDesign(State, v, Picture, schematic, PLOT_CURRENT);
  if (runIndex == 0) {
    // Said once, until a picture can be had again.
    const bool newlyMissing = Picture.isNull() && !plotPictureMissing_;
    plotPictureMissing_ = Picture.isNull();
    if (newlyMissing) ShowMessage("Memory not Allocated: the plot cannot be drawn.", "Error");
  }
  if (r.FrameDrawn) plotClearedSize_ = r.ClearedSize;
  if (r.ScaleBoxTextSet) Controls.ScaleBoxText = r.ScaleBoxText;
  if (runIndex > 0) return;

  if (c.PlotReferenceEnabled && c.PlotReference) {
    ReSimulateRefDesign(State, NUM_GRID_POINTS);
    PlotDesign(State, v, Picture, schematic, PLOT_REFERENCE);
  }
  // The listing is formatted again only from other values, as the window's.
  TListingSource source{State.Parts, State.Design.NumSections, State.OhmSign, DecimalSeparator()};
  if (!listedSource_ || !SameListingSource(*listedSource_, source)) {
    memoLines_ = CircuitValuesListing(State);
    // The memo holds the lines joined: nothing at all is no line.
    if (memoLines_.size() == 1 && memoLines_[0].empty()) memoLines_.clear();
    listedSource_ = std::move(source);
  }
}

void TBatchSession::SetClientSize(int width, int height) {
  clientWidth_ = width;
  clientHeight_ = height;
  RedrawResults(0);
}

void TBatchSession::StepBox(TDesignBox box, bool up) {
  std::string& text = Controls.BoxText(box);
  // No key is held down in a batch run: the fine step.
  const TBoxStep step = StepDesignBox(box, text, up, false, State);
  text = step.Text;
  if (step.Correction) SayEntryCorrection(*step.Correction);
  CalcButtonClick(box == TDesignBox::Section);
}

void TBatchSession::StepCapacitor(bool c2, bool up) {
  FILT_STRUCT& d = State.Design;
  const int sel = std::clamp(d.SelectedSection, 0, MAX_SECTIONS - 1);
  double& value = c2 ? d.C2Value[sel] : d.C1Value[sel];
  value = StepCapacitorEntry(value, up);
  (c2 ? Controls.C2ValueText : Controls.C1ValueText) = EngFormat(value, 2, "F");
  CalcButtonClick(true);
}

void TBatchSession::SetReferenceDesign() {
  SetReference(State);
  Controls.PlotReferenceEnabled = true;
  Controls.ExchangeRefEnabled = true;
  Controls.PlotReference = true;
  FilterMenuClick();
}

void TBatchSession::ExchangeReferenceDesign() {
  if (State.RefDesign.StructSize == 0) return;  // nothing set to exchange with
  ApplyDesignToControls(State.RefDesign);
  ExchangeReference(State);
  FilterMenuClick();
}

void TBatchSession::SaveDesign() {
  // Without a file of its own the window asks for a name: no one answers here.
  if (FileExists(State.DesignFilePath)) WriteDesignFile(State, State.DesignFilePath);
}
