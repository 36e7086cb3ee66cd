#include "io/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

TRenameFunction renameForTesting = nullptr;

int RenameFile(const char* from, const char* to) {
  return renameForTesting != nullptr ? renameForTesting(from, to) : rename(from, to);
}

// The file that a rename has to replace: the target of a symbolic link rather
// than the link itself, so that a linked design file stays linked.
std::string ResolvedTarget(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf) != nullptr) return buf;
  }
  return path;
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Hex(uint64_t v, int digits) {
  static const char HEX_DIGITS[] = "0123456789abcdef";
  std::string out(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = HEX_DIGITS[v & 15];
  return out;
}

uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
  return h;
}

// A temporary file is named ".veltrane-TARGET-HOST-PID-XXXXXX": hidden, of a
// fixed short length whatever the length of the target's name (a 255-byte name
// stays writable), and telling which target, machine and process it belongs to,
// so that one left by a killed writer can be recognised and removed.
std::string TempPrefix(const std::string& target) {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return ".veltrane-" + Hex(Fnv1a(BaseNameOf(target)), 16) + "-" + Hex(Fnv1a(host), 8) + "-";
}

bool ProcessAlive(long pid) {
  // EPERM: it runs, as another user.
  return pid > 0 && pid <= INT_MAX && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// Removes the temporary files of this target that a writer on this machine left
// when it was killed. One whose writer still runs is being written right now and
// stays; so does one from another machine sharing the folder, whose process this
// machine cannot see.
void RemoveStaleTempFiles(const std::string& folder, const std::string& prefix) {
  DIR* d = opendir(folder.c_str());
  if (d == nullptr) return;
  while (const dirent* entry = readdir(d)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = name.substr(prefix.size());  // PID-XXXXXX
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.size() - dash - 1 != 6) continue;
    if (rest.find_first_not_of("0123456789") != dash) continue;
    if (ProcessAlive(std::strtol(rest.c_str(), nullptr, 10))) continue;
    struct stat st {};
    if (fstatat(dirfd(d), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      unlinkat(dirfd(d), entry->d_name, 0);
    }
  }
  closedir(d);
}

// Mode for the new file: that of the file it replaces, else what creat() would give.
mode_t NewFileMode(const std::string& target) {
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  if (path.empty()) return false;
  const std::string target = ResolvedTarget(path);
  struct stat st {};
  // Only a plain file can be replaced: a rename over a device or a pipe
  // (/dev/null) would put a plain file in its place.
  if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  // A file that may not be written stays as it is, as if it had been opened
  // for writing; the rename alone would replace it.
  if (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0) return false;

  const std::string folder = FolderOf(target);
  const std::string prefix = TempPrefix(target);
  RemoveStaleTempFiles(folder, prefix);
  std::string pattern = folder + "/" + prefix + std::to_string(getpid()) + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  const std::string tempPath(name.data());

  bool ok = fchmod(fd, NewFileMode(target)) == 0 && WriteAll(fd, bytes.data(), bytes.size()) &&
            fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  if (ok) ok = RenameFile(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) {
    // The caller names the reason from errno: the clean-up must not change it.
    const int error = errno;
    unlink(tempPath.c_str());
    errno = error;
    return false;
  }
  // Make the rename itself durable; failing here loses nothing already written.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

void SetRenameForTesting(TRenameFunction rename) { renameForTesting = rename; }

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
