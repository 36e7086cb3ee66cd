// Draws the schematic of each of the seven circuits and writes them as 24-bit
// bitmaps (VCVS_LPF.bmp ... NOTCH.bmp) into the folder given as the argument.
// The main window shows them beside the input panels, on the plot background.
//
// Node names follow the circuit descriptions: X and Y internal nodes, P the
// non-inverting input, N the inverting input, OUT the op-amp output.
#include <unistd.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "../common/CircuitDrawing.h"

namespace {

constexpr int WIDTH = 190;  // the gap between the input panels and the section panel
// The input panels are 205 rows high and the exported plot bitmap starts 15
// rows above their bottom (50 above the plot): the drawing ends there, so that
// none of it is caught in the export.
constexpr int HEIGHT = 190;
const QColor BACKGROUND(245, 245, 245);
const QColor WIRE(0, 0, 0);
const QColor NAME(0, 0, 150);
const QColor CAPTION(64, 64, 64);

enum class Part { Resistor, Capacitor };

struct Component {
  Part part;
  const char* name;
};

// Schematic sizes: small enough for the gap beside the input panels.
const TCircuitSizes SIZES = {.pen = 1.3,
                             .fontPixels = 11,
                             .wire = WIRE,
                             .name = NAME,
                             .dotRadius = 2.2,
                             .resistorHalf = 12,
                             .zigFirst = 10,
                             .zigStep = 4,
                             .zigAmplitude = 4,
                             .plateGap = 2.5,
                             .plateHalf = 7,
                             .platePen = 2.0,
                             .nameAbove = 8,
                             .nameGapResistor = 10,
                             .nameGapCapacitor = 10,
                             .groundStem = 4,
                             .groundHalf = {7, 4.5, 2},
                             .groundDown = {4, 7, 10},
                             .inputSpacing = 24,
                             .opAmpHalf = 22,
                             .opAmpLength = 38,
                             .signFrom = 4,
                             .signTo = 10,
                             .plusBarX = 7,
                             .plusBarHalf = 3};

class Sheet : public CircuitSheet {
 public:
  explicit Sheet(QPainter& p) : CircuitSheet(p, SIZES) {}

  // An open terminal with its name above it.
  void Terminal(double x, double y, const char* name, bool alignRight) {
    QPainter& p = Painter();
    p.save();
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x, y), 3, 3);
    p.restore();
    Text(name, alignRight ? x + 5 : x - 4, y - 6, alignRight ? Qt::AlignRight : Qt::AlignLeft,
         WIRE);
  }

  void Horizontal(const Component& c, double x1, double x2, double y) {
    CircuitSheet::Horizontal(c.part == Part::Resistor, c.name, x1, x2, y);
  }

  void Vertical(const Component& c, double x, double y1, double y2, bool nameLeft) {
    CircuitSheet::Vertical(c.part == Part::Resistor, c.name, x, y1, y2, nameLeft);
  }

  // The caption heads the drawing; the ground symbols take the bottom rows.
  void Caption(const char* text) { Text(text, WIDTH / 2.0, 11, Qt::AlignHCenter, CAPTION); }
};

// Sallen-Key section with a non-inverting gain stage:
// IN-series1-X, X-series2-P, X-top-OUT, P-shuntP-ground, optionally
// X-shuntX-ground, N-gainGround-ground and OUT-gainFeedback-N.
void DrawVcvs(Sheet& s, Component series1, Component series2, Component top, Component shuntP,
              const Component* shuntX, Component gainGround, Component gainFeedback,
              const char* caption) {
  const double y = 70, xX = 50, xP = 92, xAmp = 114, xOut = 160, xN = 106, yN = 140;
  s.Terminal(8, y, "IN", false);
  s.Horizontal(series1, 11, xX, y);
  s.Dot(xX, y);
  s.Horizontal(series2, xX, xP, y);
  s.Dot(xP, y);
  s.Wire(xP, y, xAmp, y);
  const QPointF out = s.OpAmp(xAmp, y, false);
  s.Wire(out.x(), out.y(), xOut, out.y());
  s.Dot(xOut, out.y());
  s.Wire(xOut, out.y(), 180, out.y());
  s.Terminal(183, out.y(), "OUT", true);

  // Feedback from the output to X across the top.
  s.Wire(xX, y, xX, 30);
  s.Horizontal(top, xX, xOut, 30);
  s.Wire(xOut, 30, xOut, out.y());

  s.Vertical(shuntP, xP, y, 112, true);
  s.Ground(xP, 112);
  if (shuntX) {
    s.Vertical(*shuntX, xX, y, 112, true);
    s.Ground(xX, 112);
  }

  // Gain stage: the divider from the output to the inverting input.
  s.Wire(xAmp, y + 24, xN, y + 24);
  s.Wire(xN, y + 24, xN, yN);
  s.Dot(xN, yN);
  s.Horizontal(gainFeedback, xN, xOut, yN);
  s.Wire(xOut, out.y(), xOut, yN);
  s.Vertical(gainGround, xN, yN, 176, true);
  s.Ground(xN, 176);
  s.Caption(caption);
}

