// The windows on a screen scaled by two: the plot is shown from its copy drawn
// at the screen's pixel ratio with the schematic drawn at twice the pixels,
// and the DC bias tool's circuits are drawn at that ratio too, while the
// plot picture that the exports read keeps one pixel per window pixel.
#include <QLabel>
#include <QProcess>

#include "MainWindowFixture.h"

namespace {

class ScaledScreenChild : public MainWindowTest {};

// Run only as the child of the test below, with QT_SCALE_FACTOR=2.
TEST_F(ScaledScreenChild, DISABLED_WindowsDrawAtTheScreensPixelRatio) {
  ASSERT_EQ(qGuiApp->devicePixelRatio(), 2.0);
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  f->CalcButtonClick(f->CalcButton);

  const QImage& picture = f->BitMap->Picture;
  const QImage& screen = f->BitMap->ScreenPicture;
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.devicePixelRatio(), 1.0);
  ASSERT_EQ(screen.size(), picture.size() * 2);
  EXPECT_EQ(screen.devicePixelRatio(), 2.0);

  // The schematic comes from its drawing at twice the pixels, pixel for pixel
  // beside the frequency panel.
  const int type = D().CircuitType;
  const QImage drawing = f->SchematicBitmaps2x[type].convertToFormat(screen.format());
  ASSERT_EQ(drawing.size(), f->SchematicBitmaps[type].size() * 2);
  const QPoint at(2 * (f->FreqAndSectionPanel->x() + f->FreqAndSectionPanel->width()), 0);
  EXPECT_TRUE(screen.copy(QRect(at, drawing.size())) == drawing);

  // The window shows that copy, not the picture scaled up.
  const QImage shown = f->BitMap->grab().toImage().convertToFormat(screen.format());
  const QRect both = QRect(QPoint(0, 0), shown.size()).intersected(screen.rect());
  ASSERT_GT(both.width(), 1000);
  EXPECT_TRUE(shown.copy(both) == screen.copy(both));

  // The DC bias tool's circuits: twice the pixels in the same window size.
  for (QLabel* image : {DCBiasForm->DividerImage, DCBiasForm->OpAmpImage, DCBiasForm->HelpImage}) {
    const QPixmap pixmap = image->pixmap();
    EXPECT_EQ(pixmap.devicePixelRatio(), 2.0) << StdText(image->objectName());
    EXPECT_EQ(pixmap.size(), image->size() * 2) << StdText(image->objectName());
  }
  EXPECT_EQ(DCBiasForm->DividerImage->size(), QSize(170, 160));

  // The circuit's help picture, drawn at twice the pixels, in the size of the
  // picture for an unscaled screen.
  f->FileMenuClick(f->CircuitInfoMenu);
  const QPixmap help = HelpForm->Image1->pixmap();
  EXPECT_EQ(help.devicePixelRatio(), 2.0);
  EXPECT_EQ(help.deviceIndependentSize().toSize(), QSize(500, 200));
}

TEST(ScaledScreen, WindowsDrawAtTheScreensPixelRatio) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QT_SCALE_FACTOR", "2");
  env.insert("HOME", home.path());
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_also_run_disabled_tests",
               "--gtest_filter=ScaledScreenChild.DISABLED_WindowsDrawAtTheScreensPixelRatio"});
  ASSERT_TRUE(child.waitForFinished(60000));
  const std::string out = child.readAllStandardOutput().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

}  // namespace
