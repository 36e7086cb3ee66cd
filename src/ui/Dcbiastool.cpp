/*
 * Builds the DC bias window and runs its two calculators, a resistor divider and the bias network
 * of a VCVS op-amp stage. Each calculate button reads its calculator's boxes into a shared struct
 * (Divider or Bias), solves for the one value beside it and writes the struct back. The boxes are
 * the real store, since each read overwrites the struct. In the op-amp half the read also clears
 * the divide-by-zero message, so it must come before SafeDivide, which may show it again. The
 * pictures are painted in code at fixed pixel positions.
 */
#include "ui/Dcbiastool.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

#include "io/Formatfunctions.h"
#include "platform/Controls.h"

TDCBiasForm* DCBiasForm = nullptr;

namespace {

// A resistor of the usual zigzag drawing between two points on one line;
// the leads take whatever the 36-pixel body leaves.
void DrawResistor(QPainter& p, QPointF a, QPointF b) {
  // Works along the unit vector u and its normal n, so the same code draws at any angle. In
  // DividerPicture Rx runs from y = 16 to 76: length 60, body 36, leads of 12 at each end.
  const QPointF d = b - a;
  const double len = QLineF(a, b).length();
  // Equal end points have no direction, and the division by len below would be by zero.
  if (len <= 0) return;
  const QPointF u = d / len;
  const QPointF n(-u.y(), u.x());
  const double body = std::min(36.0, len);
  const QPointF s = a + u * ((len - body) / 2);
  QPainterPath path(a);
  path.lineTo(s);
  const int zigs = 6;
  for (int k = 0; k < zigs; ++k) {
    // The peaks sit in the middle of six equal slices, at 3, 9, 15, 21, 27 and 33 along a 36-pixel
    // body, alternating 6 pixels to either side.
    const double t = (k + 0.5) / zigs * body;
    path.lineTo(s + u * t + n * ((k % 2 == 0) ? 6.0 : -6.0));
  }
  path.lineTo(s + u * body);
  path.lineTo(b);
  p.drawPath(path);
}

void DrawTerminal(QPainter& p, QPointF c) {
  // Save and restore keep the white fill from leaking into later shapes. Lines to a terminal stop
  // at its edge, 4 pixels from the centre.
  p.save();
  p.setBrush(Qt::white);
  p.drawEllipse(c, 4, 4);
  p.restore();
}

void DrawNode(QPainter& p, QPointF c) {
  p.save();
  p.setBrush(Qt::black);
  p.drawEllipse(c, 2.5, 2.5);
  p.restore();
}

// Triangle pointing right; returns nothing, the caller knows its pins.
void DrawOpAmp(QPainter& p, double left, double top, double bottom, double tip, bool plusOnTop) {
  // The inputs lie at a quarter and three quarters of the height and the output at the middle.
  // Callers repeat these results as plain numbers: top 40 and bottom 110 give pins at 57.5 and
  // 92.5 and an output at 75. Move the triangle and the wires must move too.
  const double mid = (top + bottom) / 2;
  QPolygonF tri;
  tri << QPointF(left, top) << QPointF(tip, mid) << QPointF(left, bottom);
  p.drawPolygon(tri);
  const double upper = top + (bottom - top) * 0.25;
  const double lower = top + (bottom - top) * 0.75;
  p.drawText(QPointF(left + 4, upper + 5), plusOnTop ? "+" : QString(QChar(0x2212)));
  p.drawText(QPointF(left + 4, lower + 5), plusOnTop ? QString(QChar(0x2212)) : "+");
}

QPixmap BlankPicture(int w, int h) {
  QPixmap pix(w, h);
  // A new QPixmap holds undefined pixels until it is filled.
  pix.fill(Qt::white);
  return pix;
}

void BeginPicture(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.4));
  QFont f("Arial");
  // A size in pixels, not points, keeps the letters in step with the fixed drawing coordinates on
  // any screen resolution.
  f.setPixelSize(12);
  p.setFont(f);
}

// V1 -- Rx -- Vout -- Ry -- V2, drawn vertically with the tap to the right.
QPixmap DividerPicture() {
  QPixmap pix = BlankPicture(170, 160);
  QPainter p(&pix);
  BeginPicture(p);
  const double x = 50;
  DrawTerminal(p, {x, 12});
  p.drawText(QPointF(x + 10, 16), "V1");
  DrawResistor(p, {x, 16}, {x, 76});
  p.drawText(QPointF(x + 12, 50), "Rx");
  DrawNode(p, {x, 80});
  p.drawLine(QPointF(x, 76), QPointF(x, 84));
  p.drawLine(QPointF(x, 80), QPointF(x + 70, 80));
  DrawTerminal(p, {x + 74, 80});
  p.drawText(QPointF(x + 84, 84), "Vout");
  DrawResistor(p, {x, 84}, {x, 144});
  p.drawText(QPointF(x + 12, 118), "Ry");
  DrawTerminal(p, {x, 148});
  p.drawText(QPointF(x + 10, 152), "V2");
  return pix;
}