// Multiple-feedback section around an inverting amplifier:
// IN-series1-X, X-shuntX-ground, X-seriesN-N, X-top-OUT, N-feedback-OUT, P grounded.
void DrawMfb(Sheet& s, Component series1, Component shuntX, Component seriesN, Component top,
             Component feedback, const char* caption) {
  const double y = 96, xX = 48, xN = 100, xAmp = 116, xOut = 162;
  s.Terminal(8, y, "IN", false);
  s.Horizontal(series1, 11, xX, y);
  s.Dot(xX, y);
  s.Horizontal(seriesN, xX, xN, y);
  s.Dot(xN, y);
  s.Wire(xN, y, xAmp, y);
  const QPointF out = s.OpAmp(xAmp, y, true);
  s.Wire(out.x(), out.y(), xOut, out.y());
  s.Dot(xOut, out.y());
  s.Wire(xOut, out.y(), 180, out.y());
  s.Terminal(183, out.y(), "OUT", true);

  // Non-inverting input to ground, clear of the amplifier.
  s.Wire(xAmp, y + 24, xAmp - 12, y + 24);
  s.Wire(xAmp - 12, y + 24, xAmp - 12, y + 40);
  s.Ground(xAmp - 12, y + 40);

  s.Wire(xN, y, xN, 62);
  s.Horizontal(feedback, xN, xOut, 62);
  s.Dot(xOut, 62);
  s.Wire(xX, y, xX, 28);
  s.Horizontal(top, xX, xOut, 28);
  s.Wire(xOut, 28, xOut, out.y());

  s.Vertical(shuntX, xX, y, 142, true);
  s.Ground(xX, 142);
  s.Caption(caption);
}

// Twin T with a bootstrapped leg and a voltage follower:
// IN-R1-X, X-R2-P, X-C2-ground (C2 = 2 C1), IN-C1-Y, Y-C1-P, Y-R3-OUT, OUT-N.
void DrawNotch(Sheet& s) {
  const double yIn = 95, yC = 68, yR = 124, xSplit = 24, xY = 63, xX = 63, xP = 102, xAmp = 118,
               xOut = 162;
  s.Terminal(8, yIn, "IN", false);
  s.Wire(11, yIn, xSplit, yIn);
  s.Dot(xSplit, yIn);
  s.Wire(xSplit, yC, xSplit, yR);

  // Capacitor T on top, its middle node Y fed back from the output by R3.
  s.Horizontal({Part::Capacitor, "C1"}, xSplit, xY, yC);
  s.Dot(xY, yC);
  s.Horizontal({Part::Capacitor, "C1"}, xY, xP, yC);
  s.Vertical({Part::Resistor, "R3"}, xY, 16, yC, false);
  s.Wire(xY, 16, xOut, 16);

  // Resistor T below, its middle node X to ground through C2.
  s.Horizontal({Part::Resistor, "R1"}, xSplit, xX, yR);
  s.Dot(xX, yR);
  s.Horizontal({Part::Resistor, "R2"}, xX, xP, yR);
  s.Vertical({Part::Capacitor, "C2"}, xX, yR, 166, false);
  s.Ground(xX, 166);

  // P joins both T's and drives the follower.
  s.Wire(xP, yC, xP, yR);
  s.Dot(xP, 85);
  s.Wire(xP, 85, xAmp, 85);
  const QPointF out = s.OpAmp(xAmp, 85, false);
  s.Wire(out.x(), out.y(), xOut, out.y());
  s.Dot(xOut, out.y());
  s.Wire(xOut, 16, xOut, 140);
  s.Wire(xOut, out.y(), 180, out.y());
  s.Terminal(183, out.y(), "OUT", true);
  // Follower: the output tied to the inverting input underneath.
  s.Wire(xAmp, 109, xAmp - 8, 109);
  s.Wire(xAmp - 8, 109, xAmp - 8, 140);
  s.Wire(xAmp - 8, 140, xOut, 140);
  s.Caption("VCVS Notch");
}

