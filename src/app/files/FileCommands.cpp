/*
 * Serves the windows' file commands: it builds dialog requests, resolves file names from the
 * command line, and saves exports. The exports share one course: ask for a path, stop if there is
 * none, write, and show a box with the reason if that fails. CommandLineFilePath relies on
 * RememberStartDirectory having run before the current folder changes.
 */
#include "app/files/FileCommands.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "draw/PlotBitmap.h"
#include "io/AtomicFile.h"
#include "io/Exports.h"
#include "io/Filesaveread.h"
#include "io/Settings.h"
#include "platform/Controls.h"
#include "platform/Platform.h"

QString QtFilter(const char* filter) {
  const std::string f = filter;
  // Without a '|' find gives npos, and substr then returns the whole text.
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
    // Started in /home/u, "a.kv_opamp" becomes "/home/u/a.kv_opamp"; absolute names and an unset
    // start folder pass through unchanged.
    return QDir(StartDirectory()).absoluteFilePath(argument);
  }
  return argument;
}

// ----- settings file -----

// ----- exports -----

void SaveExport(QWidget* parent, const TFileDialogRequest& request,
                const std::function<std::string(const std::string& path)>& bytes) {
  const QString chosen = SaveFileDialog(parent, request);
  if (chosen.isEmpty()) return;
  const std::string path = StdText(chosen);
  // Made before errno is cleared, so an error inside bytes() is not taken for a write error.
  const std::string data = bytes(path);
  errno = 0;
  if (!WriteFileAtomically(path, data)) {
    const int error = errno;
    ShowMessageBox(SaveFailedText(path, WriteFailureReason(path, error)), EXPORT_FAILED_CAPTION);
  }
}

void SaveBitmapExport(QWidget* parent, const std::function<QImage()>& bitmap) {
  const TFileDialogRequest request{QString(SAVE_BITMAP_TITLE), QtFilter(SAVE_BITMAP_FILTER),
                                   QString(SAVE_BITMAP_EXTENSION), QString()};
  const QString path = SaveFileDialog(parent, request);
  if (path.isEmpty()) return;
  const std::string reason = WritePlotBitmapFile(StdText(path), bitmap);
  // An empty reason means success.
  if (!reason.empty()) ShowMessageBox(SaveFailedText(StdText(path), reason), EXPORT_FAILED_CAPTION);
}
