// Batch mode's command line: the program's own questions (--help,
// --version), the window's command line check, and the options after
// "--batch" parsed into a request, in the order given.
#pragma once

#include <QStringList>
#include <string>
#include <vector>

#include "analysis/DesignPass.h"
#include "core/PartsChoice.h"

enum BatchExitCode {
  BATCH_OK = 0,
  BATCH_FAILED = 1,      // an output could not be written, or the run broke off
  BATCH_BAD_USAGE = 2,   // bad command line
  BATCH_BAD_DESIGN = 3,  // the design file cannot be opened
  BATCH_CORRECTED = 4,   // with --strict: an entry corrected or a section unbuildable
};

// One option as given, in order.
struct TBatchStep {
  enum Kind {
    Sweep,       // value: the sweep type
    SetText,     // name, text: an edit box by its component name
    Check,       // name: a check box, radio button or menu item clicked on
    Uncheck,     // name: ... clicked off
    Size,        // width, height: the main window's client area
    Up,          // name, value: an up-down control's arrow clicked value times
    Down,        //
    Circuit,     // value: the CircuitType
    Family,      // value: the ResponseType
    Parts,       // value: the TPartsMode
    DesignText,  // value: the TDesignBox, text: what it holds from now on
  } kind = Sweep;
  std::string name{};
  std::string text{};
  int value = 0;
  int width = 0, height = 0;
};

struct TBatchRequest {
  bool help = false;
  bool version = false;
  std::string designPath;  // empty: the fresh-start design
  std::vector<TBatchStep> steps;
  // Every path absolute; "-" is standard output.
  std::string valuesPath, curvesPath, spicePath, bitmapPath, savePath;
  std::string stdErrorsPath;  // the "Standard Value Errors" table
  std::string noisePath;      // the noise densities and totals as CSV

  // A corrected entry or a section that cannot be built fails the run.
  bool strict = false;
  // The settings file read instead of the program's own; or none at all
  // (the first-start state).
  std::string settingsPath;
  bool noSettings = false;
};

// The window's command line, as Qt leaves it once it has taken its own
// options (-platform, -style, ...): a design file, nothing starting with '-'
// but a lone "-" (a name). False with a short reason.
bool CheckWindowCommandLine(const QStringList& arguments, std::string& error);

// True when the program was started as "veltrane --batch ...".
bool IsBatchCommandLine(int argc, char** argv);

// "veltrane --help" and "veltrane --version": answered before any window or
// display is touched.
enum class TProgramQuery { None, Help, Version };
TProgramQuery ProgramQueryOf(int argc, char** argv);
std::string ProgramUsageText();
std::string ProgramVersionText();

// The options of the window toolkit's application that batch mode, which
// has none, takes out before its own are read (-style, -stylesheet,
// -widgetcount, -qdevel), so that a command line of before still runs.
QStringList WithoutWidgetOptions(const QStringList& args);

// Parses the arguments after "--batch". Returns false with a short reason.
bool ParseBatchCommandLine(const QStringList& args, TBatchRequest& request, std::string& error);

std::string BatchUsageText();
