/*
 * Opens the program help document and prints a window's picture. Opening goes through a chain: the
 * file must exist, then the desktop's viewer is tried, then the caller's own viewer, and a message
 * box reports what is left. A test opener is kept in one static function object, so it stays in
 * force until it is replaced. Printing asks for confirmation before it paints the window onto the
 * page.
 */
#include "app/help/ShellCommands.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

#include "platform/Controls.h"
#include "platform/Dialogs.h"

namespace {
std::function<bool(const QString&)>& TestingOpener() {
  static std::function<bool(const QString&)> opener;
  return opener;
}
}  // namespace

bool DesktopLauncherKnown() {
  // A search of the PATH as the desktop services make it, without a shell.
  return !QStandardPaths::findExecutable("xdg-open").isEmpty();
}

QString ProgramHelpPath(const std::string& runTimeDir) {
  return QText(runTimeDir) + "/Help Files/Program Help.rtf";
}

bool OpenProgramHelp(const std::string& runTimeDir,
                     const std::function<void(const QString& path)>& ownViewer) {
  const QString path = ProgramHelpPath(runTimeDir);
  if (!QFileInfo(path).isFile()) {
    ShowMessageBox("The program help document is missing:\n" + StdText(path) +
                       "\nReinstalling the program restores it.",
                   "Error");
    return false;
  }
  // Outside interactive mode and without a test opener, this answer stands: with a launcher on the
  // PATH the function returns true and starts nothing.
  bool opened = DesktopLauncherKnown();
  if (opened && TestingOpener()) {
    opened = TestingOpener()(path);
  } else if (opened && DialogMode() == TDialogMode::Interactive) {
    opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  }
  if (opened) return true;
  if (ownViewer) {
    ownViewer(path);
    return true;
  }
  ShowMessageBox("No program on this desktop opens the program help document:\n" + StdText(path),
                 "Error");
  return false;
}

void SetDesktopOpenerForTesting(std::function<bool(const QString& path)> opener) {
  TestingOpener() = std::move(opener);
}

bool PrintWindowImage(QWidget* window, QPrinter* printer) {
  if (!window || !printer) return false;
  if (!ConfirmPrintDialog(window, printer)) return false;
  PaintWindowImage(window, printer);
  return true;
}

void PaintWindowImage(QWidget* window, QPrinter* printer) {
  // Grab first: the print dialog has closed by now, the window shows again.
  const QPixmap shot = window->grab();
  QPainter p(printer);
  if (!p.isActive() || shot.isNull()) return;
  const QRect page = p.viewport();
  // A 500 x 1000 image on an 800 x 1200 page becomes 600 x 1200. It then starts at x = (800 - 600)
  // / 2 = 100, at the top edge.
  const QSize size = shot.size().scaled(page.size(), Qt::KeepAspectRatio);
  const QRect target(page.x() + (page.width() - size.width()) / 2, page.y(), size.width(),
                     size.height());
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawPixmap(target, shot);
}
