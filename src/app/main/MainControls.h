// What the main window is made of: every control of its client area and every
// item of its menu, by the names that the handlers, the settings and batch
// mode know them by, and how they are built and laid out once. What each one
// does is the window's (Main.h); building them calls nothing of it.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <array>

#include "app/main/RunProgress.h"
#include "core/DesignState.h"
#include "platform/Controls.h"

// The smallest client area that holds the input panels, the schematic beside
// them and the section panel in one row, and a plot of ten 20-pixel divisions
// with its labels.
inline constexpr int MIN_CLIENT_WIDTH = 330 + 190 + 130;
inline constexpr int MIN_CLIENT_HEIGHT = 205 + 35 + 200 + 30;

struct TMainControls {
  // ----- client area -----
  // The client area is the page of a scroll area, which shows scroll bars
  // only on a screen smaller than the window's smallest size.
  QScrollArea* ClientScroll = nullptr;
  QWidget* ClientArea = nullptr;
  TImage* BitMap = nullptr;  // the plot, under every other control

  QFrame* MainPanel = nullptr;

  QFrame* Panel1 = nullptr;  // curves to plot
  QCheckBox* PlotMag1dBBox = nullptr;
  QCheckBox* PlotMagBox = nullptr;
  QCheckBox* PlotPhaseBox = nullptr;
  QCheckBox* PlotGDBox = nullptr;
  QCheckBox* PlotPulseBox = nullptr;
  QCheckBox* PlotNoiseBox = nullptr;  // the output noise density, own axis at the right

  QFrame* Panel2 = nullptr;  // reference design
  QPushButton* SetReferenceButton = nullptr;
  QLabel* ReferenceLabel = nullptr;
  QCheckBox* PlotReferenceBox = nullptr;
  QPushButton* ExchangeRefButton = nullptr;

  QFrame* PolyPanel = nullptr;  // "Polynomial Arguments"
  QLabel* PolyPanelLabel = nullptr;
  QLineEdit* NumPolesBox = nullptr;
  TUpDown* NumPolesUpDown = nullptr;
  QLabel* NumPolesLabel = nullptr;
  QLineEdit* RippleBox = nullptr;
  TUpDown* RippleUpDown = nullptr;
  QLabel* RippleLabel = nullptr;
  QLineEdit* GammaBox = nullptr;
  TUpDown* GammaUpDown = nullptr;
  QLabel* GammaLabel = nullptr;

  QFrame* Panel4 = nullptr;  // parts
  QPushButton* ToleranceButton = nullptr;
  QLabel* RCToleranceLabel = nullptr;
  QRadioButton* ExactButton = nullptr;
  QRadioButton* StdButton = nullptr;
  QRadioButton* WorstButton = nullptr;

  QFrame* Panel3 = nullptr;  // op amp
  QCheckBox* IdealOpAmpCheckBox = nullptr;
  QLabel* OpAmpBWLabel = nullptr;
  QLabel* OpAmpRoLabel = nullptr;
  QPushButton* CalcButton = nullptr;

  QFrame* FreqAndSectionPanel = nullptr;
  QLineEdit* F0Box = nullptr;
  TUpDown* F0UpDown = nullptr;
  QLabel* F0Label = nullptr;
  QLineEdit* BandWidthBox = nullptr;
  TUpDown* BandWidthUpDown = nullptr;
  QLabel* BandWidthLabel = nullptr;
  QLineEdit* FilterGainBox = nullptr;
  TUpDown* GainUpDown = nullptr;
  QLabel* GainLabel = nullptr;

  QFrame* BasePanel = nullptr;  // section and capacitors, top-right corner
  QLabel* AdjustLabel = nullptr;
  QLineEdit* SectionBox = nullptr;
  TUpDown* SectionUpDown = nullptr;
  QLabel* SectionLabel = nullptr;
  QLineEdit* C1ValueBox = nullptr;
  TUpDown* C1UpDown = nullptr;
  QLabel* C1NameLabel = nullptr;
  QLabel* C1ValueLabel = nullptr;
  QFrame* C2Panel = nullptr;
  QLineEdit* C2ValueBox = nullptr;
  TUpDown* C2UpDown = nullptr;
  QLabel* C2NameLabel = nullptr;
  QLabel* C2Label = nullptr;

  QPlainTextEdit* Memo = nullptr;       // component listing
  QLabel* BuildWarningLabel = nullptr;  // sections that cannot be built, under the listing

