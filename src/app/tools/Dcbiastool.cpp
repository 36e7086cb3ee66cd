/*
 * Calculates DC levels for a resistor divider and for the bias network of an op-amp stage, and
 * draws the circuits beside the boxes. Each button handler follows the same path: a ReadCells
 * method copies the boxes into Divider or Bias, a solver from synthesis/DcBias.h works out the one
 * unknown there, and a WriteCells method puts the set back. The boxes are therefore both input and
 * output, and the next press starts from the text the last one wrote. The pictures are painted
 * once, in the constructor, which ends by running both Vout handlers and so needs the controls in
 * place by then.
 */
#include "app/tools/Dcbiastool.h"

#include <QCheckBox>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "common/CircuitDrawing.h"
#include "core/Formatfunctions.h"
#include "platform/Controls.h"
#include "platform/ScreenFit.h"
#include "synthesis/DcBias.h"

TDCBiasForm* DCBiasForm = nullptr;

namespace {

// The resistors, wires, nodes and op amp of the shared circuit drawing, at
// the tool's sizes: 36-pixel resistors and a 70-pixel op amp.
const TCircuitSizes SIZES = {.pen = 1.4,
                             .fontPixels = 12,
                             .wire = Qt::black,
                             .name = Qt::black,
                             .dotRadius = 2.5,
                             .resistorHalf = 18,
                             .zigFirst = 15,
                             .zigStep = 6,
                             .zigAmplitude = 6,
                             .plateGap = 3,
                             .plateHalf = 9,
                             .platePen = 2.2,
                             .nameAbove = 10,
                             .nameGapResistor = 12,
                             .nameGapCapacitor = 13,
                             .groundStem = 5,
                             .groundHalf = {8, 5, 2},
                             .groundDown = {5, 8.5, 12},
                             .inputSpacing = 35,
                             .opAmpHalf = 35,
                             .opAmpLength = 60,
                             .signFrom = 5,
                             .signTo = 13,
                             .plusBarX = 9,
                             .plusBarHalf = 4};

// Adds open terminals and left-aligned black labels to the shared drawing. SIZES is fixed here for
// all three pictures, so a change there alters them alike.
class Sheet : public CircuitSheet {
 public:
  explicit Sheet(QPainter& p) : CircuitSheet(p, SIZES) {}

  // An open terminal.
  void Terminal(double x, double y) {
    QPainter& p = Painter();
    p.save();
    p.setBrush(Qt::white);
    // The two 4s are radii, so callers end their wires 4 pixels from the centre: a terminal at x
    // 76 meets a wire that starts at 80. The save and restore around it keep the white fill from
    // later shapes.
    p.drawEllipse(QPointF(x, y), 4, 4);
    p.restore();
  }

