// The main window: every input control of a design, the plot and the component
// listing, the main menu, and the calculation pass that every change ends in.
// Its members are defined by what they do, each file calling only those listed
// before it (what the runs' progress needs at their end comes as a callback):
//   MainControls  the controls and the menu, built (TMainControls)
//   MainInputs    the design boxes read into the design; the caption
//   MainPass      the pass handed to the engine, its results onto the window
//   MainEntry     the up-down arrows
//   MainChoices   the Circuit, Response and Sweep choices, the keys
//   MainFiles     design files, the reference, settings and the exports
//   MainLinks     the secondary windows the menus open
//   MainMenus     the File, Parts, Plot Options and Help items; start-up, close
//   MainWindow    the window made and wired, and its events
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <array>
#include <optional>

#include "app/main/MainControls.h"
#include "core/DesignState.h"
#include "draw/Plot.h"

struct TPlotView;

class TTopForm : public QMainWindow, public TMainControls {
  Q_OBJECT
 public:
  explicit TTopForm(QWidget* parent = nullptr);
  ~TTopForm() override;

  // The one design state of the run.
  TDesignState State;
  // Schematic drawings by CircuitType, loaded at start-up.
  std::array<QImage, NUM_CIRCUIT_TYPES> SchematicBitmaps;
  // The same drawings at twice the pixels (NAME@2x.bmp), for the screen copy
  // of the plot on a high-density screen, loaded when that copy first needs
  // one; empty where none is there.
  std::array<QImage, NUM_CIRCUIT_TYPES> SchematicBitmaps2x;
  std::array<bool, NUM_CIRCUIT_TYPES> Schematic2xLoaded{};
  // Sender of a simulation that wants the nominal run only and no redraw.
  QObject* ComputeOnlySender = nullptr;
  // True once the buffers exist and the first pass may draw; a resize before
  // that skips its redraw.
  bool DesignStateReady = false;
  // False when a curve buffer could not be allocated: the pass then stops
  // with a message instead of using it.
  bool BuffersAllocated = false;

  // ----- what the pass keeps -----
  QString MemoText;  // the listing last given to Memo
  // What CircuitValuesListing made MemoText of: the same gives the same listing.
  struct TListingSource {
    TPartsArrays Parts;
    int NumSections = 0;
    std::string OhmSign;
    char Separator = 0;
  };
  std::optional<TListingSource> ListedSource;
  QElapsedTimer OverlayPaintClock;  // since the last worst-case run reached the screen
  QSize PlotClearedSize;            // what the last plot frame cleared of the picture
  bool PlotPictureMissing = false;  // no memory for the plot's picture: said once

  // ----- handlers of the window -----
  void FormShow();
  void FormClose();
  void FormResize();
  void FormKeyDown(int key, Qt::KeyboardModifiers shift);
  void MouseDownBoxSelect(QObject* sender);
  void FileMenuClick(QObject* sender);
  void FilterMenuClick(QObject* sender);
  void SyncOptionControls();
  // Check marks of the Circuit, Response and Sweep items from the design.
  void ShowMenuChoices();
  void BitMapMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void SetReferenceButtonClick();
  void ExchangeRefButtonClick();

  // ----- the calculation pass -----
  void CalcButtonClick(QObject* sender);
  void ReadDesignInputs(QObject* sender);
  // The section preparation's hint texts and states onto their controls.
  void ShowSectionHints();
  // Decides the runs from the sender and the parts mode, shows the hourglass
  // for worst-case runs, and runs the engine's pass (prototype, values, grid,
  // runs), redrawing after every run.
  void SimulateCircuit(QObject* sender, int nPoints);
  // The plot, the reference traces (run 0) and the component listing (run 0).
  // lastRun false: a worst-case run with more to follow, which derives only
  // the curves shown.
  void RedrawResults(int runIndex, bool lastRun = true);
  // On a high-density screen the plot once more at the screen's pixel ratio,
  // into BitMap->ScreenPicture (which PLOT_CURRENT or PLOT_REFERENCE).
  void DrawScreenCopy(const TPlotView& v, TPlotWhich which);

  // ----- parameter entry: a click steps the box and starts a pass -----
  void NumPolesUpDownClick(QObject* sender, TUpDownDirection button);
  void RippleUpDownClick(QObject* sender, TUpDownDirection button);
  void F0UpDownClick(QObject* sender, TUpDownDirection button);
  void BandWidthUpDownClick(QObject* sender, TUpDownDirection button);
  void GainUpDownClick(QObject* sender, TUpDownDirection button);
  void GammaUpDownClick(QObject* sender, TUpDownDirection button);
  void SectionUpDownClick(QObject* sender, TUpDownDirection button);
  void TestUpDownClick(QObject* sender, TUpDownDirection button);
  void C1C2UpDownClick(QObject* sender, TUpDownDirection button);

  // ----- worst-case runs in progress -----
  // While runs hold the thread, user input reaches only Cancel and Escape; a
  // close or resize that arrives meanwhile waits for the end of the runs.
  bool RunsInProgress = false;
  bool RunCancelRequested = false;
  bool CloseAfterRuns = false;
  bool ResizeAfterRuns = false;
  void FinishDeferredWindowEvents();

  // ----- unsaved changes -----
  // The design as it came from its file (or from the fresh start), after the
  // pass that showed it; unset until the start-up has drawn its first design.
  std::optional<FILT_STRUCT> SavedDesign;
  // Design differs from SavedDesign; the caption then starts with '*'.
  bool DesignModified = false;
  // The caption without the mark.
  QString CaptionText;
  void SetCaption(const QString& text);
  // The current design becomes the one its file holds.
  void MarkDesignSaved();
  // Compares the design with its file after a pass and marks the caption.
  void ShowModifiedMark();
  // Before a changed design is replaced or the program closes: "Save changes
  // to NAME?". False when the user cancels (or a save did not happen); batch
  // runs never ask.
  bool MaySetDesignAside();

  // ----- start-up -----
  void InitDesignState();
  // Places the menu bar and the client area for the window's current size,
  // also while the window is not on the screen.
  void LayOutClientArea();
  // The listing below the section panel, with the build warning (when shown)
  // at the bottom of its column.
  void PlaceListing();

  // Resizes stop redrawing once the window closes.
  bool ResizeRedraws = true;
  // The start-up opens the first command-line argument as a design file
  // (batch runs have their own arguments).
  bool OpenCommandLineFile = true;
  // Closing writes the settings file; a batch run promises never to.
  bool WritesSettingsOnClose = true;
  // The settings file the start-up reads instead of the program's own (batch
  // runs choose it); empty: none, the first-start state.
  std::optional<std::string> SettingsFileChoice;
  // Set by the first FormShow, so that later showings do nothing.
  bool StartupDone = false;
  // Set at the first showing, which centres the window on its screen.
  bool PlacedOnScreen = false;

 signals:
  // After each worst-case run of a simulation of more than one run.
  void WorstCaseRunDone(int runsDone, int runsAsked);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool FilterInputDuringRuns(QObject* watched, QEvent* e);
  void ConnectHandlers();
};

extern TTopForm* TopForm;
