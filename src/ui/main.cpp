#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Corvella Veltrane  Version 2.2   ");
  window.resize(1024, 720);
  window.show();
  app.exec();
  return 0;
}