  void Label(const char* text, double x, double y) { Text(text, x, y, Qt::AlignLeft, Qt::black); }
};

// Drawn at the screen's pixel ratio, so that wires and names stay sharp on a
// high-density screen; the picture keeps its size in window pixels.
QPixmap BlankPicture(int w, int h) {
  // Without an application object the ratio falls back to 1. At ratio 2 a 170 by 160 picture gets
  // 340 by 320 pixels, yet the painter still works in 170 by 160 units, so the coordinates used
  // below hold at either ratio.
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  QPixmap pix(QSize(w, h) * ratio);
  pix.setDevicePixelRatio(ratio);
  pix.fill(Qt::white);
  return pix;
}

// V1 -- Rx -- Vout -- Ry -- V2, drawn vertically with the tap to the right.
QPixmap DividerPicture() {
  QPixmap pix = BlankPicture(170, 160);
  QPainter p(&pix);
  Sheet s(p);
  const double x = 50;
  // From top to bottom: the rim of the V1 terminal at 16 starts Rx, which ends at 76; the short
  // wire to 84 carries the tap's dot at 80; Ry runs from 84 to 144, the upper rim of the V2
  // terminal centred at 148.
  s.Terminal(x, 12);
  s.Label("V1", x + 10, 16);
  s.Vertical(true, "Rx", x, 16, 76, false);
  s.Wire(x, 76, x, 84);
  s.Dot(x, 80);
  s.Wire(x, 80, x + 70, 80);
  s.Terminal(x + 74, 80);
  s.Label("Vout", x + 84, 84);
  s.Vertical(true, "Ry", x, 84, 144, false);
  s.Terminal(x, 148);
  s.Label("V2", x + 10, 152);
  return pix;
}

// The bias network at the inverting input of a VCVS stage: R1 to V1, R2 to
// V2 and R3 from the output; the non-inverting input sits at Vin.
QPixmap OpAmpPicture() {
  QPixmap pix = BlankPicture(230, 200);
  QPainter p(&pix);
  Sheet s(p);
  // The non-inverting input sits at y 57.5 and the inverting one an inputSpacing of 35 lower, at
  // 92.5, where the bias network joins. The output wires start from the returned point, but the
  // input wires repeat these numbers and must be moved by hand if the spacing changes.
  const QPointF out = s.OpAmp(100, 57.5, false);
  // Vin at the non-inverting input.
  s.Terminal(76, 57.5);
  s.Wire(80, 57.5, 100, 57.5);
  s.Label("Vin", 66, 46);
  // Inverting input node and the branch node of R1 and R2.
  s.Wire(100, 92.5, 30, 92.5);
  s.Dot(70, 92.5);
  s.Dot(30, 92.5);
  s.Vertical(true, "R1", 30, 22, 92.5, false);
  s.Terminal(30, 18);
  s.Label("V1", 40, 22);
  s.Vertical(true, "R2", 30, 92.5, 168, false);
  s.Terminal(30, 172);
  s.Label("V2", 40, 176);
  // Output and the feedback resistor R3.
  s.Wire(out.x(), out.y(), 204, out.y());
  s.Dot(185, out.y());
  s.Terminal(208, out.y());
  s.Label("Vout", 190, 64);
  s.Wire(185, out.y(), 185, 140);
  s.Horizontal(true, "R3", 70, 185, 140);
  s.Wire(70, 140, 70, 92.5);
  return pix;
}

// Why the tool works: R1 to V1 and R2 to V2 act like one resistor Rg to a
// source Vth, which sets the output level without changing the AC gain.
QPixmap HelpPicture() {
  QPixmap pix = BlankPicture(300, 230);
  QPainter p(&pix);
  Sheet s(p);
  const QPointF out = s.OpAmp(120, 37.5, false);
  s.Terminal(84, 37.5);
  s.Wire(88, 37.5, 120, 37.5);
  s.Label("Vin", 54, 41);
  s.Wire(120, 72.5, 60, 72.5);
  s.Dot(90, 72.5);
  s.Vertical(true, "Rg", 60, 72.5, 130, false);
  // Vth as a battery.
  s.Wire(60, 130, 60, 136);
  s.Wire(48, 136, 72, 136);
  s.Wire(53, 142, 67, 142);
  s.Wire(60, 142, 60, 150);
  s.Label("Vth", 76, 144);
  s.Wire(52, 150, 68, 150);
  s.Wire(out.x(), out.y(), 224, out.y());
  s.Dot(205, out.y());
  s.Terminal(228, out.y());
  s.Label("Vout", 238, 59);
  s.Wire(205, out.y(), 205, 110);
  s.Horizontal(true, "R3", 90, 205, 110);
  s.Wire(90, 110, 90, 72.5);
  // Worked with the tool's starting values, R1 1000 to 3.3 V, R2 833 to 0 V, R3 3000 and Vin 1.65:
  // Rg is 454.4 ohms, Vth 1.4997 V, Vout 1.65 + 3000 times 0.1503 / 454.4 = 2.642 V, and the gain
  // 7.60. Vth does not occur in the gain line, so V1 and V2 move the level alone.
  const char* lines[] = {
      "Rg = R1\u00b7R2 / (R1 + R2)",
      "Vth = (V1\u00b7R2 + V2\u00b7R1) / (R1 + R2)",
      "Vout = Vin + R3\u00b7(Vin \u2212 Vth) / Rg",
      "AC Gain = 1 + R3/Rg = 1 + R3/R1 + R3/R2",
  };
  double y = 170;
  // The four lines land at 170, 186, 202 and 218, inside the picture's height of 230; a fifth at
  // 234 would need a taller picture.
  for (const char* line : lines) {
    s.Label(line, 8, y);
    y += 16;
  }
  return pix;
}

QLabel* PictureLabel(QWidget* parent, const char* name, const QPixmap& pix, int x, int y) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setPixmap(pix);
  // Uses the size in window units, not pixels: on a screen of ratio 2, pix.size() would make the
  // label twice as wide and high as the picture it shows.
  l->setGeometry(QRect(QPoint(x, y), pix.deviceIndependentSize().toSize()));
  return l;
}

