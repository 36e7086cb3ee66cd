// The about window: program title, version, release date, maker, warranty
// note and the credit for the polynomial root solver. The window takes the
// size of its text.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

class TAboutForm : public QWidget {
  Q_OBJECT
 public:
  explicit TAboutForm(QWidget* parent = nullptr);

  // The main window's ProgramTitle and VersionText, as it gives them; without
  // a source the window shows "Corvella Veltrane" and the program's version.
  std::function<std::string()> ProgramTitleSource;
  std::function<std::string()> VersionTextSource;

  // Builds the about text and sizes the window to it.
  void FormShow();
  void CloseButtonClick();

  // The about text, line by line as FormShow joins it.
  QString AboutText() const;

  QLabel* AboutLabel;
  QPushButton* CloseButton;

 protected:
  void showEvent(QShowEvent* e) override;
  // Escape closes the window, as its Close button does.
  void keyPressEvent(QKeyEvent* e) override;
};

extern TAboutForm* AboutForm;
