// One offscreen application for the fuzz targets that need Qt.
#pragma once

#include <QApplication>
#include <cstdlib>

inline void StartFuzzApplication() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "veltrane-fuzz";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
}
