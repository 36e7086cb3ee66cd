// The "Math Err" window: the log of every fault that the checked maths met,
// two lines per fault. It opens itself, without blocking, on the first line
// and keeps collecting; "Close" only hides it.
#pragma once

#include <QWidget>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TMathErrForm : public QWidget {
  Q_OBJECT
 public:
  // Becomes the log sink of the math error handler for its whole life.
  explicit TMathErrForm(QWidget* parent = nullptr);
  ~TMathErrForm() override;

  // Shows the window (not modal) and appends one line to the memo.
  void AppendLogLine(const std::string& line);
  void Button1Click();

  QPlainTextEdit* MathErrMemo;
  QPushButton* Button1;
  QLabel* SendDesignLabel;

 protected:
  void resizeEvent(QResizeEvent* e) override;
};

extern TMathErrForm* MathErrForm;
