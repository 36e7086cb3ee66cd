// "Component Selection": the tolerance classes of resistors and capacitors,
// the op amp, and the number of worst-case runs. Every calculation pass reads
// it through ComponentChange; a change here asks for a pass through Changed.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <array>
#include <functional>

#include "core/PartsChoice.h"
#include "synthesis/ComponentInputs.h"

// The op amp as a pass takes it, and the texts the main window shows of it
// and of the tolerance classes.
struct TComponentFigures {
  double GainBW = 0;   // Hz
  double OutputZ = 0;  // ohms
  double InputC = 0;   // farads, each input to ground
  QString GainBWText;
  QString OutputZText;
  QString ToleranceText;  // "C 10%   R 1%"
};

class TCompSelectForm : public QDialog {
  Q_OBJECT
 public:
  explicit TCompSelectForm(QWidget* parent = nullptr);
  ~TCompSelectForm() override;

  QGroupBox* ResistorGroup = nullptr;  // "Resistors"
  QRadioButton* OnePercentResistorButton = nullptr;
  QRadioButton* TwoPercentResistorButton = nullptr;
  QRadioButton* FivePercentResistorButton = nullptr;
  QRadioButton* TenPercentResistorButton = nullptr;
  QRadioButton* TwentyPercentResistorButton = nullptr;

  QGroupBox* CapacitorGroup = nullptr;  // "Capacitors"
  QRadioButton* OnePercentCapacitorButton = nullptr;
  QRadioButton* TwoPercentCapacitorButton = nullptr;
  QRadioButton* FivePercentCapacitorButton = nullptr;
  QRadioButton* TenPercentCapacitorButton = nullptr;
  QRadioButton* TwentyPercentCapacitorButton = nullptr;

  QGroupBox* OpAmpGroup = nullptr;  // "Op Amp"
  QLineEdit* GainBWBox = nullptr;
  QLabel* GainBWLabel = nullptr;
  QLineEdit* OutputZBox = nullptr;
  QLabel* OutputZLabel = nullptr;
  QLineEdit* OpAmpCinBox = nullptr;  // pF, each input to ground (circuit-true model)
  QLabel* OpAmpCinLabel = nullptr;
  // Noise of the op amps and the temperature of the resistors.
  QGroupBox* NoiseGroup = nullptr;  // "Noise"
  QLineEdit* NoiseEnBox = nullptr;  // nV/sqrt(Hz), in series with the + input
  QLabel* NoiseEnLabel = nullptr;
  QLineEdit* NoiseInBox = nullptr;  // pA/sqrt(Hz), each input to ground
  QLabel* NoiseInLabel = nullptr;
  QLineEdit* NoiseEnCornerBox = nullptr;  // Hz, 1/f corner of En (0: white)
  QLabel* NoiseEnCornerLabel = nullptr;
  QLineEdit* NoiseInCornerBox = nullptr;  // Hz, 1/f corner of In
  QLabel* NoiseInCornerLabel = nullptr;
  QLineEdit* NoiseTempBox = nullptr;  // Celsius
  QLabel* NoiseTempLabel = nullptr;
  QLineEdit* WorstCaseMaxBox = nullptr;
  QLabel* WorstCaseMaxLabel = nullptr;

  QPushButton* Button1 = nullptr;  // "Apply"
  QPushButton* CloseButton = nullptr;

  // Mirrors of the engine's component settings, kept for readers of the window.
  double CapTolerance = 0.1;
  double ResTolerance = 0.01;
  int CapSeriesStep = 8;
  int ResSeriesStep = 1;

  // What a radio button or "Apply" asks for: a calculation pass with that
  // sender (the main window runs it).
  std::function<void(QObject* sender)> Changed;

  void ComponentButtonClick(QObject* sender);
  void CloseButtonClick();
  // The window's settings into the engine's component settings; the op amp
  // (an ideal one with idealOpAmp) and the texts go back to the caller.
  TComponentFigures ComponentChange(bool idealOpAmp, bool jointStdValues);
  // The noise boxes in the order of their settings lines: En, In, the En and
  // In corners, the temperature.
  std::array<QLineEdit*, 5> NoiseBoxes() const {
    return {NoiseEnBox, NoiseInBox, NoiseEnCornerBox, NoiseInCornerBox, NoiseTempBox};
  }
  // Every box that the pass reads, in TComponentBox order.
  std::array<QLineEdit*, NUM_COMPONENT_BOXES> ComponentBoxes() const {
    return {GainBWBox,  OutputZBox,       OpAmpCinBox,      NoiseEnBox,
            NoiseInBox, NoiseEnCornerBox, NoiseInCornerBox, NoiseTempBox};
  }
  // The tolerance buttons of each group, in TToleranceClass order.
  std::array<QRadioButton*, NUM_TOLERANCE_CLASSES> ResistorButtons() const {
    return {OnePercentResistorButton, TwoPercentResistorButton, FivePercentResistorButton,
            TenPercentResistorButton, TwentyPercentResistorButton};
  }
  std::array<QRadioButton*, NUM_TOLERANCE_CLASSES> CapacitorButtons() const {
    return {OnePercentCapacitorButton, TwoPercentCapacitorButton, FivePercentCapacitorButton,
            TenPercentCapacitorButton, TwentyPercentCapacitorButton};
  }
  // Shown modeless, on top, centred on the window over which it opens.
  void ShowCentred(const QWidget& over);

 protected:
  void showEvent(QShowEvent* e) override;
};

extern TCompSelectForm* CompSelectForm;
