/*
 * Runs the noise analysis on a design state and shows the result as read-only text in a window of
 * its own. ShowReportOf analyses, has the lines made and hands them to ShowLines, which replaces
 * the memo's whole text. Showing the window sizes it to the text held at that moment, so the lines
 * should be in before it is shown.
 */
#include "app/tools/NoiseReportForm.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStringList>

#include "analysis/DesignNoise.h"
#include "io/NoiseReport.h"
#include "platform/ScreenFit.h"

TNoiseReportForm* NoiseReportForm = nullptr;

namespace {
constexpr int MEMO_TOP = 40;  // below the Close button
}  // namespace

TNoiseReportForm::TNoiseReportForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("NoiseReportForm");
  setWindowTitle("Noise");
  resize(600, 440);

  CloseButton = new QPushButton("Close", this);
  CloseButton->setObjectName("CloseButton");
  CloseButton->setGeometry(8, 8, 75, 25);
  connect(CloseButton, &QPushButton::clicked, this, &TNoiseReportForm::CloseButtonClick);

  NoiseReportMemo = new QPlainTextEdit(this);
  NoiseReportMemo->setObjectName("NoiseReportMemo");
  NoiseReportMemo->setReadOnly(true);
  NoiseReportMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The contributors are set in columns.
  NoiseReportMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

TNoiseReportForm::~TNoiseReportForm() {
  // Cleared only if the global still points here, so that destroying another instance leaves the
  // registered one reachable.
  if (NoiseReportForm == this) NoiseReportForm = nullptr;
}

void TNoiseReportForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  NoiseReportMemo->setGeometry(0, MEMO_TOP, width(), height() - MEMO_TOP);
}

void TNoiseReportForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Size first, fit second: the size that suits the text may exceed the screen. The last argument
  // is the Close button's right edge plus a margin, 8 + 75 + 8 = 91 pixels.
  SizeTextWindowToLines(this, NoiseReportMemo, CloseButton->x() + CloseButton->width() + 8);
  FitWindowIntoScreen(this);
}

void TNoiseReportForm::ShowLines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << QString::fromStdString(line);
  NoiseReportMemo->setPlainText(text.join('\n'));
}

void TNoiseReportForm::ShowReportOf(const TDesignState& s) {
  TDesignNoise noise;
  AnalyseDesignNoise(s, noise);
  ShowLines(NoiseReportLines(s, noise));
}

void TNoiseReportForm::CloseButtonClick() { close(); }
