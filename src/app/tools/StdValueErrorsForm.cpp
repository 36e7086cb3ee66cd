/*
 * Shows ready-made table lines as read-only text in a window of its own; it calculates nothing
 * itself. ShowLines replaces the whole text and may be called again and again while the window is
 * open. Showing the window fits its size to the lines then in the memo, so they should be set
 * before it is shown.
 */
#include "app/tools/StdValueErrorsForm.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStringList>

#include "platform/ScreenFit.h"

TStdValueErrorsForm* StdValueErrorsForm = nullptr;

namespace {
constexpr int MEMO_TOP = 40;  // below the Close button
}  // namespace

TStdValueErrorsForm::TStdValueErrorsForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("StdValueErrorsForm");
  setWindowTitle("Standard Value Errors");
  resize(760, 320);

  CloseButton = new QPushButton("Close", this);
  CloseButton->setObjectName("CloseButton");
  CloseButton->setGeometry(8, 8, 75, 25);
  connect(CloseButton, &QPushButton::clicked, this, &TStdValueErrorsForm::CloseButtonClick);

  StdValueErrorsMemo = new QPlainTextEdit(this);
  StdValueErrorsMemo->setObjectName("StdValueErrorsMemo");
  StdValueErrorsMemo->setReadOnly(true);
  StdValueErrorsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The table is set in columns.
  StdValueErrorsMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

TStdValueErrorsForm::~TStdValueErrorsForm() {
  // Another instance may be the registered one; its pointer must survive this destructor.
  if (StdValueErrorsForm == this) StdValueErrorsForm = nullptr;
}

void TStdValueErrorsForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  StdValueErrorsMemo->setGeometry(0, MEMO_TOP, width(), height() - MEMO_TOP);
}

void TStdValueErrorsForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The text decides the size first, and only then is the result fitted to the screen.
  SizeTextWindowToLines(this, StdValueErrorsMemo, CloseButton->x() + CloseButton->width() + 8);
  FitWindowIntoScreen(this);
}

void TStdValueErrorsForm::ShowLines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << QString::fromStdString(line);
  // setPlainText sends the view back to the top, so the position is read before and restored
  // after. The scroll bar clamps the value: with a shorter table, an old position of 30 lands on
  // the new maximum.
  const int scroll = StdValueErrorsMemo->verticalScrollBar()->value();
  StdValueErrorsMemo->setPlainText(text.join('\n'));
  StdValueErrorsMemo->verticalScrollBar()->setValue(scroll);
}

void TStdValueErrorsForm::CloseButtonClick() { close(); }
