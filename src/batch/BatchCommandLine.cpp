/*
 * Turns command-line arguments into a TBatchRequest and answers the questions that need no window.
 * IsBatchCommandLine and ProgramQueryOf look at the raw argv, and ParseBatchCommandLine then walks
 * the arguments after "--batch" once. Design inputs, control clicks and the window size become
 * steps in the order given, while output names, settings and flags are plain fields whose place
 * among the steps does not matter. Small checkers turn text into an index or a cleaned number
 * before a step is stored. Nothing is calculated or opened here; the first error ends the parse
 * with a reason.
 */
#include "batch/BatchCommandLine.h"

#include <QFileInfo>
#include <cstring>

#include "core/CircuitTraits.h"
#include "core/Version.h"
#include "platform/QtText.h"

namespace {

// The position is the sweep number that goes into the step, so the order must not change:
// "three-octaves" is 3, the same as "--sweep 3".
const char* const SWEEP_NAMES[NUM_SWEEP_TYPES] = {"linear",        "half-octave", "two-octaves",
                                                  "three-octaves", "one-decade",  "two-decades"};

// The position is stored as the step's value and read as the parts mode, so the order must match
// that enum.
const char* const PARTS_NAMES[NUM_PARTS_MODES] = {"exact", "standard", "worst-case"};

// Takes a number or a name in any case. A number out of range, such as "9", falls through to the
// names, matches none and fails; sweep is written only on success.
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

// Lower-casing first lets "1280X800" pass as well as "1280x800"; "1280x800x2" gives three parts
// and fails. w and h may be overwritten even when the result is false, so the caller must drop
// them then.
bool ParseSize(const QString& text, int& w, int& h) {
  QStringList parts = text.toLower().split('x');
  if (parts.size() != 2) return false;
  bool okW = false, okH = false;
  w = parts[0].toInt(&okW);
  h = parts[1].toInt(&okH);
  return okW && okH && w >= 200 && h >= 200 && w <= BATCH_MAX_SIZE && h <= BATCH_MAX_SIZE;
}

// The index of text among n names (any case); -1 for none.
template <typename NameOf>
int NameIndex(const QString& text, int n, NameOf nameOf) {
  for (int i = 0; i < n; ++i) {
    if (text.compare(nameOf(i), Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// The result is dereferenced at once, so each index below NUM_CIRCUIT_TYPES needs an entry that
// FindCircuit can find; the same holds for the families below.
const char* CircuitOptionName(int i) {
  return FindCircuit(static_cast<CircuitType>(i))->OptionName;
}
const char* FamilyOptionName(int i) { return FindFamily(static_cast<ResponseType>(i))->OptionName; }

// "a, b or c"; with an indent, wrapped for the usage's second column and
// ended by a newline.
template <typename NameOf>
std::string NameList(int n, NameOf nameOf, const char* indent = nullptr) {
  std::string text, line;
  for (int i = 0; i < n; ++i) {
    // The separator belongs to the word before it: three names become "a,", "b or" and "c". A
    // wrapped line therefore cannot begin with "or".
    const std::string word =
        std::string(nameOf(i)) + (i + 2 < n ? "," : "") + (i + 2 == n ? " or" : "");
    // 56 characters behind the 22-column indent end at column 78. A single longer name is not
    // split but gets a line of its own.
    if (indent && !line.empty() && line.size() + 1 + word.size() > 56) {
      text += line + "\n" + indent;
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return text + line + (indent ? "\n" : "");
}

// The digits of a plain decimal number ("2.5", "440", ".5"), without sign.
bool IsPlainDecimal(const std::string& t) {
  size_t digits = 0, points = 0;
  for (char c : t) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return false;
    }
  }
  // At least one digit is asked for, which turns away "" and "."; "1.2.3" fails on its two points
  // and "1e3" on its letter. The length limit also bounds the text that KilohertzText has to
  // shift.
  return digits > 0 && points <= 1 && t.size() <= 40;
}

// A frequency in Hz ("2.5k", "1M", "440") as the text of a box in kHz: the
// decimal point moved, so that the box reads the very number typed.
bool KilohertzText(const std::string& hz, std::string& khz) {
  // Works on the digits as text, since a trip through floating point could change the number
  // typed. khz is written only on success.
  std::string number = hz;
  // Hz to kHz moves the point three places left; "k" takes that back (0 in all) and "M" turns it
  // into three places right. The suffix is case-sensitive, so "2.5K" is refused.
  int shift = -3;
  if (!number.empty() && (number.back() == 'k' || number.back() == 'M')) {
    shift += number.back() == 'k' ? 3 : 6;
    number.pop_back();
  }
  if (!IsPlainDecimal(number)) return false;
  const size_t point = number.find('.');
  std::string digits = number;
  int at = static_cast<int>(number.size());  // the point's place among the digits
  if (point != std::string::npos) {
    digits.erase(point, 1);
    at = static_cast<int>(point);
  }
  at += shift;
  // Pads with zeros until the point lies inside the digits or at their end. "440" has its point at
  // 3 - 3 = 0, so one zero goes in front: "0440", split after the first digit. "1M" has it at 1 +
  // 3 = 4, so three zeros follow: "1000".
  if (at <= 0) {
    digits.insert(0, static_cast<size_t>(1 - at), '0');
    at = 1;
  } else if (at > static_cast<int>(digits.size())) {
    digits.append(static_cast<size_t>(at) - digits.size(), '0');
  }
  std::string whole = digits.substr(0, static_cast<size_t>(at));
  std::string fraction = digits.substr(static_cast<size_t>(at));
  // Leading zeros go but one digit stays: for "0" the search finds nothing and the minimum with
  // size - 1 erases 0 characters. In the next line, a fraction of zeros gives npos + 1, which
  // wraps to 0 and erases it all. So "440" ends as "0.44" and "2.50k" as "2.5".
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  fraction.erase(fraction.find_last_not_of('0') + 1);
  khz = fraction.empty() ? whole : whole + "." + fraction;
  return true;
}

// A number of dB as typed, with an optional sign.
bool IsDecibelText(const std::string& t) {
  // Only one sign is taken off, so "+-3" fails on the second, and a lone "-" fails for want of a
  // digit.
  return !t.empty() && IsPlainDecimal(t[0] == '-' || t[0] == '+' ? t.substr(1) : t);
}

// Six digits at most keep the count far inside an int. "0" passes here, because the range is not
// this check's business.
bool IsPoleCount(const std::string& t) {
  return !t.empty() && t.size() <= 6 && t.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

bool CheckWindowCommandLine(const QStringList& arguments, std::string& error) {
  // Starts at 1, since the first argument is the program's name.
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
  // Only the first argument counts: "--batch" after a design file does not start batch mode.
  return argc >= 2 && std::strcmp(argv[1], "--batch") == 0;
}

// Looks at the first argument alone, so in "--batch --help" the question is left to the batch
// parser.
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

QStringList WithoutWidgetOptions(const QStringList& args) {
  QStringList kept;
  for (qsizetype i = 0; i < args.size(); ++i) {
    QString a = args[i];
    // Qt takes its options with one dash or two, so the copy loses one dash for the comparison;
    // what is kept below is the argument as given.
    if (a.startsWith("--")) a.remove(0, 1);
    if (a == "-style" || a == "-stylesheet") {
      // From "-style fusion --f0 1k" only "--f0 1k" remains. If the option comes last, the extra
      // step merely ends the loop.
      ++i;  // and its value
    } else if (!a.startsWith("-style=") && !a.startsWith("-stylesheet=") && a != "-widgetcount" &&
               a != "-qdevel") {
      kept << args[i];
    }
  }
  return kept;
}

std::string BatchUsageText() {
  // As wide as the option column, so that wrapped names line up under the first one.
  const char* indent = "                      ";
  return std::string("usage: veltrane --batch [DESIGN.kv_opamp] [options]\n") +
         "The design (the fresh-start one without DESIGN) takes the options in the order\n"
         "given; then the calculation runs and the outputs asked for are written.\n"
         "  --circuit NAME      " +
         NameList(NUM_CIRCUIT_TYPES, CircuitOptionName, indent) + "  --family NAME       " +
         NameList(NUM_RESPONSE_TYPES, FamilyOptionName, indent) +
         "  --order N           number of poles\n"
         "  --f0 HZ             corner or centre frequency in Hz; k and M multiply (2.5k)\n"
         "  --bandwidth HZ      bandwidth of a band pass or notch in Hz (k and M as --f0)\n"
         "  --ripple DB         pass-band ripple (Chebyshev, Papoulis)\n"
         "  --gain DB           gain of each section\n"
         "  --parts MODE        exact, standard (the resistors rounded to the series of\n"
         "                      their tolerance) or worst-case (runs over the tolerances)\n"
         "  --sweep N|NAME      sweep 0..5 or linear, half-octave, two-octaves, three-octaves,\n"
         "                      one-decade, two-decades (default one-decade)\n"
         "  --gbw MHZ           op-amp gain-bandwidth (GainBWBox)\n"
         "  --ro OHMS           op-amp output resistance (OutputZBox)\n"
         "  --runs N            worst-case runs (WorstCaseMaxBox)\n"
         "  --threshold DB      phase and group-delay threshold (GDPhaseThresholdBox)\n"
         "The controls of the main, component and options windows by component name;\n"
         "a click runs the calculation as in the window:\n"
         "  --set NAME=TEXT     text of an edit box (F0Box, RippleBox, NoiseEnBox, ...)\n"
         "  --check NAME        click a check box, radio button or menu item on\n"
         "  --uncheck NAME      click a check box or menu item off\n"
         "  --up NAME[:N]       click the up arrow of an up-down control N times (default 1)\n"
         "  --down NAME[:N]     click its down arrow (C1UpDown, SectionUpDown, ...)\n"
         "  --size WxH          main window client size (sets the plot rectangle)\n"
         "Outputs, settings and status:\n"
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
  // Starts from a fresh request, so nothing of an earlier parse stays. After a failure it may hold
  // some of the steps and must not be run.
  request = TBatchRequest{};
  QString designPath, settingsPath;
  QString valuesPath, curvesPath, spicePath, bitmapPath, savePath, stdErrorsPath, noisePath;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    // Takes the next argument whatever it looks like, which is what lets "--gain -3" and "--values
    // -" work. It moves i on, but a stays bound to the option's own element, so later messages
    // still name the option and not its value.
    auto value = [&](QString& out) -> bool {
      if (i + 1 >= args.size()) {
        error = a.toStdString() + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // The text goes into the step unchecked; only the box name is fixed here.
    auto setText = [&](const char* box) -> bool {
      QString v;
      if (!value(v)) return false;
      request.steps.push_back({.kind = TBatchStep::SetText, .name = box, .text = StdText(v)});
      return true;
    };
    // A design input in the words of filters, checked here as the number it
    // must be; its range is the box's, which the calculation reads it under.
    auto designText = [&](TDesignBox box, bool (*valid)(const std::string&),
                          const char* needs) -> bool {
      QString v;
      if (!value(v)) return false;
      std::string text = StdText(v);
      if (!valid(text)) {
        error = a.toStdString() + " needs " + needs + ", not '" + text + "'";
        return false;
      }
      // The text is kept as typed, sign included; value only says which design box it is for.
      request.steps.push_back(
          {.kind = TBatchStep::DesignText, .text = text, .value = static_cast<int>(box)});
      return true;
    };
    // Stores the kHz text, not the Hz typed: "--f0 2.5k" gives a step with "2.5", and "--f0 440"
    // one with "0.44".
    auto frequency = [&](TDesignBox box) -> bool {
      QString v;
      if (!value(v)) return false;
      std::string khz;
      if (!KilohertzText(StdText(v), khz)) {
        error =
            a.toStdString() + " needs a frequency in Hz (440, 2.5k, 1M), not '" + StdText(v) + "'";
        return false;
      }
      request.steps.push_back(
          {.kind = TBatchStep::DesignText, .text = khz, .value = static_cast<int>(box)});
      return true;
    };
    // --circuit, --family, --parts: a name among names.
    auto choice = [&](TBatchStep::Kind kind, int n, auto nameOf, const char* what) -> bool {
      QString v;
      if (!value(v)) return false;
      // The step carries the index, not the name, so later code need not compare text again. A
      // name that matches none is answered with the full list.
      const int index = NameIndex(v, n, nameOf);
      if (index < 0) {
        error =
            "unknown " + std::string(what) + " '" + StdText(v) + "'; one of " + NameList(n, nameOf);
        return false;
      }
      request.steps.push_back({.kind = kind, .value = index});
      return true;
    };
    QString v;
    if (a == "--help" || a == "-h") {
      // Does not end the parse: a bad option further on still makes the whole command line fail.
      request.help = true;
    } else if (a == "--version") {
      request.version = true;
    } else if (a == "--circuit") {
      if (!choice(TBatchStep::Circuit, NUM_CIRCUIT_TYPES, CircuitOptionName, "circuit")) {
        return false;
      }
    } else if (a == "--family") {
      if (!choice(TBatchStep::Family, NUM_RESPONSE_TYPES, FamilyOptionName, "family")) {
        return false;
      }
    } else if (a == "--parts") {
      auto partsName = [](int i) { return PARTS_NAMES[i]; };
      if (!choice(TBatchStep::Parts, NUM_PARTS_MODES, partsName, "parts mode")) return false;
    } else if (a == "--order") {
      if (!designText(TDesignBox::NumPoles, IsPoleCount, "a whole number of poles")) return false;
    } else if (a == "--f0") {
      if (!frequency(TDesignBox::F0)) return false;
    } else if (a == "--bandwidth") {
      if (!frequency(TDesignBox::BandWidth)) return false;
    } else if (a == "--ripple") {
      if (!designText(TDesignBox::Ripple, IsDecibelText, "a number of dB")) return false;
    } else if (a == "--gain") {
      if (!designText(TDesignBox::FilterGain, IsDecibelText, "a number of dB")) return false;
    } else if (a == "--sweep") {
      if (!value(v)) return false;
      int sweep = 0;
      if (!ParseSweep(v, sweep)) {
        error = "unknown sweep " + v.toStdString();
        return false;
      }
      request.steps.push_back({.kind = TBatchStep::Sweep, .value = sweep});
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
      // Splits at the first '=', so the text may hold more of them, and "F0Box=" sets an empty
      // text. A position of 0 means no name and -1 no '=' at all; both are refused.
      const qsizetype eq = v.indexOf('=');
      if (eq <= 0) {
        error = "--set needs NAME=TEXT";
        return false;
      }
      request.steps.push_back({.kind = TBatchStep::SetText,
                               .name = StdText(v.left(eq)),
                               .text = StdText(v.mid(eq + 1))});
    } else if (a == "--check" || a == "--uncheck") {
      if (!value(v)) return false;
      if (v.isEmpty()) {
        error = a.toStdString() + " needs a control name";
        return false;
      }
      request.steps.push_back(
          {.kind = a == "--check" ? TBatchStep::Check : TBatchStep::Uncheck, .name = StdText(v)});
    } else if (a == "--up" || a == "--down") {
      if (!value(v)) return false;
      TBatchStep step{.kind = a == "--up" ? TBatchStep::Up : TBatchStep::Down, .name = StdText(v)};
      step.value = 1;
      // "C1UpDown:3" gives the name C1UpDown and 3 clicks; without a colon the count stays 1.
      // "C1UpDown:" fails because an empty text is no number.
      if (const qsizetype colon = v.indexOf(':'); colon >= 0) {
        bool ok = false;
        step.name = StdText(v.left(colon));
        step.value = v.mid(colon + 1).toInt(&ok);
        if (!ok || step.value < 1 || step.value > 1000) {
          error = a.toStdString() + " needs NAME or NAME:N, N 1..1000";
          return false;
        }
      }
      // Catches both an empty value and ":3", whose count is valid but whose name is empty.
      if (step.name.empty()) {
        error = a.toStdString() + " needs NAME or NAME:N, N 1..1000";
        return false;
      }
      request.steps.push_back(step);
    } else if (a == "--size") {
      if (!value(v)) return false;
      TBatchStep step{.kind = TBatchStep::Size};
      if (!ParseSize(v, step.width, step.height)) {
        error = "--size needs WxH, each 200.." + std::to_string(BATCH_MAX_SIZE) + " pixels";
        return false;
      }
      request.steps.push_back(step);
    } else if (a == "--values") {
      // A repeated output option overwrites the earlier name, so the last one counts.
      if (!value(valuesPath)) return false;
    } else if (a == "--std-errors") {
      if (!value(stdErrorsPath)) return false;
    } else if (a == "--curves") {
      if (!value(curvesPath)) return false;
    } else if (a == "--spice") {
      if (!value(spicePath)) return false;
    } else if (a == "--noise") {
      if (!value(noisePath)) return false;
    } else if (a == "--bitmap") {
      if (!value(bitmapPath)) return false;
    } else if (a == "--save") {
      if (!value(savePath)) return false;
    } else if (a == "--strict") {
      request.strict = true;
    } else if (a == "--settings" || a == "--no-settings") {
      // Unlike the outputs, the settings choice may be made only once, whichever of the two
      // options came first.
      if (request.noSettings || !settingsPath.isEmpty()) {
        error = "one --settings FILE or --no-settings only";
        return false;
      }
      if (a == "--no-settings") {
        request.noSettings = true;
      } else {
        if (!value(v)) return false;
        // An empty name would leave no trace of a choice for the test above to find.
        if (v.isEmpty()) {
          error = "--settings needs a file name";
          return false;
        }
        // Resolved here and not by the helper at the end, so "-" means a file of that name and not
        // a standard stream.
        settingsPath = QFileInfo(v).absoluteFilePath();
      }
    } else if (a.startsWith("-") && a != "-") {
      error = "unknown option " + a.toStdString();
      return false;
    } else if (designPath.isEmpty()) {
      designPath = a;
    } else {
      error = "more than one design file given";
      return false;
    }
  }
  // Checked after the loop, when the last name given for each is known. The text outputs do accept
  // "-".
  if (bitmapPath == "-" || savePath == "-") {
    error = "--bitmap and --save need a file name";
    return false;
  }
  // The start-up makes the design folder the current directory: resolve the
  // names against the folder the command was given in.
  const auto absolute = [](const QString& path) {
    // An empty path must stay empty, since for the design it stands for the fresh-start one, and
    // "-" must not become a file in the current folder.
    return path.isEmpty() || path == "-" ? StdText(path)
                                         : StdText(QFileInfo(path).absoluteFilePath());
  };
  request.designPath = absolute(designPath);
  request.valuesPath = absolute(valuesPath);
  request.curvesPath = absolute(curvesPath);
  request.spicePath = absolute(spicePath);
  request.bitmapPath = absolute(bitmapPath);
  request.savePath = absolute(savePath);
  request.stdErrorsPath = absolute(stdErrorsPath);
  request.noisePath = absolute(noisePath);
  request.settingsPath = StdText(settingsPath);
  return true;
}