// The bias network at the inverting input of a VCVS stage: R1 to V1, R2 to
// V2 and R3 from the output; the non-inverting input sits at Vin.
QPixmap OpAmpPicture() {
  QPixmap pix = BlankPicture(230, 200);
  QPainter p(&pix);
  BeginPicture(p);
  // Puts the pins at y = 57.5 (plus) and 92.5 (minus), with the output at (160, 75); the wires
  // below start from these points.
  DrawOpAmp(p, 100, 40, 110, 160, true);
  // Vin at the non-inverting input.
  DrawTerminal(p, {76, 57.5});
  p.drawLine(QPointF(80, 57.5), QPointF(100, 57.5));
  p.drawText(QPointF(66, 46), "Vin");
  // Inverting input node and the branch node of R1 and R2.
  p.drawLine(QPointF(100, 92.5), QPointF(30, 92.5));
  DrawNode(p, {70, 92.5});
  DrawNode(p, {30, 92.5});
  DrawResistor(p, {30, 92.5}, {30, 22});
  p.drawText(QPointF(40, 62), "R1");
  DrawTerminal(p, {30, 18});
  p.drawText(QPointF(40, 22), "V1");
  DrawResistor(p, {30, 92.5}, {30, 168});
  p.drawText(QPointF(40, 134), "R2");
  DrawTerminal(p, {30, 172});
  p.drawText(QPointF(40, 176), "V2");
  // Output and the feedback resistor R3.
  p.drawLine(QPointF(160, 75), QPointF(204, 75));
  DrawNode(p, {185, 75});
  DrawTerminal(p, {208, 75});
  p.drawText(QPointF(190, 64), "Vout");
  p.drawLine(QPointF(185, 75), QPointF(185, 140));
  DrawResistor(p, {185, 140}, {70, 140});
  p.drawLine(QPointF(70, 140), QPointF(70, 92.5));
  p.drawText(QPointF(118, 160), "R3");
  return pix;
}

// Why the tool works: R1 to V1 and R2 to V2 act like one resistor Rg to a
// source Vth, which sets the output level without changing the AC gain.
QPixmap HelpPicture() {
  QPixmap pix = BlankPicture(300, 230);
  QPainter p(&pix);
  BeginPicture(p);
  DrawOpAmp(p, 120, 20, 90, 180, true);
  DrawTerminal(p, {84, 37.5});
  p.drawLine(QPointF(88, 37.5), QPointF(120, 37.5));
  p.drawText(QPointF(54, 41), "Vin");
  p.drawLine(QPointF(120, 72.5), QPointF(60, 72.5));
  DrawNode(p, {90, 72.5});
  DrawResistor(p, {60, 72.5}, {60, 130});
  p.drawText(QPointF(70, 106), "Rg");
  // Vth as a battery.
  p.drawLine(QPointF(60, 130), QPointF(60, 136));
  p.drawLine(QPointF(48, 136), QPointF(72, 136));
  p.drawLine(QPointF(53, 142), QPointF(67, 142));
  p.drawLine(QPointF(60, 142), QPointF(60, 150));
  p.drawText(QPointF(76, 144), "Vth");
  p.drawLine(QPointF(52, 150), QPointF(68, 150));
  p.drawLine(QPointF(180, 55), QPointF(224, 55));
  DrawNode(p, {205, 55});
  DrawTerminal(p, {228, 55});
  p.drawText(QPointF(238, 59), "Vout");
  p.drawLine(QPointF(205, 55), QPointF(205, 110));
  DrawResistor(p, {205, 110}, {90, 110});
  p.drawLine(QPointF(90, 110), QPointF(90, 72.5));
  p.drawText(QPointF(140, 128), "R3");
  const QString lines[] = {
      "Rg = R1\u00b7R2 / (R1 + R2)",
      "Vth = (V1\u00b7R2 + V2\u00b7R1) / (R1 + R2)",
      "Vout = Vin + R3\u00b7(Vin \u2212 Vth) / Rg",
      "AC Gain = 1 + R3/Rg = 1 + R3/R1 + R3/R2",
  };
  double y = 170;
  for (const QString& s : lines) {
    p.drawText(QPointF(8, y), s);
    y += 16;
  }
  return pix;
}

