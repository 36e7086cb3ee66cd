// Draws the pictures of the circuit help pages (500 x 200, 24-bit bitmaps):
// one section of each circuit with its component names as the values listing
// uses them, and beside it the relations that set the section's frequency,
// Q and gain. Both band passes share one picture. Usage: draw_help_pictures <folder>.
//
// Node names follow the circuit descriptions: X and Y internal nodes, P the
// non-inverting input, N the inverting input, OUT the op-amp output.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <cstdio>

#include "../common/CircuitDrawing.h"

namespace {

constexpr int WIDTH = 500;
constexpr int HEIGHT = 200;
const QColor WIRE(0, 0, 0);
const QColor NAME(0, 0, 160);
const QColor NOTE(60, 60, 60);

// Help-picture sizes: larger than the schematics beside the panels.
const TCircuitSizes SIZES = {.pen = 1.4,
                             .fontPixels = 12,
                             .wire = WIRE,
                             .name = NAME,
                             .dotRadius = 2.5,
                             .resistorHalf = 14,
                             .zigFirst = 11.7,
                             .zigStep = 4.67,
                             .zigAmplitude = 5,
                             .plateGap = 3,
                             .plateHalf = 9,
                             .platePen = 2.2,
                             .nameAbove = 10,
                             // Clear of the 18-pixel capacitor plates as well as of the zigzag.
                             .nameGapResistor = 10,
                             .nameGapCapacitor = 13,
                             .groundStem = 5,
                             .groundHalf = {8, 5, 2},
                             .groundDown = {5, 8.5, 12},
                             .inputSpacing = 30,
                             .opAmpHalf = 28,
                             .opAmpLength = 48,
                             .signFrom = 5,
                             .signTo = 13,
                             .plusBarX = 9,
                             .plusBarHalf = 4};

class Sheet : public CircuitSheet {
 public:
  explicit Sheet(QPainter& p) : CircuitSheet(p, SIZES) {}

  // An open terminal with its name above it.
  void Terminal(double x, double y, const char* name) {
    QPainter& p = Painter();
    p.save();
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(x, y), 3.5, 3.5);
    p.restore();
    Text(name, x, y - 8, Qt::AlignHCenter, WIRE);
  }

  void Title(const char* text, double x) {
    QPainter& p = Painter();
    p.save();
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    Text(text, x, 14, Qt::AlignLeft, WIRE);
    p.restore();
  }

  // Lines of notes from (x, y) down.
  void Notes(const QStringList& lines, double x, double y) {
    QPainter& p = Painter();
    p.save();
    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    for (const QString& line : lines) {
      Text(line.toUtf8().constData(), x, y, Qt::AlignLeft, NOTE);
      y += 16;
    }
    p.restore();
  }
};

constexpr bool R = true;   // resistor
constexpr bool C = false;  // capacitor

// Sallen-Key section with its non-inverting gain stage:
// IN-s1-X, X-s2-P, X-top-OUT, P-shunt-ground, N-R3-ground, OUT-R4-N.
// The node N sits high enough for R3 to keep a lead at both ends above its
// ground, and the amplifier high enough for R4's name to clear it.
void DrawVcvs(Sheet& s, bool s1, const char* n1, bool s2, const char* n2, bool top,
              const char* nTop, bool shunt, const char* nShunt) {
  const double y = 84, xX = 110, xP = 190, xAmp = 225, xOut = 300, xN = 212, yN = 144;
  s.Terminal(24, y, "IN");
  s.Horizontal(s1, n1, 28, xX, y);
  s.Dot(xX, y);
  s.Horizontal(s2, n2, xX, xP, y);
  s.Dot(xP, y);
  s.Wire(xP, y, xAmp, y);
  const QPointF out = s.OpAmp(xAmp, y, false);
  s.Wire(out.x(), out.y(), 326, out.y());
  s.Dot(xOut, out.y());
  s.Terminal(330, out.y(), "OUT");
  s.Wire(xX, y, xX, 44);
  s.Horizontal(top, nTop, xX, xOut, 44);
  s.Wire(xOut, 44, xOut, out.y());
  s.Vertical(shunt, nShunt, xP, y, 172, true);
  s.Ground(xP, 172);
  s.Wire(xAmp, y + 30, xN, y + 30);
  s.Wire(xN, y + 30, xN, yN);
  s.Dot(xN, yN);
  s.Horizontal(R, "R4", xN, xOut, yN);
  s.Wire(xOut, out.y(), xOut, yN);
  s.Vertical(R, "R3", xN, yN, 184, false);
  s.Ground(xN, 184);
}

