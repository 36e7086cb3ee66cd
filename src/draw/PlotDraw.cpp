// Drawing of the plot on the picture: frame, grid, labels, traces and the
// read-out strip. The arithmetic lives in plot/PlotGeometry and plot/ReadOut.
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/CircuitTraits.h"
#include "core/Formatfunctions.h"
#include "draw/Plot.h"
#include "draw/PlotLines.h"
#include "io/Exports.h"
#include "platform/QtText.h"
#include "plot/ReadOut.h"

namespace {

const QColor BACKGROUND(245, 245, 245);
const QColor GRID_GREY(128, 128, 128);
const QColor BLACK(0, 0, 0);
const QColor MAG_LABEL(255, 0, 0);
const QColor PHASE_LABEL(0, 0, 255);
const QColor GD_LABEL(0, 96, 0);
const QColor NOISE_LABEL(160, 0, 160);
const QColor TITLE_COLOUR(READOUT_TITLE_GREY, READOUT_TITLE_GREY, READOUT_TITLE_GREY);

// Text with its top-left corner at (x, top), on the painter's current pen.
void TextAt(QPainter& p, int x, int top, const QString& text) {
  p.drawText(x, top + p.fontMetrics().ascent(), text);
}

// A grid line one picture pixel across. At a fractional pixel ratio a picture
// pixel covers one or two device pixels by its place, so the lines would come
// out uneven: there each line is as many whole device pixels across as the
// ratio rounds to, from where its picture pixel starts.
QRectF GridLine(const QRect& r, bool vertical, double ratio) {
  if (ratio == std::floor(ratio)) return r;
  const double thick = std::max(1.0, std::round(ratio));
  auto device = [ratio](int v) { return std::round(v * ratio); };
  const double x0 = device(r.left()), y0 = device(r.top());
  const double x1 = vertical ? x0 + thick : device(r.left() + r.width());
  const double y1 = vertical ? device(r.top() + r.height()) : y0 + thick;
  return QRectF(x0 / ratio, y0 / ratio, (x1 - x0) / ratio, (y1 - y0) / ratio);
}

int TextWidth(const QPainter& p, const QString& text) {
  return p.fontMetrics().horizontalAdvance(text);
}

TReadOutView ReadOutViewOf(const TPlotView& v) {
  TReadOutView r;
  r.PlotMag1dB = v.PlotMag1dB;
  r.PlotMag = v.PlotMag;
  r.PlotPhase = v.PlotPhase;
  r.PlotGD = v.PlotGD;
  r.PlotPulse = v.PlotPulse;
  r.PlotNoise = v.PlotNoise;
  r.GraphPosition = v.GraphPositionReadOut;
  r.LinearMag = v.LinearMag;
  r.HilbertPhase = v.HilbertPhase;
  return r;
}

// Everything a frame is drawn from. A picture that still holds the frame of
// an equal key needs only the area the traces and the read-out draw over.
struct TFrameKey {
  qint64 Picture = 0;  // the picture's data: a new or copied picture has another
  QSize Size, Used;
  double Ratio = 0;
  QRect Plot, Panel;
  bool Mag = false, Phase = false, Delay = false, Noise = false;
  int ZeroDbLines = 0;
  std::vector<int> VerticalGrid;
  QStringList Texts;  // every label and the title, in drawing order
  qint64 Schematic = 0;
  bool operator==(const TFrameKey&) const = default;
};

// The frame's pixels under the traces and the read-out strip (with a pixel
// around), as the last full frame on a picture left them.
struct TFrameCopy {
  TFrameKey Key;
  QRect Area;  // device pixels
  QImage Pixels;
};

std::vector<TFrameCopy>& FrameCopies() {
  // The picture and its screen copy.
  thread_local std::vector<TFrameCopy> copies;
  return copies;
}

QRect TraceArea(const TDesignState& s, double ratio, const QImage& canvas) {
  const QRect r(QPoint(s.PlotLeft - 1, s.PlotTop - 21), QPoint(s.PlotRight + 1, s.PlotBottom + 1));
  const int x0 = int(std::floor(r.left() * ratio)), y0 = int(std::floor(r.top() * ratio));
  const int x1 = int(std::ceil((r.right() + 1) * ratio)),
            y1 = int(std::ceil((r.bottom() + 1) * ratio));
  return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)).intersected(canvas.rect());
}

}  // namespace

QFont PlotFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  font.setStyleHint(QFont::SansSerif);
  // Named, not left to the default: Qt drops hinting when the screen is
  // scaled, and the picture (and the exported bitmap) would change with it.
  font.setHintingPreference(QFont::PreferVerticalHinting);
  return font;
}

