// "Filter Polynomials": holds the root solver's diagnostic log. Created at
// start-up and never shown.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>

class TPolyForm : public QWidget {
  Q_OBJECT
 public:
  explicit TPolyForm(QWidget* parent = nullptr);
  ~TPolyForm() override;

  QPlainTextEdit* Memo1 = nullptr;
  void AppendLine(const QString& line);
};

extern TPolyForm* PolyForm;