// Multiple-feedback section around an inverting amplifier:
// IN-s1-X, X-shunt-ground, X-toN-N, X-top-OUT, N-fb-OUT, P grounded.
// pitch < 1 draws the input side closer together, so that the op amp and its
// output node still fit in a narrow column (the shared band-pass page).
void DrawMfb(Sheet& s, double x0, bool s1, const char* n1, bool shunt, const char* nShunt, bool toN,
             const char* nToN, bool top, const char* nTop, bool fb, const char* nFb, double right,
             double pitch = 1.0) {
  const double y = 108, xX = x0 + 80 * pitch, xN = x0 + 150 * pitch, xAmp = x0 + 175 * pitch,
               xOut = right - 24;
  s.Terminal(x0 + 14, y, "IN");
  s.Horizontal(s1, n1, x0 + 18, xX, y);
  s.Dot(xX, y);
  s.Vertical(shunt, nShunt, xX, y, 172, true);
  s.Ground(xX, 172);
  s.Horizontal(toN, nToN, xX, xN, y);
  s.Dot(xN, y);
  s.Wire(xN, y, xAmp, y);
  const QPointF out = s.OpAmp(xAmp, y, true);
  s.Wire(out.x(), out.y(), right - 8, out.y());
  s.Dot(xOut, out.y());
  s.Terminal(right - 4, out.y(), "OUT");
  s.Wire(xN, y, xN, 74);
  s.Horizontal(fb, nFb, xN, xOut, 74);
  s.Wire(xX, y, xX, 44);
  s.Horizontal(top, nTop, xX, xOut, 44);
  s.Wire(xOut, 44, xOut, out.y());
  // A lead to the ground, whose bars stay clear of the triangle.
  s.Wire(xAmp, y + 30, xAmp - 16, y + 30);
  s.Ground(xAmp - 16, y + 30);
}

void DrawVcvsLpf(Sheet& s) {
  s.Title("VCVS (Sallen-Key) low pass, one section", 8);
  DrawVcvs(s, R, "R1", R, "R2", C, "C2", C, "C1");
  s.Notes({"f0 = 1/(2\u03c0\u221a(R1R2C1C2))", "K = 1 + R4/R3", "Q rises with C2/C1 and K",
           "C1 < the \"Set <\" limit", "K = 1: R3 open, R4 a wire"},
          352, 50);
}

void DrawMfbLpf(Sheet& s) {
  s.Title("Multiple-feedback low pass, one section", 8);
  DrawMfb(s, 8, R, "R1", C, "C2", R, "R3", R, "R2", C, "C1", 336);
  s.Notes({"f0 = 1/(2\u03c0\u221a(R2R3C1C2))", "DC gain = \u2212R2/R1", "Q rises with C2/C1",
           "C1 < the \"Set <\" limit"},
          352, 50);
}

void DrawVcvsHpf(Sheet& s) {
  s.Title("VCVS (Sallen-Key) high pass, one section", 8);
  DrawVcvs(s, C, "C1", C, "C2 = C1", R, "R1", R, "R2");
  s.Notes({"f0 = 1/(2\u03c0 C1\u221a(R1R2))", "K = 1 + R4/R3", "Q rises with R2/R1 and K",
           "K = 1: R3 open, R4 a wire"},
          352, 50);
}

void DrawMfbHpf(Sheet& s) {
  s.Title("Multiple-feedback high pass, one section", 8);
  DrawMfb(s, 8, C, "C1", R, "R1", C, "C1", C, "C2", R, "R2", 336);
  s.Notes({"f0 = 1/(2\u03c0\u221a(R1R2C1C2))", "HF gain = \u2212C1/C2", "both C1 are equal",
           "Q rises with R2/R1"},
          352, 50);
}

