// Every window within the free area of its screen, its frame included, on
// screens smaller than the windows were laid out for: a window shrinks (with
// scroll bars where its controls need more room) and one placed partly off
// the screen moves in. On a screen with room, the text windows show their
// lines whole.
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <ostream>

#include "MainWindowFixture.h"
#include "app/tools/NoiseReportForm.h"
#include "app/tools/StdValueErrorsForm.h"
#include "platform/ScreenFit.h"

namespace {

TEST(FrameWithinArea, MovesInByTheLeastAndShrinksToTheArea) {
  const QRect area(0, 30, 800, 570);  // a panel above
  const struct {
    const char* name;
    QRect frame, fitted;
  } cases[] = {
      {"inside stays", QRect(10, 40, 300, 200), QRect(10, 40, 300, 200)},
      {"filling the area stays", QRect(0, 30, 800, 570), QRect(0, 30, 800, 570)},
      {"past the right edge", QRect(600, 100, 300, 200), QRect(500, 100, 300, 200)},
      {"past the bottom by one", QRect(10, 401, 300, 200), QRect(10, 400, 300, 200)},
      {"title bar under the panel", QRect(-20, 0, 300, 200), QRect(0, 30, 300, 200)},
      {"taller than the area", QRect(100, -60, 300, 1238), QRect(100, 30, 300, 570)},
      {"larger both ways", QRect(-14, -120, 1450, 1238), QRect(0, 30, 800, 570)},
  };
  for (const auto& c : cases) EXPECT_EQ(FrameWithinArea(c.frame, area), c.fitted) << c.name;
}

class TFittedWindow : public QWidget {
 protected:
  void showEvent(QShowEvent* e) override {
    QWidget::showEvent(e);
    FitWindowIntoScreen(this);
  }
};

// A window the program does not place is fitted again where the desktop
// puts it as it shows.
TEST(FitWindowIntoScreen, AWindowTheDesktopPlacesPartlyOffComesIn) {
  TFittedWindow w;
  w.resize(300, 200);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(20);
  const QRect area = w.screen()->availableGeometry();
  w.windowHandle()->setFramePosition(area.bottomRight() - QPoint(100, 50));  // as a desktop would
  QApplication::processEvents();
  EXPECT_TRUE(area.contains(w.frameGeometry()));
  EXPECT_EQ(w.frameGeometry().bottomRight(), area.bottomRight());
}

// Run only as the child of the test below, on the screen it describes.
class ScreenFitChild : public MainWindowTest {
 protected:
  // What the parent expects of its screen.
  static bool MainWindowScrolls() { return qEnvironmentVariable("VELTRANE_MAIN_SCROLLS") == "1"; }
  static bool LinesWhole() { return qEnvironmentVariable("VELTRANE_LINES_WHOLE") == "1"; }
  static QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

  void ExpectWithinScreen(QWidget* w) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << StdText(w->objectName());
    EXPECT_TRUE(Area().contains(w->frameGeometry()))
        << StdText(w->objectName()) << " at " << w->frameGeometry().x() << ","
        << w->frameGeometry().y() << " " << w->frameGeometry().width() << "x"
        << w->frameGeometry().height();
  }

  // A text window shows every line whole where the screen has room for it.
  void ExpectLinesWhole(QPlainTextEdit* box) {
    const QString name = box->window()->objectName();
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0) << StdText(name);
    EXPECT_EQ(box->verticalScrollBar()->maximum(), 0) << StdText(name);
  }
};