QColor TraceColour(TraceKind kind, bool reference) {
  switch (kind) {
    case KindMag10dB:
      return reference ? QColor(205, 38, 38) : QColor(255, 0, 0);
    case KindMag1dB:
      return reference ? QColor(192, 0, 0) : QColor(128, 0, 0);
    case KindPhase:
      return reference ? QColor(0, 0, 128) : QColor(0, 0, 255);
    case KindGroupDelay:
      return reference ? QColor(0, 173, 0) : QColor(0, 96, 0);
    case KindPulse:
      return reference ? QColor(255, 193, 37) : QColor(255, 128, 0);
    case KindNoise:
      return reference ? QColor(210, 120, 210) : NOISE_LABEL;
  }
  return BLACK;
}

void DrawTrace(const TDesignState& s, QImage& canvas, const double* values, int count, bool dashed,
               const QColor& colour, TraceKind kind, int firstPoint) {
  if (canvas.isNull()) return;
  // Flat caps leave out the end point of each line, so dashes and gaps of a
  // reference trace are equally long and a move does not leave a dot.
  // The solid lines go out in one call, each line with its own caps as if
  // drawn alone (a polyline would join them and fill other pixels); a dashed
  // line is drawn alone so that its pattern starts at its own start.
  thread_local std::vector<QLine> lines, dashes;
  lines.clear();
  dashes.clear();
  QPoint pen;
  // The first step is a move: it only sets the pen.
  ForEachTraceStep(s, values, count, dashed, kind, firstPoint, [&](const TTraceStep& st) {
    const QPoint to(st.X, st.Y);
    // A move ends a gap: the line that follows it has no length.
    if (!st.MoveOnly && st.Pen != TRACE_PEN_CLEAR && to != pen)
      (st.Pen == TRACE_PEN_DASHED ? dashes : lines).emplace_back(pen, to);
    pen = to;
  });
  if (lines.empty() && dashes.empty()) return;
  if (!dashes.empty()) {
    QPainter p(&canvas);
    p.setPen(QPen(colour, 1, Qt::DashLine, Qt::FlatCap));
    for (const QLine& line : dashes) p.drawLine(line);
  }
  DrawSolidLines(canvas, lines.data(), int(lines.size()), colour.rgb());
}

QRect ShowReadOut(const TDesignState& s, const TPlotView& view, QImage& canvas, int x, int y) {
  if (canvas.isNull() || s.PlotWidth <= 0 || s.PlotHeight <= 0) return {};
  QPainter p(&canvas);
  p.setFont(PlotFont());
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(BACKGROUND);

  // The strip (PlotLeft, PlotTop - 20) .. (PlotRight, PlotTop - 1), its right
  // and bottom edges excluded.
  const QRect strip(QPoint(s.PlotLeft, s.PlotTop - 20), QPoint(s.PlotRight - 1, s.PlotTop - 2));
  p.fillRect(strip, BACKGROUND);
  const int top = s.PlotTop - p.fontMetrics().height() - 2;

  const std::vector<TReadOutPiece> pieces = ReadOutPieces(s, ReadOutViewOf(view), x, y);
  int end = s.PlotLeft;
  for (const TReadOutPiece& piece : pieces) end += TextWidth(p, QText(piece.Text));

  // The title at the right end; a read-out long enough to reach it takes the
  // strip alone, so that neither text is left half covered.
  const QString title = QText(s.PlotTitle);
  const int titleLeft = s.PlotRight - 2 - TextWidth(p, title);
  if (pieces.empty() || end <= titleLeft) {
    p.setPen(TITLE_COLOUR);
    TextAt(p, titleLeft, top, title);
  }

  // Only the strip is cleared on the next move, so text beyond it would stay
  // behind over the phase labels: the read-out ends at the strip's edge.
  p.setClipRect(strip);
  int at = s.PlotLeft;
  for (const TReadOutPiece& piece : pieces) {
    const QString text = QText(piece.Text);
    p.setPen(QColor(piece.R, piece.G, piece.B));
    TextAt(p, at, top, text);
    at += TextWidth(p, text);
  }
  return QRect(QPoint(s.PlotLeft, s.PlotTop - 20), QPoint(s.PlotRight, s.PlotTop - 1));
}

