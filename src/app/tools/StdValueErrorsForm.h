// "Standard Value Errors": per section, the F0, Q and gain errors of the
// resistors rounded each on its own and of the set chosen together. It is a
// text window, not modal; the main window refreshes it after every pass while
// it is shown.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

class TStdValueErrorsForm : public QWidget {
  Q_OBJECT
 public:
  explicit TStdValueErrorsForm(QWidget* parent = nullptr);
  ~TStdValueErrorsForm() override;

  // The table's lines into the memo, the scroll position kept.
  void ShowLines(const std::vector<std::string>& lines);
  void CloseButtonClick();

  QPlainTextEdit* StdValueErrorsMemo = nullptr;
  QPushButton* CloseButton = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  // Opens at the size of its lines, within the screen.
  void showEvent(QShowEvent* e) override;
};

extern TStdValueErrorsForm* StdValueErrorsForm;