// The label takes the size of the picture, so nothing is clipped or scaled. The parent owns the
// label and deletes it.
QLabel* PictureLabel(QWidget* parent, const char* name, const QPixmap& pix, int x, int y) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setPixmap(pix);
  l->setGeometry(x, y, pix.width(), pix.height());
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

// Limits are kept as text because that is how they are handed to EditBoxToDouble. RESISTOR_MIN has
// the same value as MIN_RESISTANCE below; change them together, or a typed resistance and a
// calculated one are judged by different limits.
const std::string RESISTOR_MIN = "0.01";
const std::string RESISTOR_DEF = "1000.0";
const std::string RESISTOR_MAX = "100.0E6";
const std::string VOLT_MIN = "-10000.0";
const std::string VOLT_MAX = "10000.0";

// The smallest resistance that the op-amp calculator accepts as a part.
constexpr double MIN_RESISTANCE = 0.01;

}  // namespace

// Makes one row: the button comes back through the reference, the box as the result, and both
// belong to the form. The suffix keeps object names apart where the calculators share a value, as
// with V1Box and V1Box2.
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
  // Ticking only rereads the boxes and enables or disables the R2 and V2 rows. The results and the
  // gain stay as they were until a calculate button is pressed.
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

  // The width of 456 ends just short of the help column at 466.
  resize(456, 574);

  // Runs last, since the handlers touch the boxes, the check box and the labels made above. The
  // op-amp Vout typed in as 1.65 is replaced here: 6332000 * 1.65 / 1000 / 833 - 3 * 3.3 gives
  // about 2.642.
  VoutButtonClick();
  VoutButton2Click();
}

// --- Divider -----------------------------------------------------------------

void TDCBiasForm::ReadCells1() {
  // V1 has to be read first, because the upper limit for Vout and V2 is computed from it: 3.3
  // gives about 3.2997.
  Divider.V1 = EditBoxToDouble(V1Box, VOLT_MIN, "3.3", "10000");
  Divider.Rx = EditBoxToDouble(RxBox, RESISTOR_MIN, RESISTOR_DEF, RESISTOR_MAX);
  // The output of a divider fed from V1 cannot reach V1.
  const std::string vMax = EngExpFormat(0.9999 * Divider.V1, 4);
  Divider.Vout = EditBoxToDouble(VoutBox, VOLT_MIN, "0.0", vMax);
  Divider.Ry = EditBoxToDouble(RyBox, RESISTOR_MIN, RESISTOR_DEF, RESISTOR_MAX);
  Divider.V2 = EditBoxToDouble(V2Box, VOLT_MIN, "0.0", vMax);
}

// Rewrites all five boxes, not just the result. The next click reads this rounded text back, so
// digits dropped here are gone from later calculations.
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

void TDCBiasForm::V1ButtonClick() {
  ReadCells1();
  auto& d = Divider;
  // The current through Ry also flows through Rx, so V1 lies above Vout by that current times Rx:
  // (1.65 - 0) * 1000 / 1000 + 1.65 = 3.3.
  d.V1 = (d.Vout - d.V2) * d.Rx / d.Ry + d.Vout;
  WriteCells1();
}

void TDCBiasForm::RxButtonClick() {
  ReadCells1();
  auto& d = Divider;
  // With Vout equal to V2 no current flows in Ry, so Rx counts as open, 1e12. Otherwise V1 = 3.3,
  // Vout = 1.1, V2 = 0 and Ry = 1000 give 2.2 * 1000 / 1.1 = 2000.
  d.Rx = d.Vout == d.V2 ? 1e12 : (d.V1 - d.Vout) * d.Ry / (d.Vout - d.V2);
  WriteCells1();
}

void TDCBiasForm::VoutButtonClick() {
  ReadCells1();
  auto& d = Divider;
  // The string current times Ry, counted up from V2: 3.3 / 2000 * 1000 + 0 = 1.65.
  d.Vout = (d.V1 - d.V2) / (d.Rx + d.Ry) * d.Ry + d.V2;
  WriteCells1();
}

void TDCBiasForm::RyButtonClick() {
  ReadCells1();
  auto& d = Divider;
  // Both differences are reversed, so their signs cancel: V1 = 3.3, Vout = 1.1, V2 = 0 and Rx =
  // 1000 give -1.1 * 1000 / -2.2 = 500. Vout equal to V1 means no current in Rx, hence an open Ry.
  d.Ry = d.Vout == d.V1 ? 1e12 : (d.V2 - d.Vout) * d.Rx / (d.Vout - d.V1);
  WriteCells1();
}

