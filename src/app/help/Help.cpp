#include "app/help/Help.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

#include "core/CircuitTraits.h"
#include "core/DesignState.h"
#include "platform/Controls.h"
#include "platform/Platform.h"
#include "platform/RtfReader.h"
#include "platform/ScreenFit.h"

THelpForm* HelpForm = nullptr;

namespace {
constexpr int PICTURE_WIDTH = 500;
constexpr int PICTURE_HEIGHT = 200;
}  // namespace

THelpForm::THelpForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("HelpForm");
  setWindowTitle("Help");
  setAutoFillBackground(true);
  SetBackgroundColour(this, Qt::white);

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setGeometry(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT);

  RichEdit1 = new QTextEdit(this);
  RichEdit1->setObjectName("RichEdit1");
  RichEdit1->setReadOnly(true);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setFrameShape(QFrame::NoFrame);
  ShowDocument(NewPageDocument());

  resize(PICTURE_WIDTH + 20, 620);
  FormResize();
}

QString THelpForm::HelpFileBaseName(CircuitType circuitType) {
  const TCircuitTraits* circuit = FindCircuit(circuitType);
  return circuit != nullptr ? circuit->HelpFile : "";
}

void THelpForm::ShowDocument(const QString& rtfPath) {
  DocumentPath = rtfPath;
  Image1->setVisible(false);
  Image1->setFixedHeight(0);
  FormResize();
  const bool wasVisible = isVisible();
  show();
  raise();
  activateWindow();
  if (wasVisible) FormShow();
}

void THelpForm::StartHelp(QObject* /*sender*/) {
  DocumentPath.clear();
  Image1->setFixedHeight(PICTURE_HEIGHT);
  Image1->setVisible(true);
  FormResize();
  const bool wasVisible = isVisible();
  show();
  raise();
  activateWindow();
  // An open window gets no show event; read the page of the current circuit anyway.
  if (wasVisible) FormShow();
}

void THelpForm::FormShow() {
  if (!DocumentPath.isEmpty()) {
    QString error;
    if (!ShowPageFile(DocumentPath, &error)) {
      ShowMissingPage(QString("The help document \"%1\" could not be read (%2).")
                          .arg(QFileInfo(DocumentPath).fileName(), error));
    }
    Image1->clear();
    FormResize();
    return;
  }
  int type = VCVS_LPF;
  if (CircuitTypeSource) type = CircuitTypeSource();
  QString folder = ExecutableDir() + "/RunTime Files/Help Files";
  if (HelpDirSource) folder = QText(HelpDirSource());
  const QString base = HelpFileBaseName(static_cast<CircuitType>(type));
  if (base.isEmpty()) {
    Image1->clear();
    ShowMissingPage(QString("There is no help page for circuit type %1.").arg(type));
    FormResize();
    return;
  }

  const QString textPath = folder + "/" + base + ".rtf";
  QString error;
  if (!ShowPageFile(textPath, &error)) {
    ShowMissingPage(QString("The help page \"%1\" could not be read (%2).")
                        .arg(QFileInfo(textPath).fileName(), error));
  }
  QImage picture;
  // On a high-density screen the drawing at twice the pixels, when it is there.
  if (devicePixelRatioF() > 1.0 && picture.load(folder + "/" + base + "@2x.bmp")) {
    picture.setDevicePixelRatio(2.0);
  } else {
    picture.load(folder + "/" + base + ".bmp");
  }
  if (picture.isNull()) {
    Image1->clear();
  } else {
    Image1->setPixmap(QPixmap::fromImage(picture));
  }
  FormResize();
}

bool THelpForm::ShowPageFile(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return false;
  }
  const QByteArray rtf = file.readAll();
  // Activating the window reads the file again; a page that has not changed
  // keeps its layout and the place the reader has scrolled to.
  if (path == shownPath_ && rtf == shownRtf_) return true;
  // The page is built in a document that no window shows yet: inserted into
  // the shown one, every formatting run would lay the paragraph out again.
  QTextDocument* page = NewPageDocument();
  if (!ReadRtf(rtf, page, error)) {
    delete page;
    return false;
  }
  ShowDocument(page);
  shownPath_ = path;
  shownRtf_ = rtf;
  return true;
}

void THelpForm::ShowMissingPage(const QString& what) {
  QTextDocument* page = NewPageDocument();
  page->setPlainText(what +
                     "\n\nThe \"Help Files\" folder inside \"RunTime Files\" beside "
                     "the program is incomplete. Reinstalling the program restores it.");
  ShowDocument(page);
}

QTextDocument* THelpForm::NewPageDocument() {
  auto* page = new QTextDocument(RichEdit1);
  // The pages name no font of their own; Arial (Liberation Sans here) reads
  // like the rest of the program.
  page->setDefaultFont(QFont("Arial"));
  page->setDocumentMargin(8);
  // No layout while the page is read: it is laid out once, in ShowDocument,
  // at the width of the text box.
  page->setLayoutEnabled(false);
  return page;
}

void THelpForm::ShowDocument(QTextDocument* page) {
  // The text box deletes a document of its own when it gets another; a page of
  // ours is deleted here.
  QTextDocument* old = RichEdit1->document();
  const bool ours = old && old != page && old->parent() == RichEdit1;
  RichEdit1->setDocument(page);
  page->setLayoutEnabled(true);
  shownPath_.clear();
  shownRtf_.clear();
  if (ours) delete old;
}

void THelpForm::FormResize() {
  const int top = Image1->y() + Image1->height() + 8;
  RichEdit1->move(0, top);
  // The text box ends at the bottom of the window, so its last line and its
  // scroll arrow stay in view.
  RichEdit1->resize(std::max(0, width() - 10), std::max(0, height() - top));
}

void THelpForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormShow();
  FitWindowIntoScreen(this);
}

void THelpForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  FormResize();
}

bool THelpForm::event(QEvent* e) {
  const bool handled = QWidget::event(e);
  if (e->type() == QEvent::WindowActivate) FormShow();
  return handled;
}
