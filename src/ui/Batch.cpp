#include "ui/Batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>

#include "app/main/Main.h"
#include "app/main/MainFiles.h"
#include "core/EntryRules.h"
#include "core/Version.h"
#include "io/AtomicFile.h"
#include "io/CurvesCsv.h"
#include "io/Exports.h"
#include "io/Filesaveread.h"
#include "io/NoiseCsv.h"
#include "io/Settings.h"
#include "io/SpiceNetlist.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "synthesis/SectionChecks.h"
#include "synthesis/StdValuesTogether.h"

namespace {

// The entries corrected since the run began (said on standard error).
int g_correctedEntries = 0;

// The main window's outer size after its start-up sequence.
constexpr int BATCH_DEFAULT_WIDTH = 725;
constexpr int BATCH_DEFAULT_HEIGHT = 619;

const char* const SWEEP_NAMES[NUM_SWEEP_TYPES] = {"linear",        "half-octave", "two-octaves",
                                                  "three-octaves", "one-decade",  "two-decades"};

bool ParseSweep(const QString& text, int& sweep) {
  bool ok = false;
  int n = text.toInt(&ok);
  if (ok && n >= 0 && n < NUM_SWEEP_TYPES) {
    sweep = n;
    return true;
  }
  for (int i = 0; i < NUM_SWEEP_TYPES; ++i) {
    if (text.compare(SWEEP_NAMES[i], Qt::CaseInsensitive) == 0) {
      sweep = i;
      return true;
    }
  }
  return false;
}

// Twice the largest screens: a size beyond is a typing error, and its picture
// (4 bytes a pixel, 1 GiB at this size already) could hardly be had.
constexpr int BATCH_MAX_SIZE = 16384;

bool ParseSize(const QString& text, int& w, int& h) {
  QStringList parts = text.toLower().split('x');
  if (parts.size() != 2) return false;
  bool okW = false, okH = false;
  w = parts[0].toInt(&okW);
  h = parts[1].toInt(&okH);
  return okW && okH && w >= 200 && h >= 200 && w <= BATCH_MAX_SIZE && h <= BATCH_MAX_SIZE;
}

// Every named object of every window: edit boxes, buttons and menu items.
template <typename T>
T* FindInWindows(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->objectName() == name) {
      if (auto* t = qobject_cast<T*>(top)) return t;
    }
    if (auto* t = top->findChild<T*>(name)) return t;
  }
  return nullptr;
}

// The menu items that behave as radio pairs: unchecking one checks the other.
QAction* PartnerOf(QAction* action) {
  const char* pairs[][2] = {{"GraphPositionReadOutMenu", "ValueAtFrquencyReadOutMenu"},
                            {"dBMagMenu", "LinearMagMenu"},
                            {"PhaseMenu", "HilbertPhaseMenu"}};
  for (auto& p : pairs) {
    for (int i = 0; i < 2; ++i) {
      if (action->objectName() == p[i]) return FindInWindows<QAction>(p[1 - i]);
    }
  }
  return nullptr;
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

// Applies --check / --uncheck with the effect of the user's click.
bool ApplyCheck(const TBatchStep& step, std::string& error) {
  bool wanted = step.kind == TBatchStep::Check;
  if (auto* action = FindInWindows<QAction>(step.name)) {
    if (!action->isEnabled()) {
      error = "menu item " + step.name.toStdString() + " is disabled";
      return false;
    }
    if (!action->isCheckable()) {
      if (wanted) action->trigger();  // a command item: run it
      return true;
    }
    if (action->isChecked() == wanted) return true;
    // Unchecking one of a pair checks its partner; anything else is a click.
    QAction* partner = wanted ? nullptr : PartnerOf(action);
    (partner != nullptr ? partner : action)->trigger();
    return true;
  }
  if (auto* button = FindInWindows<QAbstractButton>(step.name)) {
    if (!button->isEnabled()) {
      error = "control " + step.name.toStdString() + " is disabled";
      return false;
    }
    if (qobject_cast<QRadioButton*>(button) && !wanted) {
      error = "a radio button is unchecked by checking another one: " + step.name.toStdString();
      return false;
    }
    if (button->isCheckable() && button->isChecked() == wanted) return true;
    button->click();
    return true;
  }
  error = "no check box, radio button or menu item named " + step.name.toStdString();
  return false;
}

// A device or a pipe (/dev/null, a process substitution) has no old content
// to keep and cannot be replaced by a rename: it is written where it is.
bool WriteInPlace(const std::string& path, const QByteArray& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const char* data = bytes.constData();
  size_t left = size_t(bytes.size());
  bool ok = true;
  while (ok && left > 0) {
    ssize_t n = write(fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) {
      data += n;
      left -= size_t(n);
    }
  }
  return (close(fd) == 0) && ok;
}

// A folder, or a name that ends like one, is no file to write.
bool NamesAFolder(const QString& path) {
  return path != "-" && (path.endsWith('/') || QFileInfo(path).isDir());
}

bool WriteOutput(const QString& path, const QByteArray& bytes) {
  if (path == "-") return WriteStandardOutput(bytes.toStdString());
  if (NamesAFolder(path)) return false;
  const std::string target = StdText(path);
  struct stat st {};
  if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    return WriteInPlace(target, bytes);
  }
  // Like the window's saves: the old file stays whole until the new one is.
  return WriteFileAtomically(target, bytes.toStdString());
}

