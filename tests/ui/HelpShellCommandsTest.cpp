// "Program Info" and "Print Screen": the program help document and printing a
// window's image, without a desktop or a printer.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>

#include "MainWindowFixture.h"
#include "app/help/ShellCommands.h"
#include "platform/Dialogs.h"
#include "platform/RtfReader.h"

namespace {

// These tests exercise the lookup of the desktop launcher, the opening of the program help
// document and the printing of a window's image. Dialogs run in record mode, so a message lands in
// a list that the tests read and a print question takes an answer queued beforehand. The fixture
// fills two temporary folders with a fake launcher and leaves a third empty, and tests point PATH
// at them to decide what the lookup finds.
const std::string kRunTimeDir = std::string(VELTRANE_BIN_DIR) + "/RunTime Files";

class ShellCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDialogMode(TDialogMode::Record);
    // The recorded messages outlive a single test, and the tests below compare their absolute
    // number, so the list has to start empty.
    ClearRecordedMessages();
    ASSERT_TRUE(launcherDir.isValid() && plainDir.isValid() && emptyDir.isValid());
    // A launcher the PATH search finds, and one it must pass over: it may
    // not be run. Neither is ever started.
    for (const QTemporaryDir* dir : {&launcherDir, &plainDir}) {
      QFile file(dir->filePath("xdg-open"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("#!/bin/sh\nexit 0\n");
    }
    // The two copies differ in the owner's execute bit alone, so a lookup that merely checks for
    // the file's existence would fail on the second folder.
    QFile::setPermissions(launcherDir.filePath("xdg-open"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(plainDir.filePath("xdg-open"), QFileDevice::ReadOwner);
  }
  QTemporaryDir launcherDir, plainDir, emptyDir;
};

TEST_F(ShellCommandsTest, LauncherIsLookedUpOnThePath) {
  // The third row puts the empty folder first: the search has to go on to the next PATH entry
  // after a miss.
  const struct {
    QString path;
    bool known;
  } cases[] = {{emptyDir.path(), false},
               {plainDir.path(), false},
               {emptyDir.path() + ":" + launcherDir.path(), true},
               {launcherDir.path(), true},
               {"", false}};
  for (const auto& c : cases) {
    TEnvGuard path("PATH", c.path);
    EXPECT_EQ(DesktopLauncherKnown(), c.known) << StdText(c.path);
  }
}

TEST_F(ShellCommandsTest, ProgramHelpDocumentIsThereAndReadable) {
  EXPECT_EQ(ProgramHelpPath("/opt/v/RunTime Files"),
            "/opt/v/RunTime Files/Help Files/Program Help.rtf");
  {
    // The launcher must be on PATH while the help is opened, and the inner block ends the guard's
    // life before the document itself is read.
    TEnvGuard path("PATH", launcherDir.path());
    EXPECT_TRUE(OpenProgramHelp(kRunTimeDir));
  }
  EXPECT_TRUE(RecordedMessages().empty());
  QTextDocument doc;
  QString error;
  ASSERT_TRUE(LoadRtfFile(ProgramHelpPath(kRunTimeDir), &doc, &error)) << error.toStdString();
  EXPECT_TRUE(doc.toPlainText().contains("Circuit Info"));
}

TEST_F(ShellCommandsTest, MissingProgramHelpIsReported) {
  QTemporaryDir empty;
  EXPECT_FALSE(OpenProgramHelp(empty.path().toStdString()));
  ASSERT_EQ(RecordedMessages().size(), 1u);
  EXPECT_EQ(RecordedMessages()[0].caption, "Error");
  EXPECT_NE(RecordedMessages()[0].text.find("Program Help.rtf"), std::string::npos);
}

TEST_F(ShellCommandsTest, PrintsTheWindowImageOnlyWhenConfirmed) {
  QTemporaryDir dir;
  QLabel window("Print me");
  window.resize(300, 200);
  for (const bool confirmed : {false, true}) {
    const QString pdf = dir.filePath(confirmed ? "yes.pdf" : "no.pdf");
    // Each pass gets its own printer and file name, so the refused pass, which runs first, cannot
    // be satisfied or spoiled by the output of the other.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // The answer has to be queued before the call that asks for it.
    PushPrintDialogAnswer(confirmed);
    EXPECT_EQ(PrintWindowImage(&window, &printer), confirmed);
    QFile file(pdf);
    if (confirmed) {
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_TRUE(file.read(5).startsWith("%PDF"));
      EXPECT_GT(file.size(), 1000);
    } else {
      EXPECT_FALSE(file.exists());
    }
  }
}

}  // namespace