QLabel* TextLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                  int h, bool wrap) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(x, y, w, h);
  l->setWordWrap(wrap);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

// Limits and defaults are kept as text because that is how they are handed to EditBoxToDouble.
// RESISTOR_MIN has to agree with MIN_RESISTANCE below: with a smaller text limit, a resistor typed
// at that limit would be reported as a gain error.
const std::string RESISTOR_MIN = "0.01";
const std::string RESISTOR_DEF = "1000.0";
const std::string RESISTOR_MAX = "100.0E6";
const std::string VOLT_MIN = "-10000.0";
const std::string VOLT_MAX = "10000.0";

// The smallest resistance that the op-amp calculator accepts as a part.
constexpr double MIN_RESISTANCE = 0.01;

}  // namespace

// Hands the button back through the reference and the box as the result, so one call sets both
// members of a row. With x at 8 the box spans 62 to 212, which just clears the op-amp picture at
// 214; a wider box would run under it.
QLineEdit* TDCBiasForm::AddRow(const QString& name, const QString& suffix, const QString& text,
                               int x, int y, QPushButton*& button, void (TDCBiasForm::*handler)()) {
  button = new QPushButton(name, this);
  button->setObjectName(name + "Button" + suffix);
  button->setGeometry(x, y, 48, 24);
  auto* box = new QLineEdit(text, this);
  box->setObjectName(name + "Box" + suffix);
  // Wide enough for the longest result, an open-circuit -1e12 with two decimals.
  box->setGeometry(x + 54, y, 150, 24);
  connect(button, &QPushButton::clicked, this, handler);
  return box;
}

