// The "DC Bias Tool" window: two small calculators for DC levels around a
// filter. The divider finds one of V1, Rx, Vout, Ry, V2 from the other four;
// the op-amp calculator does the same for the bias network at the inverting
// input of a VCVS stage (R1 to V1, R2 to V2, R3 to the output). Each button
// computes its own quantity from all the others.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "synthesis/DcBias.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TDCBiasForm : public QWidget {
  Q_OBJECT
 public:
  // Computes both Vout values from the defaults, so the tool opens filled in.
  explicit TDCBiasForm(QWidget* parent = nullptr);

  // Divider.
  void V1ButtonClick();
  void RxButtonClick();
  void VoutButtonClick();
  void RyButtonClick();
  void V2ButtonClick();
  // Op-amp bias network.
  void V1Button2Click();
  void VinButton2Click();
  void R1Button2Click();
  void R2Button2Click();
  void R3Button2Click();
  void VoutButton2Click();
  void V2Button2Click();

  void ReadCells1();
  void WriteCells1();
  // Also the click handler of "Set R2 Infinite": it only enables or disables
  // the R2 and V2 controls and sets the R2 that the next button uses.
  void ReadCells2();
  void WriteCells2();
  // numerator / denominator, or +-1e12 with the offending term shown in red.
  // Names the term of a solution that divided by zero (none: nothing shown).
  void ShowDivideByZero(const std::string& term);

  QLineEdit* V1Box;
  QLineEdit* RxBox;
  QLineEdit* VoutBox;
  QLineEdit* RyBox;
  QLineEdit* V2Box;
  QPushButton* V1Button;
  QPushButton* RxButton;
  QPushButton* VoutButton;
  QPushButton* RyButton;
  QPushButton* V2Button;

  QLineEdit* V1Box2;
  QLineEdit* VinBox2;
  QLineEdit* R1Box2;
  QLineEdit* R2Box2;
  QLineEdit* R3Box2;
  QLineEdit* VoutBox2;
  QLineEdit* V2Box2;
  QPushButton* V1Button2;
  QPushButton* VinButton2;
  QPushButton* R1Button2;
  QPushButton* R2Button2;
  QPushButton* R3Button2;
  QPushButton* VoutButton2;
  QPushButton* V2Button2;

  QCheckBox* InfiniteR2Box;
  QLabel* GainLabel;
  QLabel* NegResistanceLabel;
  QLabel* DivByZeroLabel;
  QLabel* ExpandLabel;
  QLabel* DividerImage;
  QLabel* OpAmpImage;
  QLabel* HelpImage;
  QLabel* HelpLabel1;
  QLabel* HelpLabel2;

  // The values of the last read, in volts and ohms.
  TDividerValues Divider;
  TBiasValues Bias;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // A button captioned name beside its box; the second calculator's controls
  // carry the suffix "2" in their names (VoutBox2, VoutButton2).
  QLineEdit* AddRow(const QString& name, const QString& suffix, const QString& text, int x, int y,
                    QPushButton*& button, void (TDCBiasForm::*handler)());
};

extern TDCBiasForm* DCBiasForm;
