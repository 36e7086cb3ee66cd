// What a pass repaints on the shown main window: the plot always; a box, the
// listing, or the window under the plot only when what it shows has changed.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>

#include "MainWindowFixture.h"
#include "core/Formatfunctions.h"
#include "platform/Controls.h"

namespace {

// The controls that receive a paint event while it is installed, by name (a
// scroll area's viewport by its area's name).
class TPaintRecorder : public QObject {
 public:
  TPaintRecorder() { qApp->installEventFilter(this); }
  ~TPaintRecorder() override { qApp->removeEventFilter(this); }
  QSet<QString> Painted;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint) {
      QString name = watched->objectName();
      if (name == "qt_scrollarea_viewport" && watched->parent())
        name = watched->parent()->objectName();
      Painted.insert(name);
    }
    return false;
  }
};

class PassRepaintTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    Pass();
    Pass();
  }
  void TearDown() override {
    f->hide();
    MainWindowTest::TearDown();
  }

  // A pass, as "Calc" runs it, and the paint that follows it.
  void Pass() {
    f->CalcButtonClick(f->CalcButton);
    QApplication::processEvents();
  }

  // The controls painted for an edit of box (none: no edit) and a pass.
  QSet<QString> PaintedBy(QLineEdit* box, const QString& text) {
    TPaintRecorder recorder;
    if (box) box->setText(text);
    Pass();
    return recorder.Painted;
  }
};

// The plot is repainted on every pass; it covers what lies under it, so the
// window under it is not painted first.
TEST_F(PassRepaintTest, AnUnchangedPassRepaintsOnlyThePlot) {
  EXPECT_EQ(PaintedBy(nullptr, {}), QSet<QString>{"BitMap"});
}

struct TEditCase {
  const char* Box;
  const char* Text;
  const char* Repainted;  // besides the plot
  TBoxColour Colour;      // of the box after the pass
};

class PassRepaintEditTest : public PassRepaintTest,
                            public ::testing::WithParamInterface<TEditCase> {};

// A changed listing is shown, and a box that turns silver (its entry was
// corrected) or back is repainted in its new colour.
TEST_P(PassRepaintEditTest, AChangedControlIsRepainted) {
  const TEditCase& c = GetParam();
  QLineEdit* box = f->findChild<QLineEdit*>(c.Box);
  ASSERT_NE(box, nullptr);
  const QSet<QString> painted = PaintedBy(box, c.Text);
  EXPECT_TRUE(painted.contains("BitMap"));
  EXPECT_TRUE(painted.contains(c.Repainted)) << c.Box << " " << c.Text;
  EXPECT_EQ(BoxColour(box), c.Colour);
  EXPECT_EQ(box->palette().color(QPalette::Base),
            c.Colour == TBoxColour::Silver ? QColor(SILVER_RGB) : QPalette().color(QPalette::Base));
}

INSTANTIATE_TEST_SUITE_P(
    Edits, PassRepaintEditTest,
    ::testing::Values(TEditCase{"NumPolesBox", "4", "Memo", TBoxColour::Window},
                      TEditCase{"NumPolesBox", "x", "NumPolesBox", TBoxColour::Silver}));

// A box corrected once turns back to the window colour when its entry holds.
TEST_F(PassRepaintTest, ACorrectedBoxTurnsBackWhenItsEntryHolds) {
  f->NumPolesBox->setText("x");
  Pass();
  ASSERT_EQ(BoxColour(f->NumPolesBox), TBoxColour::Silver);
  EXPECT_TRUE(PaintedBy(f->NumPolesBox, "5").contains("NumPolesBox"));
  EXPECT_EQ(BoxColour(f->NumPolesBox), TBoxColour::Window);
  EXPECT_EQ(f->NumPolesBox->palette().color(QPalette::Base), QPalette().color(QPalette::Base));
}

// The listing is made again when its values or their format change, and
// only then is it laid out and shown again.
TEST_F(PassRepaintTest, TheListingFollowsItsValuesAndTheirFormat) {
  const QString dot = f->Memo->toPlainText();
  ASSERT_TRUE(dot.contains("R2 = 0.00 ")) << dot.toStdString();
  SetDecimalSeparatorForTesting(',');
  EXPECT_TRUE(PaintedBy(nullptr, {}).contains("Memo"));
  const QString comma = f->Memo->toPlainText();
  SetDecimalSeparatorForTesting(0);
  EXPECT_TRUE(comma.contains("R2 = 0,00 ")) << comma.toStdString();
  EXPECT_EQ(QString(comma).replace(',', '.'), dot);

  f->NumPolesBox->setText("4");
  EXPECT_TRUE(PaintedBy(nullptr, {}).contains("Memo"));
  EXPECT_NE(f->Memo->toPlainText(), dot);
  EXPECT_FALSE(PaintedBy(nullptr, {}).contains("Memo"));
}

// The listing shows from its start after a pass, also when it was scrolled
// and its text has not changed.
TEST_F(PassRepaintTest, AScrolledListingReturnsToItsStart) {
  f->NumPolesBox->setText("20");
  Pass();
  QScrollBar* bar = f->Memo->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  Pass();
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(f->Memo->textCursor().position(), 0);

  // A cursor moved away, or a selection that ends at the start, with the
  // listing scrolled back to its top.
  QTextCursor end = f->Memo->textCursor();
  end.movePosition(QTextCursor::End);
  f->Memo->setTextCursor(end);
  bar->setValue(0);
  Pass();
  EXPECT_EQ(f->Memo->textCursor().position(), 0);
  QTextCursor selection = f->Memo->textCursor();
  selection.movePosition(QTextCursor::End);
  selection.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
  f->Memo->setTextCursor(selection);
  bar->setValue(0);
  ASSERT_TRUE(f->Memo->textCursor().hasSelection());
  Pass();
  EXPECT_FALSE(f->Memo->textCursor().hasSelection());
}

}  // namespace
