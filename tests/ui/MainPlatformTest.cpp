// The platform layer under the windows: edit-box reading, quiet checks, the
// up-down control, and the dialogs that tests answer.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "core/Formatfunctions.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"

namespace {

// Drives the platform helpers without a user: each test puts text, clicks or queued answers in and
// reads back the box text, colours, signals or recorded messages. The message record, the
// file-dialog answers and the decimal separator live outside the fixture, so SetUp empties the
// first two and TearDown restores the separator, which keeps one test's state out of the next. The
// edit-box tests share one box; it is a child of the owner widget, which deletes it.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDialogMode(TDialogMode::Record);
    ClearRecordedMessages();
    ClearFileDialogAnswers();
    box = new QLineEdit(&owner);
  }
  void TearDown() override { SetDecimalSeparatorForTesting('.'); }
  QWidget owner;
  QLineEdit* box = nullptr;
};

TEST_F(PlatformTest, EditBoxToDoubleCorrectsAndColours) {
  struct Case {
    const char* typed;
    double value;
    const char* shown;
    bool silver;
  };
  // The three texts passed to the read are lower limit, default and upper limit. "25" exceeds 20.0
  // and becomes the upper limit, "0.1" rises to the lower one, and unreadable or empty text takes
  // the default. A corrected box shows the limit's own text, "0.20" and not "0.2"; a valid entry
  // such as "1.0E1" stays as typed.
  const Case cases[] = {{"abc", 1.0, "1.0", true},       {"25", 20.0, "20.0", true},
                        {"5", 5.0, "5", false},          {"0.1", 0.2, "0.20", true},
                        {"1.0E1", 10.0, "1.0E1", false}, {"", 1.0, "1.0", true}};
  for (const Case& c : cases) {
    box->setText(c.typed);
    EXPECT_DOUBLE_EQ(EditBoxToDouble(box, "0.20", "1.0", "20.0"), c.value) << c.typed;
    EXPECT_EQ(box->text(), c.shown) << c.typed;
    EXPECT_EQ(BoxColour(box) == TBoxColour::Silver, c.silver) << c.typed;
  }
  // Correcting an entry is silent: the silver colour is the only notice.
  EXPECT_TRUE(RecordedMessages().empty());
  // A bad range text is a programming error: reported, read goes on with 1.0.
  box->setText("0.5");
  // 0.5 lies inside the intended range of 0.20 to 20.0, so a result of 1.0 cannot be the typed
  // value passing through.
  EXPECT_DOUBLE_EQ(EditBoxToDouble(box, "x", "1.0", "20.0"), 1.0);
  ASSERT_EQ(RecordedMessages().size(), 1u);
  EXPECT_EQ(RecordedMessages()[0].text, "Invalid String Argument in EditBoxToDouble function.");
}

TEST_F(PlatformTest, EditBoxToIntCorrectsAndColours) {
  box->setText("21");
  EXPECT_EQ(EditBoxToInt(box, "1", "3", "20"), 20);
  EXPECT_EQ(box->text(), "20");
  EXPECT_EQ(BoxColour(box), TBoxColour::Silver);
  // It is neither rounded nor cut to 2; the whole entry is refused and the default 3 is used.
  box->setText("2.5");  // not an integer
  EXPECT_EQ(EditBoxToInt(box, "1", "3", "20"), 3);
  box->setText("-4");
  EXPECT_EQ(EditBoxToInt(box, "-5", "3", "20"), -4);
  // The same box was silver after "21", so a valid entry must also reset the colour.
  EXPECT_EQ(BoxColour(box), TBoxColour::Window);
}

TEST_F(PlatformTest, CommaLocaleReadsBothSeparators) {
  SetDecimalSeparatorForTesting(',');
  for (const char* typed : {"1.5", "1,5"}) {
    box->setText(typed);
    EXPECT_DOUBLE_EQ(EditBoxToDouble(box, "0,20", "1,0", "20,0"), 1.5) << typed;
    EXPECT_EQ(BoxColour(box), TBoxColour::Window);
  }
  // 100 would fit under the limit of 200, so getting the default shows that trailing letters spoil
  // the whole entry.
  box->setText("100pF");
  EXPECT_DOUBLE_EQ(EditBoxToDouble(box, "0,20", "1,0", "200,0"), 1.0);
}

TEST_F(PlatformTest, QuietChecksRunNoClickHandler) {
  auto* a = new QRadioButton("a", &owner);
  a->setObjectName("ExactButton");
  auto* b = new QRadioButton("b", &owner);
  b->setObjectName("StdButton");
  auto* check = new QCheckBox("c", &owner);
  check->setObjectName("PlotMagBox");
  // Gives the group a checked button, so that checking b has something to clear.
  a->setChecked(true);
  QSignalSpy clicksA(a, &QRadioButton::clicked), clicksB(b, &QRadioButton::clicked);
  // Qt emits toggled even for a setChecked call from code, but clicked only for a real or
  // simulated click, so this spy is the stricter proof of quietness.
  QSignalSpy toggledB(b, &QRadioButton::toggled);

  CheckRadioButtonByName(&owner, "StdButton", true);
  EXPECT_TRUE(b->isChecked());
  EXPECT_FALSE(a->isChecked());  // its group clears as usual
  EXPECT_EQ(clicksA.count() + clicksB.count() + toggledB.count(), 0);

  CheckRadioButtonByName(&owner, "NoSuchButton", true);  // nothing
  CheckRadioButtonByName(&owner, "PlotMagBox", true);    // not a radio button: nothing
  EXPECT_FALSE(check->isChecked());
  EXPECT_TRUE(b->isChecked());

  QSignalSpy checkClicks(check, &QCheckBox::clicked);
  SetCheckedQuietly(check, true);
  EXPECT_TRUE(check->isChecked());
  EXPECT_EQ(checkClicks.count(), 0);
}

