#include "io/Filesaveread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/CircuitTraits.h"
#include "core/Formatfunctions.h"
#include "core/Messages.h"
#include "core/Version.h"
#include "io/AtomicFile.h"
#include "synthesis/StdValues.h"

// The record goes to disk as it lies in memory; the file format is little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

long long Magnitude(int32_t v) { return v < 0 ? -static_cast<long long>(v) : v; }

std::string ExtensionOf(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

}  // namespace

bool IsDesignCompatible(FILT_STRUCT& record, int count, const std::string& programTitle) {
  if (record.StructSize == LEGACY_FILT_STRUCT_SIZE && count == LEGACY_FILT_STRUCT_SIZE) {
    // The earlier record is this one cut after byte 1247; the rest reads as zero.
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    std::memset(bytes + LEGACY_FILT_STRUCT_SIZE, 0, FILT_STRUCT_SIZE - LEGACY_FILT_STRUCT_SIZE);
    record.StructSize = FILT_STRUCT_SIZE;
    count = FILT_STRUCT_SIZE;
  }
  if (count != FILT_STRUCT_SIZE || record.StructSize != FILT_STRUCT_SIZE) return false;
  if (FieldText(record.Title) != Utf8ToUtf16(programTitle)) return false;

  const bool versionKnown = (record.VersionMajor == 2 && Magnitude(record.VersionMinor) <= 2) ||
                            (record.VersionMajor == 1 && Magnitude(record.VersionMinor) <= 1);
  // A new version writes its number into every record it saves: it must say
  // here which versions it reads, its own among them.
  static_assert(VELTRANE_VERSION_MAJOR == 2 && VELTRANE_VERSION_MINOR <= 2,
                "the program would refuse its own design files");
  if (!versionKnown) return false;

  // Both select rows of fixed tables (titles, schematics, prototypes).
  if (FindCircuit(CircuitOf(record)) == nullptr) return false;
  if (FindFamily(FamilyOf(record)) == nullptr) return false;

  // The capacitors go into the section formulas as they are, not through a
  // box that would hold them to its range: a negative, zero or NaN value gave
  // negative or absurd resistors, or stopped the pass.
  for (int i = 0; i < MAX_SECTIONS; ++i) {
    for (double c : {record.C1Value[i], record.C2Value[i]}) {
      if (!(c >= MIN_CAPACITOR_VALUE && c <= MAX_CAPACITOR_VALUE)) return false;
    }
  }
  return true;
}

bool ReadDesignRecord(const std::string& path, FILT_STRUCT& record, int& count) {
  std::memset(&record, 0, sizeof record);
  count = 0;
  // Only a plain file holds a record; opening a pipe without a writer would
  // block the window.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  auto* bytes = reinterpret_cast<char*>(&record);
  size_t total = 0;
  bool ok = true;
  while (total < sizeof record) {
    ssize_t n = read(fd, bytes + total, sizeof record - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
  }
  close(fd);
  count = static_cast<int>(total);
  return ok;
}

bool WriteDesignRecord(const std::string& path, const FILT_STRUCT& record) {
  return WriteFileAtomically(path,
                             std::string(reinterpret_cast<const char*>(&record), sizeof record));
}

std::string WriteFailureReason(const std::string& path, int error) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "is a folder";
    if (!S_ISREG(st.st_mode)) return "is not a regular file";
  }
  return error != 0 ? std::strerror(error) : "the file could not be written";
}

std::string SaveFailedText(const std::string& path, const std::string& reason) {
  return std::string(SAVE_FAILED_TEXT) + "\n" + path + ": " + reason;
}

bool WriteDesignFile(TDesignState& state, const std::string& path) {
  errno = 0;
  if (!WriteDesignRecord(path, state.Design)) {
    const int error = errno;
    ShowMessage(SaveFailedText(path, WriteFailureReason(path, error)), SAVE_FAILED_CAPTION);
    state.DesignFilePath.clear();
    return false;
  }
  UpdateRecentFiles(state.RecentFiles, path, RecentFileMode::Add);
  state.DesignFilePath = path;
  state.DesignFileName = ShortPathText(path);
  return true;
}

bool OpenDesignFile(TDesignState& state, const std::string& givenPath,
                    const std::function<bool(std::string& chosenPath)>& askForPath) {
  std::string path = TrimBlanks(givenPath);
  if (!path.empty() && !FileExists(path)) {
    ShowMessage(MISSING_FILE_TEXT + path);
    UpdateRecentFiles(state.RecentFiles, path, RecentFileMode::Remove);
    path.clear();
  }
  if (path.empty()) {
    if (!askForPath || !askForPath(path)) return false;
  }
  if (ExtensionOf(path) != std::string(".") + DESIGN_FILE_EXTENSION) return false;

  FILT_STRUCT record;
  int count = 0;
  if (!ReadDesignRecord(path, record, count)) return false;
  if (!IsDesignCompatible(record, count, state.ProgramTitle)) {
    ShowMessage(INCOMPATIBLE_FILE_TEXT);
    return false;
  }
  UpdateRecentFiles(state.RecentFiles, path, RecentFileMode::Add);
  state.Design = record;
  state.DesignFilePath = path;
  state.DesignFileName = ShortPathText(path);
  return true;
}

std::string FileNamePart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void UpdateRecentFiles(std::array<std::string, 4>& recent, const std::string& path,
                       RecentFileMode mode) {
  if (mode == RecentFileMode::Add) {
    // The list lives in the settings file, one path a line: a path with a line
    // break in it would split its line and spoil every later start.
    if (!IsOneSettingsLine(path)) return;
    const std::array<std::string, 4> old = recent;
    recent[0] = path;
    // An old entry moves down one place unless a listed file already has its
    // name, so a file added again rises to the top and the others close up.
    for (int k = 0; k < 3; ++k) {
      const std::string name = FileNamePart(old[k]);
      bool listed = false;
      for (const std::string& entry : recent) listed = listed || FileNamePart(entry) == name;
      if (!listed) recent[k + 1] = old[k];
    }
  } else {
    if (path == recent[0]) {
      recent[0] = recent[1];
      recent[1] = recent[2];
      recent[2] = recent[3];
    }
    if (path == recent[1]) {
      recent[1] = recent[2];
      recent[2] = recent[3];
    }
    if (path == recent[2]) recent[2] = recent[3];
    recent[3].clear();
  }
}

bool IsOneSettingsLine(const std::string& text) {
  return text.find_first_of("\r\n") == std::string::npos;
}

std::string ShortPathText(const std::string& path) {
  const size_t last = path.rfind('/');
  const std::string folder = last == std::string::npos ? path : path.substr(0, last);
  // Positions as counted from 1, 0 for none.
  const size_t lastInFolder = folder.rfind('/');
  const size_t i2 = lastInFolder == std::string::npos ? 0 : lastInFolder + 1;
  const size_t firstInPath = path.find('/');
  const size_t i3 = firstInPath == std::string::npos ? 0 : firstInPath + 1;
  if (i2 > i3) return path.substr(0, i3) + " ... " + path.substr(i2);
  return path;
}

std::string DesignTitle(const FILT_STRUCT& design) {
  std::string title = IntText(design.NumPoles);
  if (const TFamilyTraits* family = FindFamily(FamilyOf(design))) title += family->TitleName;
  if (const TCircuitTraits* circuit = FindCircuit(CircuitOf(design))) title += circuit->TitleName;
  return title;
}

std::string TrimBlanks(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}
