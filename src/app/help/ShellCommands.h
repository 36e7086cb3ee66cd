// The two commands that hand work to the desktop: the program help document
// in its viewer, and printing a window's image.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QPrinter;
class QWidget;

// RunTimeDir + "/Help Files/Program Help.rtf".
QString ProgramHelpPath(const std::string& runTimeDir);

// Whether the desktop can hand a document to its viewer: the launcher the
// desktop services run, xdg-open, is on the PATH. Without it the desktop's
// "open this file" reports success and opens nothing.
bool DesktopLauncherKnown();

// "Program Info": opens the program help document with the desktop's viewer
// (only in an interactive run; tests and batch runs open nothing unless a
// test set an opener). A missing document is reported in a message box; when
// the desktop knows no launcher, or its viewer fails, ownViewer shows it (the
// program's own help window), and only without one is that reported. Returns
// whether the document was there and shown.
bool OpenProgramHelp(const std::string& runTimeDir,
                     const std::function<void(const QString& path)>& ownViewer = {});
// Stands in for the desktop's "open this file" in tests (asked only when a
// launcher is known); empty restores it.
void SetDesktopOpenerForTesting(std::function<bool(const QString& path)> opener);

// "Print Screen": shows the print dialog for printer; once it is confirmed,
// prints the window's image. Returns whether it printed.
bool PrintWindowImage(QWidget* window, QPrinter* printer);

// Draws the window's image on one page, as large as fits, keeping its shape.
void PaintWindowImage(QWidget* window, QPrinter* printer);
