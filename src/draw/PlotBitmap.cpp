#include "draw/PlotBitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QPainter>
#include <cerrno>
#include <new>

#include "draw/Plot.h"
#include "io/AtomicFile.h"
#include "io/Exports.h"
#include "io/Filesaveread.h"
#include "platform/QtText.h"

QImage PlotBitmapOf(const TDesignState& s, const QImage& plot, bool noiseAxis) {
  // The noise axis lies beyond the phase labels.
  const TExportRect r = PlotExportRect(s, noiseAxis ? NOISE_AXIS_WIDTH : 0);
  // No plot (its picture could not be allocated), no bitmap: not a white one.
  if (r.Width <= 0 || r.Height <= 0 || plot.isNull()) return QImage();
  // Each picture that cannot be allocated is null; the save then fails.
  QImage canvas(r.Width, r.Height, QImage::Format_RGB32);
  if (canvas.isNull()) return QImage();
  canvas.fill(Qt::white);
  {
    QPainter p(&canvas);
    p.drawImage(QPoint(0, 0), plot, QRect(r.Left, r.Top, r.Width, r.Height));
    // The title on the canvas's white text background, top left at (80, 33).
    const QFont font = PlotFont();
    p.setFont(font);
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    p.drawText(QPoint(80, 33 + QFontMetrics(font).ascent()), QText(s.ProgramTitle));
  }
  QImage bitmap = canvas.convertToFormat(QImage::Format_RGB888);
  if (bitmap.isNull()) return QImage();
  WhitenPlotBackground(bitmap.bits(), bitmap.width(), bitmap.height(),
                       static_cast<int>(bitmap.bytesPerLine()));
  return bitmap;
}

std::string WritePlotBitmapFile(const std::string& path, const std::function<QImage()>& bitmap) {
  // The encoded file's buffers throw when they cannot grow: that is a failed
  // save, not the end of the program.
  try {
    const QImage image = bitmap();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "BMP")) return "the picture could not be made";
    errno = 0;
    if (!WriteFileAtomically(path, bytes.toStdString())) {
      const int error = errno;
      return WriteFailureReason(path, error);
    }
    return {};
  } catch (const std::bad_alloc&) {
    return "not enough memory";
  }
}
