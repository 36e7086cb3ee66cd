// Program folders, the fatal start-up conditions and the display of an
// escaping exception.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

#include "app/files/Directories.h"
#include "core/DesignState.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

namespace {

// The tests cover start-up from the choice of folders to the exit code of the real program.
// DirectoriesTest hands InitDirectories a made-up environment inside a temporary folder and checks
// the paths stored in the design state, the folders created on disk, the recorded messages and the
// request to terminate. These last two are kept outside the fixture, so they are cleared before a
// case that judges them. ApplicationTest passes exceptions to the display routine directly.
// ProgramRunTest starts the built executable in a process of its own and judges it by its output
// streams and exit code.
class DirectoriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    saved_ = QDir::currentPath();
    SetDialogMode(TDialogMode::Record);
    ClearRecordedMessages();
    ClearTerminateRequestForTesting();
    env_.programDir = tmp_.path() + "/bin";
    env_.userProfile = tmp_.path() + "/home";
    env_.temp = tmp_.path();
    // The program folder must hold this directory, or InitDirectories reports a fatal error.
    // documentsDir stays unset here, so a test that wants a documents folder has to name one.
    QDir().mkpath(env_.programDir + "/RunTime Files");
    QDir().mkpath(env_.userProfile);
  }
  void TearDown() override {
    // InitDirectories can move the working directory into the temporary tree. TearDown runs before
    // the members are destroyed, so the process has left that tree by the time tmp_ deletes it.
    QDir::setCurrent(saved_);
    ClearTerminateRequestForTesting();
  }
  QTemporaryDir tmp_;
  QString saved_;
  TDirectoryEnvironment env_;
  TDesignState s_;
};

TEST_F(DirectoriesTest, DocumentsFolderGetsTheDesignFolderOnFirstRun) {
  QDir().mkpath(env_.userProfile + "/Documents");
  env_.documentsDir = env_.userProfile + "/Documents";
  ASSERT_TRUE(InitDirectories(s_, env_));
  const QString design = env_.userProfile + "/Documents/Corvella/Veltrane";
  EXPECT_EQ(QString::fromStdString(s_.DesignDir), design);
  EXPECT_TRUE(QFileInfo(design).isDir());
  // The current path comes back with symbolic links resolved, so the expected one must be resolved
  // too: the system's temporary folder may itself be reached through a link.
  EXPECT_EQ(QDir::currentPath(), QFileInfo(design).canonicalFilePath());
  EXPECT_EQ(QString::fromStdString(s_.ProgramDir), env_.programDir);
  EXPECT_EQ(QString::fromStdString(s_.RunTimeDir), env_.programDir + "/RunTime Files");
  EXPECT_EQ(s_.ProgramTitle, "Corvella Veltrane");
  EXPECT_TRUE(RecordedMessages().empty());
  EXPECT_FALSE(ApplicationTerminateRequested());
}

TEST_F(DirectoriesTest, WithoutDocumentsTheDesignsGoBesideTheProgram) {
  // An empty documents path selects the fallback, a Files folder inside the program directory.
  env_.documentsDir.clear();
  ASSERT_TRUE(InitDirectories(s_, env_));
  EXPECT_EQ(QString::fromStdString(s_.DesignDir), env_.programDir + "/Files");
  EXPECT_TRUE(QFileInfo(env_.programDir + "/Files").isDir());
}

TEST_F(DirectoriesTest, MissingRunTimeFilesIsFatal) {
  // Undoes the part of SetUp that makes the environment valid; everything else stays in order, so
  // the single message can have no other cause.
  QDir(env_.programDir + "/RunTime Files").removeRecursively();
  EXPECT_FALSE(InitDirectories(s_, env_));
  ASSERT_EQ(RecordedMessages().size(), 1u);
  EXPECT_EQ(RecordedMessages()[0].text,
            "Error. The RunTime Files directory is missing. \nYou must reinstall the program. "
            "\nThe application will be closed.");
  EXPECT_EQ(RecordedMessages()[0].caption, "Error");
  EXPECT_TRUE(ApplicationTerminateRequested());
  // The start-up still ran to its end: the folders are known.
  EXPECT_FALSE(s_.DesignDir.empty());
}

// The temporary folder is made beside the program only when the system's is
// missing.
TEST_F(DirectoriesTest, MissingTemporaryFolderIsMadeBesideTheProgram) {
  ASSERT_TRUE(InitDirectories(s_, env_));
  // The first call has a usable temporary folder and must leave no Temp behind. Without this check
  // the folder found after the second call could have come from the first.
  EXPECT_FALSE(QFileInfo(env_.programDir + "/Temp").exists());
  env_.temp = tmp_.path() + "/no such folder";
  ASSERT_TRUE(InitDirectories(s_, env_));
  EXPECT_TRUE(QFileInfo(env_.programDir + "/Temp").isDir());
  EXPECT_TRUE(RecordedMessages().empty());
}

