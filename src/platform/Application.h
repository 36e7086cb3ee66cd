// The application object. An exception thrown by a handler would otherwise
// escape Qt's event loop undefined; here it is shown in a message box and the
// program ends with exit code 0.
#pragma once

#include <QApplication>

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* e) override;
  // Shows the exception's message (an empty one for a foreign exception).
  static void ShowException(const std::exception_ptr& e);
};

// The windows' font family for every window, menu and message box; each keeps
// the desktop's size unless it sets its own.
void ApplyProgramFontFamily();
