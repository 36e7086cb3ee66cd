// Batch mode's own tests: a QGuiApplication on the offscreen platform, as the
// batch run makes it, and no Qt Widgets at all (this program does not link
// them, so a widget used by batch mode fails to link here).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
