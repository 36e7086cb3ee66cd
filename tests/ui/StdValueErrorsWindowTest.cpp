// "Choose Standard Values Together" and the "Standard Value Errors" window,
// driven through the main window's Parts menu.
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <set>

#include "MainWindowFixture.h"
#include "analysis/DesignNoise.h"
#include "app/tools/StdValueErrorsForm.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/StdValues.h"

namespace {

class StdValuesTogetherWindow : public MainWindowTest {
 protected:
  void StandardParts() {
    CompSelectForm->FivePercentResistorButton->setChecked(true);
    f->StdButton->click();
  }
};

TEST_F(StdValuesTogetherWindow, MenuItemsInThePartsMenu) {
  EXPECT_EQ(f->JointStdValuesMenu->text(), "Choose Standard Values Together");
  EXPECT_TRUE(f->JointStdValuesMenu->isCheckable());
  EXPECT_FALSE(f->JointStdValuesMenu->isChecked());
  EXPECT_EQ(f->StdValueErrorsMenu->text(), "Standard Value Errors");
  EXPECT_TRUE(f->PartsMenu->actions().contains(f->JointStdValuesMenu));
  EXPECT_TRUE(f->PartsMenu->actions().contains(f->StdValueErrorsMenu));
}

// A click checks the item and recomputes the parts; another click gives the
// independently rounded listing back exactly.
TEST_F(StdValuesTogetherWindow, ClickChoosesTheSetAndBack) {
  Enter(f->FilterGainBox, "6");  // a gain stage gives the set room to choose
  StandardParts();
  const QStringList alone = MemoLines();
  const double r1 = f->State.Parts.R1[0];
  EXPECT_EQ(r1, NearestStdValue(StdKind::Resistor, f->State.ExactParts.R1[0]));

  f->JointStdValuesMenu->trigger();
  EXPECT_TRUE(f->JointStdValuesMenu->isChecked());
  EXPECT_TRUE(ComponentSettings().JointStdValues);
  EXPECT_NE(MemoLines(), alone);

  f->JointStdValuesMenu->trigger();
  EXPECT_FALSE(f->JointStdValuesMenu->isChecked());
  EXPECT_EQ(MemoLines(), alone);
  EXPECT_EQ(f->State.Parts.R1[0], r1);
}

TEST_F(StdValuesTogetherWindow, ErrorsWindowFollowsEveryPass) {
  StandardParts();
  ASSERT_NE(StdValueErrorsForm, nullptr);
  EXPECT_FALSE(StdValueErrorsForm->isVisible());
  f->StdValueErrorsMenu->trigger();
  EXPECT_TRUE(StdValueErrorsForm->isVisible());
  EXPECT_EQ(StdValueErrorsForm->windowTitle(), "Standard Value Errors");
  const QStringList lines = StdValueErrorsForm->StdValueErrorsMemo->toPlainText().split('\n');
  EXPECT_TRUE(lines[0].startsWith("Resistor series E24 (5 %)")) << StdText(lines[0]);
  EXPECT_EQ(lines.size(), 5 + D().NumSections + 2);

  Enter(f->NumPolesBox, "6");
  EXPECT_EQ(StdValueErrorsForm->StdValueErrorsMemo->toPlainText().split('\n').size(), 5 + 3 + 2);
  StdValueErrorsForm->CloseButton->click();
  EXPECT_FALSE(StdValueErrorsForm->isVisible());
}

// The listing numbers the sections from 0; the errors table, the noise
// sources (resistors and op amps alike) and the build messages use the same
// numbers, so that a row or a source names the block of the listing it is in.
TEST_F(StdValuesTogetherWindow, EveryWindowNumbersTheSectionsAsTheListing) {
  f->IdealOpAmpCheckBox->click();  // finite op amps: their noise is listed too
  Enter(f->NumPolesBox, "6");
  StandardParts();
  std::set<int> listed;
  for (const QString& line : MemoLines()) {
    if (line.startsWith("Section ")) listed.insert(line.mid(8).toInt());
  }
  ASSERT_EQ(listed, (std::set<int>{0, 1, 2}));

  f->StdValueErrorsMenu->trigger();
  const QStringList rows = StdValueErrorsForm->StdValueErrorsMemo->toPlainText().split('\n');
  std::set<int> tabled;
  for (int i = 0; i < 3; ++i) tabled.insert(rows[5 + i].section(' ', 0, 0).toInt());
  EXPECT_EQ(tabled, listed) << StdText(rows.join('\n'));

  TDesignNoise noise;
  AnalyseDesignNoise(f->State, noise);
  std::set<int> resistors, opAmps;
  const QRegularExpression resistor("^R\\d_(\\d+)$"), opAmp("^op amp (\\d+) (en|in\\+|in-)$");
  for (int j = 0; j < noise.Analysis.NumSources(); ++j) {
    const QString name = QText(noise.Analysis.Source(j).Name);
    if (const auto m = resistor.match(name); m.hasMatch()) {
      resistors.insert(m.captured(1).toInt());
    } else if (const auto o = opAmp.match(name); o.hasMatch()) {
      opAmps.insert(o.captured(1).toInt());
    } else {
      ADD_FAILURE() << StdText(name);
    }
  }
  EXPECT_EQ(resistors, listed);
  EXPECT_EQ(opAmps, listed);
}

}  // namespace
