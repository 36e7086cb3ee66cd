/*
 * Builds a fixed-layout dialog of radio buttons and number boxes and turns its contents into
 * figures for a calculation. A click on a tolerance button or Apply only calls Changed with its
 * sender; the values are read when the pass calls ComponentChange, which hands the texts to
 * ApplyComponentInputs and writes corrected ones back into the boxes. The constructor resets the
 * shared component settings and marks them as existing, and the destructor takes that mark away.
 */
#include "app/components/Componentform.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/Formatfunctions.h"
#include "platform/Controls.h"
#include "platform/ScreenFit.h"
#include "synthesis/ComponentInputs.h"
#include "synthesis/ComponentSettings.h"

TCompSelectForm* CompSelectForm = nullptr;

namespace {

// The tolerance label's parts, by TToleranceClass.
constexpr const char* CAPACITOR_LABELS[NUM_TOLERANCE_CLASSES] = {"C 1%", "C 2%", "C 5%", "C 10%",
                                                                 "C 20%"};
// The leading spaces part this text from the capacitor text it is appended to: "C 10%" and "   R
// 1%" make "C 10%   R 1%".
constexpr const char* RESISTOR_LABELS[NUM_TOLERANCE_CLASSES] = {"   R 1%", "   R 2%", "   R 5%",
                                                                "   R 10%", "   R 20%"};

// The class of the checked button of a group in TToleranceClass order; the
// first class when none is (a radio group always has one).
TToleranceClass CheckedClass(const std::array<QRadioButton*, NUM_TOLERANCE_CLASSES>& buttons) {
  for (int i = 0; i < NUM_TOLERANCE_CLASSES; ++i) {
    // The index itself becomes the class, so the buttons must stand in the enum's order.
    if (buttons[i]->isChecked()) return static_cast<TToleranceClass>(i);
  }
  return TToleranceClass::OnePercent;
}

// Radio buttons with the same parent exclude one another in Qt, so parent must be the group box of
// one part kind; it also owns the button.
QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& text, int y) {
  auto* b = new QRadioButton(text, parent);
  b->setObjectName(name);
  b->setGeometry(12, y, 90, 18);
  return b;
}

}  // namespace

