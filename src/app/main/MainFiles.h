// The main window's file commands: design files and the recent-files entries,
// the reference design, the settings file and the exports. Each reads the
// window's controls, calls the engine (io/, core/Reference) and writes the
// results back into the controls.
#pragma once

#include <QImage>
#include <QStringList>
#include <string>
#include <vector>

#include "core/DesignState.h"
#include "io/SpiceNetlist.h"

class TTopForm;

// ----- design files -----
// "Open Design File" (empty path: the open dialog asks) and the previous-file
// entries (their path). A changed design is offered for saving first (Cancel
// opens nothing). A missing file is reported, leaves the list, and the dialog
// follows. An opened design goes into the controls, then a pass runs.
// True when the file became the design; a message of the pass that follows
// does not make the open a failure.
bool OpenDesign(TTopForm& form, const std::string& path);
// The first command-line argument (arguments[1]), if any, opened at start-up.
void OpenCommandLineDesign(TTopForm& form, const QStringList& arguments);
// "Save Design File": to DesignFilePath when that file exists, else as SaveDesignAs.
// True when the design was written.
bool SaveDesign(TTopForm& form);
// "Save As  Design File": the save dialog proposes DesignTitle.
bool SaveDesignAs(TTopForm& form);
// Writes Design to path; the caption shows the short path afterwards.
bool WriteDesignFile(TTopForm& form, const std::string& path);
// Captions of PrevFile0Menu .. PrevFile3Menu from RecentFiles.
void UpdateRecentFileMenus(TTopForm& form);

// ----- reference design -----
// The record's values into the input controls, no click handler running.
void ApplyDesignToControls(TTopForm& form, FILT_STRUCT record);
// "Set Ref" and "Exhange Ref" (both end in a calculation pass).
void SetReferenceDesign(TTopForm& form);
void ExchangeReferenceDesign(TTopForm& form);

// ----- settings file, "Settings.txt" beside the executable -----
// Where the program's own settings file is (SettingsFolder of ProgramDir).
std::string SettingsFilePath(const TTopForm& form);
bool ReadSettings(TTopForm& form);
void WriteSettings(TTopForm& form);

// ----- exports -----
// "Save Circuit Values": the two fixed lines and the listing as the memo shows it.
void SaveCircuitValues(TTopForm& form);
// The memo's lines, one per line of the listing.
std::vector<std::string> MemoLines(const TTopForm& form);
// "Save Plot Bitmap": a 24-bit BMP of the plot with its labels and the title.
void SavePlotBitmap(TTopForm& form);
// The image that SavePlotBitmap writes (RGB888).
QImage PlotBitmapImage(const TTopForm& form);
// "Save Curves as CSV": the curves of the current design, as batch mode's
// --curves writes them, through the save dialog.
void SaveCurvesCsv(TTopForm& form);
// "Save SPICE Netlist": the cascade as a netlist that ngspice -b runs as it is.
void SaveSpiceNetlist(TTopForm& form);
// The netlist's options: the op amps' noise sources and the temperature when the
// noise is shown (the "Noise" plot option, PlotNoiseBox) or asked for.
TSpiceOptions SpiceExportOptions(const TTopForm& form, bool noiseAsked);
