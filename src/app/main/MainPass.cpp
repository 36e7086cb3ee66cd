// The pass hand-off: the calculation pass from the boxes to the engine's pass
// (analysis/DesignPass) with its runs' progress, the redraw of the plot and of
// the component listing, the read-out, the layout that a resize redraws, and
// the start-up defaults and buffers of the design state.
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <optional>

#include "analysis/Circuitanalysis.h"
#include "analysis/DesignPass.h"
#include "app/components/Componentform.h"
#include "app/main/Main.h"
#include "app/tools/NoiseReportForm.h"
#include "app/tools/StdValueErrorsForm.h"
#include "core/CircuitTraits.h"
#include "core/Formatfunctions.h"
#include "core/Initializevars.h"
#include "draw/Plot.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"
#include "plot/ValuesListing.h"
#include "synthesis/SectionChecks.h"
#include "synthesis/StdValuesTogether.h"

namespace {

// What the drawing and the read-out read from the controls, at this moment.
TPlotView PlotViewOf(TTopForm& f) {
  TPlotView v;
  v.PlotMag1dB = f.PlotMag1dBBox->isChecked();
  v.PlotMag = f.PlotMagBox->isChecked();
  v.PlotPhase = f.PlotPhaseBox->isChecked();
  v.PlotPhaseEnabled = f.PlotPhaseBox->isEnabled();
  v.PlotGD = f.PlotGDBox->isChecked();
  v.PlotGDEnabled = f.PlotGDBox->isEnabled();
  v.PlotPulse = f.PlotPulseBox->isChecked();
  v.PlotPulseEnabled = f.PlotPulseBox->isEnabled();
  v.PlotNoise = f.PlotNoiseBox->isChecked();
  v.PlotReference = f.PlotReferenceBox->isChecked();
  v.PlotReferenceEnabled = f.PlotReferenceBox->isEnabled();
  v.LinearMag = f.LinearMagMenu->isChecked();
  v.HilbertPhase = f.HilbertPhaseMenu->isChecked();
  v.GraphPositionReadOut = f.GraphPositionReadOutMenu->isChecked();
  v.AutoScale = f.AutoScaleCheckBox->isChecked();
  v.ReadScaleBox = [&f](const std::string& lo, const std::string& def, const std::string& hi) {
    return EditBoxToDouble(f.ScaleBox, lo, def, hi);
  };
  v.ScaleBoxHeight = f.ScaleBox->height();
  v.ClientWidth = f.ClientArea->width();
  v.ClientHeight = f.ClientArea->height();
  v.MemoWidth = f.BasePanel->width();
  v.FreqAndSectionPanel = f.FreqAndSectionPanel->geometry();
  QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size()
                                                  : QSize(1600, 1000);
  v.ScreenSize = screen.expandedTo(f.ClientArea->size());
  return v;
}

// Bytes decide for the values: a NaN or a -0 is a change like any other.
bool SameListingSource(const TTopForm::TListingSource& a, const TTopForm::TListingSource& b) {
  // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
  return std::memcmp(&a.Parts, &b.Parts, sizeof(TPartsArrays)) == 0 &&
         a.NumSections == b.NumSections && a.OhmSign == b.OhmSign && a.Separator == b.Separator;
}

}  // namespace