// Qt::Window makes this a window of its own even when a parent is given.
TDCBiasForm::TDCBiasForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("DCBiasForm");
  setWindowTitle("DC Bias Tool");
  setAutoFillBackground(true);
  SetBackgroundColour(this, Qt::white);

  QFont titleFont = font();
  titleFont.setBold(true);
  auto* dividerTitle = TextLabel(this, "DividerTitle", "Resistor Divider", 8, 6, 180, 18, false);
  dividerTitle->setFont(titleFont);
  const int dx = 8;
  V1Box = AddRow("V1", "", "3.3", dx, 28, V1Button, &TDCBiasForm::V1ButtonClick);
  RxBox = AddRow("Rx", "", "1000", dx, 58, RxButton, &TDCBiasForm::RxButtonClick);
  VoutBox = AddRow("Vout", "", "1.65", dx, 88, VoutButton, &TDCBiasForm::VoutButtonClick);
  RyBox = AddRow("Ry", "", "1000", dx, 118, RyButton, &TDCBiasForm::RyButtonClick);
  V2Box = AddRow("V2", "", "0", dx, 148, V2Button, &TDCBiasForm::V2ButtonClick);
  DividerImage = PictureLabel(this, "DividerImage", DividerPicture(), 224, 22);

  auto* biasTitle = TextLabel(this, "BiasTitle", "VCVS Op Amp DC Bias", 8, 196, 180, 18, false);
  biasTitle->setFont(titleFont);
  V1Box2 = AddRow("V1", "2", "3.3", dx, 218, V1Button2, &TDCBiasForm::V1Button2Click);
  VinBox2 = AddRow("Vin", "2", "1.65", dx, 248, VinButton2, &TDCBiasForm::VinButton2Click);
  R1Box2 = AddRow("R1", "2", "1000", dx, 278, R1Button2, &TDCBiasForm::R1Button2Click);
  R2Box2 = AddRow("R2", "2", "833", dx, 308, R2Button2, &TDCBiasForm::R2Button2Click);
  R3Box2 = AddRow("R3", "2", "3000", dx, 338, R3Button2, &TDCBiasForm::R3Button2Click);
  VoutBox2 = AddRow("Vout", "2", "1.65", dx, 368, VoutButton2, &TDCBiasForm::VoutButton2Click);
  V2Box2 = AddRow("V2", "2", "0.0", dx, 398, V2Button2, &TDCBiasForm::V2Button2Click);
  OpAmpImage = PictureLabel(this, "OpAmpImage", OpAmpPicture(), 214, 214);

  InfiniteR2Box = new QCheckBox("Set R2 Infinite", this);
  InfiniteR2Box->setObjectName("InfiniteR2Box");
  InfiniteR2Box->setGeometry(dx, 430, 180, 22);
  // clicked is emitted for a user's click but not when code calls setChecked; after such a call
  // the R2 and V2 controls keep their old state until the next ReadCells2.
  connect(InfiniteR2Box, &QCheckBox::clicked, this, &TDCBiasForm::ReadCells2);

  GainLabel = TextLabel(this, "GainLabel", "", dx, 456, 380, 18, false);
  QFont gainFont("Arial");
  gainFont.setPixelSize(12);
  GainLabel->setFont(gainFont);
  SetTextColour(GainLabel, Qt::black);
  NegResistanceLabel = TextLabel(this, "NegResistanceLabel",
                                 "The voltage settings are creating zero or negative resistance.",
                                 dx, 478, 380, 18, true);
  SetTextColour(NegResistanceLabel, Qt::red);
  NegResistanceLabel->hide();
  DivByZeroLabel = TextLabel(this, "DivByZeroLabel", "", dx, 500, 380, 36, true);
  SetTextColour(DivByZeroLabel, Qt::red);
  DivByZeroLabel->hide();
  ExpandLabel = TextLabel(this, "ExpandLabel", "Expand this window for help information -->", dx,
                          548, 380, 18, false);

  // The help lies beyond the first width; widening the window shows it.
  const int hx = 466;
  HelpLabel1 = TextLabel(this, "HelpLabel1",
                         "These two tools are trivial. Simply enter the known values and press "
                         "the button next to the value you want calculated.",
                         hx, 22, 300, 50, true);
  HelpImage = PictureLabel(this, "HelpImage", HelpPicture(), hx, 80);
  HelpLabel2 = TextLabel(this, "HelpLabel2",
                         "The op amp tool is for VCVS sections. Use it to set the DC level at the "
                         "output for a given DC level at the input.",
                         hx, 320, 300, 50, true);

  // On a screen too small for the tools the window scrolls.
  PutControlsOnScrollPage(this, QSize(456, 574));
  resize(456, 574);

  // These come last because the handlers read the boxes and the check box and write to the gain
  // and warning labels. The divider gives (3.3 times 1000 + 0 times 1000) / 2000 = 1.65, the text
  // already there, while the op amp's 1.65 is only a placeholder: its starting values yield about
  // 2.642.
  VoutButtonClick();
  VoutButton2Click();
}

void TDCBiasForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FitWindowIntoScreen(this);
}

// --- Divider -----------------------------------------------------------------

void TDCBiasForm::ReadCells1() {
  // V1 is read before Vout and V2 because their upper limit is built from it: 3.3 in the box gives
  // 0.9999 times 3.3 = 3.29967, which is then formatted as text for the two reads.
  Divider.V1 = EditBoxToDouble(V1Box, VOLT_MIN, "3.3", "10000");
  Divider.Rx = EditBoxToDouble(RxBox, RESISTOR_MIN, RESISTOR_DEF, RESISTOR_MAX);
  // The output of a divider fed from V1 cannot reach V1.
  const std::string vMax = EngExpFormat(0.9999 * Divider.V1, 4);
  Divider.Vout = EditBoxToDouble(VoutBox, VOLT_MIN, "0.0", vMax);
  Divider.Ry = EditBoxToDouble(RyBox, RESISTOR_MIN, RESISTOR_DEF, RESISTOR_MAX);
  Divider.V2 = EditBoxToDouble(V2Box, VOLT_MIN, "0.0", vMax);
}

