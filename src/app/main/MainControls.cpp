// The main window built: the controls of its client area in their panels, the
// menu with its keys, and the tab order, as TMainControls holds them.
#include "app/main/MainControls.h"

#include <QActionGroup>
#include <QShortcut>

#include "core/CircuitTraits.h"
#include "platform/ScreenFit.h"

namespace {

// The families are tried in this order, so the listing keeps a plain sans serif face where Arial
// is not installed. The size is in pixels, like the fixed geometry around it, and so does not
// depend on the screen's dots per inch. Memo and FontLabel share this font.
QFont ListingFont() {
  QFont f;
  f.setFamilies({"Arial", "Liberation Sans", "DejaVu Sans"});
  f.setPixelSize(12);
  return f;
}

// The position counts from the parent's corner, and the bevel of 1 pixel is drawn inside the given
// size. The panels in MainPanel overlap by 3 pixels, and Qt stacks siblings in the order they are
// made, so the order of the calls decides whose edge is seen.
QFrame* MakePanel(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* p = new QFrame(parent);
  p->setObjectName(name);
  p->setFrameShape(QFrame::Panel);
  p->setFrameShadow(QFrame::Raised);
  p->setLineWidth(1);
  p->setGeometry(x, y, w, h);
  SetBackgroundColour(p, QColor(0xF0, 0xF0, 0xF0));
  return p;
}

// Beside a value box, x is the right edge of that box, so that the arrows touch it: NumPolesBox
// starts at 6 and is 46 wide, which puts its arrows at 52.
TUpDown* MakeUpDown(QWidget* parent, const char* name, int x, int y, int h = 21) {
  auto* u = new TUpDown(parent);
  u->setObjectName(name);
  u->setGeometry(x, y, 16, h);
  return u;
}

// T needs a constructor taking text and parent, as the Qt check boxes, push buttons and radio
// buttons have. With TabFocus the button is reached by the Tab key, while a mouse click on it
// leaves the keyboard focus where it was.
template <class T>
T* MakeButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
  auto* b = new T(text, parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, h);
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

// The menu owns the new action as its child. The object name matters beyond identification:
// CreateMenus finds the response items again by it.
QAction* MakeItem(QMenu* menu, const char* name, const QString& caption) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  return a;
}

}  // namespace

// The controls must exist before SetTabOrder, which links them through their member pointers.
// CreateMenus adds the shortcuts itself at its end.
void TMainControls::BuildWindow(QMainWindow& window) {
  CreateControls(window);
  CreateMenus(window);
  SetTabOrder();
}