void DrawPlotFrame(TDesignState& s, const TPlotView& view, QImage& canvas, const QImage& schematic,
                   TPlotResult& result) {
  // The picture covers the client area at any window size.
  QSize size = view.ScreenSize.expandedTo(QSize(view.ClientWidth, view.ClientHeight));
  if (size.isEmpty()) size = QSize(1, 1);
  // Painters on the canvas work in picture pixels; the canvas holds
  // PixelRatio device pixels for each.
  const double ratio = view.PixelRatio > 0 ? view.PixelRatio : 1.0;
  const QSize pixels = ratio == 1.0 ? size : (QSizeF(size) * ratio).toSize();
  const bool fresh = canvas.size() != pixels || canvas.format() != QImage::Format_RGB32;
  if (fresh) {
    canvas = QImage();  // the old picture's memory first goes back
    canvas = QImage(pixels, QImage::Format_RGB32);
  }
  canvas.setDevicePixelRatio(ratio);

  TPlotLayoutInput layout;
  layout.ClientWidth = view.ClientWidth;
  layout.ClientHeight = view.ClientHeight;
  layout.MemoWidth = view.MemoWidth;
  layout.FreqPanelBottom = view.FreqAndSectionPanel.y() + view.FreqAndSectionPanel.height();
  layout.PlotMag = view.PlotMag;
  layout.PlotPhase = view.PlotPhase;
  layout.PlotGD = view.PlotGD;
  layout.PlotNoise = view.PlotNoise;
  LayoutPlotRect(s, layout);
  // A picture that could not be allocated stays null: nothing is drawn, and
  // the window says so.
  if (canvas.isNull()) return;

  // The manual scale box sits where the top group-delay label would be.
  result.FrameDrawn = true;
  result.AutoScaleVisible = view.PlotGD;
  result.ScaleBoxVisible = view.PlotGD && !view.AutoScale;
  result.ScaleBoxGeometry =
      QRect(1, s.PlotTop - view.ScaleBoxHeight / 2, s.PlotLeft - 2, view.ScaleBoxHeight);

  // The picture is as large as the screen; clearing all of it was a third
  // of a pass. Only the part that can be seen or exported (the noise axis
  // included) is cleared and drawn, and what the last frame cleared, so the
  // picture outside keeps the background of its first clearing.
  const TExportRect exported = PlotExportRect(s, NOISE_AXIS_WIDTH);
  const QSize used = QSize(std::max(view.ClientWidth, exported.Left + exported.Width),
                           std::max(view.ClientHeight, exported.Top + exported.Height))
                         .boundedTo(size);
  const QRect usedRect(QPoint(0, 0), used);
  result.ClearedSize = used;
  const QSize cleared =
      fresh || view.LastClearedSize.isEmpty() ? size : used.expandedTo(view.LastClearedSize);

  // The labels, as texts: they decide (with the layout) what the frame shows.
  s.PlotTitle = PlotTitleText(s.Design.NumPoles, FamilyOf(s.Design));
  const QString fStart = QText(EngFormat(s.FStart, 2, "Hz"));
  const QString fMid = s.Freq ? QText(EngFormat(s.Freq[NUM_GRID_POINTS / 2], 2, "Hz")) : QString();
  const QString fStop = QText(EngFormat(s.FStop, 2, "Hz"));
  struct TAxisLabels {
    QString Delay, Mag, Phase, Noise;
  };
  std::array<TAxisLabels, 11> axis;
  for (int i = 0; i <= 10; ++i) {
    if (view.PlotGD) axis[i].Delay = QText(EngFormat((10 - i) * 0.1 * s.PlotTopGd, 2, "s"));
    if (view.PlotMag) axis[i].Mag = QText(FixedOrSciFormat(s.PlotTopDb - 10.0 * i, 0));
    if (view.PlotPhase) axis[i].Phase = QText(FixedOrSciFormat(180.0 - 36.0 * i, 0));
    if (view.PlotNoise) axis[i].Noise = QText(NoiseAxisLabelText(s.PlotTopNoise, i));
  }

  TFrameKey key;
  key.Picture = canvas.cacheKey() >> 32;
  key.Size = size;
  key.Used = used;
  key.Ratio = ratio;
  key.Plot = QRect(QPoint(s.PlotLeft, s.PlotTop), QPoint(s.PlotRight, s.PlotBottom));
  key.Panel = view.FreqAndSectionPanel;
  key.Mag = view.PlotMag;
  key.Phase = view.PlotPhase;
  key.Delay = view.PlotGD;
  key.Noise = view.PlotNoise;
  for (int i = 1; i <= 9; ++i)
    if (IsZeroDbGridLine(s, i, view.PlotMag)) key.ZeroDbLines |= 1 << i;
  key.VerticalGrid = VerticalGridX(s, s.SweepType);
  key.Texts << fStart << fMid << fStop;
  for (const TAxisLabels& l : axis) key.Texts << l.Delay << l.Mag << l.Phase << l.Noise;
  key.Texts << QText(s.PlotTitle);
  key.Schematic = schematic.cacheKey();

  result.ReferenceLabelVisible = view.PlotReference && view.PlotReferenceEnabled;
  result.ReferenceLabelText =
      result.ReferenceLabelVisible ? ResponseFamilyText(FamilyOf(s.RefDesign)) : "";

  // The picture still holds this frame: only the traces' area goes back to it.
  std::vector<TFrameCopy>& copies = FrameCopies();
  auto copy = std::find_if(copies.begin(), copies.end(),
                           [&](const TFrameCopy& c) { return c.Key.Picture == key.Picture; });
  // The pictures drawn last stay; the one unused longest goes first.
  if (copy != copies.end()) {
    std::rotate(copy, copy + 1, copies.end());
    copy = copies.end() - 1;
  }
  if (!fresh && copy != copies.end() && copy->Key == key) {
    const QRect& a = copy->Area;
    // A shared picture is copied here; without memory for that it is null.
    uchar* bits = canvas.bits();
    if (bits == nullptr) return;
    const qsizetype line = canvas.bytesPerLine();
    for (int y = 0; y < a.height(); ++y)
      std::memcpy(bits + qsizetype(a.y() + y) * line + qsizetype(a.x()) * 4,
                  copy->Pixels.constScanLine(y), size_t(a.width()) * 4);
    return;
  }

  {
    QPainter p(&canvas);
    p.setFont(PlotFont());
    p.fillRect(QRect(QPoint(0, 0), cleared.boundedTo(size)), BACKGROUND);
    p.setClipRect(usedRect);
    const QFontMetrics fm = p.fontMetrics();
    const int h = fm.height();

    // Horizontal grid; the 0 dB line of the 10 dB axis is black.
    for (int i = 1; i <= 9; ++i) {
      const int y = GridLineY(s, i);
      // Grid lines are 1-pixel rectangles: the same pixels as a square-capped
      // line, without the line code.
      p.fillRect(GridLine(QRect(s.PlotLeft, y, s.PlotRight - s.PlotLeft, 1), false, ratio),
                 (key.ZeroDbLines >> i & 1) != 0 ? BLACK : GRID_GREY);
    }
    for (int x : key.VerticalGrid)
      p.fillRect(GridLine(QRect(x, s.PlotTop + 1, 1, s.PlotBottom - s.PlotTop), true, ratio),
                 GRID_GREY);

    // Frequency labels under the plot: start, middle point, stop.
    p.setPen(BLACK);
    const int labelTop = s.PlotBottom + 5;
    TextAt(p, s.PlotLeft, labelTop, fStart);
    TextAt(p, s.PlotLeft + s.PlotWidth / 2 - TextWidth(p, fMid) / 2, labelTop, fMid);
    TextAt(p, s.PlotLeft + s.PlotWidth - TextWidth(p, fStop), labelTop, fStop);

    p.setPen(BLACK);
    p.setBrush(Qt::NoBrush);
    p.drawRect(s.PlotLeft, s.PlotTop, s.PlotRight - 1 - s.PlotLeft, s.PlotBottom - s.PlotTop);

    // Axis labels beside the grid lines; group delay and magnitude share the
    // left side in two columns.
    for (int i = 0; i <= 10; ++i) {
      const int top = GridLineY(s, i) - h + 5;
      const TAxisLabels& l = axis[i];
      if (view.PlotGD) {
        const int right = view.PlotMag ? s.PlotLeft - 30 : s.PlotLeft - 8;
        p.setPen(GD_LABEL);
        TextAt(p, right - TextWidth(p, l.Delay), top, l.Delay);
      }
      if (view.PlotMag) {
        p.setPen(MAG_LABEL);
        // Four-character labels ("-100" with a low gain) would touch the
        // frame: they move left just enough to clear it.
        TextAt(p, std::min(s.PlotLeft - 22, s.PlotLeft - 3 - TextWidth(p, l.Mag)), top, l.Mag);
      }
      if (view.PlotPhase) {
        p.setPen(PHASE_LABEL);
        TextAt(p, s.PlotRight + 6, top, l.Phase);
      }
      if (view.PlotNoise) {
        // Right of the phase labels when both are shown; the unit heads the column.
        const int left = s.PlotRight + 6 + (view.PlotPhase ? 30 : 0);
        p.setPen(NOISE_LABEL);
        TextAt(p, left, top, l.Noise);
        if (i == 0) TextAt(p, left, top - h, QString::fromUtf8("nV/\u221AHz"));
      }
    }
  }

  ShowReadOut(s, view, canvas, 0, 0);

  if (!schematic.isNull()) {
    QPainter p(&canvas);
    p.setClipRect(usedRect);
    p.drawImage(view.FreqAndSectionPanel.x() + view.FreqAndSectionPanel.width(), 0, schematic);
  }

  // Kept for the next frame on this picture; the picture's data may have
  // changed by the drawing (a shared picture is copied first).
  key.Picture = canvas.cacheKey() >> 32;
  if (copy == copies.end()) {
    if (copies.size() >= 4) copies.erase(copies.begin());
    copies.emplace_back();
    copy = copies.end() - 1;
  }
  copy->Key = std::move(key);
  copy->Area = TraceArea(s, ratio, canvas);
  copy->Pixels = canvas.copy(copy->Area);
  // Without memory for the copy the next frame is drawn whole.
  if (copy->Pixels.isNull()) copies.erase(copy);
}
