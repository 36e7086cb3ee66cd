/*
 * Builds a small dialog around one threshold text and two buttons. Apply neither reads nor checks
 * the text; it calls the Applied callback with the button as sender, and the owner of the callback
 * does the rest. Close only hides the dialog, so the typed text stays in the box.
 */
#include "app/tools/Options.h"

#include "platform/Controls.h"
#include "platform/ScreenFit.h"

TOptionsForm* OptionsForm = nullptr;

TOptionsForm::TOptionsForm(QWidget* parent) : QDialog(parent) {
  setObjectName("OptionsForm");
  // Named as the Plot Options item that opens it.
  setWindowTitle("Phase Plot Threshold");
  setModal(false);
  setFont(DesktopWindowFont());

  GDPhaseThresholdBox = new QLineEdit("20", this);
  GDPhaseThresholdBox->setObjectName("GDPhaseThresholdBox");
  GDPhaseThresholdBox->setGeometry(12, 14, 60, 21);
  ThresholdLabel = new QLabel(
      "Cutoff for Phase and Group delay plots. (dB) Stops the phase and GD plots in the stop "
      "band.",
      this);
  ThresholdLabel->setObjectName("ThresholdLabel");
  ThresholdLabel->setWordWrap(true);
  ThresholdLabel->setGeometry(82, 10, 220, 44);
  ApplyButton = new QPushButton("Apply", this);
  ApplyButton->setObjectName("ApplyButton");
  ApplyButton->setGeometry(70, 66, 76, 25);
  CloseButton = new QPushButton("Close", this);
  CloseButton->setObjectName("CloseButton");
  CloseButton->setGeometry(164, 66, 76, 25);
  // The children sit at fixed positions without a layout, so the size is fixed too: the label ends
  // at 82 + 220 = 302 of 312 pixels.
  setFixedSize(312, 100);

  connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { Exit1Click(); });
}

void TOptionsForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FitWindowIntoScreen(this);
}

void TOptionsForm::ApplyButtonClick() {
  // An empty std::function throws when called, so Apply does nothing until a callback is set.
  if (Applied) Applied(ApplyButton);
}

void TOptionsForm::Exit1Click() { close(); }
