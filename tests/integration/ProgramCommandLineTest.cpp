// "veltrane --help" and "veltrane --version" answer on standard output and
// exit at once, with no display to open a window on; a mistyped option is
// answered on standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Answer {
  int status = -1;
  std::string out;
};

// No display of any kind: a program that tried to open its window would fail
// (or, offscreen, run until the time limit).
Answer Ask(const std::string& option) {
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 '" +
                    std::string(VELTRANE_EXE) + "' " + option + " 2>&1 </dev/null";
  Answer a;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return a;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) a.out.append(buf, n);
  int raw = pclose(pipe);
  a.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return a;
}

TEST(ProgramCommandLine, HelpDescribesTheWindowAndBatchMode) {
  for (const char* option : {"--help", "-h"}) {
    Answer a = Ask(option);
    EXPECT_EQ(a.status, 0) << option << ": " << a.out;
    EXPECT_NE(a.out.find("usage: veltrane [DESIGN.kv_opamp]"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("opened in it at start-up"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("--batch"), std::string::npos) << a.out;
  }
}

TEST(ProgramCommandLine, VersionIsOneLine) {
  Answer a = Ask("--version");
  EXPECT_EQ(a.status, 0) << a.out;
  EXPECT_EQ(a.out, "Corvella Veltrane  Version 2.2\n");
}

}  // namespace

namespace {

// An answer that cannot be written is a failure, not a silent success.
TEST(ProgramCommandLine, AnswerToAFullDeviceExitsWithOne) {
  for (const char* option : {"--help", "--version"}) {
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 '" +
                            std::string(VELTRANE_EXE) + "' " + option +
                            " >/dev/full 2>/dev/null </dev/null";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << option;
    EXPECT_EQ(WEXITSTATUS(raw), 1) << option;
  }
}

}  // namespace

namespace {

// A mistyped option says so and exits with 2 instead of opening the window.
// Qt's own options are Qt's: -platform here is what lets the program start
// without a display at all, so it must reach Qt and never be called unknown.
TEST(ProgramCommandLine, UnknownOptionPrintsTheUsageAndExitsWithTwo) {
  struct Case {
    const char* args;
    const char* unknown;
  };
  const Case cases[] = {
      {"-V", "-V"},
      {"--bogus", "--bogus"},
      {"design.kv_opamp -x", "-x"},
  };
  char errPath[] = "/tmp/veltrane-options-XXXXXX";
  const int fd = mkstemp(errPath);
  ASSERT_GE(fd, 0);
  close(fd);
  for (const Case& c : cases) {
    // The time limit ends a window that opened after all.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 '" +
                            std::string(VELTRANE_EXE) + "' -platform offscreen " + c.args + " 2>" +
                            errPath + " </dev/null";
    Answer a;
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) a.out.append(buf, n);
    const int raw = pclose(pipe);
    a.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errPath);
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(a.status, 2) << c.args << ": " << err;
    EXPECT_EQ(a.out, "") << c.args;
    EXPECT_NE(err.find(std::string("veltrane: unknown option ") + c.unknown + "\n"),
              std::string::npos)
        << c.args << ": " << err;
    EXPECT_NE(err.find("usage: veltrane [DESIGN.kv_opamp]"), std::string::npos) << err;
    EXPECT_EQ(err.find("-platform"), std::string::npos) << c.args << ": " << err;
  }
  unlink(errPath);
}

}  // namespace
