#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "io/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/veltrane-atomic-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  size_t Entries() const {
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  std::string dir;
};

int FailingRename(const char*, const char*) {
  errno = EXDEV;
  return -1;
}

struct TRenameFailureCase {
  const char* name;
  bool oldFile;
};

class RenameFailureTest : public AtomicFileTest,
                          public ::testing::WithParamInterface<TRenameFailureCase> {
 protected:
  void TearDown() override {
    SetRenameForTesting(nullptr);
    AtomicFileTest::TearDown();
  }
};

// The last step of a write can fail on its own: the failure is told, the old
// file stays as it was and the temporary file goes.
TEST_P(RenameFailureTest, IsReportedAndLeavesTheOldFileAlone) {
  const std::string path = dir + "/design.kv_opamp";
  if (GetParam().oldFile) std::ofstream(path) << "old";
  SetRenameForTesting(FailingRename);
  EXPECT_FALSE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(Entries(), GetParam().oldFile ? 1u : 0u);
  if (GetParam().oldFile) {
    EXPECT_EQ(Read(path), "old");
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, RenameFailureTest,
                         ::testing::Values(TRenameFailureCase{"OldFile", true},
                                           TRenameFailureCase{"NewFile", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The temporary name has a length of its own, so every name the folder takes
// can be written; one over the limit fails at the rename and leaves nothing.
TEST_F(AtomicFileTest, NameUpToTheLimitIsWritten) {
  const struct {
    size_t length;
    bool written;
  } cases[] = {{245, true}, {NAME_MAX, true}, {NAME_MAX + 1, false}};
  for (const auto& c : cases) {
    const std::string path = dir + "/" + std::string(c.length - 4, 'n') + ".csv";
    EXPECT_EQ(WriteFileAtomically(path, "x"), c.written) << c.length;
    EXPECT_EQ(Entries(), c.written ? 1u : 0u) << c.length;
    if (c.written) {
      EXPECT_EQ(Read(path), "x") << c.length;
    }
    std::error_code ignored;
    fs::remove(path, ignored);
  }
}

int pipeToTest = -1;

int KilledBeforeRename(const char*, const char*) {
  raise(SIGKILL);
  return -1;
}

int WaitingBeforeRename(const char*, const char*) {
  const char ready = 'r';
  if (write(pipeToTest, &ready, 1) != 1) _exit(3);
  for (;;) pause();
}

// A writer in a child process, stopped at its rename; killed when the test ends.
struct TWriter {
  TWriter(const std::string& path, TRenameFunction rename, int toTest) : pid(fork()) {
    if (pid == 0) {
      pipeToTest = toTest;
      SetRenameForTesting(rename);
      WriteFileAtomically(path, "half");
      _exit(0);
    }
  }
  ~TWriter() { Kill(); }
  TWriter(const TWriter&) = delete;
  TWriter& operator=(const TWriter&) = delete;
  void Kill() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }
  pid_t pid;
};

// A writer killed before its rename leaves its temporary file; the next write of
// that target removes it, but not the one a running writer is still filling.
TEST_F(AtomicFileTest, TemporaryFileOfAKilledWriterIsRemovedByTheNextWrite) {
  const std::string path = dir + "/curves.csv";
  std::ofstream(path) << "old";

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TWriter running(path, WaitingBeforeRename, fds[1]);
  ASSERT_GT(running.pid, 0);
  close(fds[1]);
  char ready = 0;
  ASSERT_EQ(read(fds[0], &ready, 1), 1);
  close(fds[0]);
  ASSERT_EQ(Entries(), 2u);

  TWriter killed(path, KilledBeforeRename, -1);
  ASSERT_GT(killed.pid, 0);
  int status = 0;
  waitpid(killed.pid, &status, 0);
  killed.pid = -1;
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(Entries(), 3u) << "the killed writer should have left its temporary file";

  EXPECT_TRUE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(Read(path), "new");
  EXPECT_EQ(Entries(), 2u) << "the killed writer's file should be gone, the running one's kept";

  running.Kill();
  EXPECT_TRUE(WriteFileAtomically(path, "newer"));
  EXPECT_EQ(Entries(), 1u);
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(entry.path().filename(), "curves.csv");
  }
}

TEST_F(AtomicFileTest, NewFileGetsTheUsualModeAndTheBytes) {
  const mode_t old = umask(022);
  const std::string path = dir + "/new.txt";
  ASSERT_TRUE(WriteFileAtomically(path, std::string("a\0b", 3)));
  umask(old);
  EXPECT_EQ(Read(path), std::string("a\0b", 3));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(AtomicFileTest, LinkedFileIsReplacedBehindItsLink) {
  const std::string target = dir + "/target.kv_opamp";
  const std::string link = dir + "/link.kv_opamp";
  std::ofstream(target) << "old";
  fs::create_symlink(target, link);
  ASSERT_TRUE(WriteFileAtomically(link, "new"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(target), "new");
}

TEST_F(AtomicFileTest, FolderOrMissingFolderIsRefusedAndLeavesNothingBehind) {
  fs::create_directory(dir + "/folder");
  EXPECT_FALSE(WriteFileAtomically(dir + "/folder", "x"));
  EXPECT_FALSE(WriteFileAtomically(dir + "/missing/file", "x"));
  EXPECT_FALSE(WriteFileAtomically("", "x"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::is_empty(dir + "/folder"));
}

// A read-only file is refused although its folder would let a rename replace
// it. Root may write anything, so the write runs as an ordinary user then.
TEST_F(AtomicFileTest, ReadOnlyFileIsRefusedAndKept) {
  const std::string path = dir + "/locked.kv_opamp";
  std::ofstream(path) << "old";
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(WriteFileAtomically(path, "new") ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the write should have been refused";
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A rename over a pipe or a device would put a plain file in its place.
TEST_F(AtomicFileTest, PipeIsRefusedAndStaysAPipe) {
  const std::string pipe = dir + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(WriteFileAtomically(pipe, "x"));
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(AtomicFileTest, FileExistsMeansARegularFile) {
  std::ofstream(dir + "/f") << "x";
  fs::create_directory(dir + "/d");
  EXPECT_TRUE(FileExists(dir + "/f"));
  EXPECT_FALSE(FileExists(dir + "/d"));
  EXPECT_FALSE(FileExists(dir + "/none"));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
