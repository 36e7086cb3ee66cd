// "Noise": the integrated output noise of the design, its signal-to-noise
// ratio and the largest contributors, as text. Not modal; the main window
// refreshes it after every pass while it is shown.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;
struct TDesignState;

class TNoiseReportForm : public QWidget {
  Q_OBJECT
 public:
  explicit TNoiseReportForm(QWidget* parent = nullptr);
  ~TNoiseReportForm() override;

  // The report's lines into the memo.
  void ShowLines(const std::vector<std::string>& lines);
  // The report of the design as it stands: its noise analysed, then its lines.
  void ShowReportOf(const TDesignState& s);
  void CloseButtonClick();

  QPlainTextEdit* NoiseReportMemo = nullptr;
  QPushButton* CloseButton = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  // Opens at the size of its lines, within the screen.
  void showEvent(QShowEvent* e) override;
};

extern TNoiseReportForm* NoiseReportForm;
