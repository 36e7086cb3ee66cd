// The main window's file commands: design files and the recent-files entries,
// the reference design, the settings file and the exports. Each reads the
// window's controls, hands the file to the engine (io/, core/Reference) through
// the file commands' dialogs (app/files), and puts the results back onto the
// controls.
#include "app/main/MainFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>

#include "app/components/Componentform.h"
#include "app/files/FileCommands.h"
#include "app/main/Main.h"
#include "app/tools/Options.h"
#include "core/Reference.h"
#include "draw/PlotBitmap.h"
#include "io/AtomicFile.h"
#include "io/CurvesCsv.h"
#include "io/Exports.h"
#include "io/Filesaveread.h"
#include "io/Settings.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

// ----- design files -----

bool TTopForm::MaySetDesignAside() {
  // An unchanged design passes with no question, and so does every design in batch mode, changed
  // or not, since nobody is there to answer a dialog.
  if (!DesignModified || DialogMode() == TDialogMode::Batch) return true;
  const std::string& path = State.DesignFilePath;
  const QString name = path.empty() ? QString("Untitled") : QText(FileNamePart(path));
  switch (AskSaveChanges(this, name)) {
    // The save's own result is the answer: a cancelled save dialog or a failed write returns
    // false, so the caller leaves the changed design in place.
    case TSaveChangesAnswer::Save:
      return SaveDesign(*this);
    case TSaveChangesAnswer::Discard:
      return true;
    case TSaveChangesAnswer::Cancel:
      return false;
  }
  // Reached only by a value outside the three answers, which counts as Cancel and so keeps the
  // design.
  return false;
}

void UpdateRecentFileMenus(TTopForm& form) {
  QAction* const entries[4] = {form.PrevFile0Menu, form.PrevFile1Menu, form.PrevFile2Menu,
                               form.PrevFile3Menu};
  for (int i = 0; i < 4; ++i) {
    // Entries not built yet are null and are skipped.
    if (entries[i]) entries[i]->setText(QText(ShortPathText(form.State.RecentFiles[i])));
  }
}

bool OpenDesign(TTopForm& form, const std::string& path) {
  // Asked before the file is read, because opening replaces State.Design and the unsaved changes
  // would be gone.
  if (!form.MaySetDesignAside()) return false;
  // The callback supplies another path through chosen; returning false, when the user cancels the
  // dialog, gives the open up.
  const bool opened = OpenDesignFile(form.State, path, [&form](std::string& chosen) {
    // A missing file has just left the list; the entries show that behind the dialog.
    UpdateRecentFileMenus(form);
    const QString answer = OpenFileDialog(&form, DesignFileDialog(OPEN_DESIGN_TITLE, ""));
    if (answer.isEmpty()) return false;
    chosen = StdText(answer);
    return true;
  });
  // Runs on failure too, so the entries match the list whatever the open did to it.
  UpdateRecentFileMenus(form);
  if (!opened) return false;
  // The order matters. The pass reads the design back from the controls, so they must hold the new
  // record first. MarkDesignSaved comes last because that reading can alter the record's bytes,
  // and ShowModifiedMark compares bytes: a snapshot taken earlier could show a freshly opened
  // design as changed.
  ApplyDesignToControls(form, form.State.Design);
  form.FilterMenuClick(nullptr);
  form.MarkDesignSaved();
  return true;
}

void OpenCommandLineDesign(TTopForm& form, const QStringList& arguments) {
  // arguments[0] is the program itself, so a list of one entry names no design.
  if (arguments.size() < 2) return;
  OpenDesign(form, StdText(CommandLineFilePath(arguments.at(1))));
}

bool WriteDesignFile(TTopForm& form, const std::string& path) {
  // The first argument, State instead of the form, selects the engine's overload; this is not a
  // recursive call.
  const bool written = WriteDesignFile(form.State, path);
  UpdateRecentFileMenus(form);
  // Until the next input read restores the full caption.
  if (written) {
    // Clears the modified flag before the caption is set, since SetCaption puts "*" before the
    // text while the flag is up.
    form.MarkDesignSaved();
    form.SetCaption(QText(form.State.DesignFileName));
  }
  return written;
}

bool SaveDesign(TTopForm& form) {
  if (FileExists(form.State.DesignFilePath))
    return WriteDesignFile(form, form.State.DesignFilePath);
  return SaveDesignAs(form);
}

