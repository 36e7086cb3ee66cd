#include "io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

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

  std::string pattern = target + ".tmp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  const std::string tempPath(name.data());

  bool ok = fchmod(fd, NewFileMode(target)) == 0 && WriteAll(fd, bytes.data(), bytes.size()) &&
            fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  if (ok) ok = rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(tempPath.c_str());
    return false;
  }
  // Make the rename itself durable; failing here loses nothing already written.
  int dir = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
