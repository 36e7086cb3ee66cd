// The main window made and wired: every control and item connected to its
// handler, and the window's own events (its first showing, the close and its
// question, resizes, and the keys and presses it sees before its controls do,
// held back while worst-case runs hold the thread).
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>

#include "app/main/Main.h"
#include "core/Initializevars.h"
#include "platform/Dialogs.h"
#include "platform/ScreenFit.h"

TTopForm* TopForm = nullptr;

TTopForm::TTopForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("TopForm");
  setFont(DesktopWindowFont());
  BuildWindow(*this);
  ConnectHandlers();
  // The outer size less the desktop's decoration, which the window manager
  // adds; the first showing centres the window on its screen.
  resize(652, 619);
}

bool TTopForm::FilterInputDuringRuns(QObject* watched, QEvent* e) {
  // Widgets only: the native window passes its input on to them.
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w) return false;
  switch (e->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) RunCancelRequested = true;
      return true;
    case QEvent::ShortcutOverride:
      e->accept();  // no menu key fires; the key press that follows is held back
      return true;
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonPress:
    case QEvent::ContextMenu:
      return w != RunProgress.CancelButton;
    default:
      return false;  // releases end presses made before the runs
  }
}

TTopForm::~TTopForm() {
  qApp->removeEventFilter(this);
  FreeDesignBuffers(State);
  if (TopForm == this) TopForm = nullptr;
}

void TTopForm::ConnectHandlers() {
  // File, Parts, Plot Options and Help items: one handler, told apart by sender.
  for (QMenu* menu : {FileMenu, PartsMenu, PlotOptionsMenu, HelpMenu}) {
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      connect(a, &QAction::triggered, this, [this, a] {
        // A checkable item toggles itself on a click; the handler decides.
        if (a->isCheckable()) a->setChecked(!a->isChecked());
        FileMenuClick(a);
      });
    }
  }
  for (QMenu* menu : {CircuitMenu, ResponseMenu, SweepMenu}) {
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      connect(a, &QAction::triggered, this, [this, a] { FilterMenuClick(a); });
    }
  }
  // Recent-file entries without a file stay out of sight.
  connect(FileMenu, &QMenu::aboutToShow, this, [this] {
    bool any = false;
    for (QAction* a : {PrevFile0Menu, PrevFile1Menu, PrevFile2Menu, PrevFile3Menu}) {
      a->setVisible(!a->text().isEmpty());
      any = any || a->isVisible();
    }
    PrevFilesSeparator->setVisible(any);
  });
  connect(ToleranceButton, &QPushButton::clicked, this, [this] { FileMenuClick(ToleranceButton); });
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           PlotMag1dBBox, PlotMagBox, PlotPhaseBox, PlotGDBox, PlotPulseBox, PlotNoiseBox,
           PlotReferenceBox, ExactButton, StdButton, WorstButton, IdealOpAmpCheckBox}) {
    connect(b, &QAbstractButton::clicked, this, [this, b] { FilterMenuClick(b); });
  }
  connect(RunProgress.CancelButton, &QPushButton::clicked, this,
          [this] { RunCancelRequested = true; });
  connect(CalcButton, &QPushButton::clicked, this, [this] { CalcButtonClick(CalcButton); });
  connect(AutoScaleCheckBox, &QCheckBox::clicked, this,
          [this] { CalcButtonClick(AutoScaleCheckBox); });
  connect(SetReferenceButton, &QPushButton::clicked, this, [this] { SetReferenceButtonClick(); });
  connect(ExchangeRefButton, &QPushButton::clicked, this, [this] { ExchangeRefButtonClick(); });

  auto bind = [this](TUpDown* u, void (TTopForm::*handler)(QObject*, TUpDownDirection)) {
    connect(u, &TUpDown::Click, this,
            [this, u, handler](TUpDownDirection d) { (this->*handler)(u, d); });
  };
  bind(NumPolesUpDown, &TTopForm::NumPolesUpDownClick);
  bind(RippleUpDown, &TTopForm::RippleUpDownClick);
  bind(F0UpDown, &TTopForm::F0UpDownClick);
  bind(BandWidthUpDown, &TTopForm::BandWidthUpDownClick);
  bind(GainUpDown, &TTopForm::GainUpDownClick);
  bind(GammaUpDown, &TTopForm::GammaUpDownClick);
  bind(SectionUpDown, &TTopForm::SectionUpDownClick);
  bind(TestUpDown, &TTopForm::TestUpDownClick);
  bind(C1UpDown, &TTopForm::C1C2UpDownClick);
  bind(C2UpDown, &TTopForm::C1C2UpDownClick);
  // The hidden integer stepper only starts a pass.
  connect(IntegerUpDown, &TUpDown::Click, this,
          [this](TUpDownDirection) { CalcButtonClick(IntegerUpDown); });

  connect(BitMap, &TImage::MouseMove, this,
          [this](Qt::KeyboardModifiers shift, int x, int y) { BitMapMouseMove(shift, x, y); });

  // The window sees key presses before the focused control does, and mouse
  // presses on the boxes that select what the arrow keys step.
  qApp->installEventFilter(this);
}

