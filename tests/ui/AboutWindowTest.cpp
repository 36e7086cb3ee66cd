// The about window: its text in order and its size following the text.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>
#include <memory>

#include "app/help/About.h"

namespace {

// These tests show a fresh about form, then read its label, geometry and visibility. The title and
// version come from callbacks that must be set before show, since the text is read right after it.
// The label text is split at line ends and checked by position, counting from the warranty line
// where the number of lines before it may vary.
TEST(AboutWindowTest, TextFollowsItsOrder) {
  TAboutForm form;
  form.ProgramTitleSource = [] { return std::string("Corvella Veltrane"); };
  form.VersionTextSource = [] { return std::string("Version 2.2"); };
  form.show();
  const QStringList lines = form.AboutLabel->text().split('\n');
  ASSERT_GE(lines.size(), 8);
  EXPECT_EQ(lines[0], "Corvella Veltrane");
  EXPECT_EQ(lines[1], "Version 2.2");
  // Month and day carry no leading zero: 7/4/2024 matches, 07/04/2024 does not.
  EXPECT_TRUE(
      QRegularExpression("^Release Date: (1[0-2]|[1-9])/([1-9]|[12][0-9]|3[01])/20[0-9]{2}$")
          .match(lines[2])
          .hasMatch())
      << lines[2].toStdString();
  EXPECT_EQ(lines[3], "");
  const qsizetype warranty = lines.indexOf("No implied or expressed warranty. ");
  ASSERT_GT(warranty, 4);  // the maker's lines come between
  for (qsizetype k = 4; k < warranty; ++k) EXPECT_FALSE(lines[k].isEmpty());
  // The warranty line, a blank and one last line end the text, so a warranty at index 5 means
  // exactly 8 lines.
  ASSERT_EQ(lines.size(), warranty + 3);
  EXPECT_EQ(lines[warranty + 1], "");
  EXPECT_TRUE(lines[warranty + 2].contains("ACM TOMS Algorithm 493"));
  EXPECT_FALSE(form.windowTitle().isEmpty());
}

TEST(AboutWindowTest, ShowsTheMainWindowsTitleAndVersion) {
  TAboutForm form;
  form.VersionTextSource = [] { return std::string("Version 3.0"); };
  form.show();
  EXPECT_TRUE(form.AboutLabel->text().startsWith("Corvella Veltrane\nVersion 3.0\n"));
}

TEST(AboutWindowTest, WindowTakesTheSizeOfItsText) {
  TAboutForm form;
  form.show();
  const QLabel* label = form.AboutLabel;
  QPushButton* close = form.CloseButton;
  // The expected sizes are computed from the label's actual geometry, so they hold for whatever
  // font is in use.
  EXPECT_EQ(form.width(), label->x() + label->width() + 20);
  EXPECT_EQ(close->y(), label->y() + label->height() + 10);
  EXPECT_EQ(form.height(), close->y() + close->height() + 5);
  EXPECT_EQ(close->text(), "Close");
  close->click();
  EXPECT_FALSE(form.isVisible());
}

// Escape closes the window as Close does; other keys leave it open.
TEST(AboutWindowTest, EscapeClosesTheWindow) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool closes;
  } cases[] = {{Qt::Key_Escape, Qt::NoModifier, true},
               {Qt::Key_Return, Qt::NoModifier, false},
               {Qt::Key_A, Qt::NoModifier, false}};
  for (const auto& c : cases) {
    // Each key gets its own form, because Escape hides the one it is sent to.
    TAboutForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::keyClick(&form, c.key, c.modifiers);
    EXPECT_EQ(form.isVisible(), !c.closes) << c.key << " " << c.modifiers;
  }
}

}  // namespace
