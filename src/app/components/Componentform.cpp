#include "app/components/Componentform.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/Formatfunctions.h"
#include "platform/Controls.h"
#include "platform/ScreenFit.h"
#include "synthesis/ComponentSettings.h"

TCompSelectForm* CompSelectForm = nullptr;

namespace {

struct TToleranceClass {
  double tolerance;
  int step;
  const char* capPart;
  const char* resPart;
};

// In the order the classes are examined: 20 %, 10 %, 5 %, 2 %, 1 %.
constexpr TToleranceClass CLASSES[5] = {{0.2, 16, "C 20%", "   R 20%"},
                                        {0.1, 8, "C 10%", "   R 10%"},
                                        {0.05, 4, "C 5%", "   R 5%"},
                                        {0.02, 2, "C 2%", "   R 2%"},
                                        {0.01, 1, "C 1%", "   R 1%"}};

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

  WorstCaseMaxBox = MakeBox(this, "WorstCaseMaxBox", "100", 8, 146, 50);
  WorstCaseMaxLabel = MakeLabel(this, "WorstCaseMaxLabel",
                                "Number of Worst Case Simulations  <= 1000", 64, 149, 300);

  Button1 = new QPushButton("Apply", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(100, 178, 76, 25);
  CloseButton = new QPushButton("Close", this);
  CloseButton->setObjectName("CloseButton");
  CloseButton->setGeometry(192, 178, 76, 25);
  setFixedSize(530, 212);

  for (QRadioButton* b :
       {OnePercentResistorButton, TwoPercentResistorButton, FivePercentResistorButton,
        TenPercentResistorButton, TwentyPercentResistorButton, OnePercentCapacitorButton,
        TwoPercentCapacitorButton, FivePercentCapacitorButton, TenPercentCapacitorButton,
        TwentyPercentCapacitorButton}) {
    connect(b, &QRadioButton::clicked, this, [this, b] { ComponentButtonClick(b); });
  }
  connect(Button1, &QPushButton::clicked, this, [this] { ComponentButtonClick(Button1); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });

  ComponentSettings() = TComponentSettings{};
  ComponentSettings().Exists = true;
}

TCompSelectForm::~TCompSelectForm() {
  ComponentSettings().Exists = false;
  if (CompSelectForm == this) CompSelectForm = nullptr;
}

void TCompSelectForm::ComponentButtonClick(QObject* sender) {
  if (Changed) Changed(sender);
}

void TCompSelectForm::CloseButtonClick() { close(); }

void TCompSelectForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FitWindowIntoScreen(this);
}

void TCompSelectForm::ShowCentred(const QWidget& over) {
  const QRect main = over.frameGeometry();
  move(main.center() - QPoint(width() / 2, height() / 2));
  show();
  raise();
}

TComponentFigures TCompSelectForm::ComponentChange(bool idealOpAmp, bool jointStdValues) {
  TComponentFigures f;
  f.GainBW = EditBoxToDouble(GainBWBox, "0.001", "10.0", "100.0") * 1e6;
  f.OutputZ = EditBoxToDouble(OutputZBox, "0.0", "10.0", "1.0E4");
  f.InputC = EditBoxToDouble(OpAmpCinBox, "0.0", "0.0", "1.0E4") * 1e-12;
  if (idealOpAmp) {
    f.OutputZ = 0.0;
    f.GainBW = 1e8;
    f.InputC = 0.0;
  }
  f.GainBWText = QText("BW " + EngFormat(f.GainBW, 2, "Hz"));
  f.OutputZText = QText("Ro  " + EngFormat(f.OutputZ, 2, "\u03A9"));

  const QRadioButton* capButtons[5] = {TwentyPercentCapacitorButton, TenPercentCapacitorButton,
                                       FivePercentCapacitorButton, TwoPercentCapacitorButton,
                                       OnePercentCapacitorButton};
  const QRadioButton* resButtons[5] = {TwentyPercentResistorButton, TenPercentResistorButton,
                                       FivePercentResistorButton, TwoPercentResistorButton,
                                       OnePercentResistorButton};
  QString capPart, resPart;
  for (int i = 0; i < 5; ++i) {
    if (capButtons[i]->isChecked()) {
      CapTolerance = CLASSES[i].tolerance;
      CapSeriesStep = CLASSES[i].step;
      capPart = CLASSES[i].capPart;
      break;
    }
  }
  for (int i = 0; i < 5; ++i) {
    if (resButtons[i]->isChecked()) {
      ResTolerance = CLASSES[i].tolerance;
      ResSeriesStep = CLASSES[i].step;
      resPart = CLASSES[i].resPart;
      break;
    }
  }
  TComponentSettings& c = ComponentSettings();
  c.Exists = true;
  c.CapTolerance = CapTolerance;
  c.CapSeriesStep = CapSeriesStep;
  c.ResTolerance = ResTolerance;
  c.ResSeriesStep = ResSeriesStep;
  c.JointStdValues = jointStdValues;
  // Ranges: up to 1 uV/sqrt(Hz) and 10 nA/sqrt(Hz) cover every op amp made;
  // corners up to 1 MHz; the temperature over the military range.
  c.NoiseEn = EditBoxToDouble(NoiseEnBox, "0.0", "10.0", "1000.0") * 1e-9;
  c.NoiseIn = EditBoxToDouble(NoiseInBox, "0.0", "1.0", "1.0E4") * 1e-12;
  c.NoiseEnCorner = EditBoxToDouble(NoiseEnCornerBox, "0.0", "0.0", "1.0E6");
  c.NoiseInCorner = EditBoxToDouble(NoiseInCornerBox, "0.0", "0.0", "1.0E6");
  c.NoiseTempC = EditBoxToDouble(NoiseTempBox, "-55.0", "25.0", "125.0");
  f.ToleranceText = capPart + resPart;
  return f;
}
