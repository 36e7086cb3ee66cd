// Progress and cancel of the worst-case runs. The window shows a bar (runs
// done of runs asked) with a Cancel button while the runs hold the thread;
// Escape or the button stops them after the current run. A batch run writes
// the count to standard error when that is a terminal.
#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <functional>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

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

// What the runs need of the window that shows them: its panel, its two flags
// (runs going on, a cancel asked for; the window's input filter reads them),
// where the plot's lower-left corner is, and what to tell it.
struct TRunWindow {
  const TRunProgressControls& Controls;
  bool& RunsInProgress;
  bool& CancelRequested;
  QPoint PlotCorner;  // left, bottom
  // After each run: runs done, runs asked.
  std::function<void(int, int)> RunDone;
  // After the last run: the close or resize that waited for the runs.
  std::function<void()> RunsEnded;
};

// One simulation's runs, from construction to destruction. With a single run
// it does nothing at all.
class TRunProgress {
 public:
  TRunProgress(TRunWindow window, int runsAsked);
  ~TRunProgress();
  TRunProgress(const TRunProgress&) = delete;
  TRunProgress& operator=(const TRunProgress&) = delete;

  // After each run: the count shown, and the window's events let through so
  // that the runs drawn so far show and Escape or Cancel can arrive.
  void RunDone(int runsDone);
  bool StopRequested() const;

 private:
  TRunWindow window_;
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
