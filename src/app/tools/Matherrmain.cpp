/*
 * Collects the lines of the math error log and shows them in a read-only memo. The constructor
 * registers a sink that passes each line to AppendLogLine, which opens the window and stores the
 * line; FlushLog, run later from the event loop, moves the stored lines to the memo in one append.
 * PendingLines and FlushQueued link the two without a lock, so lines must arrive on the GUI
 * thread.
 */
#include "app/tools/Matherrmain.h"

#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "core/MathErrors.h"
#include "platform/ScreenFit.h"

TMathErrForm* MathErrForm = nullptr;

TMathErrForm::TMathErrForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("MathErrForm");
  setWindowTitle("Math Err");
  // A hidden widget gets its resize event only when it is about to be shown, so resizeEvent finds
  // the label and memo already made.
  resize(560, 320);

  Button1 = new QPushButton("Close", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(8, 8, 75, 25);
  connect(Button1, &QPushButton::clicked, this, &TMathErrForm::Button1Click);

  SendDesignLabel = new QLabel(this);
  SendDesignLabel->setObjectName("SendDesignLabel");
  SendDesignLabel->setWordWrap(true);
  SendDesignLabel->setText(
      "A calculation met a numeric fault. If possible, please save the design file "
      "(File, Save Design File) and send it to Corvella together with these lines, so that "
      "the problem that opened this window can be reproduced.");

  MathErrMemo = new QPlainTextEdit(this);
  MathErrMemo->setObjectName("MathErrMemo");
  MathErrMemo->setReadOnly(true);
  MathErrMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MathErrMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A worst-case run can meet the same fault at every point of every run; the
  // memo keeps the latest lines so that such a flood cannot exhaust memory.
  MathErrMemo->setMaximumBlockCount(2 * MATH_ERROR_LOG_LIMIT);

  SetMathErrorLogSink([this](const std::string& line) { AppendLogLine(line); });
}

// The memo fills everything below the button row.
void TMathErrForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FitWindowIntoScreen(this);
}

void TMathErrForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  SendDesignLabel->setGeometry(92, 4, width() - 100, 52);
  MathErrMemo->setGeometry(0, 60, width(), height() - 60);
}

// The sink captures this, so it is removed here; a later line would otherwise call into a deleted
// form.
TMathErrForm::~TMathErrForm() { SetMathErrorLogSink(nullptr); }

void TMathErrForm::AppendLogLine(const std::string& line) {
  if (!isVisible()) show();
  PendingLines.append(QString::fromStdString(line));
  // During one long calculation keep only what the memo would keep.
  const qsizetype limit = 2 * static_cast<qsizetype>(MATH_ERROR_LOG_LIMIT);
  if (PendingLines.size() > limit) PendingLines.remove(0, PendingLines.size() - limit);
  // One queued flush serves every line that arrives before the event loop runs: 500 lines cost one
  // append, not 500.
  if (!FlushQueued) {
    FlushQueued = true;
    QMetaObject::invokeMethod(this, &TMathErrForm::FlushLog, Qt::QueuedConnection);
  }
}

void TMathErrForm::FlushLog() {
  // Reset before the empty test, so that the next line can queue a flush whichever way this
  // returns.
  FlushQueued = false;
  if (PendingLines.isEmpty()) return;
  MathErrMemo->appendPlainText(PendingLines.join('\n'));
  PendingLines.clear();
}

void TMathErrForm::Button1Click() { close(); }