TCompSelectForm::TCompSelectForm(QWidget* parent) : QDialog(parent) {
  setObjectName("CompSelectForm");
  setWindowTitle("Component Selection");
  setModal(false);
  // Set before the window is first shown, because changing the flags of a visible widget hides it.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
  setFont(DesktopWindowFont());

  ResistorGroup = new QGroupBox("Resistors", this);
  ResistorGroup->setObjectName("ResistorGroup");
  ResistorGroup->setGeometry(8, 8, 110, 128);
  OnePercentResistorButton = MakeRadio(ResistorGroup, "OnePercentResistorButton", "1 %", 20);
  TwoPercentResistorButton = MakeRadio(ResistorGroup, "TwoPercentResistorButton", "2 %", 40);
  FivePercentResistorButton = MakeRadio(ResistorGroup, "FivePercentResistorButton", "5 %", 60);
  TenPercentResistorButton = MakeRadio(ResistorGroup, "TenPercentResistorButton", "10 %", 80);
  TwentyPercentResistorButton =
      MakeRadio(ResistorGroup, "TwentyPercentResistorButton", "20 %", 100);
  OnePercentResistorButton->setChecked(true);

  CapacitorGroup = new QGroupBox("Capacitors", this);
  CapacitorGroup->setObjectName("CapacitorGroup");
  CapacitorGroup->setGeometry(126, 8, 110, 128);
  OnePercentCapacitorButton = MakeRadio(CapacitorGroup, "OnePercentCapacitorButton", "1 %", 20);
  TwoPercentCapacitorButton = MakeRadio(CapacitorGroup, "TwoPercentCapacitorButton", "2 %", 40);
  FivePercentCapacitorButton = MakeRadio(CapacitorGroup, "FivePercentCapacitorButton", "5 %", 60);
  TenPercentCapacitorButton = MakeRadio(CapacitorGroup, "TenPercentCapacitorButton", "10 %", 80);
  TwentyPercentCapacitorButton =
      MakeRadio(CapacitorGroup, "TwentyPercentCapacitorButton", "20 %", 100);
  TenPercentCapacitorButton->setChecked(true);

  OpAmpGroup = new QGroupBox("Op Amp", this);
  OpAmpGroup->setObjectName("OpAmpGroup");
  OpAmpGroup->setGeometry(244, 8, 120, 128);
  GainBWBox = MakeBox(OpAmpGroup, "GainBWBox", "10", 10, 24, 50);
  GainBWLabel = MakeLabel(OpAmpGroup, "GainBWLabel", "BW  MHz", 66, 27, 50);
  OutputZBox = MakeBox(OpAmpGroup, "OutputZBox", "10", 10, 56, 50);
  OutputZLabel = MakeLabel(OpAmpGroup, "OutputZLabel", "Output Z", 66, 59, 50);
  OpAmpCinBox = MakeBox(OpAmpGroup, "OpAmpCinBox", "0", 10, 88, 50);
  OpAmpCinLabel = MakeLabel(OpAmpGroup, "OpAmpCinLabel", "Op Amp Cin (pF)", 66, 84, 52);
  // The text is too long for its 52 pixels and wraps, so this label starts 4 above its box where
  // the one-line labels start 3 below theirs.
  OpAmpCinLabel->setWordWrap(true);
  OpAmpCinLabel->setFixedHeight(30);

  // Beside the op-amp figures: what the noise analysis assumes of the parts.
  NoiseGroup = new QGroupBox("Noise", this);
  NoiseGroup->setObjectName("NoiseGroup");
  NoiseGroup->setGeometry(372, 8, 150, 164);
  const QString rootHz = QString::fromUtf8("/\u221AHz");
  NoiseEnBox = MakeBox(NoiseGroup, "NoiseEnBox", "10", 10, 22, 50);
  NoiseEnLabel = MakeLabel(NoiseGroup, "NoiseEnLabel", "En  nV" + rootHz, 66, 25, 80);
  NoiseInBox = MakeBox(NoiseGroup, "NoiseInBox", "1", 10, 50, 50);
  NoiseInLabel = MakeLabel(NoiseGroup, "NoiseInLabel", "In  pA" + rootHz, 66, 53, 80);
  NoiseEnCornerBox = MakeBox(NoiseGroup, "NoiseEnCornerBox", "0", 10, 78, 50);
  NoiseEnCornerLabel = MakeLabel(NoiseGroup, "NoiseEnCornerLabel", "En corner Hz", 66, 81, 80);
  NoiseInCornerBox = MakeBox(NoiseGroup, "NoiseInCornerBox", "0", 10, 106, 50);
  NoiseInCornerLabel = MakeLabel(NoiseGroup, "NoiseInCornerLabel", "In corner Hz", 66, 109, 80);
  NoiseTempBox = MakeBox(NoiseGroup, "NoiseTempBox", "25", 10, 134, 50);
  NoiseTempLabel =
      MakeLabel(NoiseGroup, "NoiseTempLabel", QString::fromUtf8("Temp  \u00B0C"), 66, 137, 80);

  // Not one of ComponentBoxes, so ComponentChange neither reads nor recolours it.
  WorstCaseMaxBox = MakeBox(this, "WorstCaseMaxBox", "100", 8, 146, 50);
  WorstCaseMaxLabel = MakeLabel(this, "WorstCaseMaxLabel",
                                "Number of Worst Case Simulations  <= 1000", 64, 149, 300);

  Button1 = new QPushButton("Apply", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(100, 178, 76, 25);
  CloseButton = new QPushButton("Close", this);
  CloseButton->setObjectName("CloseButton");
  CloseButton->setGeometry(192, 178, 76, 25);
  // Leaves 8 to the right of the Noise group, which ends at 372 + 150 = 522; a wider group needs a
  // new width here.
  setFixedSize(530, 212);

  for (QRadioButton* b :
       {OnePercentResistorButton, TwoPercentResistorButton, FivePercentResistorButton,
        TenPercentResistorButton, TwentyPercentResistorButton, OnePercentCapacitorButton,
        TwoPercentCapacitorButton, FivePercentCapacitorButton, TenPercentCapacitorButton,
        TwentyPercentCapacitorButton}) {
    // The signal is clicked, not toggled: setChecked from code starts no pass, and a choice that
    // switches two buttons asks for one pass only. The pointer b is captured by value because the
    // loop variable is gone when the click comes.
    connect(b, &QRadioButton::clicked, this, [this, b] { ComponentButtonClick(b); });
  }
  connect(Button1, &QPushButton::clicked, this, [this] { ComponentButtonClick(Button1); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });

  // The reset comes first, as it overwrites the whole structure, Exists included.
  ComponentSettings() = TComponentSettings{};
  ComponentSettings().Exists = true;
}

TCompSelectForm::~TCompSelectForm() {
  ComponentSettings().Exists = false;
  // The global is cleared only when it points to this window, so destroying another instance
  // leaves it alone.
  if (CompSelectForm == this) CompSelectForm = nullptr;
}

void TCompSelectForm::ComponentButtonClick(QObject* sender) {
  // Until an owner has set Changed, a click does nothing.
  if (Changed) Changed(sender);
}

void TCompSelectForm::CloseButtonClick() { close(); }

void TCompSelectForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FitWindowIntoScreen(this);
}