void ReportWriteFailure(const QString& what, const QString& path) {
  const QString where = path == "-" ? QString("standard output") : path;
  std::fprintf(stderr, "veltrane: cannot write %s to %s%s\n", what.toUtf8().constData(),
               where.toUtf8().constData(), NamesAFolder(path) ? ": that names a folder" : "");
}

// A dialog answered with the path, then the program's own command.
bool SaveThroughDialog(const QString& path, void (*command)(TTopForm&)) {
  if (NamesAFolder(path)) return false;
  ClearFileDialogAnswers();
  PushFileDialogAnswer(QFileInfo(path).absoluteFilePath());
  size_t before = RecordedMessages().size();
  command(*TopForm);
  ClearFileDialogAnswers();
  return RecordedMessages().size() == before && QFileInfo::exists(path);
}

// A window that is never shown gets no layout pass: give the client area its
// size directly, as the window would have it on screen, then lay out the plot.
void SetClientSize(TTopForm& form, int width, int height) {
  int menuHeight = form.menuBar() ? form.menuBar()->sizeHint().height() : 0;
  form.resize(width, height + menuHeight);
  form.ClientArea->setGeometry(0, menuHeight, width, height);
  form.FormResize();
}

}  // namespace

bool WriteStandardOutput(const std::string& bytes) {
  // Every write and the flush are checked: a full disk or a closed descriptor
  // is a failure, not a silent cut. A reader that has gone (| head) ends the
  // run by SIGPIPE as usual, quietly.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    return false;
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

int FinishStandardOutput(int status) {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fputs("veltrane: cannot write to standard output\n", stderr);
    return BATCH_FAILED;
  }
  return status;
}

bool CheckWindowCommandLine(const QStringList& arguments, std::string& error) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a.startsWith('-') && a != "-") {
      error = "unknown option " + a.toStdString();
      return false;
    }
  }
  return true;
}

bool IsBatchCommandLine(int argc, char** argv) {
  return argc >= 2 && std::strcmp(argv[1], "--batch") == 0;
}

TProgramQuery ProgramQueryOf(int argc, char** argv) {
  if (argc < 2) return TProgramQuery::None;
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    return TProgramQuery::Help;
  }
  if (std::strcmp(argv[1], "--version") == 0) return TProgramQuery::Version;
  return TProgramQuery::None;
}

std::string ProgramUsageText() {
  return "usage: veltrane [DESIGN.kv_opamp]\n"
         "       veltrane --batch [DESIGN.kv_opamp] [options]\n"
         "       veltrane --help | --version\n"
         "\n"
         "Without options Veltrane opens its window. A design file named as the first\n"
         "argument is opened in it at start-up, as a double click on the file does.\n"
         "\n"
         "  --batch     run without a window and write the outputs asked for;\n"
         "              'veltrane --batch --help' lists its options\n"
         "  --help, -h  this text\n"
         "  --version   the program's name and version\n";
}

std::string ProgramVersionText() {
  return std::string("Corvella Veltrane  Version ") + VELTRANE_VERSION + "\n";
}

