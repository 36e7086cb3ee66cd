#include "app/main/RunProgress.h"

#include <unistd.h>

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <utility>

#include "platform/Controls.h"
#include "platform/Dialogs.h"

namespace {
// Events are let through at this interval: often enough for a smooth bar and
// a prompt Cancel, seldom enough to cost little against runs of a few ms.
constexpr qint64 EVENT_INTERVAL_MS = 30;
}  // namespace

TRunProgressControls CreateRunProgressControls(QWidget* parent) {
  TRunProgressControls c;
  c.Panel = new QFrame(parent);
  c.Panel->setObjectName("RunProgressPanel");
  c.Panel->setFrameShape(QFrame::Panel);
  c.Panel->setFrameShadow(QFrame::Raised);
  SetBackgroundColour(c.Panel, QColor(0xF0, 0xF0, 0xF0));
  auto* row = new QHBoxLayout(c.Panel);
  row->setContentsMargins(4, 2, 4, 2);
  c.Bar = new QProgressBar(c.Panel);
  c.Bar->setObjectName("RunProgressBar");
  c.Bar->setFormat("%v of %m runs");
  c.CancelButton = new QPushButton("Cancel", c.Panel);
  c.CancelButton->setObjectName("RunCancelButton");
  c.CancelButton->setFocusPolicy(Qt::NoFocus);
  row->addWidget(c.Bar, 1);
  row->addWidget(c.CancelButton);
  c.Panel->resize(300, 30);
  c.Panel->hide();

  c.ShownLabel = new QLabel(parent);
  c.ShownLabel->setObjectName("RunsShownLabel");
  c.ShownLabel->setFrameShape(QFrame::Panel);
  c.ShownLabel->setFrameShadow(QFrame::Raised);
  c.ShownLabel->setMargin(4);
  c.ShownLabel->setAutoFillBackground(true);
  SetBackgroundColour(c.ShownLabel, QColor(0xF0, 0xF0, 0xF0));
  // The read-out follows the mouse across it as across the plot.
  c.ShownLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  c.ShownLabel->hide();
  return c;
}

QString CancelledRunsText(int runsDone, int runsAsked) {
  return QString("%1 of %2 runs shown (cancelled)").arg(runsDone).arg(runsAsked);
}

const char* RunProgressText(int runsDone, int runsAsked, char* buffer, int size) {
  std::snprintf(buffer, size, "Worst case: run %d of %d", runsDone, runsAsked);
  return buffer;
}

TRunProgress::TRunProgress(TRunWindow window, int runsAsked)
    : window_(std::move(window)),
      asked_(runsAsked),
      active_(runsAsked > 1 && !window_.RunsInProgress) {
  if (!active_) return;
  window_.RunsInProgress = true;
  window_.CancelRequested = false;
  sinceEvents_.start();
  if (DialogMode() == TDialogMode::Batch) {
    toTerminal_ = isatty(fileno(stderr)) == 1;
    return;
  }
  const TRunProgressControls& c = window_.Controls;
  c.Bar->setRange(0, asked_);
  c.Bar->setValue(0);
  // Inside the plot's lower-left corner, clear of the frequency labels.
  const int left = std::max(2, window_.PlotCorner.x() + 4);
  const int top = std::max(0, window_.PlotCorner.y() - c.Panel->height() - 4);
  c.Panel->move(left, top);
  c.Panel->show();
  c.Panel->raise();
}

TRunProgress::~TRunProgress() {
  if (!active_) return;
  window_.RunsInProgress = false;
  if (toTerminal_) std::fputc('\n', stderr);
  if (DialogMode() == TDialogMode::Batch) return;
  const TRunProgressControls& c = window_.Controls;
  c.Panel->hide();
  if (window_.CancelRequested && done_ < asked_) {
    // The plot keeps the runs drawn so far; a redraw of the whole plot hides
    // the line with them.
    c.ShownLabel->setText(CancelledRunsText(done_, asked_));
    c.ShownLabel->adjustSize();
    c.ShownLabel->move(c.Panel->pos());
    c.ShownLabel->show();
    c.ShownLabel->raise();
  }
  if (window_.RunsEnded) window_.RunsEnded();
}

void TRunProgress::RunDone(int runsDone) {
  if (!active_) return;
  done_ = runsDone;
  if (window_.RunDone) window_.RunDone(runsDone, asked_);
  const bool last = runsDone >= asked_;
  if (!last && runsDone > 1 && sinceEvents_.elapsed() < EVENT_INTERVAL_MS) return;
  sinceEvents_.restart();
  if (DialogMode() == TDialogMode::Batch) {
    if (toTerminal_) {
      char line[64];
      std::fprintf(stderr, "\r%s", RunProgressText(runsDone, asked_, line, sizeof line));
      std::fflush(stderr);
    }
    return;
  }
  window_.Controls.Bar->setValue(runsDone);
  // The window's filter keeps user input away from everything but Cancel
  // and Escape while the runs go on.
  QApplication::processEvents();
}

bool TRunProgress::StopRequested() const { return active_ && window_.CancelRequested; }
