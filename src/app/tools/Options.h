// The options window: the magnitude below which phase and group delay are not
// plotted.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

class TOptionsForm : public QDialog {
  Q_OBJECT
 public:
  explicit TOptionsForm(QWidget* parent = nullptr);

  QLineEdit* GDPhaseThresholdBox = nullptr;  // dB, read at every pass
  QLabel* ThresholdLabel = nullptr;
  QPushButton* ApplyButton = nullptr;
  QPushButton* CloseButton = nullptr;

  // What "Apply" asks for: a calculation pass with that sender (the main
  // window runs it).
  std::function<void(QObject* sender)> Applied;

  void ApplyButtonClick();
  void Exit1Click();

 protected:
  void showEvent(QShowEvent* e) override;
};

extern TOptionsForm* OptionsForm;
