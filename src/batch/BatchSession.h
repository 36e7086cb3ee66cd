// Batch mode's design session: the engine's design state with what the
// controls of the main, component and options windows hold, and the handlers
// of those windows on them without a window: the start-up, the calculation
// pass with the plot drawn into a picture after every run, the redraw, the
// option controls that follow the design, the design file and the reference.
// What the windows decide from their controls is decided here from the same
// states, in the same order, so that a run gives the window's results.
#pragma once

#include <QImage>
#include <QSize>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/DesignPass.h"
#include "core/DesignState.h"
#include "core/PartsChoice.h"
#include "synthesis/ComponentInputs.h"

// The five Sweep menu items, in menu order, with the sweep of each.
inline constexpr int NUM_SWEEP_ITEMS = 5;
inline constexpr SweepType SWEEP_ITEM_TYPES[NUM_SWEEP_ITEMS] = {
    SWEEP_LINEAR, SWEEP_TWO_OCTAVES, SWEEP_THREE_OCTAVES, SWEEP_ONE_DECADE, SWEEP_TWO_DECADES};

// The states of the controls, as the window's start-up leaves them.
struct TBatchControls {
  // Main window: the design boxes (TDesignBox order) and the other boxes.
  std::array<std::string, NUM_DESIGN_BOXES> BoxTexts = {"3", "0.2", "5", "2",
                                                        "0", "0.0", "0", "1.0"};
  std::string C1ValueText = "100pF", C2ValueText = "1.0nF";
  std::string ScaleBoxText;
  std::string SamplingFreqText = "SamplingFreqBox Not Used Needed for File Save";
  std::string CoefficientsText;
  bool GammaEnabled = true;
  // The curves to plot, with the enabled states the window changes.
  bool PlotMag1dB = false, PlotMag = true, PlotPhase = false, PlotGD = false;
  bool PlotPulse = false, PlotNoise = false, PlotReference = false;
  bool PlotMagEnabled = true, PlotPulseEnabled = true;
  bool PlotReferenceEnabled = false, ExchangeRefEnabled = false;  // once a reference is set
  bool AutoScale = true;
  bool IdealOpAmp = true;
  TPartsMode PartsMode = TPartsMode::Exact;
  // Menus: the check marks of the Circuit, Response and Sweep items as the
  // last update of the option controls set them.
  std::array<bool, NUM_CIRCUIT_TYPES> CircuitChecked{};
  std::array<bool, NUM_RESPONSE_TYPES> FamilyChecked{};
  std::array<bool, NUM_SWEEP_ITEMS> SweepChecked{};
  bool JointStdValues = false, SinglePoleOpAmp = false;
  bool GraphPositionReadOut = true;  // else the value at the frequency
  bool LinearMag = false;            // else dB
  bool HilbertPhase = false;         // else the phase
  bool HilbertPhaseEnabled = true;   // not for a band pass
  // The component window and the options window.
  TComponentInputs Components = DefaultComponentInputs();
  std::string WorstCaseMaxText = "100";
  std::string ThresholdText = "20";

  std::string& BoxText(TDesignBox box) { return BoxTexts[static_cast<int>(box)]; }
};

class TBatchSession {
 public:
  TDesignState State;
  TBatchControls Controls;
  // The plot's picture as the redraw left it: null when it could not be had.
  QImage Picture;

  // The window's first showing: the folders, the state's defaults and
  // buffers, the settings file (none for ""), the first pass and the redraw
  // at the window's start-up size. False on a fatal condition (said), after
  // which nothing more is done.
  bool StartUp(const std::string& settingsPath);

  // The design file into the controls, then a pass; false when it did not
  // open (said by the reader).
  bool OpenDesign(const std::string& path);

  // "Calc": the controls read into the design, then the runs, each drawn.
  // A click on the C1, C2 or section arrows runs the nominal parts only.
  void CalcButtonClick(bool nominalOnly = false);
  // The plot again for the pass as it stands, and the listing.
  void RedrawResults(int runIndex, bool lastRun = true);
  // A Circuit, Response or Sweep choice, or a click on a plot or parts
  // control: the option controls follow the design, then a pass.
  void FilterMenuClick();
  void SyncOptionControls();

  // The client area of the main window, which sets the plot rectangle.
  void SetClientSize(int width, int height);
  // An up-down click on a design box: read, stepped, the pass.
  void StepBox(TDesignBox box, bool up);
  // The C1 or C2 arrows of the selected section.
  void StepCapacitor(bool c2, bool up);
  // "Set Ref" and "Exhange Ref".
  void SetReferenceDesign();
  void ExchangeReferenceDesign();
  // "Save Design File": the design back into the file it came from, if any.
  void SaveDesign();

  // The component listing as the window's memo holds it, line by line.
  const std::vector<std::string>& MemoLines() const { return memoLines_; }

 private:
  void InitDesignState();
  void ReadSettings(const std::string& path);
  void ReadDesignInputs();
  void SimulateCircuit(bool nominalOnly);
  void ApplyDesignToControls(const FILT_STRUCT& record);
  // A record's button text onto the radio button it names: any of the parts
  // and tolerance buttons (main window), or of the tolerance buttons only.
  void CheckRadioButtonByName(const std::string& name, bool tolerancesOnly);

  bool ready_ = false;             // the buffers exist and the first pass may draw
  bool buffersAllocated_ = false;  // else every pass stops with its message
  bool terminating_ = false;       // a fatal condition of the start-up was said
  int clientWidth_ = 652, clientHeight_ = 601;
  QSize plotClearedSize_;
  bool plotPictureMissing_ = false;
  std::array<QImage, NUM_CIRCUIT_TYPES> schematics_;
  std::vector<std::string> memoLines_;
  struct TListingSource {
    TPartsArrays Parts;
    int NumSections = 0;
    std::string OhmSign;
    char Separator = 0;
  };
  std::optional<TListingSource> listedSource_;
  static bool SameListingSource(const TListingSource& a, const TListingSource& b);
};
