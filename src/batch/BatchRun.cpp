#include "batch/BatchRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>

#include "analysis/NoiseAnalysis.h"
#include "batch/BatchOutput.h"
#include "batch/BatchSession.h"
#include "batch/ControlNames.h"
#include "core/Messages.h"
#include "draw/PlotBitmap.h"
#include "io/AtomicFile.h"
#include "io/CurvesCsv.h"
#include "io/Exports.h"
#include "io/Filesaveread.h"
#include "io/NoiseCsv.h"
#include "io/Settings.h"
#include "io/SpiceNetlist.h"
#include "platform/Folders.h"
#include "synthesis/SectionChecks.h"
#include "synthesis/StdValuesTogether.h"

namespace {

// The main window's client area after its start-up: its outer size less the
// menu bar.
constexpr int BATCH_DEFAULT_WIDTH = 725;
constexpr int BATCH_DEFAULT_HEIGHT = 619 - 18;

// Qt wants a private runtime folder; a batch run started from a script may
// have none, and should not print Qt's complaint about it.
void EnsureRuntimeDir() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && *dir) return;
  std::string path = "/tmp/veltrane-runtime-" + std::to_string(getuid());
  mkdir(path.c_str(), 0700);
  struct stat st {};
  // lstat: a link planted under that name by another user is not followed.
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) {
    chmod(path.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
  }
}

// Why a design file that is there cannot be read as one; nullptr for a plain
// file (or a link to one) and for a name with nothing behind it.
const char* NoPlainFileReason(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    return errno == ELOOP ? "is not a regular file (a loop of symbolic links)" : nullptr;
  }
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  return nullptr;
}

void PrintUsageError(const std::string& error) {
  std::fprintf(stderr, "veltrane: %s\n%s", error.c_str(), BatchUsageText().c_str());
}

// A save as the window's command makes it: whatever it says is a failure,
// and the file must be there afterwards.
template <typename Save>
bool SaveAsTheWindowDoes(const std::string& path, Save save) {
  if (NamesAFolder(path)) return false;
  const int before = BatchMessageCount();
  save();
  return BatchMessageCount() == before && QFileInfo::exists(QString::fromStdString(path));
}

// An exception's message as the window's application shows it (empty for a
// foreign one).
void SayException(const std::exception_ptr& e) {
  std::string text;
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    text = ex.what();
  } catch (...) {
    text.clear();
  }
  ShowMessage(text);
}

}  // namespace

bool BeginBatchRun(const TBatchRequest& request, std::string& settingsToRead) {
  settingsToRead.clear();
  if (request.noSettings) {
    std::fputs("Settings: none (first-start state)\n", stderr);
  } else if (!request.settingsPath.empty()) {
    const std::string& path = request.settingsPath;
    const std::string problem = SettingsFileProblem(path);
    if (!problem.empty()) {
      std::fprintf(stderr, "veltrane: the settings file %s %s\n", path.c_str(), problem.c_str());
      return false;
    }
    settingsToRead = path;
    std::fprintf(stderr, "Settings: %s\n", path.c_str());
  } else {
    // The program's own, fixed here so that the line names the file read.
    settingsToRead = SettingsFileIn("");
    if (FileExists(settingsToRead)) {
      std::fprintf(stderr, "Settings: %s\n", settingsToRead.c_str());
    } else {
      std::fprintf(stderr, "Settings: none (%s does not exist; first-start state)\n",
                   settingsToRead.c_str());
    }
  }
  ForgetEntryCorrections();
  return true;
}

