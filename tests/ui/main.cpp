// Window tests run on Qt's offscreen platform with one QApplication.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdlib>

// Sets missing environment defaults before QApplication reads them, lets GoogleTest take its flags
// out of argv, then returns the test result as the exit code.
int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    QString dir = QDir::tempPath() + "/veltrane-xdg-" + QString::number(getuid());
    QDir().mkpath(dir);
    // The umask decides the mode mkpath gives, but an XDG runtime folder must be open to its owner
    // alone (0700).
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_RUNTIME_DIR", dir.toLocal8Bit().constData(), 1);
  }
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
