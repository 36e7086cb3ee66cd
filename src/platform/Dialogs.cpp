/*
 * Each dialog function first looks at the shared mode. Interactive builds a modal Qt dialog and
 * waits for it, while the other modes take the next answer from a queue filled beforehand by the
 * matching Push function and return at once. Messages, file requests and save questions are also
 * kept in lists that the Recorded functions expose. Modes and queues are process-wide, so answers
 * must be pushed before the call that uses them, and leftovers carry over to later calls.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <cstdio>
#include <deque>

namespace {

TDialogMode g_mode = TDialogMode::Interactive;
std::vector<TRecordedMessage> g_messages;
std::deque<QString> g_fileAnswers;
std::vector<TFileDialogRequest> g_fileRequests;
std::deque<bool> g_printAnswers;
std::deque<TSaveChangesAnswer> g_saveAnswers;
std::vector<QString> g_saveQuestions;

QString AnswerFromQueue(const TFileDialogRequest& request) {
  // The request is kept before the queue is checked, so a dialog that ends as cancelled is
  // recorded too.
  g_fileRequests.push_back(request);
  if (g_fileAnswers.empty()) return QString();
  QString path = g_fileAnswers.front();
  g_fileAnswers.pop_front();
  return path;
}

// The dialog's name filter gives the extension when the user typed none.
QString WithDefaultExt(const QString& path, const QString& defaultExt) {
  // An empty path means cancelled and must stay empty; adding the extension would turn it into a
  // file called ".txt".
  if (path.isEmpty() || defaultExt.isEmpty()) return path;
  QString name = path.section('/', -1);
  // Only the last path part is searched, and a dot anywhere in it counts as an extension. With
  // "txt", "a.b/plot" becomes "a.b/plot.txt", while "plot.v2" stays as it is.
  if (name.contains('.')) return path;
  return path + "." + defaultExt;
}

}  // namespace

int MessageBoxIcon(const std::string& caption) {
  // The captions are compared exactly, including case, so a new kind of error caption shows the
  // information icon until it is added here.
  if (caption == "Error" || caption == "FFT Error") return QMessageBox::Critical;
  return QMessageBox::Information;
}

void SetDialogMode(TDialogMode mode) { g_mode = mode; }
TDialogMode DialogMode() { return g_mode; }

void ShowMessageBox(const std::string& text, const std::string& caption) {
  if (g_mode != TDialogMode::Interactive) {
    g_messages.push_back({text, caption});
    if (g_mode == TDialogMode::Batch) {
      // One line per message, "Caption: text"; the simple box carries the
      // application's title.
      std::string line = caption.empty() ? QApplication::applicationName().toStdString() : caption;
      line += ": ";
      // Line breaks are written as a visible backslash and n, and carriage returns are dropped, so
      // a text of two lines still takes one line of stderr.
      for (char c : text) {
        if (c == '\n') {
          line += "\\n";
        } else if (c != '\r') {
          line += c;
        }
      }
      std::fprintf(stderr, "%s\n", line.c_str());
    }
    return;
  }
  QString title =
      caption.empty() ? QApplication::applicationName() : QString::fromStdString(caption);
  QMessageBox box(static_cast<QMessageBox::Icon>(MessageBoxIcon(caption)), title,
                  QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  // exec runs its own event loop until the box is closed, so timers and other events are still
  // handled during this call.
  box.exec();
}

// This is the live list, not a copy: a later message may move its elements, and
// ClearRecordedMessages empties it under the caller.
const std::vector<TRecordedMessage>& RecordedMessages() { return g_messages; }
void ClearRecordedMessages() { g_messages.clear(); }

QString OpenFileDialog(QWidget* parent, const TFileDialogRequest& request) {
  if (g_mode != TDialogMode::Interactive) return AnswerFromQueue(request);
  QFileDialog dialog(parent, request.title, QString(), request.filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(request.defaultExt);
  if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

QString SaveFileDialog(QWidget* parent, const TFileDialogRequest& request) {
  if (g_mode != TDialogMode::Interactive) {
    // A script names the file it wants: batch mode writes that name as given.
    const QString answer = AnswerFromQueue(request);
    return g_mode == TDialogMode::Batch ? answer : WithDefaultExt(answer, request.defaultExt);
  }
  QFileDialog dialog(parent, request.title, QString(), request.filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(request.defaultExt);
  if (!request.proposedName.isEmpty()) dialog.selectFile(request.proposedName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return WithDefaultExt(dialog.selectedFiles().first(), request.defaultExt);
}

void PushFileDialogAnswer(const QString& path) { g_fileAnswers.push_back(path); }
// Save-changes answers and questions are emptied as well. Queued print answers and recorded
// messages are not touched.
void ClearFileDialogAnswers() {
  g_fileAnswers.clear();
  g_fileRequests.clear();
  g_saveAnswers.clear();
  g_saveQuestions.clear();
}
const std::vector<TFileDialogRequest>& RecordedFileDialogs() { return g_fileRequests; }

bool ConfirmPrintDialog(QWidget* parent, QPrinter* printer) {
  if (g_mode != TDialogMode::Interactive) {
    if (g_printAnswers.empty()) return false;
    bool answer = g_printAnswers.front();
    g_printAnswers.pop_front();
    return answer;
  }
  // The dialog works on the caller's printer, so the choices made in it are there when this
  // returns true.
  QPrintDialog dialog(printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

void PushPrintDialogAnswer(bool confirmed) { g_printAnswers.push_back(confirmed); }

TSaveChangesAnswer AskSaveChanges(QWidget* parent, const QString& name) {
  const QString question = "Save changes to " + name + "?";
  if (g_mode != TDialogMode::Interactive) {
    g_saveQuestions.push_back(question);
    // Batch mode comes this way too: with no answer queued, the run goes on without saving instead
    // of waiting for someone.
    if (g_saveAnswers.empty()) return TSaveChangesAnswer::Discard;
    TSaveChangesAnswer answer = g_saveAnswers.front();
    g_saveAnswers.pop_front();
    return answer;
  }
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), question,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Save);
  // Escape and closing the window both count as Cancel, which the switch below returns through its
  // default case.
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return TSaveChangesAnswer::Save;
    case QMessageBox::Discard:
      return TSaveChangesAnswer::Discard;
    default:
      return TSaveChangesAnswer::Cancel;
  }
}

void PushSaveChangesAnswer(TSaveChangesAnswer answer) { g_saveAnswers.push_back(answer); }
const std::vector<QString>& RecordedSaveChangesQuestions() { return g_saveQuestions; }