// An expansion of 32767 characters or more does not fit the expansion buffer:
// the message names it and the program closes. One character less is fine.
TEST_F(DirectoriesTest, OverlongExpansionIsFatalAtTheBufferSize) {
  struct Case {
    const char* reference;
    // A pointer to member lets one loop body overwrite a different field of the environment in
    // each case.
    QString TDirectoryEnvironment::*field;
  } cases[] = {{"%USERPROFILE%", &TDirectoryEnvironment::userProfile},
               {"%TEMP%", &TDirectoryEnvironment::temp}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    // A fresh copy for each case, so the overlong profile of the first does not reach the second
    // and raise its message there.
    TDirectoryEnvironment env = env_;
    env.*c.field = QString(32766, 'x');
    ClearRecordedMessages();
    ClearTerminateRequestForTesting();
    // The 32766 letters name no existing folder, yet start-up succeeds: a missing folder is not
    // fatal here, while one more character is.
    EXPECT_TRUE(InitDirectories(s_, env));
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_FALSE(ApplicationTerminateRequested());

    env.*c.field = QString(32767, 'x');
    EXPECT_FALSE(InitDirectories(s_, env));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].text, std::string("Buffer too small to expand  ") +
                                              c.reference + " \nThe application will be closed.");
    EXPECT_EQ(RecordedMessages()[0].caption, "Error");
    EXPECT_TRUE(ApplicationTerminateRequested());
  }
}

TEST(ApplicationTest, EscapingExceptionIsShownWithItsMessage) {
  SetDialogMode(TDialogMode::Record);
  ClearRecordedMessages();
  // The exceptions are wrapped without being thrown, so the display routine is tested apart from
  // any handler that would catch them.
  TApplication::ShowException(std::make_exception_ptr(std::runtime_error("bad section")));
  // An int carries no message text. The call must still record an entry, with an empty text, and
  // not let the exception out.
  TApplication::ShowException(std::make_exception_ptr(42));  // not an exception class
  ASSERT_EQ(RecordedMessages().size(), 2u);
  EXPECT_EQ(RecordedMessages()[0].text, "bad section");
  EXPECT_EQ(RecordedMessages()[1].text, "");
}

}  // namespace

namespace {

// The real program, run without a display in batch mode: the start-up of the
// main window, the pass, the listing on standard output.
class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    exe_ = QString(VELTRANE_BIN_DIR) + "/veltrane";
    // A skip in SetUp keeps the test body from running, so a build without the program reports
    // these tests as skipped, not failed.
    if (!QFileInfo(exe_).isExecutable()) GTEST_SKIP() << "veltrane is not built";
    ASSERT_TRUE(tmp_.isValid());
  }
  // Runs a program to its end and returns its exit code, or -1 if it crashed, so an expected code
  // such as 1 cannot be mistaken for a crash. Both output streams are handed back in full.
  int Run(const QString& exe, const QStringList& args, QByteArray& out, QByteArray& err) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Home and configuration point into the temporary folder: the run starts without saved
    // settings and does not touch those of the user running the tests.
    env.insert("HOME", tmp_.path());
    env.insert("XDG_CONFIG_HOME", tmp_.path() + "/.config");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(tmp_.path());
    p.start(exe, args);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. The wait is
    // limited to 30 seconds, so a program that hangs fails the test instead of blocking it.
    EXPECT_TRUE(p.waitForFinished(30000));
    out = p.readAllStandardOutput();
    err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  QString exe_;
  QTemporaryDir tmp_;
};

TEST_F(ProgramRunTest, FreshStartListsTheThreePoleDesign) {
  QByteArray out, err;
  // The listing is read from standard output; on a wrong exit code the error stream is printed to
  // show why.
  ASSERT_EQ(Run(exe_, {"--batch", "--values", "-"}, out, err), 0) << err.constData();
  const QString text = QString::fromUtf8(out);
  EXPECT_TRUE(text.contains("Section 0")) << text.toStdString();
  EXPECT_TRUE(text.contains("Section 1"));
  // Sections count from 0, so three poles make two of them, 0 and 1, and a third heading would
  // mean a different design.
  EXPECT_FALSE(text.contains("Section 2"));
}

TEST_F(ProgramRunTest, MissingRunTimeFilesEndsTheProgramWithItsMessage) {
  // A copy of the program with nothing beside it.
  const QString lonely = tmp_.path() + "/bin/veltrane";
  QDir().mkpath(tmp_.path() + "/bin");
  ASSERT_TRUE(QFile::copy(exe_, lonely));
  // The copy needs the execute permission of the source to be started at all.
  QFile::setPermissions(lonely, QFile::permissions(exe_));
  QByteArray out, err;
  EXPECT_EQ(Run(lonely, {"--batch", "--values", "-"}, out, err), 1);  // not a crash
  EXPECT_TRUE(err.contains("The RunTime Files directory is missing.")) << err.constData();
  EXPECT_FALSE(out.contains("Section 0"));  // no calculation was reported
}

}  // namespace