void TTopForm::InitDesignState() {
  TDesignState& s = State;
  // Defaults, then the buffers, allocated once for the whole run without
  // throwing; a failure is reported once and stops every later pass.
  InitDesignDefaults(s);
  BuffersAllocated = AllocateDesignBuffers(s);

  // The main panel ends where the frequency and section panel ends.
  QRect f = FreqAndSectionPanel->geometry();
  MainPanel->resize(f.x() + f.width(), f.y() + f.height());
  AutoScaleCheckBox->move(2, f.y() + f.height());
  SetBackgroundColour(AutoScaleCheckBox, QColor(0xF5, 0xF5, 0xF5));
  ScaleBox->clear();
  SetBackgroundColour(Memo, QColor(0xF5, 0xF5, 0xF5));
  SetTextColour(PlotMag1dBBox, QColor(0x80, 0x00, 0x00));
  SetTextColour(PlotMagBox, QColor(0xFF, 0x00, 0x00));
  SetTextColour(PlotPhaseBox, QColor(0x00, 0x00, 0xFF));
  SetTextColour(PlotGDBox, QColor(0x00, 0x60, 0x00));
  SetTextColour(PlotPulseBox, QColor(0xFF, 0x80, 0x00));
  SetTextColour(PlotNoiseBox, TraceColour(KindNoise, false));

  if (!ComputeOnlySender) {
    ComputeOnlySender = new QObject(this);
    ComputeOnlySender->setObjectName("ComputeOnlySender");
  }

  // A missing drawing is reported (unless the program is already closing
  // for want of its runtime folder) and the plot goes without it.
  // The drawings at twice the pixels wait for a high-density screen to ask.
  for (int i = 0; i < NUM_CIRCUIT_TYPES; ++i) {
    QString path = QText(s.RunTimeDir) + FindCircuit(static_cast<CircuitType>(i))->SchematicFile;
    SchematicBitmaps[i] = QImage();
    if (!SchematicBitmaps[i].load(path) && !ApplicationTerminateRequested()) {
      ShowMessageBox("Cannot open file \"" + StdText(path) + "\".", "Error");
    }
    SchematicBitmaps2x[i] = QImage();
    Schematic2xLoaded[i] = false;
  }

  for (QAction* a : {PrevFile0Menu, PrevFile1Menu, PrevFile2Menu, PrevFile3Menu}) a->setText("");
  s.DesignFileName.clear();
  s.DesignFilePath.clear();

  DesignStateReady = true;
}

void TTopForm::CalcButtonClick(QObject* sender) {
  if (!DesignStateReady) return;  // before start-up there is nothing to compute into
  // A stepper's repeat can fire while worst-case runs let events through.
  if (RunsInProgress) return;
  if (!BuffersAllocated || !DesignBuffersReady(State)) {
    ShowMessageBox("Memory not Allocated: the calculation cannot run.", "Error");
    return;
  }
  ReadDesignInputs(sender);
  SimulateCircuit(sender, NUM_GRID_POINTS);
  RestoreDefaultCursor();
  ShowModifiedMark();
  if (StdValueErrorsForm && StdValueErrorsForm->isVisible()) {
    StdValueErrorsForm->ShowLines(StdValueErrorsLines(State));
  }
  if (NoiseReportForm && NoiseReportForm->isVisible()) NoiseReportForm->ShowReportOf(State);
}

void TTopForm::ShowSectionHints() {
  const TSectionHints& h = State.Hints;
  C1ValueLabel->setText(QText(h.C1ValueLabelCaption));
  C1ValueLabel->setVisible(h.C1ValueLabelVisible);
  C2Panel->setVisible(h.C2PanelVisible);
  C2Label->setText(QText(h.C2LabelCaption));
  SetBoxColour(C1ValueBox, h.C1ValueBoxYellow ? TBoxColour::Yellow : TBoxColour::Window);
}

void TTopForm::SimulateCircuit(QObject* sender, int nPoints) {
  TPassRuns pass;
  pass.Points = nPoints;
  pass.AfterValues = [this] { ShowSectionHints(); };
  if (WorstButton->isChecked() && sender != C1UpDown && sender != C2UpDown &&
      sender != SectionUpDown) {
    BeginWaitCursor();
    if (CompSelectForm)
      pass.Runs = EditBoxToInt(CompSelectForm->WorstCaseMaxBox, "1", "10", "1000");
  }
  if (sender && sender == ComputeOnlySender) {
    pass.Runs = 1;  // nominal only, nothing redrawn
    RunDesignPass(State, pass);
    return;
  }
  // The progress (and the input filter of the runs) from the first run on:
  // a message of the calculation before it is answered as usual.
  std::optional<TRunProgress> progress;
  int lastDrawn = -1;
  bool lastFull = true;
  pass.AfterRun = [&](int run) {
    if (!progress) {
      TRunWindow window{RunProgress,
                        RunsInProgress,
                        RunCancelRequested,
                        QPoint(State.PlotLeft, State.PlotBottom),
                        [this](int runsDone, int asked) { emit WorstCaseRunDone(runsDone, asked); },
                        [this] { FinishDeferredWindowEvents(); }};
      progress.emplace(std::move(window), pass.Runs);
    }
    lastDrawn = run;
    lastFull = run + 1 == pass.Runs;
    RedrawResults(run, lastFull);
    progress->RunDone(run + 1);
    return !progress->StopRequested();
  };
  RunDesignPass(State, pass);
  // A stopped worst case ends on a run that derived only the curves shown:
  // derive them all, for the curves export (the traces land on themselves).
  if (!lastFull && lastDrawn > 0) RedrawResults(lastDrawn, true);
}

