/*
 * Converts settings to and from lines of identifier, value and label. SettingsText and
 * ApplySettingsText are the two directions, and WriteSettingsFile and ReadSettingsFile wrap them
 * for a file. SettingsTextProblem and SettingsFileProblem check the same line format without
 * touching any settings and return the first reason found as text. Both sides share SplitLines,
 * SplitAtCommas and ReadInteger, so a change to one of these affects reading and checking alike.
 */
#include "io/Settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "core/Formatfunctions.h"
#include "core/Messages.h"
#include "io/AtomicFile.h"
#include "io/Filesaveread.h"

namespace {

// The reader cuts at the comma and trims the blanks, so they do not become part of the value.
const char* const SEPARATOR = " , ";

std::string Line(int identifier, const std::string& value, const char* label) {
  return IntText(identifier) + SEPARATOR + value + SEPARATOR + label + "\r\n";
}

// Lines as a text-file reader sees them: CR LF, LF or a lone CR (an editor of
// old habits) ends a line; a final line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  // A byte-order mark left by an editor is not part of the first line.
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one line end. Without this step each line of such a file would be followed
    // by an empty one, and three lines would pass the minimum of five.
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
      ++start;
  }
  return lines;
}

// Pieces between commas; empty pieces are dropped, blanks are kept.
std::vector<std::string> SplitAtCommas(const std::string& line) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= line.size()) {
    size_t end = line.find(',', start);
    if (end == std::string::npos) end = line.size();
    // Dropping a piece moves the later ones up: "50,,x" gives 50 and x. An empty value written by
    // Line keeps its place, because SEPARATOR leaves two blanks between the commas.
    if (end > start) pieces.push_back(line.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// Decimal integer with an optional sign, nothing else.
bool ReadInteger(const std::string& text, int& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Empty text or a lone sign has no digits to read.
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Checked after each digit, so v cannot overflow however long the text is. 2147483648 itself
    // must pass here, since with a minus sign it is the smallest int; without one it is refused
    // below.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return false;
  // Assigned only on success; on failure the caller's variable keeps what it held.
  value = static_cast<int>(v);
  return true;
}

// Fields are cut at commas on reading, so a number typed with a decimal comma
// ("20,5") would come back as "20": a text that reads as a number is written
// with '.', which the reader of the box takes under either separator.
std::string NumberFieldText(std::string text) {
  double v = 0.0;
  if (DecimalSeparator() == ',' && TryParseDouble(text, v)) {
    std::replace(text.begin(), text.end(), ',', '.');
  }
  return text;
}

// Has to accept the same identifiers as ApplySettingsText. Otherwise a file could be reported as a
// problem though the reader takes it, or pass here and still bring up the reader's message.
bool IsSettingsIdentifier(int identifier) {
  switch (identifier) {
    case SETTINGS_VERSION:
    case SETTINGS_SAMPLING_FREQ:
    case SETTINGS_PLOT_THRESHOLD:
    case SETTINGS_READ_OUT_MODE:
    case SETTINGS_OP_AMP_MODEL:
    case SETTINGS_OP_AMP_INPUT_C:
    case SETTINGS_JOINT_STD_VALUES:
    case SETTINGS_PREVIOUS_FILE:
      return true;
    default:
      return identifier >= SETTINGS_NOISE_FIRST &&
             identifier < SETTINGS_NOISE_FIRST + NUM_NOISE_SETTINGS;
  }
}

}  // namespace

std::string SettingsText(const TSettings& s) {
  std::string text;
  text += Line(SETTINGS_VERSION, s.VersionText, "Version String");
  text += Line(SETTINGS_SAMPLING_FREQ, s.SamplingFreqText, "Sampling Frequency");
  text += Line(SETTINGS_PLOT_THRESHOLD, NumberFieldText(s.ThresholdText), "Plot Threshold");
  text +=
      Line(SETTINGS_READ_OUT_MODE, IntText(s.GraphPositionReadOut ? 0 : 1), "Mouse Read Out Menu");
  // Only when on, so that a file of the option left off is the one it was.
  if (s.JointStdValues) {
    text += Line(SETTINGS_JOINT_STD_VALUES, "1", "Choose Standard Values Together");
  }
  // All four slots are written, empty ones too. With the four lines above that makes at least
  // eight, more than the five the reader asks for.
  for (const std::string& path : s.RecentFiles) {
    // A value with a line break would become lines of its own.
    text += Line(SETTINGS_PREVIOUS_FILE, IsOneSettingsLine(path) ? path : "", "Previous File");
  }
  // The optional settings are written only when they hold a value; on reading, a missing line
  // leaves the setting as it was.
  if (s.SinglePoleOpAmp) {
    text += Line(SETTINGS_OP_AMP_MODEL, IntText(*s.SinglePoleOpAmp ? 1 : 0), "Op Amp Model");
  }
  if (s.OpAmpCinText) {
    text += Line(SETTINGS_OP_AMP_INPUT_C, NumberFieldText(*s.OpAmpCinText), "Op Amp Input C");
  }
  for (int i = 0; i < NUM_NOISE_SETTINGS; ++i) {
    if (s.NoiseTexts[i]) {
      text += Line(SETTINGS_NOISE_FIRST + i, NumberFieldText(*s.NoiseTexts[i]),
                   NOISE_SETTINGS_LABELS[i]);
    }
  }
  return text;
}

bool ApplySettingsText(const std::string& text, TSettings& settings,
                       const std::function<bool(const std::string&)>& fileExists) {
  const std::vector<std::string> lines = SplitLines(text);
  // Tested before anything is applied, so a refused text changes nothing. Blank and malformed
  // lines count towards the five as well.
  if (lines.size() < 5) {
    ShowMessage(INCOMPLETE_SETTINGS_TEXT, SETTINGS_ERROR_CAPTION);
    return false;
  }
  // Counts accepted paths, not lines: if the second of three files is gone, the third goes to slot
  // 1. Slots that are not reached keep their earlier content.
  size_t recentCount = 0;
  for (const std::string& line : lines) {
    const std::vector<std::string> pieces = SplitAtCommas(line);
    if (pieces.size() < 2) continue;
    int identifier = 0;
    // 1000 matches no identifier, so an unreadable one ends in the default branch and its message.
    if (!ReadInteger(TrimBlanks(pieces[0]), identifier)) identifier = 1000;
    const std::string value = TrimBlanks(pieces[1]);
    // The noise texts form a range, so they are handled by index before the switch: identifier 44
    // gives index 2.
    const int noise = identifier - SETTINGS_NOISE_FIRST;
    if (noise >= 0 && noise < NUM_NOISE_SETTINGS) {
      settings.NoiseTexts[noise] = value;  // checked when the next pass reads the box
      continue;
    }
    switch (identifier) {
      case SETTINGS_VERSION:
        // The value is ignored, but without this case the line would be reported as an invalid
        // identifier.
        break;
      case SETTINGS_SAMPLING_FREQ:
        settings.SamplingFreqText = value;
        break;
      case SETTINGS_PLOT_THRESHOLD:
        settings.ThresholdText = value;
        break;
      case SETTINGS_READ_OUT_MODE: {
        int mode = 1;
        if (!ReadInteger(value, mode)) mode = 1;
        settings.GraphPositionReadOut = mode == 0;
        break;
      }
      case SETTINGS_JOINT_STD_VALUES: {
        int on = 0;
        // Only a value of exactly 1 turns this on, whereas the op-amp model below takes any
        // integer other than 0 as on.
        settings.JointStdValues = ReadInteger(value, on) && on == 1;
        break;
      }
      case SETTINGS_OP_AMP_MODEL: {
        int on = 0;
        if (!ReadInteger(value, on)) on = 0;
        settings.SinglePoleOpAmp = on != 0;
        break;
      }
      case SETTINGS_OP_AMP_INPUT_C:
        settings.OpAmpCinText = value;
        break;
      case SETTINGS_PREVIOUS_FILE:
        // The slot test comes first, so once the list is full no further paths are looked up. An
        // empty fileExists function means that no recent file is taken.
        if (recentCount < settings.RecentFiles.size() && fileExists && fileExists(value)) {
          settings.RecentFiles[recentCount++] = value;
        }
        break;
      default:
        ShowMessage(INVALID_IDENTIFIER_TEXT, SETTINGS_ERROR_CAPTION);
        break;
    }
  }
  return true;
}

std::string SettingsTextProblem(const std::string& text) {
  const std::vector<std::string> lines = SplitLines(text);
  if (lines.size() < 5) {
    return "has " + IntText(static_cast<int>(lines.size())) + " lines, fewer than five";
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> pieces = SplitAtCommas(lines[i]);
    if (pieces.size() < 2) continue;  // the reader skips it too
    const std::string id = TrimBlanks(pieces[0]);
    int identifier = 0;
    if (!ReadInteger(id, identifier) || !IsSettingsIdentifier(identifier)) {
      // Counted from 1 with blank lines included, so the number agrees with what a text editor
      // shows.
      return "line " + IntText(static_cast<int>(i + 1)) + " has the unknown identifier \"" + id +
             "\"";
    }
  }
  return {};
}

std::string SettingsFileProblem(const std::string& path) {
  struct stat st {};
  // The kind of file is settled before it is opened: opening a named pipe for reading, for
  // instance, could wait until something writes to it.
  if (stat(path.c_str(), &st) != 0) {
    return errno == ENOENT ? "does not exist"
                           : std::string("cannot be read (") + std::strerror(errno) + ")";
  }
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string("cannot be read (") + std::strerror(errno) + ")";
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return "cannot be read";
  return SettingsTextProblem(text);
}

bool ReadSettingsFile(const std::string& path, TSettings& settings) {
  if (!FileExists(path)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ApplySettingsText(text, settings, [](const std::string& p) { return FileExists(p); });
}

bool WriteSettingsFile(const std::string& path, const TSettings& settings) {
  return WriteFileAtomically(path, SettingsText(settings));
}