bool Write(const QImage& image, const QString& path) {
  // 24 bits per pixel, as the program loads and saves its bitmaps.
  return image.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
}

}  // namespace

int main(int argc, char** argv) {
  // Qt wants a private runtime folder; a build machine often has none.
  char runtimeDir[] = "/tmp/draw-schematics-XXXXXX";
  const bool ownRuntimeDir = !std::getenv("XDG_RUNTIME_DIR") && mkdtemp(runtimeDir) != nullptr;
  if (ownRuntimeDir) setenv("XDG_RUNTIME_DIR", runtimeDir, 1);
  struct RemoveDir {
    bool remove;
    const char* path;
    ~RemoveDir() {
      if (remove) rmdir(path);
    }
  } cleanup{ownRuntimeDir, runtimeDir};

  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: draw_schematics <output folder>\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);

  struct Drawing {
    const char* file;
    void (*draw)(Sheet&);
  };
  const Drawing drawings[] = {
      {"VCVS_LPF",
       [](Sheet& s) {
         DrawVcvs(s, {Part::Resistor, "R1"}, {Part::Resistor, "R2"}, {Part::Capacitor, "C2"},
                  {Part::Capacitor, "C1"}, nullptr, {Part::Resistor, "R3"}, {Part::Resistor, "R4"},
                  "VCVS Low Pass");
       }},
      {"MFB_LPF",
       [](Sheet& s) {
         DrawMfb(s, {Part::Resistor, "R1"}, {Part::Capacitor, "C2"}, {Part::Resistor, "R3"},
                 {Part::Resistor, "R2"}, {Part::Capacitor, "C1"}, "MFB Low Pass");
       }},
      {"VCVS_HPF",
       [](Sheet& s) {
         DrawVcvs(s, {Part::Capacitor, "C1"}, {Part::Capacitor, "C2"}, {Part::Resistor, "R1"},
                  {Part::Resistor, "R2"}, nullptr, {Part::Resistor, "R3"}, {Part::Resistor, "R4"},
                  "VCVS High Pass");
       }},
      {"MFB_HPF",
       [](Sheet& s) {
         DrawMfb(s, {Part::Capacitor, "C1"}, {Part::Resistor, "R1"}, {Part::Capacitor, "C1"},
                 {Part::Capacitor, "C2"}, {Part::Resistor, "R2"}, "MFB High Pass");
       }},
      {"VCVS_BPF",
       [](Sheet& s) {
         const Component shuntX{Part::Capacitor, "C1"};
         DrawVcvs(s, {Part::Resistor, "R1"}, {Part::Capacitor, "C1"}, {Part::Resistor, "R2"},
                  {Part::Resistor, "R3"}, &shuntX, {Part::Resistor, "R4"}, {Part::Resistor, "R4"},
                  "VCVS Band Pass");
       }},
      {"MFB_BPF",
       [](Sheet& s) {
         DrawMfb(s, {Part::Resistor, "R1"}, {Part::Resistor, "R2"}, {Part::Capacitor, "C2"},
                 {Part::Capacitor, "C1"}, {Part::Resistor, "R3"}, "MFB Band Pass");
       }},
      {"NOTCH", [](Sheet& s) { DrawNotch(s); }},
  };

  int failures = 0;
  for (const Drawing& d : drawings) {
    // Each drawing once as the plot uses it and once at twice the pixels for
    // high-density screens (NAME@2x.bmp), from the same strokes.
    for (int scale : {1, 2}) {
      QImage image(WIDTH * scale, HEIGHT * scale, QImage::Format_RGB32);
      image.fill(BACKGROUND);
      {
        QPainter p(&image);
        if (scale != 1) p.scale(scale, scale);
        Sheet sheet(p);
        d.draw(sheet);
      }
      const QString path = dir + "/" + d.file + (scale == 2 ? "@2x" : "") + ".bmp";
      if (!Write(image, path)) {
        std::fprintf(stderr, "draw_schematics: cannot write %s\n", path.toLocal8Bit().constData());
        ++failures;
      }
    }
  }
  return failures == 0 ? 0 : 1;
}