void TTopForm::RedrawResults(int runIndex, bool lastRun) {
  if (!DesignStateReady || !BuffersAllocated) return;  // a resize before start-up

  TPlotView v = PlotViewOf(*this);
  v.OverlayIndex = runIndex;
  v.AllCurves = lastRun;
  v.LastClearedSize = PlotClearedSize;

  const QImage& schematic =
      SchematicBitmaps[std::clamp<int>(State.Design.CircuitType, 0, NUM_CIRCUIT_TYPES - 1)];
  if (runIndex == 0) BitMap->setGeometry(0, 0, v.ScreenSize.width(), v.ScreenSize.height());
  TPlotResult r = PlotDesign(State, v, BitMap->Picture, schematic, PLOT_CURRENT);
  if (runIndex == 0) {
    // Said once, not at every frame (nor by a resize while the box is up),
    // until a picture can be had again.
    const bool newlyMissing = BitMap->Picture.isNull() && !PlotPictureMissing;
    PlotPictureMissing = BitMap->Picture.isNull();
    if (newlyMissing) ShowMessageBox("Memory not Allocated: the plot cannot be drawn.", "Error");
  }
  DrawScreenCopy(v, PLOT_CURRENT);
  if (r.FrameDrawn) {
    PlotClearedSize = r.ClearedSize;
    AutoScaleCheckBox->setVisible(r.AutoScaleVisible);
    ScaleBox->setVisible(r.ScaleBoxVisible);
    if (r.ScaleBoxVisible) ScaleBox->setGeometry(r.ScaleBoxGeometry);
    ReferenceLabel->setVisible(r.ReferenceLabelVisible);
    if (r.ReferenceLabelVisible) ReferenceLabel->setText(QText(r.ReferenceLabelText));
  }
  if (r.ScaleBoxTextSet) ScaleBox->setText(QText(r.ScaleBoxText));

  if (runIndex > 0) {
    // Worst-case runs reach the screen at most every 16 ms, and the last one
    // always; only the plot rectangle changes.
    if (lastRun || !OverlayPaintClock.isValid() || OverlayPaintClock.elapsed() >= 16) {
      BitMap->repaint(QRect(QPoint(State.PlotLeft, State.PlotTop - 10),
                            QPoint(State.PlotRight, State.PlotBottom + 1)));
      OverlayPaintClock.start();
    }
    return;
  }
  OverlayPaintClock.invalidate();
  RunProgress.ShownLabel->hide();  // the runs of a cancelled pass are drawn over

  if (PlotReferenceBox->isEnabled() && PlotReferenceBox->isChecked()) {
    ReSimulateRefDesign(State, NUM_GRID_POINTS);
    PlotDesign(State, v, BitMap->Picture, schematic, PLOT_REFERENCE);
    DrawScreenCopy(v, PLOT_REFERENCE);
  }
  BitMap->update();

  // The listing is formatted again only from other values (formatting them
  // was a tenth of a pass), and setPlainText, which lays the whole text out
  // again, only for a changed listing.
  TListingSource source{State.Parts, State.Design.NumSections, State.OhmSign, DecimalSeparator()};
  if (!ListedSource || !SameListingSource(*ListedSource, source)) {
    QStringList lines;
    for (const std::string& line : CircuitValuesListing(State)) lines << QText(line);
    const QString text = lines.join('\n');
    if (text != MemoText) {
      Memo->setPlainText(text);
      MemoText = text;
    }
    ListedSource = std::move(source);
  }
  // The listing shows from its start. A cursor already there in a listing
  // at the top is left alone: setting it again repaints the listing.
  QTextCursor c = Memo->textCursor();
  if (c.position() != 0 || c.hasSelection() || Memo->verticalScrollBar()->value() != 0 ||
      Memo->horizontalScrollBar()->value() != 0) {
    c.movePosition(QTextCursor::Start);
    Memo->setTextCursor(c);
  }

  // The values stay as the formulas give them; a line under the listing says
  // which sections cannot be built, without a box at every click.
  QStringList warnings;
  for (const std::string& text : UnbuildableSectionTexts(State)) warnings << QText(text);
  const QString warning = warnings.join('\n');
  if (warning != BuildWarningLabel->text() || warning.isEmpty() != BuildWarningLabel->isHidden()) {
    BuildWarningLabel->setText(warning);
    BuildWarningLabel->setVisible(!warning.isEmpty());
    PlaceListing();
  }
}