int RunBatch(const TBatchRequest& request, TBatchSession& session) {
  session.SetClientSize(BATCH_DEFAULT_WIDTH, BATCH_DEFAULT_HEIGHT);

  if (!request.designPath.empty()) {
    const std::string& path = request.designPath;
    // The open ignores anything but ".kv_opamp" without a word; say why here.
    if (!path.ends_with(".kv_opamp")) {
      std::fprintf(stderr, "veltrane: not a design file (extension .kv_opamp): %s\n", path.c_str());
      return BATCH_BAD_DESIGN;
    }
    // The open takes anything but a plain file for a missing one.
    if (const char* what = NoPlainFileReason(path)) {
      std::fprintf(stderr, "veltrane: the design file %s: %s\n", what, path.c_str());
      return BATCH_BAD_DESIGN;
    }
    // A missing or incompatible file gets the program's own message; one from
    // the calculation that follows the open (a section formula that fails)
    // does not make the file one that cannot be opened.
    if (!session.OpenDesign(path)) return BATCH_BAD_DESIGN;
  }

  for (const TBatchStep& step : request.steps) {
    std::string error;
    bool done = true;
    switch (step.kind) {
      case TBatchStep::Sweep:
        session.State.SweepType = step.value;
        break;
      case TBatchStep::SetText:
        done = SetControlText(session, step.name, step.text, error);
        break;
      case TBatchStep::Check:
      case TBatchStep::Uncheck:
        done = ClickControl(session, step.name, step.kind == TBatchStep::Check, error);
        break;
      case TBatchStep::Size:
        session.SetClientSize(step.width, step.height);
        break;
      case TBatchStep::Up:
      case TBatchStep::Down:
        done = ClickArrow(session, step.name, step.kind == TBatchStep::Up, step.value, error);
        break;
      // The design's own inputs: set, and read by the pass at the end.
      case TBatchStep::Circuit:
        session.State.Design.CircuitType = step.value;
        session.SyncOptionControls();
        break;
      case TBatchStep::Family:
        session.State.Design.ResponseType = step.value;
        session.SyncOptionControls();
        break;
      case TBatchStep::Parts:
        session.Controls.PartsMode = static_cast<TPartsMode>(step.value);
        session.SyncOptionControls();
        break;
      case TBatchStep::DesignText:
        session.Controls.BoxText(static_cast<TDesignBox>(step.value)) = step.text;
        break;
    }
    if (!done) {
      PrintUsageError(error);
      return BATCH_BAD_USAGE;
    }
  }

  session.CalcButtonClick();
  // Tests break a run off here, as an exception from deep in the pass would:
  // nothing else gets one out of a run on purpose.
  if (std::getenv("VELTRANE_TEST_BATCH_THROW")) throw std::bad_alloc();
  // The listing and the values stay as the formulas give them; what cannot be
  // built is said beside them.
  const TDesignState& s = session.State;
  const std::vector<std::string> unbuildable = UnbuildableSectionTexts(s);
  for (const std::string& text : unbuildable) std::fprintf(stderr, "veltrane: %s\n", text.c_str());

  // The plot's picture could not be allocated (the message is out): the
  // outputs that do not need it are still written, and the run fails.
  int status = session.Picture.isNull() ? BATCH_FAILED : BATCH_OK;
  const auto output = [&status](const std::string& path, const char* what, auto text) {
    if (path.empty()) return;
    if (!WriteOutput(path, text())) {
      ReportWriteFailure(what, path);
      status = BATCH_FAILED;
    }
  };
  output(request.valuesPath, "the circuit values",
         [&] { return CircuitValuesFileText(session.MemoLines()); });
  output(request.curvesPath, "the curves", [&] { return CurvesCsvText(s); });
  output(request.stdErrorsPath, "the standard value errors", [&] {
    std::string text;
    for (const std::string& line : StdValueErrorsLines(s)) text += line + "\r\n";
    return text;
  });
  output(request.noisePath, "the noise", [&] { return NoiseCsvText(s); });
  output(request.spicePath, "the SPICE netlist", [&] {
    // With the noise asked for or shown, the netlist carries its sources.
    TSpiceOptions options;
    options.NoiseSources = !request.noisePath.empty() || session.Controls.PlotNoise;
    options.Noise = NoiseParamsOf(s);
    return SpiceNetlistText(s, SpiceDataFileName(request.spicePath), options);
  });
  if (!request.bitmapPath.empty() && !SaveAsTheWindowDoes(request.bitmapPath, [&] {
        const std::string reason = WritePlotBitmapFile(request.bitmapPath, [&] {
          return PlotBitmapOf(s, session.Picture, session.Controls.PlotNoise);
        });
        if (!reason.empty()) {
          ShowMessage(SaveFailedText(request.bitmapPath, reason), EXPORT_FAILED_CAPTION);
        }
      })) {
    ReportWriteFailure("the plot bitmap", request.bitmapPath);
    status = BATCH_FAILED;
  }
  if (!request.savePath.empty() && !SaveAsTheWindowDoes(request.savePath, [&] {
        WriteDesignFile(session.State, request.savePath);
      })) {
    ReportWriteFailure("the design file", request.savePath);
    status = BATCH_FAILED;
  }
  // A failed output says more than a corrected entry: it keeps its status.
  if (request.strict && status == BATCH_OK &&
      (EntryCorrectionCount() > 0 || !unbuildable.empty())) {
    std::fputs("veltrane: --strict: an entry was corrected or a section cannot be built\n", stderr);
    status = BATCH_CORRECTED;
  }
  return status;
}

int RunBatchProgram(int argc, char** argv) {
  // A batch run needs no display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  EnsureRuntimeDir();
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName("Veltrane");
  SetMessageSink(PrintBatchMessage);
  try {
    TBatchRequest request;
    std::string error;
    const QStringList args = WithoutWidgetOptions(QGuiApplication::arguments().mid(2));
    if (!ParseBatchCommandLine(args, request, error)) {
      std::fprintf(stderr, "%s\n%s", error.c_str(), BatchUsageText().c_str());
      return BATCH_BAD_USAGE;
    }
    if (request.help || request.version) {
      const std::string text = request.help ? BatchUsageText() : ProgramVersionText();
      return FinishStandardOutput(WriteStandardOutput(text) ? BATCH_OK : BATCH_FAILED);
    }
    std::string settings;
    if (!BeginBatchRun(request, settings)) return BATCH_BAD_USAGE;
    const auto session = std::make_unique<TBatchSession>();
    if (!session->StartUp(settings)) return BATCH_FAILED;
    return FinishStandardOutput(RunBatch(request, *session));
  } catch (...) {
    SayException(std::current_exception());
    // A script must not take a run that broke off for one that finished.
    return BATCH_FAILED;
  }
}