void TCompSelectForm::ShowCentred(const QWidget& over) {
  const QRect main = over.frameGeometry();
  // Half this window's size is taken from the centre of the other: at 530 by 212, a centre of
  // (800, 450) puts the top left corner at (535, 344).
  move(main.center() - QPoint(width() / 2, height() / 2));
  show();
  // A window that is already open is not brought forward by show() alone.
  raise();
}

TComponentFigures TCompSelectForm::ComponentChange(bool idealOpAmp, bool jointStdValues) {
  TComponentInputs in;
  const std::array<QLineEdit*, NUM_COMPONENT_BOXES> boxes = ComponentBoxes();
  // All texts are taken before any box is rewritten below, so the inputs are what the user
  // entered.
  for (int i = 0; i < NUM_COMPONENT_BOXES; ++i) in.Texts[i] = StdText(boxes[i]->text());
  in.Resistors = CheckedClass(ResistorButtons());
  in.Capacitors = CheckedClass(CapacitorButtons());
  in.IdealOpAmp = idealOpAmp;
  in.JointStdValues = jointStdValues;
  const TAppliedComponents r = ApplyComponentInputs(in);
  for (int i = 0; i < NUM_COMPONENT_BOXES; ++i) {
    // Only boxes marked Silver get new text; the others keep the user's own spelling. The colour
    // is set on every box, so a silver left from an earlier pass goes away once its entry is no
    // longer marked.
    if (r.Silver[i]) boxes[i]->setText(QText(r.Texts[i]));
    SetBoxColour(boxes[i], r.Silver[i] ? TBoxColour::Silver : TBoxColour::Window);
  }
  // Reported after the loop, when the boxes already show the resulting texts.
  for (const TEntryCorrection& c : r.Corrections) ReportEntryCorrection(c);
  // The mirrors follow the checked classes directly, not the result of ApplyComponentInputs.
  CapTolerance = ToleranceFraction(in.Capacitors);
  CapSeriesStep = ToleranceSeriesStep(in.Capacitors);
  ResTolerance = ToleranceFraction(in.Resistors);
  ResSeriesStep = ToleranceSeriesStep(in.Resistors);

  TComponentFigures f;
  f.GainBW = r.OpAmpGbwHz;
  f.OutputZ = r.OpAmpRoOhm;
  f.InputC = r.OpAmpCinFarad;
  // The texts are made from the applied figures, not from the box contents, so they show what the
  // pass calculates with.
  f.GainBWText = QText("BW " + EngFormat(f.GainBW, 2, "Hz"));
  f.OutputZText = QText("Ro  " + EngFormat(f.OutputZ, 2, "\u03A9"));
  f.ToleranceText = QString(CAPACITOR_LABELS[static_cast<int>(in.Capacitors)]) +
                    RESISTOR_LABELS[static_cast<int>(in.Resistors)];
  return f;
}
