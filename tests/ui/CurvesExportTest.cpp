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

// "Save SPICE Netlist" carries the op amps' noise sources, with the figures of
// the component window's noise boxes, while the plot shows the noise; without
// it the netlist has no trace of noise.
TEST_F(MainWindowTest, SpiceNetlistCarriesTheNoiseShown) {
  f->IdealOpAmpCheckBox->click();  // finite op amps, which have noise
  Enter(CompSelectForm->NoiseTempBox, "40");
  Enter(CompSelectForm->NoiseEnBox, "4.5");
  auto save = [this](const QString& name) {
    const QString path = home_.path() + "/" + name;
    PushFileDialogAnswer(path);
    f->SaveSpiceNetlistMenu->trigger();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll().toStdString();
  };
  const std::string plain = save("plain.cir");
  EXPECT_EQ(plain.find(".temp"), std::string::npos);
  EXPECT_EQ(plain.find("noise v("), std::string::npos);

  f->PlotNoiseBox->click();
  const std::string noisy = save("noisy.cir");
  EXPECT_NE(noisy.find("\r\n.temp 40\r\n"), std::string::npos);
  EXPECT_NE(noisy.find("* en 4.5e-09 V/rtHz"), std::string::npos) << noisy;
  EXPECT_NE(noisy.find("noise v("), std::string::npos);
  EXPECT_TRUE(RecordedMessages().empty());

  f->PlotNoiseBox->click();
  EXPECT_EQ(save("plain.cir"), plain);
  Enter(CompSelectForm->NoiseTempBox, "25");
  Enter(CompSelectForm->NoiseEnBox, "10");
  f->IdealOpAmpCheckBox->click();
}
