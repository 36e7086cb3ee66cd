// The "Math Err" window: the log of every fault that the checked maths met,
// two lines per fault. It opens itself, without blocking, on the first line
// and keeps collecting; "Close" only hides it.
#pragma once

#include <QStringList>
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

  // Shows the window (not modal) and appends one line to the memo. Lines
  // reach the memo in one batch when control returns to the event loop, so a
  // calculation that meets thousands of faults is not slowed by the memo.
  void AppendLogLine(const std::string& line);
  // Moves the waiting lines into the memo now.
  void FlushLog();
  void Button1Click();

  QPlainTextEdit* MathErrMemo;
  QPushButton* Button1;
  QLabel* SendDesignLabel;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QStringList PendingLines;
  bool FlushQueued = false;
};

extern TMathErrForm* MathErrForm;