// Builds parents before children, at fixed pixel positions for a client area 652 pixels wide.
// Child positions are relative to their panel, so moving a panel takes its controls along.
void TMainControls::CreateControls(QMainWindow& window) {
  ClientArea = new QWidget;
  ClientArea->setObjectName("ClientArea");
  SetBackgroundColour(ClientArea, Qt::white);
  ClientScroll = NewPageScrollArea(ClientArea, &window);
  ClientScroll->setObjectName("ClientScroll");
  // The main window takes ownership of its central widget, so the scroll area is deleted with the
  // window.
  window.setCentralWidget(ClientScroll);

  BitMap = new TImage(ClientArea);
  BitMap->setObjectName("BitMap");
  // The picture spans the whole starting width, under MainPanel at the left and under the 130
  // pixel column that begins at 652 - 130 = 522.
  BitMap->setGeometry(0, 0, 652, 600);

  MainPanel = new QFrame(ClientArea);
  MainPanel->setObjectName("MainPanel");
  // The size follows from the panels inside: the right column ends at 190 + 140 = 330 and the
  // lower row at 110 + 95 = 205. A wider or taller panel needs this frame enlarged too, or it is
  // clipped.
  MainPanel->setGeometry(0, 0, 330, 205);

  // Curves to plot; captions take the colours of their curves at start-up.
  // Wide enough for "Hilbert Phase" short of Panel2, which covers the last
  // 3 pixels.
  Panel1 = MakePanel(MainPanel, "Panel1", 0, 0, 100, 113);
  // Six boxes at 18 pixels each fill the panel.
  PlotMag1dBBox = MakeButton<QCheckBox>(Panel1, "PlotMag1dBBox", "Mag   1 dB", 5, 3, 91, 18);
  PlotMagBox = MakeButton<QCheckBox>(Panel1, "PlotMagBox", "Mag 10 dB", 5, 21, 91, 18);
  PlotMagBox->setChecked(true);
  PlotPhaseBox = MakeButton<QCheckBox>(Panel1, "PlotPhaseBox", "Phase", 5, 39, 91, 18);
  PlotGDBox = MakeButton<QCheckBox>(Panel1, "PlotGDBox", "Group Delay", 5, 57, 91, 18);
  PlotPulseBox = MakeButton<QCheckBox>(Panel1, "PlotPulseBox", "Sq Pulse", 5, 75, 91, 18);
  // The last box ends at 93 + 18 = 111, just inside the panel's height of 113. A seventh box would
  // need a taller panel and a lower second row.
  PlotNoiseBox = MakeButton<QCheckBox>(Panel1, "PlotNoiseBox", "Noise", 5, 93, 91, 18);

  // Reference design.
  Panel2 = MakePanel(MainPanel, "Panel2", 97, 0, 96, 113);
  SetReferenceButton =
      MakeButton<QPushButton>(Panel2, "SetReferenceButton", "Set Ref", 8, 6, 80, 23);
  ReferenceLabel = MakeLabel(Panel2, "ReferenceLabel", "Butterworth", 4, 33, 88, 15);
  ReferenceLabel->setAlignment(Qt::AlignCenter);
  PlotReferenceBox = MakeButton<QCheckBox>(Panel2, "PlotReferenceBox", "Plot Ref", 14, 52, 78, 20);
  PlotReferenceBox->setEnabled(false);
  ExchangeRefButton =
      MakeButton<QPushButton>(Panel2, "ExchangeRefButton", "Exhange Ref", 8, 80, 80, 23);
  ExchangeRefButton->setEnabled(false);

  // Polynomial arguments.
  PolyPanel = MakePanel(MainPanel, "PolyPanel", 190, 0, 140, 113);
  PolyPanelLabel = MakeLabel(PolyPanel, "PolyPanelLabel", "Polynomial Arguments", 4, 4, 132, 15);
  PolyPanelLabel->setAlignment(Qt::AlignCenter);
  // The rows of this panel are 28 pixels apart (24, 52, 80). Labels sit 3 pixels lower than their
  // boxes, which brings the text level with the value.
  NumPolesBox = MakeBox(PolyPanel, "NumPolesBox", "3", 6, 24, 46);
  NumPolesUpDown = MakeUpDown(PolyPanel, "NumPolesUpDown", 52, 24);
  NumPolesLabel = MakeLabel(PolyPanel, "NumPolesLabel", "N Poles", 74, 27, 62);
  // SyncOptionControls enables the ripple box, its arrows and its label together, when the chosen
  // response family uses ripple. The gamma row below follows the same pattern with its own flag.
  RippleBox = MakeBox(PolyPanel, "RippleBox", "0.2", 6, 52, 46);
  RippleUpDown = MakeUpDown(PolyPanel, "RippleUpDown", 52, 52);
  RippleLabel = MakeLabel(PolyPanel, "RippleLabel", "Ripple", 74, 55, 62);
  GammaBox = MakeBox(PolyPanel, "GammaBox", "0.0", 6, 80, 46);
  GammaUpDown = MakeUpDown(PolyPanel, "GammaUpDown", 52, 80);
  GammaLabel = MakeLabel(PolyPanel, "GammaLabel", "Adj Poly", 74, 83, 64);

  // Parts.
  Panel4 = MakePanel(MainPanel, "Panel4", 0, 110, 100, 95);
  ToleranceButton = MakeButton<QPushButton>(Panel4, "ToleranceButton", "Tolerances", 8, 5, 84, 22);
  RCToleranceLabel = MakeLabel(Panel4, "RCToleranceLabel", "C 20%   R 20%", 4, 29, 92, 14);
  RCToleranceLabel->setAlignment(Qt::AlignCenter);
  // The three radio buttons exclude each other because they share Panel4 as parent; one moved to
  // another panel would no longer be cleared by the others. SyncOptionControls reads WorstButton
  // to disable the Sq Pulse box.
  ExactButton = MakeButton<QRadioButton>(Panel4, "ExactButton", "Exact R", 8, 44, 88, 16);
  ExactButton->setChecked(true);
  StdButton = MakeButton<QRadioButton>(Panel4, "StdButton", "Standard R", 8, 60, 88, 16);
  WorstButton = MakeButton<QRadioButton>(Panel4, "WorstButton", "Worst Case", 8, 76, 88, 16);

  // Op amp.
  Panel3 = MakePanel(MainPanel, "Panel3", 97, 110, 96, 95);
  // The frequency panel covers this panel's last 3 pixels; one pixel less of
  // font keeps "Ideal Op Amp" clear of it.
  IdealOpAmpCheckBox =
      MakeButton<QCheckBox>(Panel3, "IdealOpAmpCheckBox", "Ideal Op Amp", 4, 5, 88, 20);
  // Changes a copy of the check box's own font, so the family and weight stay as they are and only
  // the size differs.
  QFont idealFont = IdealOpAmpCheckBox->font();
  idealFont.setPixelSize(10);
  IdealOpAmpCheckBox->setFont(idealFont);
  IdealOpAmpCheckBox->setChecked(true);
  OpAmpBWLabel = MakeLabel(Panel3, "OpAmpBWLabel", "", 6, 28, 86, 14);
  OpAmpRoLabel = MakeLabel(Panel3, "OpAmpRoLabel", "", 6, 43, 86, 14);
  CalcButton = MakeButton<QPushButton>(Panel3, "CalcButton", "Calc", 14, 63, 68, 24);
  CalcButton->setDefault(true);

  // Frequency, bandwidth and gain.
  FreqAndSectionPanel = MakePanel(MainPanel, "FreqAndSectionPanel", 190, 110, 140, 95);
  // Boxes wide enough for "100000.000", the largest frequency; the longest
  // caption, "Sect Gain (dB)", takes two lines beside its box to stay inside
  // the panel's bevel.
  F0Box = MakeBox(FreqAndSectionPanel, "F0Box", "5", 4, 7, 66);
  F0UpDown = MakeUpDown(FreqAndSectionPanel, "F0UpDown", 70, 7);
  F0Label = MakeLabel(FreqAndSectionPanel, "F0Label", "F0  (kHz)", 88, 10, 49);
  // The band width row stays in place for every circuit. SyncOptionControls disables its box,
  // arrows and label when the circuit is not of a band kind.
  BandWidthBox = MakeBox(FreqAndSectionPanel, "BandWidthBox", "2", 4, 36, 66);
  BandWidthUpDown = MakeUpDown(FreqAndSectionPanel, "BandWidthUpDown", 70, 36);
  BandWidthLabel = MakeLabel(FreqAndSectionPanel, "BandWidthLabel", "BW (kHz)", 88, 39, 49);
  FilterGainBox = MakeBox(FreqAndSectionPanel, "FilterGainBox", "0", 4, 65, 66);
  GainUpDown = MakeUpDown(FreqAndSectionPanel, "GainUpDown", 70, 65);
  GainLabel = MakeLabel(FreqAndSectionPanel, "GainLabel", "Sect Gain (dB)", 88, 63, 49, 26);
  // Wrapping needs the height of 26 given above, as the 49 pixels of width hold only part of the
  // caption on one line. The label ends at 63 + 26 = 89, inside the panel's 95.
  GainLabel->setWordWrap(true);

  // Section and capacitors, kept in the top-right corner by FormResize.
  BasePanel = MakePanel(ClientArea, "BasePanel", 652 - 130, 0, 130, 149);
  AdjustLabel = MakeLabel(BasePanel, "AdjustLabel", "Adj with F1 F2 or Arrows", 3, 3, 124, 14);
  AdjustLabel->setAlignment(Qt::AlignCenter);
  // The value boxes fit "1.00 E-21F", a capacitance beyond the unit prefixes.
  SectionBox = MakeBox(BasePanel, "SectionBox", "0", 6, 20, 62);
  SectionUpDown = MakeUpDown(BasePanel, "SectionUpDown", 68, 20);
  SectionLabel = MakeLabel(BasePanel, "SectionLabel", "Section", 86, 23, 40);
  C1ValueBox = MakeBox(BasePanel, "C1ValueBox", "100pF", 6, 46, 62);
  C1UpDown = MakeUpDown(BasePanel, "C1UpDown", 68, 46);
  C1NameLabel = MakeLabel(BasePanel, "C1NameLabel", "C1", 86, 49, 30);
  C1ValueLabel = MakeLabel(BasePanel, "C1ValueLabel", "", 6, 69, 120, 14);
  // A frame without a bevel that holds the C2 controls, so hiding or disabling it acts on all of
  // them. Its offset of 2 is taken off the positions inside: the box at 4 lands at 2 + 4 = 6 and
  // the arrows at 2 + 66 = 68, in line with those of C1.
  C2Panel = new QFrame(BasePanel);
  C2Panel->setObjectName("C2Panel");
  C2Panel->setGeometry(2, 86, 126, 60);
  C2ValueBox = MakeBox(C2Panel, "C2ValueBox", "1.0nF", 4, 4, 62);
  C2UpDown = MakeUpDown(C2Panel, "C2UpDown", 66, 4);
  C2NameLabel = MakeLabel(C2Panel, "C2NameLabel", "C2", 84, 7, 30);
  C2Label = MakeLabel(C2Panel, "C2Label", "", 4, 28, 120, 14);
  // These values change by steps, not by typing. The boxes also serve as selectors:
  // MouseDownBoxSelect compares its sender with these three to decide which value F1, F2 and the
  // arrow keys step.
  for (QLineEdit* box : {SectionBox, C1ValueBox, C2ValueBox}) box->setReadOnly(true);

  // Sections whose listed parts cannot be built, named under the listing;
  // hidden while every section can be built.
  BuildWarningLabel = MakeLabel(ClientArea, "BuildWarningLabel", "", 652 - 130, 549, 130);
  // The column is only 130 pixels wide, so a longer list of sections has to run over several
  // lines.
  BuildWarningLabel->setWordWrap(true);
  BuildWarningLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  SetTextColour(BuildWarningLabel, QColor(0xC0, 0x00, 0x00));
  BuildWarningLabel->hide();

  Memo = new QPlainTextEdit(ClientArea);
  Memo->setObjectName("Memo");
  Memo->setFont(ListingFont());
  Memo->setReadOnly(true);
  // Each listing line stays on one line, and a line wider than the column is reached by scrolling
  // sideways.
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Ends at 149 + 400 = 549, where the build warning starts. This is the starting layout;
  // PlaceListing arranges the column afterwards.
  Memo->setGeometry(652 - 130, 149, 130, 400);

  AutoScaleCheckBox =
      MakeButton<QCheckBox>(ClientArea, "AutoScaleCheckBox", "Auto Scale", 2, 205, 84, 18);
  // A hidden check box keeps its state, so code that reads it finds auto scale on although nothing
  // shows. The same holds for the text of the hidden boxes below.
  AutoScaleCheckBox->setChecked(true);
  AutoScaleCheckBox->hide();
  ScaleBox = MakeBox(ClientArea, "ScaleBox", "", 1, 230, 60);
  ScaleBox->hide();

  // Hidden helpers.
  FontLabel = MakeLabel(ClientArea, "FontLabel", "Font", 0, 0, 40);
  FontLabel->setFont(ListingFont());
  FontLabel->hide();
  SamplingFreqBox = MakeBox(ClientArea, "SamplingFreqBox",
                            "SamplingFreqBox Not Used Needed for File Save", 0, 0, 40);
  SamplingFreqBox->hide();
  CoefficientsBox = MakeBox(ClientArea, "CoefficientsBox", "", 0, 0, 40);
  CoefficientsBox->hide();
  TestPanel = new QFrame(ClientArea);
  TestPanel->setObjectName("TestPanel");
  TestPanel->setGeometry(0, 0, 80, 25);
  UpDownBox = MakeBox(TestPanel, "UpDownBox", "1.0", 0, 0, 60);
  TestUpDown = MakeUpDown(TestPanel, "TestUpDown", 60, 0);
  // Hiding the panel hides the box and arrows inside it, so they need no call of their own.
  TestPanel->hide();
  IntegerUpDown = MakeUpDown(ClientArea, "IntegerUpDown", 0, 0);
  IntegerUpDown->hide();

  RunProgress = CreateRunProgressControls(ClientArea);

  // The picture reaches under the panels and the listing, which are its siblings in ClientArea. It
  // has to be at the bottom of the stack, or it would cover them.
  BitMap->lower();
}

