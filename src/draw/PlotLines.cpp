#include "draw/PlotLines.h"

#include <QPainter>
#include <QPen>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// Direction of the last line that drew, along its stepping axis; a line
// running the other way along the same axis starts with its own pixel.
enum TStepDir { STEP_NONE = 0, STEP_DOWN = 1, STEP_UP = 2, STEP_RIGHT = 4, STEP_LEFT = 8 };

class TPixelWriter {
 public:
  TPixelWriter(QImage& canvas, QRgb colour)
      : bits_(reinterpret_cast<QRgb*>(canvas.bits())),
        stride_(canvas.bytesPerLine() / 4),
        colour_(0xFF000000u | colour) {}

  void Line(QPoint from, QPoint to) {
    if (from == to) {
      Put(from.x(), from.y());
      return;
    }
    if (std::abs(to.x() - from.x()) < std::abs(to.y() - from.y()))
      Steep(from.x(), from.y(), to.x(), to.y());
    else
      Shallow(from.x(), from.y(), to.x(), to.y());
  }

 private:
  void Put(int x, int y) { bits_[ptrdiff_t(y) * stride_ + x] = colour_; }

  // One pixel per row from the upper end; x in 16.16 fixed point.
  void Steep(int x1, int y1, int x2, int y2) {
    TStepDir dir = STEP_DOWN;
    bool upward = false;
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
      dir = STEP_UP;
      upward = true;
    }
    const bool turnsBack = last_ == (dir == STEP_DOWN ? STEP_UP : STEP_DOWN);
    Run(x1, y1, y2, Increment(x2 - x1, y2 - y1), turnsBack && !upward, turnsBack && upward,
        [this](int along, int across) { Put(across, along); });
    last_ = dir;
  }

  // One pixel per column from the left end; y in 16.16 fixed point.
  void Shallow(int x1, int y1, int x2, int y2) {
    TStepDir dir = STEP_RIGHT;
    bool leftward = false;
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
      dir = STEP_LEFT;
      leftward = true;
    }
    const bool turnsBack = last_ == (dir == STEP_RIGHT ? STEP_LEFT : STEP_RIGHT);
    Run(y1, x1, x2, Increment(y2 - y1, x2 - x1), turnsBack && !leftward, turnsBack && leftward,
        [this](int along, int across) { Put(along, across); });
    last_ = dir;
  }

  // 16.16 step of the minor coordinate per pixel of the major one, truncated.
  // Most trace lines run straight up, down or across: no division for them.
  static int Increment(int minor, int major) {
    return minor == 0 ? 0 : int((int64_t(minor) << 16) / major);
  }

  // The pixels along [from, to) of the major axis, with the minor coordinate
  // starting at start; the ends in 26.6 fixed point, as the painter keeps
  // them. withFirst / withLast move the start (end) half a pixel outwards:
  // a rising start keeps its pixel row but starts its DDA a step lower, a
  // falling end gains its own pixel.
  template <class TPut>
  static void Run(int start, int from, int to, int inc, bool withFirst, bool withLast, TPut put) {
    int from64 = from * 64;
    const int to64 = to * 64 + (withLast ? 32 : 0);
    int minor = start * 65536;
    if (withFirst) {
      from64 -= 32;
      minor -= inc >> 1;
    }
    int at = (from64 + 32) >> 6;
    const int end = (to64 + 32) >> 6;
    const int half = inc > 0 ? 32 : 0;
    minor += ((at * 64 + half - from64) * inc) >> 6;
    for (; at < end; ++at, minor += inc) put(at, minor >> 16);
  }

  QRgb* bits_;
  ptrdiff_t stride_;
  QRgb colour_;
  TStepDir last_ = STEP_NONE;
};

// A negative coordinate wraps to a large unsigned one: one compare per axis.
bool Inside(QPoint p, int width, int height) {
  return unsigned(p.x()) < unsigned(width) && unsigned(p.y()) < unsigned(height);
}

}  // namespace

void DrawSolidLines(QImage& canvas, const QLine* lines, int count, QRgb colour) {
  if (canvas.isNull() || count <= 0) return;
  bool own = canvas.format() == QImage::Format_RGB32 && canvas.devicePixelRatio() == 1.0;
  const int w = canvas.width(), h = canvas.height();
  for (int i = 0; own && i < count; ++i)
    own = Inside(lines[i].p1(), w, h) && Inside(lines[i].p2(), w, h);
  if (!own) {
    QPainter p(&canvas);
    p.setPen(QPen(QColor(colour), 1, Qt::SolidLine, Qt::FlatCap));
    p.drawLines(lines, count);
    return;
  }
  // A shared picture is copied before the first write; without memory for
  // that it is null, and nothing is drawn.
  if (canvas.bits() == nullptr) return;
  TPixelWriter writer(canvas, colour);
  for (int i = 0; i < count; ++i) writer.Line(lines[i].p1(), lines[i].p2());
}