void TTopForm::showEvent(QShowEvent* e) {
  // Below this the section panel covers the schematic and the plot's labels
  // run into each other: a smaller screen gets scroll bars instead. Only a
  // window on the screen: a batch run keeps the size it is given.
  const int menuHeight = menuBar()->sizeHint().height();
  ClientArea->setMinimumSize(MIN_CLIENT_WIDTH, MIN_CLIENT_HEIGHT);
  setMinimumSize(MIN_CLIENT_WIDTH, MIN_CLIENT_HEIGHT + menuHeight);
  QMainWindow::showEvent(e);
  if (!StartupDone) FormShow();  // FormShow detaches itself at once
  if (!PlacedOnScreen) {
    PlacedOnScreen = true;
    CentreWindowOnScreen(this);
  }
  FitWindowIntoScreen(this);
}

void TTopForm::closeEvent(QCloseEvent* e) {
  if (RunsInProgress) {
    // The runs stop first; the close, with its question, follows them.
    RunCancelRequested = true;
    CloseAfterRuns = true;
    e->ignore();
    return;
  }
  if (!MaySetDesignAside()) {
    e->ignore();  // Cancel: the window, its design and the settings stay as they were
    return;
  }
  FormClose();
  e->accept();
  // Closing the main window ends the program, also while a secondary window
  // (the DC bias tool, say) is still open.
  if (DialogMode() == TDialogMode::Interactive) QCoreApplication::quit();
}

void TTopForm::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  if (RunsInProgress) {
    ResizeAfterRuns = true;  // a redraw now would wipe the runs drawn so far
    return;
  }
  if (ResizeRedraws) FormResize();
}

bool TTopForm::eventFilter(QObject* watched, QEvent* e) {
  if (RunsInProgress && FilterInputDuringRuns(watched, e)) return true;
  if (watched == FileMenu && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    const std::array<QAction*, 4> recent = {PrevFile0Menu, PrevFile1Menu, PrevFile2Menu,
                                            PrevFile3Menu};
    if (key >= Qt::Key_1 && key <= Qt::Key_4) {
      QAction* entry = recent[key - Qt::Key_1];
      if (entry->isVisible() && !entry->text().isEmpty()) {
        FileMenu->close();
        entry->trigger();
      }
      return true;
    }
  }
  if (e->type() == QEvent::MouseButtonPress) {
    if (watched == SectionBox || watched == C1ValueBox || watched == C2ValueBox) {
      MouseDownBoxSelect(watched);
    } else if (watched == Memo->viewport()) {
      MouseDownBoxSelect(Memo);
    }
    return false;
  }
  if (e->type() == QEvent::KeyPress) {
    // Handle each key once, where it first arrives: at the focused control of
    // this window, or at the window itself when nothing has focus.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return false;
    QWidget* focus = QApplication::focusWidget();
    bool first = (focus && focus->window() == this) ? watched == focus : watched == this;
    if (!first) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // "Calc" is the window's default button; a focused push button takes
      // Enter itself, as desktop users expect.
      if (auto* button = qobject_cast<QPushButton*>(focus)) {
        button->click();
      } else {
        CalcButtonClick(CalcButton);
      }
      return false;
    }
    FormKeyDown(k->key(), k->modifiers());
    return false;  // not consumed: the focused control receives it as well
  }
  return QMainWindow::eventFilter(watched, e);
}