TEST_F(PlatformTest, UpDownEmitsItsDirectionWhenEnabled) {
  TUpDown updown(&owner);
  // At 22 pixels high the halves meet at 11, which puts y = 4 in the upper half and y = 18 in the
  // lower.
  updown.resize(16, 22);
  QSignalSpy spy(&updown, &TUpDown::Click);
  updown.Press(TUpDownDirection::Up);
  updown.Press(TUpDownDirection::Down);
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy[0][0].value<TUpDownDirection>(), TUpDownDirection::Up);
  EXPECT_EQ(spy[1][0].value<TUpDownDirection>(), TUpDownDirection::Down);
  // A click on the upper half steps up, on the lower half down.
  QTest::mouseClick(&updown, Qt::LeftButton, Qt::NoModifier, QPoint(8, 4));
  QTest::mouseClick(&updown, Qt::LeftButton, Qt::NoModifier, QPoint(8, 18));
  ASSERT_EQ(spy.count(), 4);
  EXPECT_EQ(spy[2][0].value<TUpDownDirection>(), TUpDownDirection::Up);
  EXPECT_EQ(spy[3][0].value<TUpDownDirection>(), TUpDownDirection::Down);
  // Both routes, the direct Press and the mouse click, must stay silent when disabled, so the
  // count remains 4.
  updown.setEnabled(false);
  updown.Press(TUpDownDirection::Up);
  QTest::mouseClick(&updown, Qt::LeftButton, Qt::NoModifier, QPoint(8, 4));
  EXPECT_EQ(spy.count(), 4);
}

// A held arrow repeats; a modal box raised by the pass ends the repeat, since
// the box, not the arrow, receives the mouse release.
TEST_F(PlatformTest, HeldArrowRepeatsUntilAModalBoxAppears) {
  TUpDown updown(&owner);
  updown.resize(16, 22);
  QSignalSpy spy(&updown, &TUpDown::Click);
  // Pressed without a release, so the steps counted next come from holding the arrow.
  QTest::mousePress(&updown, Qt::LeftButton, Qt::NoModifier, QPoint(8, 4));
  ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 3; }, 2000));
  QDialog box;
  box.setModal(true);
  // show() returns at once, where exec() would block the test in its own event loop.
  box.show();
  QTest::qWait(100);  // a repeat still pending when the box came up
  const qsizetype atBox = spy.count();
  QTest::qWait(500);
  EXPECT_EQ(spy.count(), atBox);
  box.hide();
  QTest::qWait(300);
  EXPECT_EQ(spy.count(), atBox);  // the release went to the box: no more steps
  QTest::mouseRelease(&updown, Qt::LeftButton, Qt::NoModifier, QPoint(8, 4));
}

// Curve-coloured captions keep the style's grey while disabled.
TEST_F(PlatformTest, CaptionColourLeavesTheDisabledGrey) {
  QCheckBox check("Sq Pulse", &owner);
  const QColor grey = check.palette().color(QPalette::Disabled, QPalette::WindowText);
  const QColor orange(0xFF, 0x80, 0x00);
  // If the two colours were equal, the checks below could not tell a kept grey from an overwritten
  // one.
  ASSERT_NE(grey, orange);
  SetTextColour(&check, orange);
  check.setEnabled(false);
  // The caption colour is still reported as orange while the box is disabled; only the disabled
  // palette entries keep the grey.
  EXPECT_EQ(TextColour(&check), orange);
  EXPECT_EQ(check.palette().color(QPalette::Disabled, QPalette::WindowText), grey);
  EXPECT_EQ(check.palette().color(QPalette::Disabled, QPalette::ButtonText),
            QCheckBox().palette().color(QPalette::Disabled, QPalette::ButtonText));
}

TEST_F(PlatformTest, DialogsAreAnsweredFromTheQueue) {
  PushFileDialogAnswer("/tmp/a.kv_opamp");
  PushFileDialogAnswer("/tmp/b");
  TFileDialogRequest open{"Open", "Design (*.kv_opamp)", "kv_opamp", ""};
  EXPECT_EQ(OpenFileDialog(nullptr, open), "/tmp/a.kv_opamp");
  TFileDialogRequest save{"Save", "Design (*.kv_opamp)", "kv_opamp", "x"};
  EXPECT_EQ(SaveFileDialog(nullptr, save), "/tmp/b.kv_opamp");  // default extension added
  EXPECT_EQ(OpenFileDialog(nullptr, open), "");                 // nothing queued: cancelled
  // The cancelled call is recorded too, so three requests are listed for two answers.
  ASSERT_EQ(RecordedFileDialogs().size(), 3u);
  EXPECT_EQ(RecordedFileDialogs()[1].proposedName, "x");
  ShowMessageBox("text", "Program Info");
  ASSERT_EQ(RecordedMessages().size(), 1u);
  EXPECT_EQ(RecordedMessages()[0].caption, "Program Info");
}

}  // namespace
