// "Save Curves as CSV" from the File menu writes the curves of the design on
// screen, after "Save Circuit Values" in the menu.
#include <QFile>

#include "MainWindowFixture.h"

TEST_F(MainWindowTest, SaveCurvesAsCsvFollowsSaveCircuitValuesInTheFileMenu) {
  QList<QAction*> items = f->FileMenu->actions();
  int values = items.indexOf(f->SaveCircuitValuesMenu);
  ASSERT_GE(values, 0);
  ASSERT_LT(values + 1, items.size());
  EXPECT_EQ(items[values + 1], f->SaveCurvesCsvMenu);
  EXPECT_EQ(f->SaveCurvesCsvMenu->text(), "Save Curves as CSV");
}

TEST_F(MainWindowTest, SaveCurvesAsCsvWritesTheCurvesOfTheDesignOnScreen) {
  Enter(f->F0Box, "2");
  QString path = home_.path() + "/curves.csv";
  PushFileDialogAnswer(path);
  f->SaveCurvesCsvMenu->trigger();
  ASSERT_EQ(RecordedFileDialogs().size(), 1u);
  EXPECT_EQ(RecordedFileDialogs()[0].defaultExt, "csv");
  EXPECT_TRUE(RecordedMessages().empty());

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_GE(lines.size(), 1027);
  EXPECT_TRUE(lines[0].startsWith("index,freq_hz,mag_db"));
  // Row 2 is grid point 1 of a one-decade sweep around 2 kHz.
  double f1 = lines[2].split(',')[1].toDouble();
  EXPECT_DOUBLE_EQ(f1, f->State.Freq[1]);
  EXPECT_NEAR(f1, 200.0 * std::exp(std::log(100.0) / 1024), 1e-9);
}
