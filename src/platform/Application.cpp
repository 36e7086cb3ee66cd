/*
 * Each event delivery runs inside one try block, and whatever escapes a handler goes to
 * ShowException before the program ends.
 */
#include "platform/Application.h"

#include <exception>
#include <string>

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

void ApplyProgramFontFamily() {
  QFont f = QApplication::font();
  f.setFamilies(DesktopWindowFont().families());
  QApplication::setFont(f);
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* e) {
  try {
    return QApplication::notify(receiver, e);
  } catch (...) {
    ShowException(std::current_exception());
    RequestApplicationTerminate();
    exit(0);
    return false;
  }
}

void TApplication::ShowException(const std::exception_ptr& e) {
  std::string text;
  try {
    // An exception_ptr gives no access to its content, so it is thrown again here and the handlers
    // below sort it by type.
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    text = ex.what();
  } catch (...) {
    text.clear();  // not ours to describe
  }
  ShowMessageBox(text);
}
