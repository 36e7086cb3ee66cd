/*
 * Shows a text label with a Close button below it and fits the window around them. FormShow
 * rebuilds the text and layout, once in the constructor and again at each show.
 */
#include "app/help/About.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "core/Version.h"
#include "platform/Controls.h"
#include "platform/ScreenFit.h"

TAboutForm* AboutForm = nullptr;

TAboutForm::TAboutForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("AboutForm");
  setWindowTitle("Corvella");
  AboutLabel = new QLabel(this);
  AboutLabel->setObjectName("AboutLabel");
  AboutLabel->move(16, 12);
  CloseButton = new QPushButton("Close", this);
  CloseButton->setObjectName("CloseButton");
  CloseButton->resize(75, 25);
  connect(CloseButton, &QPushButton::clicked, this, &TAboutForm::CloseButtonClick);
  // The sources cannot be set yet, so this first layout uses the built-in title and version.
  FormShow();
}

QString TAboutForm::AboutText() const {
  std::string title = "Corvella Veltrane";
  std::string version = std::string("Version ") + VELTRANE_VERSION;
  if (ProgramTitleSource) title = ProgramTitleSource();
  if (VersionTextSource) version = VersionTextSource();
  QStringList lines;
  // Each empty entry becomes a blank line when the list is joined.
  lines << QText(title) << QText(version) << QString("Release Date: ") + VELTRANE_RELEASE_DATE
        << "";
  lines << "Corvella"
        << "Design software for active analog filters";
  lines << "No implied or expressed warranty. ";
  lines << "";
  lines << "The polynomial root solver is based on ACM TOMS Algorithm 493 (RPOLY).";
  return lines.join("\n");
}

void TAboutForm::FormShow() {
  AboutLabel->setText(AboutText());
  AboutLabel->adjustSize();
  // The label's new height places the button, and the button sets the window's height: a label 100
  // high at y 12 gives 122 and 152.
  CloseButton->move(AboutLabel->x(), AboutLabel->y() + AboutLabel->height() + 10);
  resize(AboutLabel->x() + AboutLabel->width() + 20, CloseButton->y() + CloseButton->height() + 5);
}

void TAboutForm::CloseButtonClick() { close(); }

void TAboutForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Sources set since construction take effect here; the size must be final before the window is
  // fitted into the screen.
  FormShow();
  FitWindowIntoScreen(this);
}

void TAboutForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    CloseButtonClick();
    return;
  }
  QWidget::keyPressEvent(e);
}