// VCVS band pass (left) and MFB band pass (right) share the page.
void DrawBpf(Sheet& s) {
  s.Title("VCVS band pass", 8);
  {
    // As in the other VCVS pictures: leads on both ends of the lower R4.
    const double y = 84, xX = 70, xP = 122, xAmp = 150, xOut = 218, xN = 140, yN = 144;
    s.Terminal(18, y, "IN");
    s.Horizontal(R, "R1", 22, xX, y);
    s.Dot(xX, y);
    s.Horizontal(C, "C1", xX, xP, y);
    s.Dot(xP, y);
    s.Wire(xP, y, xAmp, y);
    const QPointF out = s.OpAmp(xAmp, y, false);
    s.Wire(out.x(), out.y(), 232, out.y());
    s.Dot(xOut, out.y());
    s.Terminal(236, out.y(), "OUT");
    s.Wire(xX, y, xX, 44);
    s.Horizontal(R, "R2", xX, xOut, 44);
    s.Wire(xOut, 44, xOut, out.y());
    s.Vertical(C, "C1", xX, y, 172, true);
    s.Ground(xX, 172);
    s.Vertical(R, "R3", xP, y, 172, true);
    s.Ground(xP, 172);
    s.Wire(xAmp, y + 30, xN, y + 30);
    s.Wire(xN, y + 30, xN, yN);
    s.Dot(xN, yN);
    s.Horizontal(R, "R4", xN, xOut, yN);
    s.Wire(xOut, out.y(), xOut, yN);
    s.Vertical(R, "R4", xN, yN, 184, false);
    s.Ground(xN, 184);
  }
  s.Title("MFB band pass", 262);
  DrawMfb(s, 250, R, "R1", R, "R2", C, "C2", C, "C1", R, "R3", 484, 0.84);
}

void DrawNotch(Sheet& s) {
  s.Title("VCVS notch: twin T with a bootstrapped leg", 8);
  const double yR = 150, yC = 70, xIn = 40, xMid = 130, xP = 210, xAmp = 240, xOut = 320;
  s.Terminal(16, 110, "IN");
  s.Wire(20, 110, xIn, 110);
  s.Dot(xIn, 110);
  s.Wire(xIn, yC, xIn, yR);
  s.Horizontal(R, "R1", xIn, xMid, yR);
  s.Dot(xMid, yR);
  s.Horizontal(R, "R2", xMid, xP, yR);
  s.Vertical(C, "C2 = 2\u00b7C1", xMid, yR, 178, false);
  s.Ground(xMid, 178);
  s.Horizontal(C, "C1", xIn, xMid, yC);
  s.Dot(xMid, yC);
  s.Horizontal(C, "C1", xMid, xP, yC);
  s.Wire(xP, yC, xP, yR);
  s.Dot(xP, 95);
  s.Wire(xP, 95, xAmp, 95);
  const QPointF out = s.OpAmp(xAmp, 95, false);
  s.Wire(out.x(), out.y(), 338, out.y());
  s.Dot(xOut, out.y());
  s.Terminal(342, out.y(), "OUT");
  s.Wire(xMid, yC, xMid, 40);
  s.Horizontal(R, "R3", xMid, xOut, 40);
  s.Wire(xOut, 40, xOut, out.y());
  // Voltage follower: the output drives the inverting input; the wire runs
  // below the amplifier's lower corner (y = 138).
  s.Wire(xAmp, 125, xAmp - 8, 125);
  s.Wire(xAmp - 8, 125, xAmp - 8, 146);
  s.Wire(xAmp - 8, 146, xOut, 146);
  s.Wire(xOut, 146, xOut, out.y());
  s.Notes({"fn = 1/(2\u03c0 C1\u221a(R1R2))", "R2/R1 = 4 Qn\u00b2, Qn = F0/BW",
           "R3 = R1 R2 / (R1 + R2)", "gain 1 outside the notch"},
          360, 128);
}

bool Save(const QImage& image, const QString& path) {
  return image.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <Help Files folder>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  struct Page {
    const char* file;
    void (*draw)(Sheet&);
  };
  const Page pages[] = {
      {"VCVS_LPF Help.bmp", DrawVcvsLpf}, {"MFB_LPF Help.bmp", DrawMfbLpf},
      {"VCVS_HPF Help.bmp", DrawVcvsHpf}, {"MFB_HPF Help.bmp", DrawMfbHpf},
      {"BPF Help.bmp", DrawBpf},          {"NOTCH Help.bmp", DrawNotch},
  };
  int failures = 0;
  for (const Page& page : pages) {
    // Once for the help window and once at twice the pixels for high-density
    // screens ("NAME Help@2x.bmp"), from the same strokes.
    for (int scale : {1, 2}) {
      QImage image(WIDTH * scale, HEIGHT * scale, QImage::Format_RGB32);
      image.fill(Qt::white);
      {
        QPainter p(&image);
        if (scale != 1) p.scale(scale, scale);
        Sheet sheet(p);
        page.draw(sheet);
      }
      QString path = folder + "/" + page.file;
      if (scale == 2) path.insert(path.size() - 4, "@2x");
      if (!Save(image, path)) {
        std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
        ++failures;
      }
    }
  }
  return failures == 0 ? 0 : 1;
}
