// The two commands that hand work to the desktop: the program help document
// in its viewer, and printing a window's image.
#pragma once

#include <QString>
#include <string>

class QPrinter;
class QWidget;

// RunTimeDir + "/Help Files/Program Help.rtf".
QString ProgramHelpPath(const std::string& runTimeDir);

// "Program Info": opens the program help document with the desktop's viewer
// (only in an interactive run; tests and batch runs open nothing). A missing
// document, or a desktop that cannot open it, is reported in a message box.
// Returns whether the document was there and handed over.
bool OpenProgramHelp(const std::string& runTimeDir);

// "Print Screen": shows the print dialog for printer; once it is confirmed,
// prints the window's image. Returns whether it printed.
bool PrintWindowImage(QWidget* window, QPrinter* printer);

// Draws the window's image on one page, as large as fits, keeping its shape.
void PaintWindowImage(QWidget* window, QPrinter* printer);
