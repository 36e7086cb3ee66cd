// One offscreen application for the fuzz targets that need Qt. It is deleted
// at exit, before the leak check, so that the font caches Qt keeps for the
// application are freed and only a real leak is reported.
#pragma once

#include <QApplication>
#include <cstdlib>

inline void StartFuzzApplication() {
  static QApplication* app = nullptr;
  if (app) return;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "veltrane-fuzz";
  static char* argv[] = {name, nullptr};
  app = new QApplication(argc, argv);
  std::atexit([] { delete app; });
}
