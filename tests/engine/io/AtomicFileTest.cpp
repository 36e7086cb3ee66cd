#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
  std::string dir;
};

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
