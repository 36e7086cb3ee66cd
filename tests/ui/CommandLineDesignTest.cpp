// A design file named on the command line with a relative name is found in the
// folder the program was started from, although the start-up has made the
// design folder current by then.
#include <QDir>

#include "MainWindowFixture.h"
#include "app/files/FileCommands.h"
#include "app/main/MainFiles.h"

TEST_F(MainWindowTest, RelativeCommandLineDesignIsTakenFromTheStartFolder) {
  const QString start = home_.path() + "/start";
  ASSERT_TRUE(QDir().mkpath(start));
  Enter(f->NumPolesBox, "6");
  PushFileDialogAnswer(start + "/six.kv_opamp");
  SaveDesignAs(*f);
  ASSERT_TRUE(QFile::exists(start + "/six.kv_opamp"));

  Enter(f->NumPolesBox, "2");
  const QString designFolder = QDir::currentPath();
  QDir::setCurrent(start);
  RememberStartDirectory();
  QDir::setCurrent(designFolder);
  ClearRecordedMessages();

  OpenCommandLineDesign(*f, {"veltrane", "six.kv_opamp"});
  EXPECT_TRUE(RecordedMessages().empty());
  EXPECT_EQ(QString::fromStdString(f->State.DesignFilePath), start + "/six.kv_opamp");
  EXPECT_EQ(f->State.Design.NumPoles, 6);
}
