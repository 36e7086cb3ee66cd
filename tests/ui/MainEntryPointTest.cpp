// Program folders, the fatal start-up conditions and the display of an
// escaping exception.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <stdexcept>

#include "core/DesignState.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "ui/Directories.h"

namespace {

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
    QDir().mkpath(env_.programDir + "/RunTime Files");
    QDir().mkpath(env_.userProfile);
  }
  void TearDown() override {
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
  EXPECT_EQ(QDir::currentPath(), QFileInfo(design).canonicalFilePath());
  EXPECT_EQ(QString::fromStdString(s_.ProgramDir), env_.programDir);
  EXPECT_EQ(QString::fromStdString(s_.RunTimeDir), env_.programDir + "/RunTime Files");
  EXPECT_EQ(s_.ProgramTitle, "Corvella Veltrane");
  EXPECT_TRUE(RecordedMessages().empty());
  EXPECT_FALSE(ApplicationTerminateRequested());
}

TEST_F(DirectoriesTest, WithoutDocumentsTheDesignsGoBesideTheProgram) {
  env_.documentsDir.clear();
  ASSERT_TRUE(InitDirectories(s_, env_));
  EXPECT_EQ(QString::fromStdString(s_.DesignDir), env_.programDir + "/Files");
  EXPECT_TRUE(QFileInfo(env_.programDir + "/Files").isDir());
}

TEST_F(DirectoriesTest, MissingRunTimeFilesIsFatal) {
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

TEST(ApplicationTest, EscapingExceptionIsShownWithItsMessage) {
  SetDialogMode(TDialogMode::Record);
  ClearRecordedMessages();
  TApplication::ShowException(std::make_exception_ptr(std::runtime_error("bad section")));
  TApplication::ShowException(std::make_exception_ptr(42));  // not an exception class
  ASSERT_EQ(RecordedMessages().size(), 2u);
  EXPECT_EQ(RecordedMessages()[0].text, "bad section");
  EXPECT_EQ(RecordedMessages()[1].text, "");
}

}  // namespace