// The arrows of the value boxes are not part of the chain. Controls that are hidden or disabled
// may stand in the list, since Qt passes over them when Tab is pressed.
void TMainControls::SetTabOrder() {
  // The panels from top left to bottom right, then the section column.
  QWidget* const order[] = {PlotMag1dBBox,
                            PlotMagBox,
                            PlotPhaseBox,
                            PlotGDBox,
                            PlotPulseBox,
                            PlotNoiseBox,
                            SetReferenceButton,
                            PlotReferenceBox,
                            ExchangeRefButton,
                            NumPolesBox,
                            RippleBox,
                            GammaBox,
                            ToleranceButton,
                            ExactButton,
                            StdButton,
                            WorstButton,
                            IdealOpAmpCheckBox,
                            CalcButton,
                            F0Box,
                            BandWidthBox,
                            FilterGainBox,
                            AutoScaleCheckBox,
                            ScaleBox,
                            SectionBox,
                            C1ValueBox,
                            C2ValueBox,
                            Memo};
  // Each call puts one control directly after the one before it, so the pairs must be linked from
  // front to back: the 27 entries take 26 calls. A new control only needs its place in the array.
  for (size_t i = 1; i < std::size(order); ++i) {
    QWidget::setTabOrder(order[i - 1], order[i]);
  }
}

