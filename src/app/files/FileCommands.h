// The file commands as far as they know no window's controls: the requests of
// their dialogs, the folder a command line was typed in, where the settings
// file lives, and the exports written through a save dialog, each failure said
// in a box. The main window's side, from its controls to these and back, is
// app/main/MainFiles.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <string>

#include "platform/Dialogs.h"
#include "platform/Folders.h"

class QWidget;
struct TDesignState;

// A filter as the dialogs take it: "Design Files (*.kv_opamp)" of
// "Design Files (*.kv_opamp)|*.kv_opamp".
QString QtFilter(const char* filter);

// ----- design files -----
// The open and save dialogs of design files; proposedName is the save dialog's.
TFileDialogRequest DesignFileDialog(const char* title, const std::string& proposedName);
// Called first thing in main(): relative command-line names are taken from here.
void RememberStartDirectory();
// A design file named on the command line: a relative name is taken from the
// folder the program was started in.
QString CommandLineFilePath(const QString& argument);

// ----- exports -----
// The save dialog of request, then the bytes that bytes(path) makes written to
// the file chosen; a failed write is said in a box. Nothing without a file.
void SaveExport(QWidget* parent, const TFileDialogRequest& request,
                const std::function<std::string(const std::string& path)>& bytes);
// "Save Plot Bitmap": the save dialog, then what bitmap() draws (PlotBitmapOf,
// draw/PlotBitmap) as a 24-bit BMP.
void SaveBitmapExport(QWidget* parent, const std::function<QImage()>& bitmap);