void TDCBiasForm::V2ButtonClick() {
  ReadCells1();
  auto& d = Divider;
  // The divider equation solved for V2: 2000 * 1.65 / 1000 - 3.3 * 1000 / 1000 = 0.
  d.V2 = (d.Rx + d.Ry) * d.Vout / d.Rx - d.V1 * d.Ry / d.Rx;
  WriteCells1();
}

// --- Op-amp bias network -------------------------------------------------------

void TDCBiasForm::ReadCells2() {
  auto& b = Bias;
  b.V1 = EditBoxToDouble(V1Box2, VOLT_MIN, "1.0", VOLT_MAX);
  b.Vin = EditBoxToDouble(VinBox2, VOLT_MIN, "1.0", VOLT_MAX);
  b.R1 = EditBoxToDouble(R1Box2, RESISTOR_MIN, RESISTOR_DEF, RESISTOR_MAX);
  b.R2 = EditBoxToDouble(R2Box2, RESISTOR_MIN, RESISTOR_DEF, RESISTOR_MAX);
  b.R3 = EditBoxToDouble(R3Box2, RESISTOR_MIN, RESISTOR_DEF, RESISTOR_MAX);
  b.Vout = EditBoxToDouble(VoutBox2, VOLT_MIN, "0.0", VOLT_MAX);
  b.V2 = EditBoxToDouble(V2Box2, VOLT_MIN, "0.0", VOLT_MAX);
  // Clears the message of an earlier calculation; WriteCells2 leaves this label alone, so one
  // shown by SafeDivide stays up until the next read.
  DivByZeroLabel->hide();
  const bool infinite = InfiniteR2Box->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(R2Box2), static_cast<QWidget*>(R2Button2),
                     static_cast<QWidget*>(V2Box2), static_cast<QWidget*>(V2Button2)}) {
    w->setEnabled(!infinite);
  }
  // "Infinite" is four decades above the larger of the other two resistors:
  // it moves the gain by less than 0.01 % and the DC level as little.
  if (infinite) b.R2 = 10000.0 * (b.R1 < b.R3 ? b.R3 : b.R1);
}

// Note the argument order: the denominator comes before the numerator. Only an exact zero is
// caught, and a numerator of zero then yields -1e12. For a resistor the negative result makes
// WriteCells2 report a gain error as well as the message shown here.
double TDCBiasForm::SafeDivide(const std::string& term, double denominator, double numerator) {
  if (denominator == 0.0) {
    DivByZeroLabel->setText("The following term is causing a divide by zero error.\n" +
                            QString::fromStdString(term));
    DivByZeroLabel->show();
    return numerator > 0 ? 1e12 : -1e12;
  }
  return numerator / denominator;
}

void TDCBiasForm::WriteCells2() {
  const auto& b = Bias;
  auto fixed = [](double v, int decimals) {
    return QString::fromStdString(FixedFormat(v, decimals));
  };
  // A calculated resistance has not passed the limits applied when the boxes are read, so zero or
  // negative results are caught here and their boxes marked.
  if (b.R1 < MIN_RESISTANCE) SetBoxColour(R1Box2, TBoxColour::Yellow);
  if (b.R2 < MIN_RESISTANCE) SetBoxColour(R2Box2, TBoxColour::Yellow);
  if (b.R3 < MIN_RESISTANCE) SetBoxColour(R3Box2, TBoxColour::Yellow);
  V1Box2->setText(fixed(b.V1, 3));
  VinBox2->setText(fixed(b.Vin, 3));
  R1Box2->setText(fixed(b.R1, 2));
  // While R2 counts as infinite its box keeps the user's own value, which is used again once the
  // tick is removed.
  if (!InfiniteR2Box->isChecked()) R2Box2->setText(fixed(b.R2, 2));
  R3Box2->setText(fixed(b.R3, 2));
  VoutBox2->setText(fixed(b.Vout, 3));
  V2Box2->setText(fixed(b.V2, 3));
  // All three must pass before the gain is worked out, which also keeps zero out of its divisions.
  // The starting values give 1 + 3000/833 + 3000/1000, about 7.6.
  if (b.R1 >= MIN_RESISTANCE && b.R2 >= MIN_RESISTANCE && b.R3 >= MIN_RESISTANCE) {
    // Non-inverting gain with R1 and R2 in parallel to AC ground.
    const double gain = 1 + b.R3 / b.R2 + b.R3 / b.R1;
    GainLabel->setText("AC Gain = " + QString::fromStdString(FixedOrSciFormat(gain, 1)));
    SetTextColour(GainLabel, Qt::black);
    NegResistanceLabel->hide();
  } else {
    GainLabel->setText("Gain Error");
    SetTextColour(GainLabel, Qt::red);
    NegResistanceLabel->show();
  }
}

