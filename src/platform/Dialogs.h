// Message boxes and file dialogs. A window run shows them; tests and batch mode
// answer them without a window, so nothing blocks when no user is there.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class QPrinter;
class QWidget;

enum class TDialogMode {
  Interactive,  // real modal boxes and dialogs
  Record,       // tests: messages recorded, dialogs answered from a queue
  Batch,        // batch runs: messages recorded and printed to stderr
};

void SetDialogMode(TDialogMode mode);
TDialogMode DialogMode();

// The icon a message box carries for its kind, told by its caption: a
// critical sign for "Error" and "FFT Error", information for the others.
int MessageBoxIcon(const std::string& caption);  // a QMessageBox::Icon

// One message box. caption "" is the platform's simple message box, which
// carries the application's title.
void ShowMessageBox(const std::string& text, const std::string& caption = "");

struct TRecordedMessage {
  std::string text;
  std::string caption;
};
// Messages shown since the last clear, in the order shown (Record and Batch).
const std::vector<TRecordedMessage>& RecordedMessages();
void ClearRecordedMessages();

// Open and save dialogs. filter uses Qt's "Text (*.txt)" form; defaultExt has
// no dot. An empty result means the user cancelled.
struct TFileDialogRequest {
  QString title;
  QString filter;
  QString defaultExt;
  QString proposedName;
};
QString OpenFileDialog(QWidget* parent, const TFileDialogRequest& request);
QString SaveFileDialog(QWidget* parent, const TFileDialogRequest& request);

// Record and Batch mode: the next dialogs return these answers in order; with
// the queue empty a dialog returns "" (cancelled). The requests are kept. A
// save dialog adds the default extension to a name without one, as the
// window's does, except in Batch mode.
void PushFileDialogAnswer(const QString& path);
void ClearFileDialogAnswers();
const std::vector<TFileDialogRequest>& RecordedFileDialogs();

// "Save changes to NAME?" before a changed design is replaced or the program
// closes. Record mode answers from a queue (Discard when it is empty, as the
// program behaved before it asked); the names asked about are kept.
enum class TSaveChangesAnswer { Save, Discard, Cancel };
TSaveChangesAnswer AskSaveChanges(QWidget* parent, const QString& name);
void PushSaveChangesAnswer(TSaveChangesAnswer answer);
const std::vector<QString>& RecordedSaveChangesQuestions();

// Print dialog for "Print Screen", set up on printer: in Record and Batch mode
// it answers "cancelled" unless a test queued a confirmation.
bool ConfirmPrintDialog(QWidget* parent, QPrinter* printer);
void PushPrintDialogAnswer(bool confirmed);
