/*
 * Copies the root solver's log into a read-only memo: the constructor takes over the lines already
 * logged, then registers a listener that appends each new one.
 */
#include "app/tools/PolyForm.h"

#include <QVBoxLayout>

#include "prototype/Polymain.h"

TPolyForm* PolyForm = nullptr;

TPolyForm::TPolyForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("PolyForm");
  setWindowTitle("Filter Polynomials");
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setPlainText("This is here for the root solver's error messages.");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
  resize(400, 300);
  // Mirror the root solver's log; the window itself is never shown.
  for (const std::string& line : RootSolverLog()) AppendLine(QString::fromStdString(line));
  SetRootSolverLogListener(
      [this](const std::string& line) { AppendLine(QString::fromStdString(line)); });
}

TPolyForm::~TPolyForm() {
  // The listener holds this pointer, so it is replaced by an empty one before the memo is
  // destroyed; otherwise the next logged line would reach a dead window.
  SetRootSolverLogListener({});
  if (PolyForm == this) PolyForm = nullptr;
}

void TPolyForm::AppendLine(const QString& line) { Memo1->appendPlainText(line); }
