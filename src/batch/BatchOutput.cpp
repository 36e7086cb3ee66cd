#include "batch/BatchOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <set>

#include "io/AtomicFile.h"

namespace {

int g_messages = 0;
int g_corrections = 0;
std::set<std::string> g_saidCorrections;

// A device or a pipe (/dev/null, a process substitution) has no old content
// to keep and cannot be replaced by a rename: it is written where it is.
bool WriteInPlace(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const char* data = bytes.data();
  size_t left = bytes.size();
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
    return 1;
  }
  return status;
}

bool NamesAFolder(const std::string& path) {
  return path != "-" && (path.ends_with('/') || QFileInfo(QString::fromStdString(path)).isDir());
}

bool WriteOutput(const std::string& path, const std::string& bytes) {
  if (path == "-") return WriteStandardOutput(bytes);
  if (NamesAFolder(path)) return false;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    return WriteInPlace(path, bytes);
  }
  // Like the window's saves: the old file stays whole until the new one is.
  return WriteFileAtomically(path, bytes);
}

void ReportWriteFailure(const std::string& what, const std::string& path) {
  const std::string where = path == "-" ? std::string("standard output") : path;
  std::fprintf(stderr, "veltrane: cannot write %s to %s%s\n", what.c_str(), where.c_str(),
               NamesAFolder(path) ? ": that names a folder" : "");
}

void PrintBatchMessage(const std::string& text, const std::string& caption) {
  ++g_messages;
  std::string line = caption.empty() ? std::string("Veltrane") : caption;
  line += ": ";
  for (char c : text) {
    if (c == '\n') {
      line += "\\n";
    } else if (c != '\r') {
      line += c;
    }
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

int BatchMessageCount() { return g_messages; }

void SayEntryCorrection(const TEntryCorrection& c) {
  ++g_corrections;
  // Each once: an arrow clicked past a limit N times is one line.
  const std::string line = CorrectionText(c);
  if (g_saidCorrections.insert(line).second) std::fprintf(stderr, "%s\n", line.c_str());
}

int EntryCorrectionCount() { return g_corrections; }

void ForgetEntryCorrections() {
  g_corrections = 0;
  g_saidCorrections.clear();
}