void TDCBiasForm::V1Button2Click() {
  ReadCells2();
  auto& b = Bias;
  // The seven handlers from here on solve one equation. The inverting input sits at Vin and takes
  // no current, so (V1 - Vin)/R1 + (V2 - Vin)/R2 + (Vout - Vin)/R3 = 0. Multiplied out, S * Vin =
  // R2*R3*V1 + R1*R3*V2 + R1*R2*Vout.
  const double S = b.R2 * b.R3 + b.R1 * b.R3 + b.R1 * b.R2;
  b.V1 = S / b.R2 / b.R3 * b.Vin - b.R1 / b.R3 * b.Vout - b.R1 / b.R2 * b.V2;
  WriteCells2();
}

void TDCBiasForm::VinButton2Click() {
  ReadCells2();
  auto& b = Bias;
  const double S = b.R2 * b.R3 + b.R1 * b.R3 + b.R1 * b.R2;
  // With V1 = 3.3, V2 = 0, Vout = 1.65, R1 = R2 = 1000 and R3 = 3000, S is 7e6 and the numerator
  // 11.55e6, so Vin = 1.65.
  b.Vin = SafeDivide("R2*R3 + R1*R3 + R1*R2", S,
                     b.R2 * b.R3 * b.V1 + b.R1 * b.R3 * b.V2 + b.R1 * b.R2 * b.Vout);
  WriteCells2();
}

void TDCBiasForm::R1Button2Click() {
  ReadCells2();
  auto& b = Bias;
  // The text names the denominator for the error message and must match the expression under it.
  // V1 = 3.3, Vin = Vout = 1.65, V2 = 0, R2 = 1000 and R3 = 3000 give -4.95e6 / -4950 = 1000.
  b.R1 = SafeDivide("R3*V2 - R3*Vin - R2*Vin + R2*Vout",
                    b.R3 * b.V2 - b.R3 * b.Vin - b.R2 * b.Vin + b.R2 * b.Vout,
                    (b.Vin - b.V1) * b.R2 * b.R3);
  WriteCells2();
}

void TDCBiasForm::R2Button2Click() {
  ReadCells2();
  auto& b = Bias;
  // The mirror image of R1, with V1 and V2 exchanged. If V1, Vin and Vout are all 1.65 and V2 is
  // 0, no current is left for R2: the denominator is zero, the numerator positive, and R2 becomes
  // 1e12.
  b.R2 = SafeDivide("R3*V1 - R3*Vin - R1*Vin + R1*Vout",
                    b.R3 * b.V1 - b.R3 * b.Vin - b.R1 * b.Vin + b.R1 * b.Vout,
                    (b.Vin - b.V2) * b.R1 * b.R3);
  WriteCells2();
}

void TDCBiasForm::R3Button2Click() {
  ReadCells2();
  auto& b = Bias;
  // The denominator is zero when R1 and R2 alone already hold the node at Vin. V1 = 3, V2 = 0, Vin
  // = 1.5 and R1 = R2 = 1000 do so; asking for Vout = 2 then gives -1e12, and both red labels
  // appear.
  b.R3 = SafeDivide("R2*V1 - R2*Vin - R1*Vin + R1*V2",
                    b.R2 * b.V1 - b.R2 * b.Vin - b.R1 * b.Vin + b.R1 * b.V2,
                    (b.Vin - b.Vout) * b.R1 * b.R2);
  WriteCells2();
}

void TDCBiasForm::VoutButton2Click() {
  ReadCells2();
  auto& b = Bias;
  const double S = b.R2 * b.R3 + b.R1 * b.R3 + b.R1 * b.R2;
  b.Vout = S * b.Vin / b.R1 / b.R2 - b.R3 / b.R1 * b.V1 - b.R3 / b.R2 * b.V2;
  WriteCells2();
}

void TDCBiasForm::V2Button2Click() {
  ReadCells2();
  auto& b = Bias;
  const double S = b.R2 * b.R3 + b.R1 * b.R3 + b.R1 * b.R2;
  // V1 = 3.3, Vin = Vout = 1.65, R1 = R2 = 1000 and R3 = 3000 give 3.85 - 3.3 - 0.55 = 0.
  b.V2 = S * b.Vin / b.R1 / b.R3 - b.R2 / b.R1 * b.V1 - b.R2 / b.R3 * b.Vout;
  WriteCells2();
}