TEST_F(ScreenFitChild, DISABLED_EveryWindowOpensWithinTheScreen) {
  f->show();
  ExpectWithinScreen(f);
  if (LinesWhole()) {  // a screen with room: the main window opens in its middle
    EXPECT_LE((f->frameGeometry().center() - Area().center()).manhattanLength(), 2);
  }
  // Smaller than its smallest size, the main window scrolls its client area,
  // which keeps the size at which nothing overlaps.
  const bool squeezed = f->ClientScroll->viewport()->width() < MIN_CLIENT_WIDTH ||
                        f->ClientScroll->viewport()->height() < MIN_CLIENT_HEIGHT;
  EXPECT_EQ(squeezed, MainWindowScrolls());
  EXPECT_GE(f->ClientArea->width(), MIN_CLIENT_WIDTH);
  EXPECT_GE(f->ClientArea->height(), MIN_CLIENT_HEIGHT);
  EXPECT_EQ(f->ClientScroll->horizontalScrollBar()->isVisible() ||
                f->ClientScroll->verticalScrollBar()->isVisible(),
            squeezed);

  const struct {
    QAction* item;
    QWidget* window;
  } items[] = {{f->CircuitInfoMenu, HelpForm},  {f->AboutMenu, AboutForm},
               {f->ThresholdMenu, OptionsForm}, {f->ComponentsMenu, CompSelectForm},
               {f->DCBiasToolMenu, DCBiasForm}, {f->StdValueErrorsMenu, nullptr},
               {f->NoiseReportMenu, nullptr},   {f->ProgramInfoMenu, HelpForm}};
  for (const auto& item : items) {
    f->FileMenuClick(item.item);
    QWidget* w = item.window;
    if (item.item == f->StdValueErrorsMenu) w = StdValueErrorsForm;
    if (item.item == f->NoiseReportMenu) w = NoiseReportForm;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << StdText(item.item->objectName());
    ExpectWithinScreen(w);
    w->hide();
  }
  MathErrForm->show();
  ExpectWithinScreen(MathErrForm);
  MathErrForm->hide();

  // The text windows open at the size of their lines.
  f->StdButton->click();  // rows of standard-value errors
  for (QAction* item : {f->StdValueErrorsMenu, f->NoiseReportMenu}) {
    f->FileMenuClick(item);
    QWidget* w = item == f->NoiseReportMenu ? static_cast<QWidget*>(NoiseReportForm)
                                            : static_cast<QWidget*>(StdValueErrorsForm);
    ExpectWithinScreen(w);
    QPlainTextEdit* box = item == f->NoiseReportMenu ? NoiseReportForm->NoiseReportMemo
                                                     : StdValueErrorsForm->StdValueErrorsMemo;
    if (LinesWhole()) ExpectLinesWhole(box);
    w->hide();
  }

  // A window left partly off the screen comes back whole at its next showing.
  const QRect area = Area();
  AboutForm->move(area.right() - 40, area.bottom() - 30);
  f->FileMenuClick(f->AboutMenu);
  ExpectWithinScreen(AboutForm);
  AboutForm->hide();
  f->hide();
}

struct TScreenCase {
  const char* name;
  int width, height;
  const char* scale;
  bool mainWindowScrolls;  // the screen is smaller than the main window's smallest size
  bool linesWhole;         // the screen has room for the text windows' lines
};
void PrintTo(const TScreenCase& c, std::ostream* os) { *os << c.name; }

class ScreenFit : public ::testing::TestWithParam<TScreenCase> {};

TEST_P(ScreenFit, EveryWindowOpensWithinTheScreen) {
  const TScreenCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile config(dir.filePath("screen.json"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(QString(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": %1,)"
                       R"( "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(c.width)
                   .arg(c.height)
                   .toUtf8());
  config.close();
  ASSERT_TRUE(QDir(dir.path()).mkdir("bin"));  // a PATH without a document launcher
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName());
  env.insert("QT_SCALE_FACTOR", c.scale);
  env.insert("VELTRANE_MAIN_SCROLLS", c.mainWindowScrolls ? "1" : "0");
  env.insert("VELTRANE_LINES_WHOLE", c.linesWhole ? "1" : "0");
  env.insert("PATH", dir.filePath("bin"));
  env.insert("HOME", dir.path());
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests",
               "--gtest_filter=ScreenFitChild.DISABLED_EveryWindowOpensWithinTheScreen"});
  ASSERT_TRUE(child.waitForFinished(60000));
  const std::string out = child.readAllStandardOutput().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFit,
    ::testing::Values(TScreenCase{"Scaled1280x1000", 1280, 1000, "2", true, false},
                      TScreenCase{"Low1024x600", 1024, 600, "1", false, false},
                      TScreenCase{"Roomy1920x1200", 1920, 1200, "1", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
