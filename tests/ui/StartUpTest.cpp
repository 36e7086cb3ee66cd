// The windowed run as the entry point makes it: every window created in the
// start-up order, the main window's first showing (folders, defaults,
// settings, the design named on the command line, the first pass), the
// message loop, and the close that writes the settings.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main/Main.h"
#include "app/main/Startup.h"
#include "core/DesignState.h"
#include "core/Initializevars.h"
#include "core/Messages.h"
#include "io/Settings.h"
#include "platform/Dialogs.h"

namespace {

TEST(StartUpOrder, WindowsAreCreatedInTheStartUpOrder) {
  CreateApplicationWindows();
  std::vector<std::string> classes;
  for (const QWidget* w : ApplicationWindowsInCreationOrder())
    classes.push_back(w->metaObject()->className());
  DestroyApplicationWindows();
  EXPECT_EQ(classes,
            (std::vector<std::string>{"TTopForm", "TCompSelectForm", "THelpForm", "TMathErrForm",
                                      "TPolyForm", "TDCBiasForm", "TOptionsForm", "TAboutForm"}));
}

// Run only as the child of the test below, in a copy of this program whose
// folder holds the settings file: the windows run until the Exit command
// closes the main window, as a user would.
TEST(StartUpChild, DISABLED_RunsTheWindowsUntilClosed) {
  SetDialogMode(TDialogMode::Record);  // a message would be recorded, not block
  ClearRecordedMessages();
  SetMessageSink([](const std::string& t, const std::string& c) { ShowMessageBox(t, c); });
  QTimer::singleShot(0, [] { TopForm->ExitMenu->trigger(); });
  EXPECT_EQ(RunApplicationWindows(), 0);
  EXPECT_FALSE(TopForm->isVisible());
  EXPECT_EQ(TopForm->F0Box->text().toStdString(), "4.321");  // the design file was opened
  for (const TRecordedMessage& m : RecordedMessages()) ADD_FAILURE() << m.caption << ": " << m.text;
}

std::string ReadAll(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Start with a design file named on the command line and a settings file
// that lists an older design; close. The settings were read before the file
// was opened (its threshold survives and the opened file heads the recent
// list, the older one after it), written on the close, the missing temporary
// folder was made beside the program, and the run ended with exit code 0.
TEST(ProgramStartUpTest, OpensTheCommandLineFileAndWritesTheSettingsOnClose) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString bin = tmp.path() + "/bin";
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString exe = bin + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), exe));
  QFile::setPermissions(exe, QFile::permissions(QCoreApplication::applicationFilePath()));
  ASSERT_TRUE(QFile::link(QCoreApplication::applicationDirPath() + "/RunTime Files",
                          bin + "/RunTime Files"));
  QDir().mkpath(tmp.path() + "/home/Documents");

  TDesignState design;
  InitDesignDefaults(design);
  design.Design.F0 = 4321;
  design.Design.NumPoles = 4;
  design.Design.StructSize = FILT_STRUCT_SIZE;
  design.Design.VersionMajor = 2;
  design.Design.VersionMinor = 2;
  SetFieldTextUtf8(design.Design.Title, design.ProgramTitle);
  const QString designPath = tmp.path() + "/opened.kv_opamp";
  const QString olderPath = tmp.path() + "/older.kv_opamp";
  for (const QString& path : {designPath, olderPath}) {
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(&design.Design), sizeof(FILT_STRUCT));
  }
  TSettings before;
  before.VersionText = "Version 2.2";
  before.SamplingFreqText = "kept";
  before.ThresholdText = "-33";
  before.RecentFiles = {olderPath.toStdString(), "", "", ""};
  ASSERT_TRUE(WriteSettingsFile((bin + "/Settings.txt").toStdString(), before));

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HOME", tmp.path() + "/home");
  env.insert("XDG_CONFIG_HOME", tmp.path() + "/home/.config");
  env.insert("TMPDIR", tmp.path() + "/no temporary folder");
  child.setProcessEnvironment(env);
  child.setWorkingDirectory(tmp.path());
  child.start(exe, {"--gtest_also_run_disabled_tests",
                    "--gtest_filter=StartUpChild.DISABLED_RunsTheWindowsUntilClosed", designPath});
  ASSERT_TRUE(child.waitForFinished(60000));
  const std::string out = child.readAllStandardOutput().toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;

  TSettings after;
  ASSERT_TRUE(ApplySettingsText(ReadAll(bin + "/Settings.txt"), after, [](const std::string& p) {
    return QFileInfo::exists(QString::fromStdString(p));
  }));
  EXPECT_EQ(after.ThresholdText, "-33");
  EXPECT_EQ(after.SamplingFreqText, "kept");
  EXPECT_EQ(after.RecentFiles[0], designPath.toStdString());
  EXPECT_EQ(after.RecentFiles[1], olderPath.toStdString());
  EXPECT_TRUE(QFileInfo(bin + "/Temp").isDir());
}

}  // namespace