bool SaveDesignAs(TTopForm& form) {
  const QString path =
      SaveFileDialog(&form, DesignFileDialog(SAVE_DESIGN_TITLE, DesignTitle(form.State.Design)));
  // An empty path means the dialog was cancelled. It returns false like a failed write, which
  // MaySetDesignAside relies on.
  return !path.isEmpty() && WriteDesignFile(form, StdText(path));
}

// ----- reference design -----

void ApplyDesignToControls(TTopForm& form, FILT_STRUCT record) {
  const TDesignControlValues v = DesignControlValues(record);
  form.NumPolesBox->setText(QText(v.NumPolesText));
  form.F0Box->setText(QText(v.F0Text));
  form.BandWidthBox->setText(QText(v.BandWidthText));
  form.FilterGainBox->setText(QText(v.GainText));
  form.RippleBox->setText(QText(v.RippleText));
  form.GammaBox->setText(QText(v.GammaText));
  // A handler running here could start a pass while some controls still show the previous design,
  // and mix the two.
  SetCheckedQuietly(form.IdealOpAmpCheckBox, v.IdealOpAmp);
  CheckRadioButtonByName(&form, QText(v.PartsModeName), true);
  // Without the component window there are no tolerance buttons to set, and the rest of the record
  // is still shown.
  if (CompSelectForm) {
    CheckRadioButtonByName(CompSelectForm, QText(v.RTolName), true);
    CheckRadioButtonByName(CompSelectForm, QText(v.CTolName), true);
  }
}

void SetReferenceDesign(TTopForm& form) {
  SetReference(form.State);
  form.PlotReferenceBox->setEnabled(true);
  form.ExchangeRefButton->setEnabled(true);
  // Set without its handler, so the pass below is the only one started here.
  SetCheckedQuietly(form.PlotReferenceBox, true);
  form.FilterMenuClick(nullptr);
}

void ExchangeReferenceDesign(TTopForm& form) {
  // Nothing to exchange with before the first "Set Ref" (the button is disabled
  // until then; an all-zero record would zero every capacitor).
  if (form.State.RefDesign.StructSize == 0) return;
  // The controls take the reference while RefDesign still holds it. After the exchange RefDesign
  // is the former design, and the boxes would get their old values back for the pass to read.
  ApplyDesignToControls(form, form.State.RefDesign);
  ExchangeReference(form.State);
  form.FilterMenuClick(nullptr);
}

// ----- settings file -----

std::string SettingsFilePath(const TTopForm& form) { return SettingsFileIn(form.State.ProgramDir); }

bool ReadSettings(TTopForm& form) {
  TSettings s;
  // The settings start from what the controls show, so a value the read leaves untouched goes back
  // unchanged.
  s.SamplingFreqText = StdText(form.SamplingFreqBox->text());
  if (OptionsForm) s.ThresholdText = StdText(OptionsForm->GDPhaseThresholdBox->text());
  s.GraphPositionReadOut = form.GraphPositionReadOutMenu->isChecked();
  s.JointStdValues = form.JointStdValuesMenu->isChecked();
  s.RecentFiles = form.State.RecentFiles;
  // A chosen settings file takes precedence over the program's own; a choice that is present but
  // empty reads nothing.
  const std::string path = form.SettingsFileChoice.value_or(SettingsFilePath(form));
  // Returns before any control is touched, so a failed read leaves the window as it was.
  if (path.empty() || !ReadSettingsFile(path, s)) return false;
  // The optional values are applied only when the read supplied them.
  if (s.SinglePoleOpAmp) form.SinglePoleOpAmpMenu->setChecked(*s.SinglePoleOpAmp);
  if (s.OpAmpCinText && CompSelectForm)
    CompSelectForm->OpAmpCinBox->setText(QText(*s.OpAmpCinText));
  for (int i = 0; i < NUM_NOISE_SETTINGS && CompSelectForm; ++i) {
    if (s.NoiseTexts[i]) CompSelectForm->NoiseBoxes()[i]->setText(QText(*s.NoiseTexts[i]));
  }

  form.SamplingFreqBox->setText(QText(s.SamplingFreqText));
  if (OptionsForm) OptionsForm->GDPhaseThresholdBox->setText(QText(s.ThresholdText));
  form.GraphPositionReadOutMenu->setChecked(s.GraphPositionReadOut);
  // One stored flag drives both read-out items as opposites: true checks the graph position and
  // unchecks the value at frequency.
  form.ValueAtFrquencyReadOutMenu->setChecked(!s.GraphPositionReadOut);
  form.JointStdValuesMenu->setChecked(s.JointStdValues);
  form.State.RecentFiles = s.RecentFiles;
  UpdateRecentFileMenus(form);
  return true;
}