// Makes every menu with its items first, then groups the radio items, then adds the shortcuts,
// since both later steps work on items that must already exist.
void TMainControls::CreateMenus(QMainWindow& window) {
  QMenuBar* bar = window.menuBar();
  bar->setObjectName("MainMenu");

  FileMenu = bar->addMenu("File  ");
  FileMenu->setObjectName("FileMenu");
  FileOpenMenu = MakeItem(FileMenu, "FileOpenMenu", "Open Design File");
  FileSaveMenu = MakeItem(FileMenu, "FileSaveMenu", "Save Design File");
  FileSaveMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  FileSaveAsMenu = MakeItem(FileMenu, "FileSaveAsMenu", "Save As  Design File");
  SaveCircuitValuesMenu = MakeItem(FileMenu, "SaveCircuitValuesMenu", "Save Circuit Values");
  SaveCurvesCsvMenu = MakeItem(FileMenu, "SaveCurvesCsvMenu", "Save Curves as CSV");
  SaveSpiceNetlistMenu = MakeItem(FileMenu, "SaveSpiceNetlistMenu", "Save SPICE Netlist");
  FileMenu->addSeparator();
  SavePlotBitmapMenu = MakeItem(FileMenu, "SavePlotBitmapMenu", "Save Plot Bitmap");
  PrintScreenMenu = MakeItem(FileMenu, "PrintScreenMenu", "Print Screen");
  FileMenu->addSeparator();
  // The recent file entries start without a caption. Their order counts, because CreateShortcuts
  // gives the first one Ctrl+1 and the last one Ctrl+4.
  PrevFile0Menu = MakeItem(FileMenu, "PrevFile0Menu", "");
  PrevFile1Menu = MakeItem(FileMenu, "PrevFile1Menu", "");
  PrevFile2Menu = MakeItem(FileMenu, "PrevFile2Menu", "");
  PrevFile3Menu = MakeItem(FileMenu, "PrevFile3Menu", "");
  // Unlike the two separators above, this one is kept in a member, so it can be reached along with
  // the recent file entries.
  PrevFilesSeparator = FileMenu->addSeparator();
  ExitMenu = MakeItem(FileMenu, "ExitMenu", "Exit");

  CircuitMenu = bar->addMenu("Circuit  ");
  CircuitMenu->setObjectName("CircuitMenu");
  // The index is the circuit type itself: FilterMenuClick stores the index of the clicked item in
  // the design, and ShowMenuChoices checks the item whose index equals it. Every type below
  // NUM_CIRCUIT_TYPES needs an entry in the traits table, which supplies name and caption.
  for (int i = 0; i < NUM_CIRCUIT_TYPES; ++i) {
    const TCircuitTraits* circuit = FindCircuit(static_cast<CircuitType>(i));
    CircuitItems[i] = MakeItem(CircuitMenu, circuit->MenuItem, circuit->MenuCaption);
  }
  // These members are second names for the same actions, not further items.
  VCVSLowPass = CircuitItems[VCVS_LPF];
  MFBLowPass = CircuitItems[MFB_LPF];
  VCVSHighPass = CircuitItems[VCVS_HPF];
  MFBHighPass = CircuitItems[MFB_HPF];
  VCVSBandPass = CircuitItems[VCVS_BPF];
  MFBBandPass = CircuitItems[MFB_BPF];
  VCVSNotch = CircuitItems[NOTCH];

  ResponseMenu = bar->addMenu("Response F5  ");
  ResponseMenu->setObjectName("ResponseMenu");
  // The items stand in the order the menu shows, which need not be the order of the response
  // types. FamilyItems, filled below, makes the link between the two.
  AdjustableMenu = MakeItem(ResponseMenu, "AdjustableMenu", "Adjustable Gauss");
  ButterworthMenu = MakeItem(ResponseMenu, "ButterworthMenu", "Butterworth");
  ChebyshevMenu = MakeItem(ResponseMenu, "ChebyshevMenu", "Chebyshev");
  GaussMenu = MakeItem(ResponseMenu, "GaussMenu", "Gaussian");
  BesselMenu = MakeItem(ResponseMenu, "BesselMenu", "Bessel");
  PapoulisSeparator = ResponseMenu->addSeparator();
  PapoulisSeparator->setObjectName("PapoulisSeparator");
  PapoulisSeparator->setVisible(false);
  PapoulisMenu = MakeItem(ResponseMenu, "PapoulisMenu", "Papoulis");
  // An invisible action is still a child of the menu, so the search by name below can find it.
  PapoulisMenu->setVisible(false);
  // Runs after the items are made, because it looks each one up by object name. The names given
  // above must match the MenuItem texts of the family table exactly; a name that is not found
  // leaves a null entry, and ShowMenuChoices uses every entry.
  for (int i = 0; i < NUM_RESPONSE_TYPES; ++i) {
    const TFamilyTraits* family = FindFamily(static_cast<ResponseType>(i));
    FamilyItems[i] = ResponseMenu->findChild<QAction*>(family->MenuItem);
  }

  SweepMenu = bar->addMenu("Sweep F7 ");
  SweepMenu->setObjectName("SweepMenu");
  // MenuValuesOf pairs these five items with their sweep values, so a new sweep item needs a line
  // there as well.
  LinearSweep = MakeItem(SweepMenu, "LinearSweep", "Linear");
  TwoOctaveSweep = MakeItem(SweepMenu, "TwoOctaveSweep", "Two Octaves");
  ThreeOctaveSweep = MakeItem(SweepMenu, "ThreeOctaveSweep", "Three Octaves");
  OneDecadeSweep = MakeItem(SweepMenu, "OneDecadeSweep", "One Decade");
  TwoDecadeSweep = MakeItem(SweepMenu, "TwoDecadeSweep", "Two Decades");

  PartsMenu = bar->addMenu("Parts  ");
  PartsMenu->setObjectName("PartsMenu");
  ComponentsMenu = MakeItem(PartsMenu, "ComponentsMenu", "Components");
  DCBiasToolMenu = MakeItem(PartsMenu, "DCBiasToolMenu", "DC Bias Tool");
  PartsMenu->addSeparator();
  JointStdValuesMenu = MakeItem(PartsMenu, "JointStdValuesMenu", "Choose Standard Values Together");
  JointStdValuesMenu->setCheckable(true);
  StdValueErrorsMenu = MakeItem(PartsMenu, "StdValueErrorsMenu", "Standard Value Errors");
  NoiseReportMenu = MakeItem(PartsMenu, "NoiseReportMenu", "Noise");
  SinglePoleOpAmpMenu = MakeItem(PartsMenu, "SinglePoleOpAmpMenu", "Single-Pole Op Amp Model");
  SinglePoleOpAmpMenu->setCheckable(true);

  PlotOptionsMenu = bar->addMenu("Plot Options");
  PlotOptionsMenu->setObjectName("PlotOptionsMenu");
  GraphPositionReadOutMenu =
      MakeItem(PlotOptionsMenu, "GraphPositionReadOutMenu", "Graph Position Read Out");
  ValueAtFrquencyReadOutMenu =
      MakeItem(PlotOptionsMenu, "ValueAtFrquencyReadOutMenu", "Value at Frequency Read Out");
  PlotOptionsMenu->addSeparator();
  dBMagMenu = MakeItem(PlotOptionsMenu, "dBMagMenu", "dB Mag");
  LinearMagMenu = MakeItem(PlotOptionsMenu, "LinearMagMenu", "Linear Mag");
  PlotOptionsMenu->addSeparator();
  PhaseMenu = MakeItem(PlotOptionsMenu, "PhaseMenu", "Phase");
  HilbertPhaseMenu = MakeItem(PlotOptionsMenu, "HilbertPhaseMenu", "Hilbert Phase");
  PlotOptionsMenu->addSeparator();
  ThresholdMenu = MakeItem(PlotOptionsMenu, "ThresholdMenu", "Phase Plot Threshold");
  // Check marks are set by the handler only, never by the click itself.
  for (QAction* a : {GraphPositionReadOutMenu, ValueAtFrquencyReadOutMenu, dBMagMenu, LinearMagMenu,
                     PhaseMenu, HilbertPhaseMenu}) {
    a->setCheckable(true);
  }
  // These items are in no action group, so checking one does not clear its partner. The pairs
  // start with one side checked, and code that changes a side sets both, as SyncOptionControls
  // does when it turns Hilbert Phase off and Phase on.
  GraphPositionReadOutMenu->setChecked(true);
  dBMagMenu->setChecked(true);
  PhaseMenu->setChecked(true);

  HelpMenu = bar->addMenu("Help  ");
  HelpMenu->setObjectName("HelpMenu");
  CircuitInfoMenu = MakeItem(HelpMenu, "CircuitInfoMenu", "Circuit Info");
  ProgramInfoMenu = MakeItem(HelpMenu, "ProgramInfoMenu", "Program Info");
  AboutMenu = MakeItem(HelpMenu, "AboutMenu", "About");

  // The current circuit, response and sweep show as a radio item; the
  // pass sets them from the design (SyncOptionControls), never the click.
  for (QMenu* menu : {CircuitMenu, ResponseMenu, SweepMenu}) {
    // The menu is the group's parent, so the group lives as long as the items it holds.
    auto* group = new QActionGroup(menu);
    // At most one item is checked, and none is allowed: sweep value 1 has no item, so all five are
    // then clear. This policy also lets a click uncheck the current item; FilterMenuClick ends
    // that by setting all marks again from the design.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Takes whatever the menu holds at this point, so an item added after this loop would be
    // neither checkable nor in the group. The separator before Papoulis is an action too and has
    // to be skipped.
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      a->setCheckable(true);
      group->addAction(a);
    }
  }
  CreateShortcuts(window);
}