std::string BatchUsageText() {
  return "usage: veltrane --batch [DESIGN.kv_opamp] [options]\n"
         "  --sweep N|NAME      sweep 0..5 or linear, half-octave, two-octaves, three-octaves,\n"
         "                      one-decade, two-decades (default one-decade)\n"
         "  --gbw MHZ           op-amp gain-bandwidth (GainBWBox)\n"
         "  --ro OHMS           op-amp output resistance (OutputZBox)\n"
         "  --runs N            worst-case runs (WorstCaseMaxBox)\n"
         "  --threshold DB      phase and group-delay threshold (GDPhaseThresholdBox)\n"
         "  --set NAME=TEXT     text of any edit box, by component name\n"
         "  --check NAME        click a check box, radio button or menu item on\n"
         "  --uncheck NAME      click a check box or menu item off\n"
         "  --up NAME[:N]       click the up arrow of an up-down control N times (default 1)\n"
         "  --down NAME[:N]     click its down arrow (C1UpDown, SectionUpDown, ...)\n"
         "  --size WxH          main window client size (sets the plot rectangle)\n"
         "  --values FILE       circuit values text ('-' for standard output)\n"
         "  --curves FILE       curves as CSV ('-' for standard output)\n"
         "  --std-errors FILE   the Standard Value Errors table ('-' for standard output)\n"
         "  --spice FILE        SPICE netlist of the cascade ('-' for standard output)\n"
         "  --noise FILE        noise densities and totals as CSV ('-' for standard output)\n"
         "  --bitmap FILE       plot bitmap (24-bit BMP)\n"
         "  --save FILE         design file, as \"Save As\" writes it\n"
         "  --settings FILE     read this settings file instead of the program's own\n"
         "  --no-settings       read no settings file: the first-start state\n"
         "  --strict            exit 4 after the outputs when an entry was corrected or a\n"
         "                      section cannot be built (each is said on standard error)\n"
         "  --help, --version\n";
}