void WriteSettings(TTopForm& form) {
  TSettings s;
  s.VersionText = form.State.VersionText;
  s.SamplingFreqText = StdText(form.SamplingFreqBox->text());
  s.ThresholdText = OptionsForm ? StdText(OptionsForm->GDPhaseThresholdBox->text()) : "20";
  s.GraphPositionReadOut = form.GraphPositionReadOutMenu->isChecked();
  s.JointStdValues = form.JointStdValuesMenu->isChecked();
  s.RecentFiles = form.State.RecentFiles;
  s.SinglePoleOpAmp = form.SinglePoleOpAmpMenu->isChecked();
  s.OpAmpCinText = CompSelectForm ? StdText(CompSelectForm->OpAmpCinBox->text()) : "0";
  for (int i = 0; i < NUM_NOISE_SETTINGS && CompSelectForm; ++i) {
    s.NoiseTexts[i] = StdText(CompSelectForm->NoiseBoxes()[i]->text());
  }
  // A folder we may not write leaves the previous file as it was; nothing to
  // tell the user while the program closes.
  const std::string path = SettingsFilePath(form);
  QDir().mkpath(QFileInfo(QText(path)).absolutePath());  // a first run's configuration folder
  WriteSettingsFile(path, s);
}

// ----- exports -----

std::vector<std::string> MemoLines(const TTopForm& form) {
  std::vector<std::string> lines;
  const QTextDocument* doc = form.Memo->document();
  // An empty QTextDocument still has one block, so without this test an empty memo would yield one
  // blank line instead of none.
  if (doc->isEmpty()) return lines;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) lines.push_back(StdText(b.text()));
  return lines;
}

void SaveCircuitValues(TTopForm& form) {
  const TFileDialogRequest request{QString(SAVE_VALUES_TITLE), QtFilter(SAVE_VALUES_FILTER),
                                   QString(SAVE_VALUES_EXTENSION),
                                   QText(DesignTitle(form.State.Design))};
  SaveExport(&form, request,
             [&form](const std::string&) { return CircuitValuesFileText(MemoLines(form)); });
}

QImage PlotBitmapImage(const TTopForm& form) {
  return PlotBitmapOf(form.State, form.BitMap->Picture, form.PlotNoiseBox->isChecked());
}

void SavePlotBitmap(TTopForm& form) {
  SaveBitmapExport(&form, [&form] { return PlotBitmapImage(form); });
}

void SaveCurvesCsv(TTopForm& form) {
  // Before the state is ready there are no curves to write, so not even the dialog opens.
  if (!form.DesignStateReady) return;
  const TFileDialogRequest request{"Save Curves to File:", "CSV Files (*.csv)", "csv",
                                   QText(DesignTitle(form.State.Design))};
  SaveExport(&form, request, [&form](const std::string&) { return CurvesCsvText(form.State); });
}

void SaveSpiceNetlist(TTopForm& form) {
  if (!form.DesignStateReady) return;
  const TFileDialogRequest request{"Save SPICE Netlist to File:", "SPICE Netlist (*.cir)", "cir",
                                   QText(DesignTitle(form.State.Design))};
  // The text is made from the chosen path, because the netlist's data file name derives from it.
  SaveExport(&form, request, [&form](const std::string& path) {
    return SpiceNetlistText(form.State, SpiceDataFileName(path), SpiceExportOptions(form, false));
  });
}

TSpiceOptions SpiceExportOptions(const TTopForm& form, bool noiseAsked) {
  TSpiceOptions o;
  // Either source is enough: with noiseAsked true, an unchecked box still gives noise sources.
  o.NoiseSources = noiseAsked || form.PlotNoiseBox->isChecked();
  o.Noise = NoiseParamsOf(form.State);
  return o;
}
