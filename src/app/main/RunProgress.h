// Progress and cancel of the worst-case runs. The window shows a bar (runs
// done of runs asked) with a Cancel button while the runs hold the thread;
// Escape or the button stops them after the current run. A batch run writes
// the count to standard error when that is a terminal.
#pragma once

#include <QElapsedTimer>
#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
class TTopForm;

// The panel over the plot's lower-left corner, hidden until runs start; in
// its place after a Cancel, the line that says how many runs the plot shows
// ("233 of 1000 runs shown (cancelled)"), until the plot is drawn anew.
struct TRunProgressControls {
  QFrame* Panel = nullptr;
  QProgressBar* Bar = nullptr;
  QPushButton* CancelButton = nullptr;
  QLabel* ShownLabel = nullptr;
};
TRunProgressControls CreateRunProgressControls(QWidget* parent);

// One simulation's runs, from construction to destruction. With a single run
// it does nothing at all.
class TRunProgress {
 public:
  TRunProgress(TTopForm& form, int runsAsked);
  ~TRunProgress();
  TRunProgress(const TRunProgress&) = delete;
  TRunProgress& operator=(const TRunProgress&) = delete;

  // After each run: the count shown, and the window's events let through so
  // that the runs drawn so far show and Escape or Cancel can arrive.
  void RunDone(int runsDone);
  bool StopRequested() const;

 private:
  TTopForm& form_;
  int asked_;
  int done_ = 0;
  bool active_;
  bool toTerminal_ = false;
  QElapsedTimer sinceEvents_;
};

// "Worst case: run 12 of 1000", the line batch runs print.
const char* RunProgressText(int runsDone, int runsAsked, char* buffer, int size);

// "233 of 1000 runs shown (cancelled)".
QString CancelledRunsText(int runsDone, int runsAsked);
