// Where the settings file lives: beside the program when its folder may be
// written, else in the user's configuration folder (a system-wide install).
// The read-only case needs a user whom a read-only folder stops; as root,
// ctest runs it a second time as an unprivileged user.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <filesystem>
#include <string>

#include "app/main/Main.h"
#include "app/main/MainFiles.h"

namespace fs = std::filesystem;

namespace {

class SettingsFolder : public ::testing::Test {
 protected:
  std::string dir, oldAppName;
  QByteArray oldConfigHome;
  void SetUp() override {
    char pattern[] = "/tmp/veltrane-settingsfolder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    oldConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir + "/config"));
    oldAppName = QCoreApplication::applicationName().toStdString();
    QCoreApplication::setApplicationName("Veltrane");
  }
  void TearDown() override {
    QCoreApplication::setApplicationName(QString::fromStdString(oldAppName));
    if (oldConfigHome.isNull()) {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", oldConfigHome);
    }
    fs::permissions(dir + "/program", fs::perms::owner_all, fs::perm_options::add, errorIgnored);
    fs::remove_all(dir, errorIgnored);
  }
  std::error_code errorIgnored;
};

TEST_F(SettingsFolder, WritableProgramFolderKeepsTheFileBesideTheProgram) {
  fs::create_directories(dir + "/program");
  TTopForm form;
  form.State.ProgramDir = dir + "/program";
  EXPECT_EQ(SettingsFilePath(form), dir + "/program/Settings.txt");
  WriteSettings(form);
  EXPECT_TRUE(fs::exists(dir + "/program/Settings.txt"));
  EXPECT_FALSE(fs::exists(dir + "/config"));
}

TEST_F(SettingsFolder, ReadOnlyProgramFolderSendsTheFileToTheConfigurationFolder) {
  fs::create_directories(dir + "/program");
  fs::permissions(dir + "/program", fs::perms::owner_read | fs::perms::owner_exec);
  if (access((dir + "/program").c_str(), W_OK) == 0) {
    GTEST_SKIP() << "this user may write a read-only folder (root); ctest reruns it as another";
  }
  const std::string config = dir + "/config/Veltrane/Settings.txt";
  {
    TTopForm form;
    form.State.ProgramDir = dir + "/program";
    EXPECT_EQ(SettingsFilePath(form), config);
    form.GraphPositionReadOutMenu->setChecked(false);  // a choice to find again
    form.ValueAtFrquencyReadOutMenu->setChecked(true);
    WriteSettings(form);  // the configuration folder does not exist yet
  }
  ASSERT_TRUE(fs::exists(config));
  EXPECT_FALSE(fs::exists(dir + "/program/Settings.txt"));

  TTopForm next;
  next.State.ProgramDir = dir + "/program";
  ASSERT_TRUE(next.GraphPositionReadOutMenu->isChecked());
  EXPECT_TRUE(ReadSettings(next));
  EXPECT_TRUE(next.ValueAtFrquencyReadOutMenu->isChecked());
  EXPECT_FALSE(next.GraphPositionReadOutMenu->isChecked());
}

}  // namespace
