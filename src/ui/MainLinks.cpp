#include "ui/MainLinks.h"

#include <QDesktopServices>
#include <QPainter>
#include <QPrinter>
#include <QUrl>

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "ui/Main.h"

#if __has_include("ui/Help.cpp")
#include "ui/Help.h"
#define VELTRANE_HAVE_HELP 1
#endif
#if __has_include("ui/Dcbiastool.cpp")
#include "ui/Dcbiastool.h"
#define VELTRANE_HAVE_DCBIAS 1
#endif
#if __has_include("ui/ShellCommands.cpp")
#include "ui/ShellCommands.h"
#define VELTRANE_HAVE_SHELL 1
#endif
#if __has_include("ui/About.cpp")
#include "ui/About.h"
#define VELTRANE_HAVE_ABOUT 1
#endif

void ShowCircuitHelp(TTopForm& form) {
  (void)form;
#ifdef VELTRANE_HAVE_HELP
  if (HelpForm) StartHelp(HelpForm, form.CircuitInfoMenu);
#endif
}

void ShowProgramInfo(TTopForm& form) {
#ifdef VELTRANE_HAVE_SHELL
  OpenProgramHelp(form.State.RunTimeDir);
  return;
#endif
  QString path = QText(form.State.RunTimeDir) + "/Help Files/Program Help.rtf";
  if (DialogMode() == TDialogMode::Interactive) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ShowDCBiasTool(TTopForm& form) {
  (void)form;
#ifdef VELTRANE_HAVE_DCBIAS
  if (DCBiasForm) {
    DCBiasForm->show();
    DCBiasForm->raise();
  }
#endif
}

void ShowAbout(TTopForm& form) {
  (void)form;
#ifdef VELTRANE_HAVE_ABOUT
  if (AboutForm) {
    AboutForm->show();
    AboutForm->raise();
  }
#endif
}

void PrintMainWindow(TTopForm& form) {
  QPrinter printer;
#ifdef VELTRANE_HAVE_SHELL
  PrintWindowImage(&form, &printer);
  return;
#endif
  if (!ConfirmPrintDialog(&form, &printer)) return;
  QPainter p(&printer);
  QPixmap shot = form.grab();
  QRect page = p.viewport();
  QSize size = shot.size().scaled(page.size(), Qt::KeepAspectRatio);
  p.drawPixmap(QRect(page.topLeft(), size), shot);
}
