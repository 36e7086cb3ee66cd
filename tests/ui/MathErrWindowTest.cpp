// The "Math Err" window fed by the real handler through the checked maths.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <memory>

#include "app/tools/Matherrmain.h"
#include "core/CheckedMath.h"
#include "core/Formatfunctions.h"
#include "core/MathErrors.h"

namespace {

// Each test starts with an emptied error log and a newly built window. The log lives outside the
// window, so faults from an earlier test would otherwise still be in it.
class MathErrWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMathErrorLogForTesting();
    form = std::make_unique<TMathErrForm>();
  }
  void TearDown() override { form.reset(); }

  // The lines as the memo shows them once the event loop has run.
  QStringList Lines() const {
    // The memo is filled from the event loop, not during the faulting call, so its text is read
    // only after pending events have run. Skipping empty parts keeps a trailing newline from
    // counting as a line.
    QCoreApplication::processEvents();
    return form->MathErrMemo->toPlainText().split('\n', Qt::SkipEmptyParts);
  }

  std::unique_ptr<TMathErrForm> form;
};

TEST_F(MathErrWindowTest, StartsHiddenAndEmpty) {
  EXPECT_EQ(form->windowTitle(), "Math Err");
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(form->MathErrMemo->toPlainText().isEmpty());
  EXPECT_EQ(form->Button1->text(), "Close");
  EXPECT_TRUE(form->SendDesignLabel->text().contains("design file"));
}

TEST_F(MathErrWindowTest, OneFaultShowsTheWindowWithTwoLines) {
  // The side step takes the root of the magnitude: -4 gives 2, the same value the second line
  // reports.
  EXPECT_DOUBLE_EQ(vm::sqrt(-4.0), 2.0);
  // Visibility is checked before Lines() runs any events, so the window must be shown within the
  // faulting call itself.
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->isModal());
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("type= DOMAIN ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains("name= sqrt")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains("arg1= -4")) << lines[0].toStdString();
  EXPECT_EQ(lines[1], "Math Error was Side Stepped. ReturnValue = 2");
}

TEST_F(MathErrWindowTest, TwoFaultsLeaveFourLinesInOrder) {
  EXPECT_DOUBLE_EQ(vm::log(0.0), 1e99);         // singularity
  // Here the handler supplies no value, so the NaN stands and the closing line differs from that
  // of log.
  EXPECT_TRUE(std::isnan(vm::pow(-8.0, 0.5)));  // domain: left to the library
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[0].startsWith("type= SING ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains("name= log")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("Math Error was Side Stepped.")) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith("type= DOMAIN ")) << lines[2].toStdString();
  EXPECT_TRUE(lines[2].contains("name= pow")) << lines[2].toStdString();
  EXPECT_EQ(lines[3], "Nothing was done with the error.");
}

TEST_F(MathErrWindowTest, CloseHidesAndTheNextFaultShowsAgainKeepingTheLog) {
  vm::sqrt(-1.0);
  ASSERT_TRUE(form->isVisible());
  form->Button1->click();
  EXPECT_FALSE(form->isVisible());
  vm::atan2(0.0, 0.0);  // not a fault: the window stays closed
  vm::log10(-1.0);
  EXPECT_TRUE(form->isVisible());
  const QStringList lines = Lines();
  // Two lines each from sqrt and log10: hiding the window dropped nothing, and atan2 added
  // nothing.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[0].contains("name= sqrt"));
  EXPECT_TRUE(lines[2].contains("name= log10"));
}

TEST_F(MathErrWindowTest, AFloodOfFaultsKeepsTheLatestLines) {
  // Fifty faults past the limit force the oldest entries out. The count is a signed int so that
  // -faults below is negative.
  const int faults = static_cast<int>(MATH_ERROR_LOG_LIMIT) + 50;
  for (int k = 1; k <= faults; ++k) vm::sqrt(-static_cast<double>(k));
  const QStringList lines = Lines();
  // The limit counts faults, and each gives two lines.
  ASSERT_EQ(lines.size(), 2 * static_cast<qsizetype>(MATH_ERROR_LOG_LIMIT));
  EXPECT_TRUE(lines.back().startsWith("Math Error was Side Stepped."));
  // The next to last line describes the newest fault, whose argument is -faults.
  EXPECT_TRUE(lines[lines.size() - 2].contains(
      QString("arg1= ") +
      QString::fromStdString(FloatToText(-faults, FloatFormat::General, 4, 1))));
}

TEST_F(MathErrWindowTest, AWindowGoneNoLongerReceivesLines) {
  // TearDown resets the pointer again, which does nothing once it is empty.
  form.reset();
  EXPECT_DOUBLE_EQ(vm::sqrt(-9.0), 3.0);  // must not reach the destroyed window
}

}  // namespace