// Needs the menus and their items complete. Save has its Ctrl+S from CreateMenus; the other keys
// of the File menu are given here.
void TMainControls::CreateShortcuts(QMainWindow& window) {
  FileOpenMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  FileSaveAsMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  PrintScreenMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  ExitMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // The recent files are numbered by their keys; the entries' captions stay
  // the short paths.
  const std::array<QAction*, 4> recent = {PrevFile0Menu, PrevFile1Menu, PrevFile2Menu,
                                          PrevFile3Menu};
  for (int i = 0; i < 4; ++i) {
    // The codes of the digit keys follow one another, so i = 0 gives Ctrl+1 and i = 3 gives
    // Ctrl+4.
    recent[i]->setShortcut(QKeySequence(Qt::CTRL | (Qt::Key_1 + i)));
  }
  // Events of the menu pass through the window's eventFilter before the menu sees them.
  FileMenu->installEventFilter(&window);  // 1 .. 4 inside the open File menu

  // Alt and the first free letter of a caption opens that menu; the captions
  // stay as they are, without a mnemonic mark.
  const std::pair<QMenu*, Qt::Key> letters[] = {
      {FileMenu, Qt::Key_F},  {CircuitMenu, Qt::Key_C}, {ResponseMenu, Qt::Key_R},
      {SweepMenu, Qt::Key_S}, {PartsMenu, Qt::Key_P},   {PlotOptionsMenu, Qt::Key_O},
      {HelpMenu, Qt::Key_H}};
  // A letter can serve one menu only: P belongs to Parts, so Plot Options opens with Alt+O.
  for (const auto& letter : letters) {
    // Named locals: clang 14 cannot capture a structured binding.
    QMenu* const menu = letter.first;
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | letter.second), &window);
    // The name is built from the menu's own, such as FileMenuMnemonic, so each shortcut can be
    // found by name.
    shortcut->setObjectName(menu->objectName() + "Mnemonic");
    // The lambda runs long after the loop has ended, so it holds its own copy of the menu pointer.
    // The window is the shortcut's parent and the connection's context, so the reference to it is
    // not used after the window is gone.
    QObject::connect(shortcut, &QShortcut::activated, &window, [&window, menu] {
      // Making the menu's action the active one in the bar opens the menu, as a click on its
      // caption does. A window that is not shown ignores the key.
      if (window.isVisible()) window.menuBar()->setActiveAction(menu->menuAction());
    });
  }
}
