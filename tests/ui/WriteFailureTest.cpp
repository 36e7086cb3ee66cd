// Every file the main window writes, when the write fails: a full disk, a
// read-only folder, a folder that is not there. The window says so as it does
// for a failed design save, and the file that was there stays as it was, with
// no temporary file left beside it. The settings file is written while the
// program closes and fails without a word.
// A read-only folder stops no root: as root, ctest reruns these as another user.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "app/main/MainFiles.h"

namespace fs = std::filesystem;

namespace {

enum class TFault { FullDisk, ReadOnlyFolder, MissingFolder };

struct TWriterCase {
  const char* name;
  const char* file;
  void (*write)(TTopForm&);
  bool reported;  // the window shows "Save File operation failed." and why
};

// Names the case in failure reports instead of a byte dump.
void PrintTo(const TWriterCase& c, std::ostream* os) { *os << c.name; }

void SaveDesignAsCommand(TTopForm& f) { SaveDesignAs(f); }

// The commands that ask for a file, and the settings file written at close.
const TWriterCase kCommands[] = {
    {"DesignSave", "design.kv_opamp", SaveDesignAsCommand, true},
    {"CircuitValues", "values.txt", SaveCircuitValues, true},
    {"PlotBitmap", "plot.bmp", SavePlotBitmap, true},
    {"CurvesCsv", "curves.csv", SaveCurvesCsv, true},
    {"SpiceNetlist", "filter.cir", SaveSpiceNetlist, true},
};
const TWriterCase kSettingsWriter = {"Settings", "Settings.txt", WriteSettings, false};

std::vector<TWriterCase> EveryWriter() {
  std::vector<TWriterCase> all(std::begin(kCommands), std::end(kCommands));
  all.push_back(kSettingsWriter);
  return all;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Files may grow to this many bytes while it lives; every file written here is longer.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = nullptr;
};

const std::string kPrevious = "the file as it was before\r\n";

class WindowWriteFailure : public MainWindowTest,
                           public ::testing::WithParamInterface<TWriterCase> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    char pattern[] = "/tmp/veltrane-writefail-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    // The settings file goes beside the program, or to the configuration
    // folder when that may not be written: both are this one folder.
    folder = root + "/Veltrane";
    fs::create_directory(folder);
    configGuard_.emplace("XDG_CONFIG_HOME", QString::fromStdString(root));
    oldAppName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Veltrane");
    f->State.ProgramDir = folder;
  }
  void TearDown() override {
    QCoreApplication::setApplicationName(oldAppName);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
    MainWindowTest::TearDown();
  }

  // The command, its dialog answered with path.
  void Write(const std::string& path) {
    ClearRecordedMessages();
    PushFileDialogAnswer(QString::fromStdString(path));
    GetParam().write(*f);
    ClearFileDialogAnswers();
  }

  // The file as it was before the command, in the folder the command writes to.
  std::string WritePrevious() {
    const std::string path = folder + "/" + GetParam().file;
    std::ofstream(path, std::ios::binary) << kPrevious;
    return path;
  }

  // The first line as it always was, then the file and the system's reason.
  void ExpectReported(const char* fault, const std::string& path, int error) {
    const auto& messages = RecordedMessages();
    if (!GetParam().reported) {
      EXPECT_TRUE(messages.empty()) << fault;
      return;
    }
    ASSERT_EQ(messages.size(), 1u) << fault;
    EXPECT_EQ(messages[0].text,
              "Save File operation failed.\n" + path + ": " + std::string(std::strerror(error)))
        << fault;
    EXPECT_EQ(messages[0].caption, "Program Info") << fault;
  }

  std::string root, folder;
  QString oldAppName;
  std::error_code ignored;
};

TEST_P(WindowWriteFailure, FullDisk) {
  const std::string path = WritePrevious();
  const std::vector<std::string> before = Entries(folder);
  {
    TFileSizeLimit limit(kPrevious.size());
    Write(path);
  }
  ExpectReported("full disk", path, EFBIG);
  EXPECT_EQ(ReadBytes(path), kPrevious);
  EXPECT_EQ(Entries(folder), before);
}

TEST_P(WindowWriteFailure, ReadOnlyFolder) {
  const std::string path = WritePrevious();
  const std::vector<std::string> before = Entries(folder);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  if (access(folder.c_str(), W_OK) == 0) {
    GTEST_SKIP() << "this user may write a read-only folder (root); ctest reruns it as another";
  }
  Write(path);
  ExpectReported("read-only folder", path, EACCES);
  EXPECT_EQ(ReadBytes(path), kPrevious);
  EXPECT_EQ(Entries(folder), before);
}

// The settings folder is made when it is missing, so only the commands that
// ask for a file meet a folder that is not there.
class WindowMissingFolder : public WindowWriteFailure {};

TEST_P(WindowMissingFolder, IsReported) {
  const std::string missing = root + "/missing";
  Write(missing + "/" + GetParam().file);
  ExpectReported("missing folder", missing + "/" + GetParam().file, ENOENT);
  EXPECT_FALSE(fs::exists(missing));
}

const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Writers, WindowWriteFailure, ::testing::ValuesIn(EveryWriter()),
                         kCaseName);
INSTANTIATE_TEST_SUITE_P(Writers, WindowMissingFolder, ::testing::ValuesIn(kCommands), kCaseName);

}  // namespace