// Rewrites all five boxes, not just the solved one, so that each shows the value held in Divider.
// The text is formatted to few digits and the next press reads that text, so digits dropped here
// do not come back.
void TDCBiasForm::WriteCells1() {
  auto volts = [](double v) {
    return QString::fromStdString(FloatToText(v, FloatFormat::General, 4, 2));
  };
  V1Box->setText(volts(Divider.V1));
  RxBox->setText(QString::fromStdString(EngExpFormat(Divider.Rx, 2)));
  VoutBox->setText(volts(Divider.Vout));
  RyBox->setText(QString::fromStdString(EngExpFormat(Divider.Ry, 2)));
  V2Box->setText(volts(Divider.V2));
}

// The five divider handlers differ only in the unknown they name. The unknown's own box is read as
// well, but that value is what the solver is asked to replace.
void TDCBiasForm::V1ButtonClick() {
  ReadCells1();
  SolveDivider(Divider, TDividerUnknown::V1);
  WriteCells1();
}

void TDCBiasForm::RxButtonClick() {
  ReadCells1();
  SolveDivider(Divider, TDividerUnknown::Rx);
  WriteCells1();
}

void TDCBiasForm::VoutButtonClick() {
  ReadCells1();
  SolveDivider(Divider, TDividerUnknown::Vout);
  WriteCells1();
}

void TDCBiasForm::RyButtonClick() {
  ReadCells1();
  SolveDivider(Divider, TDividerUnknown::Ry);
  WriteCells1();
}

void TDCBiasForm::V2ButtonClick() {
  ReadCells1();
  SolveDivider(Divider, TDividerUnknown::V2);
  WriteCells1();
}

// --- Op-amp bias network -------------------------------------------------------

void TDCBiasForm::ReadCells2() {
  // A reference, not a copy: the reads must land in Bias, where the solver and WriteCells2 look
  // for them.
  auto& b = Bias;
  b.V1 = EditBoxToDouble(V1Box2, VOLT_MIN, "1.0", VOLT_MAX);
  b.Vin = EditBoxToDouble(VinBox2, VOLT_MIN, "1.0", VOLT_MAX);
  b.R1 = EditBoxToDouble(R1Box2, RESISTOR_MIN, RESISTOR_DEF, RESISTOR_MAX);
  b.R2 = EditBoxToDouble(R2Box2, RESISTOR_MIN, RESISTOR_DEF, RESISTOR_MAX);
  b.R3 = EditBoxToDouble(R3Box2, RESISTOR_MIN, RESISTOR_DEF, RESISTOR_MAX);
  b.Vout = EditBoxToDouble(VoutBox2, VOLT_MIN, "0.0", VOLT_MAX);
  b.V2 = EditBoxToDouble(V2Box2, VOLT_MIN, "0.0", VOLT_MAX);
  // Clears the message of an earlier solve. ShowDivideByZero can only show the label, so without
  // this line an old message would outlive the input that caused it.
  DivByZeroLabel->hide();
  const bool infinite = InfiniteR2Box->isChecked();
  // The casts give the list a single element type, the common base of the boxes and buttons. With
  // R2 infinite no current flows to V2, so neither value has a part in the result and both rows
  // are disabled.
  for (QWidget* w : {static_cast<QWidget*>(R2Box2), static_cast<QWidget*>(R2Button2),
                     static_cast<QWidget*>(V2Box2), static_cast<QWidget*>(V2Button2)}) {
    w->setEnabled(!infinite);
  }
  // Has to follow the reads: it needs the fresh R1 and R3, and it replaces the R2 just taken from
  // the box.
  if (infinite) b.R2 = InfiniteR2(b.R1, b.R3);
}

void TDCBiasForm::ShowDivideByZero(const std::string& term) {
  // An empty term means the solve divided by nothing that was zero; the label then stays hidden as
  // ReadCells2 left it, so that method must run first.
  if (term.empty()) return;
  DivByZeroLabel->setText("The following term is causing a divide by zero error.\n" +
                          QString::fromStdString(term));
  DivByZeroLabel->show();
}