  QCheckBox* AutoScaleCheckBox = nullptr;
  QLineEdit* ScaleBox = nullptr;

  // Hidden controls.
  QLabel* FontLabel = nullptr;  // lends its font to the plot
  QLineEdit* SamplingFreqBox = nullptr;
  QLineEdit* CoefficientsBox = nullptr;
  QFrame* TestPanel = nullptr;
  QLineEdit* UpDownBox = nullptr;
  TUpDown* TestUpDown = nullptr;
  TUpDown* IntegerUpDown = nullptr;

  // The worst-case runs' progress panel over the plot.
  TRunProgressControls RunProgress;

  // ----- main menu -----
  QMenu* FileMenu = nullptr;
  QAction* FileOpenMenu = nullptr;
  QAction* FileSaveMenu = nullptr;
  QAction* FileSaveAsMenu = nullptr;
  QAction* SaveCircuitValuesMenu = nullptr;
  QAction* SaveCurvesCsvMenu = nullptr;
  QAction* SaveSpiceNetlistMenu = nullptr;
  QAction* SavePlotBitmapMenu = nullptr;
  QAction* PrintScreenMenu = nullptr;
  QAction* PrevFile0Menu = nullptr;
  QAction* PrevFile1Menu = nullptr;
  QAction* PrevFile2Menu = nullptr;
  QAction* PrevFile3Menu = nullptr;
  QAction* PrevFilesSeparator = nullptr;
  QAction* ExitMenu = nullptr;

  QMenu* CircuitMenu = nullptr;
  QAction* VCVSLowPass = nullptr;
  QAction* MFBLowPass = nullptr;
  QAction* VCVSHighPass = nullptr;
  QAction* MFBHighPass = nullptr;
  QAction* VCVSBandPass = nullptr;
  QAction* MFBBandPass = nullptr;
  QAction* VCVSNotch = nullptr;
  std::array<QAction*, NUM_CIRCUIT_TYPES> CircuitItems{};  // in circuit-type order

  QMenu* ResponseMenu = nullptr;
  QAction* AdjustableMenu = nullptr;
  QAction* ButterworthMenu = nullptr;
  QAction* ChebyshevMenu = nullptr;
  QAction* GaussMenu = nullptr;
  QAction* BesselMenu = nullptr;
  QAction* PapoulisSeparator = nullptr;
  QAction* PapoulisMenu = nullptr;
  std::array<QAction*, NUM_RESPONSE_TYPES> FamilyItems{};  // in family-type order

  QMenu* SweepMenu = nullptr;
  QAction* LinearSweep = nullptr;
  QAction* TwoOctaveSweep = nullptr;
  QAction* ThreeOctaveSweep = nullptr;
  QAction* OneDecadeSweep = nullptr;
  QAction* TwoDecadeSweep = nullptr;

  QMenu* PartsMenu = nullptr;
  QAction* ComponentsMenu = nullptr;
  QAction* DCBiasToolMenu = nullptr;
  QAction* JointStdValuesMenu = nullptr;  // check item; the store step reads it
  QAction* StdValueErrorsMenu = nullptr;
  QAction* NoiseReportMenu = nullptr;      // the "Noise" text window
  QAction* SinglePoleOpAmpMenu = nullptr;  // the circuit-true simulation

  QMenu* PlotOptionsMenu = nullptr;
  QAction* GraphPositionReadOutMenu = nullptr;
  QAction* ValueAtFrquencyReadOutMenu = nullptr;
  QAction* dBMagMenu = nullptr;
  QAction* LinearMagMenu = nullptr;
  QAction* PhaseMenu = nullptr;
  QAction* HilbertPhaseMenu = nullptr;
  QAction* ThresholdMenu = nullptr;

  QMenu* HelpMenu = nullptr;
  QAction* CircuitInfoMenu = nullptr;
  QAction* ProgramInfoMenu = nullptr;
  QAction* AboutMenu = nullptr;

  // Builds every control into window's client area and every menu item into
  // its menu bar, with the keys, the menus' groups and the tab order; the
  // window filters the File menu's events (the recent files' digits).
  void BuildWindow(QMainWindow& window);

 private:
  void CreateControls(QMainWindow& window);
  void CreateMenus(QMainWindow& window);
  void CreateShortcuts(QMainWindow& window);
  void SetTabOrder();
};