bool ParseBatchCommandLine(const QStringList& args, TBatchRequest& request, std::string& error) {
  request = TBatchRequest{};
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    auto value = [&](QString& out) -> bool {
      if (i + 1 >= args.size()) {
        error = "option " + a.toStdString() + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto setText = [&](const char* box) -> bool {
      QString v;
      if (!value(v)) return false;
      request.steps.push_back({TBatchStep::SetText, box, v});
      return true;
    };
    QString v;
    if (a == "--help" || a == "-h") {
      request.help = true;
    } else if (a == "--version") {
      request.version = true;
    } else if (a == "--sweep") {
      if (!value(v)) return false;
      int sweep = 0;
      if (!ParseSweep(v, sweep)) {
        error = "unknown sweep " + v.toStdString();
        return false;
      }
      request.steps.push_back({TBatchStep::Sweep, {}, QString::number(sweep)});
    } else if (a == "--gbw") {
      if (!setText("GainBWBox")) return false;
    } else if (a == "--ro") {
      if (!setText("OutputZBox")) return false;
    } else if (a == "--runs") {
      if (!setText("WorstCaseMaxBox")) return false;
    } else if (a == "--threshold") {
      if (!setText("GDPhaseThresholdBox")) return false;
    } else if (a == "--set") {
      if (!value(v)) return false;
      const qsizetype eq = v.indexOf('=');
      if (eq <= 0) {
        error = "--set needs NAME=TEXT";
        return false;
      }
      request.steps.push_back({TBatchStep::SetText, v.left(eq), v.mid(eq + 1)});
    } else if (a == "--check" || a == "--uncheck") {
      if (!value(v)) return false;
      // An empty name would match the first unnamed item of the windows.
      if (v.isEmpty()) {
        error = a.toStdString() + " needs a control name";
        return false;
      }
      request.steps.push_back({a == "--check" ? TBatchStep::Check : TBatchStep::Uncheck, v, {}});
    } else if (a == "--up" || a == "--down") {
      if (!value(v)) return false;
      TBatchStep step{a == "--up" ? TBatchStep::Up : TBatchStep::Down, v, {}};
      step.width = 1;
      if (const qsizetype colon = v.indexOf(':'); colon >= 0) {
        bool ok = false;
        step.name = v.left(colon);
        step.width = v.mid(colon + 1).toInt(&ok);
        if (!ok || step.width < 1 || step.width > 1000) {
          error = a.toStdString() + " needs NAME or NAME:N, N 1..1000";
          return false;
        }
      }
      if (step.name.isEmpty()) {
        error = a.toStdString() + " needs NAME or NAME:N, N 1..1000";
        return false;
      }
      request.steps.push_back(step);
    } else if (a == "--size") {
      if (!value(v)) return false;
      TBatchStep step{TBatchStep::Size, {}, v};
      if (!ParseSize(v, step.width, step.height)) {
        error = "--size needs WxH, each 200.." + std::to_string(BATCH_MAX_SIZE) + " pixels";
        return false;
      }
      request.steps.push_back(step);
    } else if (a == "--values") {
      if (!value(request.valuesPath)) return false;
    } else if (a == "--std-errors") {
      if (!value(request.stdErrorsPath)) return false;
    } else if (a == "--curves") {
      if (!value(request.curvesPath)) return false;
    } else if (a == "--spice") {
      if (!value(request.spicePath)) return false;
    } else if (a == "--noise") {
      if (!value(request.noisePath)) return false;
    } else if (a == "--bitmap") {
      if (!value(request.bitmapPath)) return false;
    } else if (a == "--save") {
      if (!value(request.savePath)) return false;
    } else if (a == "--strict") {
      request.strict = true;
    } else if (a == "--settings" || a == "--no-settings") {
      if (request.noSettings || !request.settingsPath.isEmpty()) {
        error = "one --settings FILE or --no-settings only";
        return false;
      }
      if (a == "--no-settings") {
        request.noSettings = true;
      } else {
        if (!value(v)) return false;
        if (v.isEmpty()) {
          error = "--settings needs a file name";
          return false;
        }
        request.settingsPath = QFileInfo(v).absoluteFilePath();
      }
    } else if (a.startsWith("-") && a != "-") {
      error = "unknown option " + a.toStdString();
      return false;
    } else if (request.designPath.isEmpty()) {
      request.designPath = a;
    } else {
      error = "more than one design file given";
      return false;
    }
  }
  if (request.bitmapPath == "-" || request.savePath == "-") {
    error = "--bitmap and --save need a file name";
    return false;
  }
  // The start-up makes the design folder the current directory: resolve the
  // names against the folder the command was given in.
  for (QString* path :
       {&request.designPath, &request.valuesPath, &request.curvesPath, &request.spicePath,
        &request.bitmapPath, &request.savePath, &request.stdErrorsPath, &request.noisePath}) {
    if (!path->isEmpty() && *path != "-") *path = QFileInfo(*path).absoluteFilePath();
  }
  return true;
}

bool BeginBatchRun(const TBatchRequest& request) {
  TTopForm& form = *TopForm;
  if (request.noSettings) {
    form.SettingsFileChoice = std::string();
    std::fputs("Settings: none (first-start state)\n", stderr);
  } else if (!request.settingsPath.isEmpty()) {
    const std::string path = StdText(request.settingsPath);
    const std::string problem = SettingsFileProblem(path);
    if (!problem.empty()) {
      std::fprintf(stderr, "veltrane: the settings file %s %s\n", path.c_str(), problem.c_str());
      return false;
    }
    form.SettingsFileChoice = path;
    std::fprintf(stderr, "Settings: %s\n", path.c_str());
  } else {
    // The program's own, fixed here so that the line names the file read.
    const std::string path = SettingsFilePath(form);
    form.SettingsFileChoice = path;
    if (FileExists(path)) {
      std::fprintf(stderr, "Settings: %s\n", path.c_str());
    } else {
      std::fprintf(stderr, "Settings: none (%s does not exist; first-start state)\n", path.c_str());
    }
  }
  g_correctedEntries = 0;
  // Each correction once: an arrow clicked past a limit N times is one line.
  SetEntryCorrectionSink([said = std::set<std::string>()](const TEntryCorrection& c) mutable {
    ++g_correctedEntries;
    const std::string line = CorrectionText(c);
    if (said.insert(line).second) std::fprintf(stderr, "%s\n", line.c_str());
  });
  return true;
}

int RunBatch(const TBatchRequest& request) {
  TTopForm& form = *TopForm;
  // The size the window has after its start-up on screen.
  {
    int menuHeight = form.menuBar() ? form.menuBar()->sizeHint().height() : 0;
    SetClientSize(form, BATCH_DEFAULT_WIDTH, BATCH_DEFAULT_HEIGHT - menuHeight);
  }

  if (!request.designPath.isEmpty()) {
    QFileInfo info(request.designPath);
    // The open ignores anything but ".kv_opamp" without a word; say why here.
    if (!request.designPath.endsWith(".kv_opamp", Qt::CaseSensitive)) {
      std::fprintf(stderr, "veltrane: not a design file (extension .kv_opamp): %s\n",
                   request.designPath.toUtf8().constData());
      return BATCH_BAD_DESIGN;
    }
    std::string path = info.absoluteFilePath().toStdString();
    // The open takes anything but a plain file for a missing one.
    if (const char* what = NoPlainFileReason(path)) {
      std::fprintf(stderr, "veltrane: the design file %s: %s\n", what, path.c_str());
      return BATCH_BAD_DESIGN;
    }
    // A missing or incompatible file gets the program's own message; one from
    // the calculation that follows the open (a section formula that fails)
    // does not make the file one that cannot be opened.
    if (!OpenDesign(form, path)) {
      return BATCH_BAD_DESIGN;  // the program's own message is on stderr already
    }
  }

  for (const TBatchStep& step : request.steps) {
    std::string error;
    switch (step.kind) {
      case TBatchStep::Sweep:
        form.State.SweepType = step.value.toInt();
        break;
      case TBatchStep::SetText: {
        QLineEdit* box = FindInWindows<QLineEdit>(step.name);
        if (!box) {
          PrintUsageError("no edit box named " + step.name.toStdString());
          return BATCH_BAD_USAGE;
        }
        box->setText(step.value);
        break;
      }
      case TBatchStep::Check:
      case TBatchStep::Uncheck:
        if (!ApplyCheck(step, error)) {
          PrintUsageError(error);
          return BATCH_BAD_USAGE;
        }
        break;
      case TBatchStep::Size:
        SetClientSize(form, step.width, step.height);
        break;
      case TBatchStep::Up:
      case TBatchStep::Down: {
        TUpDown* upDown = FindInWindows<TUpDown>(step.name);
        if (!upDown) {
          PrintUsageError("no up-down control named " + step.name.toStdString());
          return BATCH_BAD_USAGE;
        }
        // Each click runs the control's handler, as the user's would.
        const auto direction =
            step.kind == TBatchStep::Up ? TUpDownDirection::Up : TUpDownDirection::Down;
        for (int i = 0; i < step.width; ++i) emit upDown->Click(direction);
        break;
      }
    }
  }

  form.CalcButtonClick(form.CalcButton);
  // Tests break a run off here, as an exception from deep in the pass would:
  // nothing else gets one out of a run on purpose.
  if (std::getenv("VELTRANE_TEST_BATCH_THROW")) throw std::bad_alloc();
  // The listing and the values stay as the formulas give them; what cannot be
  // built is said beside them.
  const std::vector<std::string> unbuildable = UnbuildableSectionTexts(form.State);
  for (const std::string& text : unbuildable) {
    std::fprintf(stderr, "veltrane: %s\n", text.c_str());
  }

  // The plot's picture could not be allocated (the message is out): the
  // outputs that do not need it are still written, and the run fails.
  int status = form.BitMap->Picture.isNull() ? BATCH_FAILED : BATCH_OK;
  if (!request.valuesPath.isEmpty()) {
    std::string text = CircuitValuesFileText(MemoLines(form));
    if (!WriteOutput(request.valuesPath, QByteArray::fromStdString(text))) {
      ReportWriteFailure("the circuit values", request.valuesPath);
      status = BATCH_FAILED;
    }
  }
  if (!request.curvesPath.isEmpty()) {
    std::string text = CurvesCsvText(form.State);
    if (!WriteOutput(request.curvesPath, QByteArray::fromStdString(text))) {
      ReportWriteFailure("the curves", request.curvesPath);
      status = BATCH_FAILED;
    }
  }
  if (!request.stdErrorsPath.isEmpty()) {
    std::string text;
    for (const std::string& line : StdValueErrorsLines(form.State)) text += line + "\r\n";
    if (!WriteOutput(request.stdErrorsPath, QByteArray::fromStdString(text))) {
      ReportWriteFailure("the standard value errors", request.stdErrorsPath);
      status = BATCH_FAILED;
    }
  }
  if (!request.noisePath.isEmpty()) {
    if (!WriteOutput(request.noisePath, QByteArray::fromStdString(NoiseCsvText(form.State)))) {
      ReportWriteFailure("the noise", request.noisePath);
      status = BATCH_FAILED;
    }
  }
  if (!request.spicePath.isEmpty()) {
    // With the noise asked for or shown, the netlist carries its sources.
    const std::string text =
        SpiceNetlistText(form.State, SpiceDataFileName(request.spicePath.toStdString()),
                         SpiceExportOptions(form, !request.noisePath.isEmpty()));
    if (!WriteOutput(request.spicePath, QByteArray::fromStdString(text))) {
      ReportWriteFailure("the SPICE netlist", request.spicePath);
      status = BATCH_FAILED;
    }
  }
  if (!request.bitmapPath.isEmpty() && !SaveThroughDialog(request.bitmapPath, SavePlotBitmap)) {
    ReportWriteFailure("the plot bitmap", request.bitmapPath);
    status = BATCH_FAILED;
  }
  if (!request.savePath.isEmpty() &&
      !SaveThroughDialog(request.savePath, [](TTopForm& f) { SaveDesignAs(f); })) {
    ReportWriteFailure("the design file", request.savePath);
    status = BATCH_FAILED;
  }
  // A failed output says more than a corrected entry: it keeps its status.
  if (request.strict && status == BATCH_OK && (g_correctedEntries > 0 || !unbuildable.empty())) {
    std::fputs("veltrane: --strict: an entry was corrected or a section cannot be built\n", stderr);
    status = BATCH_CORRECTED;
  }
  return status;
}
