// The circuit help window ("Help"): a picture and a formatted page about the
// circuit type of the current design. Both files are read again every time
// the window is shown or activated, so it follows a change of circuit made in
// the main window while it is open.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "core/DesignState.h"

class QLabel;
class QTextDocument;
class QTextEdit;

class THelpForm : public QWidget {
  Q_OBJECT
 public:
  explicit THelpForm(QWidget* parent = nullptr);

  // What to show: the CircuitType of the current design and the "Help Files"
  // folder, as the main window gives them. Without a source the window shows
  // the VCVS low pass from the folder beside the executable.
  std::function<int()> CircuitTypeSource;
  std::function<std::string()> HelpDirSource;

  // "Circuit Info": lays the window out and shows it, not modal.
  void StartHelp(QObject* sender);
  // Shows a help document of its own (the program help) without a picture,
  // until the next "Circuit Info".
  void ShowDocument(const QString& rtfPath);
  QString DocumentPath;

  // Loads the page and the picture of the current circuit type.
  void FormShow();
  // Keeps the text box below the picture and 10 pixels narrower than the window.
  void FormResize();

  // "VCVS_LPF Help", ... ; both band passes share "BPF Help"; "" for a type
  // that names no circuit.
  static QString HelpFileBaseName(CircuitType circuitType);

  QLabel* Image1;
  QTextEdit* RichEdit1;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void ShowMissingPage(const QString& what);
  // A page is read into a document of its own and then shown whole.
  QTextDocument* NewPageDocument();
  void ShowDocument(QTextDocument* page);
  // Reads the RTF file at path and shows it; false, with the reason, when it
  // cannot be read or is no RTF.
  bool ShowPageFile(const QString& path, QString* error);
  QString shownPath_;    // the file whose page the text box shows, if any
  QByteArray shownRtf_;  // and its bytes as they were read
};

extern THelpForm* HelpForm;

// The main window's "Circuit Info" entry in the form it calls it.
inline void StartHelp(THelpForm* form, QObject* sender) { form->StartHelp(sender); }