void TTopForm::DrawScreenCopy(const TPlotView& v, TPlotWhich which) {
  const double ratio = BitMap->devicePixelRatioF();
  if (ratio <= 1.0) {
    BitMap->ScreenPicture = QImage();
    return;
  }
  TPlotView screen = v;
  screen.PixelRatio = ratio;
  const int type = std::clamp<int>(State.Design.CircuitType, 0, NUM_CIRCUIT_TYPES - 1);
  if (!Schematic2xLoaded[type]) {
    Schematic2xLoaded[type] = true;
    QString path =
        QText(State.RunTimeDir) + FindCircuit(static_cast<CircuitType>(type))->SchematicFile;
    path.insert(path.size() - 4, "@2x");
    if (SchematicBitmaps2x[type].load(path)) SchematicBitmaps2x[type].setDevicePixelRatio(2.0);
  }
  const QImage& schematic =
      SchematicBitmaps2x[type].isNull() ? SchematicBitmaps[type] : SchematicBitmaps2x[type];
  DrawPlotLayers(State, screen, BitMap->ScreenPicture, schematic, which);
}

void TTopForm::BitMapMouseMove(Qt::KeyboardModifiers /*shift*/, int x, int y) {
  if (!DesignStateReady || !BuffersAllocated || BitMap->Picture.isNull()) return;
  const TPlotView v = PlotViewOf(*this);
  QRect strip = ShowReadOut(State, v, BitMap->Picture, x, y);
  if (!BitMap->ScreenPicture.isNull()) ShowReadOut(State, v, BitMap->ScreenPicture, x, y);
  BitMap->update(strip);
}

void TTopForm::FormResize() {
  const int clientWidth = ClientArea->width();
  BasePanel->move(clientWidth - BasePanel->width(), 0);
  PlaceListing();
  RedrawResults(0);
}

void TTopForm::PlaceListing() {
  const int clientHeight = ClientArea->height();
  const int width = BasePanel->width();
  const int column = std::max(0, clientHeight - BasePanel->height() - 1);
  const int warning = BuildWarningLabel->isHidden()
                          ? 0
                          : std::min(BuildWarningLabel->heightForWidth(width), column / 2);
  Memo->setGeometry(BasePanel->x(), BasePanel->height(), width, column - warning);
  BuildWarningLabel->setGeometry(BasePanel->x(), BasePanel->height() + column - warning, width,
                                 warning);
}

void TTopForm::LayOutClientArea() {
  if (!layout()) return;
  layout()->invalidate();
  layout()->activate();
  // A window off the screen gets no resize events, so its scroll area does
  // not size the page: the page takes the area's size here.
  if (!isVisible()) {
    ClientArea->resize(ClientScroll->size().expandedTo(ClientArea->minimumSize()));
  }
}

void TTopForm::FinishDeferredWindowEvents() {
  if (ResizeAfterRuns && ResizeRedraws) FormResize();
  ResizeAfterRuns = false;
  if (CloseAfterRuns) QTimer::singleShot(0, this, &QWidget::close);
  CloseAfterRuns = false;
}
