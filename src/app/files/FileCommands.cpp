#include "app/files/FileCommands.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStandardPaths>
#include <cerrno>
#include <new>

#include "app/plot/Plot.h"
#include "io/AtomicFile.h"
#include "io/Exports.h"
#include "io/Filesaveread.h"
#include "io/Settings.h"
#include "platform/Controls.h"
#include "platform/Platform.h"

QString QtFilter(const char* filter) {
  const std::string f = filter;
  return QText(f.substr(0, f.find('|')));
}

// ----- design files -----

TFileDialogRequest DesignFileDialog(const char* title, const std::string& proposedName) {
  return {QString(title), QtFilter(DESIGN_FILE_FILTER), QString(DESIGN_FILE_EXTENSION),
          QText(proposedName)};
}

namespace {
QString& StartDirectory() {
  static QString dir;
  return dir;
}
}  // namespace

void RememberStartDirectory() { StartDirectory() = QDir::currentPath(); }

QString CommandLineFilePath(const QString& argument) {
  // The start-up has made the design folder current by now: a name typed in a
  // terminal is relative to the folder the program was started from.
  if (!argument.isEmpty() && QFileInfo(argument).isRelative() && !StartDirectory().isEmpty()) {
    return QDir(StartDirectory()).absoluteFilePath(argument);
  }
  return argument;
}

// ----- settings file -----

QString SettingsFolder(const QString& programDir) {
  // A system-wide install cannot keep the file beside the program; each user
  // then has it in their configuration folder.
  if (QFileInfo(programDir).isWritable()) return programDir;
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

std::string SettingsFileIn(const std::string& programDir) {
  QString dir = QText(programDir);
  if (dir.isEmpty()) dir = ExecutableDir();
  return StdText(SettingsFolder(dir)) + "/" + SETTINGS_FILE_NAME;
}

// ----- exports -----

void SaveExport(QWidget* parent, const TFileDialogRequest& request,
                const std::function<std::string(const std::string& path)>& bytes) {
  const QString chosen = SaveFileDialog(parent, request);
  if (chosen.isEmpty()) return;
  const std::string path = StdText(chosen);
  const std::string data = bytes(path);
  errno = 0;
  if (!WriteFileAtomically(path, data)) {
    const int error = errno;
    ShowMessageBox(SaveFailedText(path, WriteFailureReason(path, error)), EXPORT_FAILED_CAPTION);
  }
}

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

void SaveBitmapExport(QWidget* parent, const std::function<QImage()>& bitmap) {
  const TFileDialogRequest request{QString(SAVE_BITMAP_TITLE), QtFilter(SAVE_BITMAP_FILTER),
                                   QString(SAVE_BITMAP_EXTENSION), QString()};
  const QString path = SaveFileDialog(parent, request);
  if (path.isEmpty()) return;
  // The encoded file's buffers throw when they cannot grow: that is a failed
  // save, not the end of the program.
  try {
    const QImage image = bitmap();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "BMP")) {
      ShowMessageBox(SaveFailedText(StdText(path), "the picture could not be made"),
                     EXPORT_FAILED_CAPTION);
      return;
    }
    errno = 0;
    if (!WriteFileAtomically(StdText(path), bytes.toStdString())) {
      const int error = errno;
      ShowMessageBox(SaveFailedText(StdText(path), WriteFailureReason(StdText(path), error)),
                     EXPORT_FAILED_CAPTION);
    }
  } catch (const std::bad_alloc&) {
    ShowMessageBox(SaveFailedText(StdText(path), "not enough memory"), EXPORT_FAILED_CAPTION);
  }
}