void TDCBiasForm::WriteCells2() {
  const auto& b = Bias;
  auto fixed = [](double v, int decimals) {
    return QString::fromStdString(FixedFormat(v, decimals));
  };
  // A solved resistor can come out zero or negative when the voltages cannot be met. With Vin and
  // Vout at 1.65, V1 at 1, V2 at 0 and R2 at 833, no current flows in R3, and R1 would have to be
  // about -328 ohms; its box turns yellow and still shows the number.
  if (b.R1 < MIN_RESISTANCE) SetBoxColour(R1Box2, TBoxColour::Yellow);
  if (b.R2 < MIN_RESISTANCE) SetBoxColour(R2Box2, TBoxColour::Yellow);
  if (b.R3 < MIN_RESISTANCE) SetBoxColour(R3Box2, TBoxColour::Yellow);
  V1Box2->setText(fixed(b.V1, 3));
  VinBox2->setText(fixed(b.Vin, 3));
  R1Box2->setText(fixed(b.R1, 2));
  // With R2 infinite the box keeps its last finite text, so clearing the check box brings that
  // value back on the next read.
  if (!InfiniteR2Box->isChecked()) R2Box2->setText(fixed(b.R2, 2));
  R3Box2->setText(fixed(b.R3, 2));
  VoutBox2->setText(fixed(b.Vout, 3));
  V2Box2->setText(fixed(b.V2, 3));
  // The gain divides by R1 and R2, so it is worked out only when all three resistors are usable.
  // The tests are written with >=, which a NaN fails, so such a result also ends in the error
  // branch.
  if (b.R1 >= MIN_RESISTANCE && b.R2 >= MIN_RESISTANCE && b.R3 >= MIN_RESISTANCE) {
    const double gain = BiasAcGain(b);
    GainLabel->setText("AC Gain = " + QString::fromStdString(FixedOrSciFormat(gain, 1)));
    SetTextColour(GainLabel, Qt::black);
    NegResistanceLabel->hide();
  } else {
    GainLabel->setText("Gain Error");
    SetTextColour(GainLabel, Qt::red);
    NegResistanceLabel->show();
  }
}

// The seven op-amp handlers share this order. SolveBias runs as the argument, so Bias is solved
// before the message is set and the boxes are written. For example, to bring Vout to 1.65 with the
// other starting values, V1 must be 1.65 + 1000 times 1.65 / 833, about 3.631.
void TDCBiasForm::V1Button2Click() {
  ReadCells2();
  ShowDivideByZero(SolveBias(Bias, TBiasUnknown::V1));
  WriteCells2();
}

void TDCBiasForm::VinButton2Click() {
  ReadCells2();
  ShowDivideByZero(SolveBias(Bias, TBiasUnknown::Vin));
  WriteCells2();
}

// With Vin and Vout both 1.65 no current flows in R3, so the currents of R1 and R2 must cancel:
// for V1 3.3, V2 0 and R2 833, R1 comes to 833 as well.
void TDCBiasForm::R1Button2Click() {
  ReadCells2();
  ShowDivideByZero(SolveBias(Bias, TBiasUnknown::R1));
  WriteCells2();
}

// The button is disabled while R2 is set infinite, so a click always solves from finite values.
void TDCBiasForm::R2Button2Click() {
  ReadCells2();
  ShowDivideByZero(SolveBias(Bias, TBiasUnknown::R2));
  WriteCells2();
}

void TDCBiasForm::R3Button2Click() {
  ReadCells2();
  ShowDivideByZero(SolveBias(Bias, TBiasUnknown::R3));
  WriteCells2();
}

void TDCBiasForm::VoutButton2Click() {
  ReadCells2();
  ShowDivideByZero(SolveBias(Bias, TBiasUnknown::Vout));
  WriteCells2();
}

void TDCBiasForm::V2Button2Click() {
  ReadCells2();
  ShowDivideByZero(SolveBias(Bias, TBiasUnknown::V2));
  WriteCells2();
}
