#include "app/files/FileCommands.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <cerrno>
#include <new>

#include "app/components/Componentform.h"
#include "app/main/Main.h"
#include "app/plot/Plot.h"
#include "app/tools/Options.h"
#include "core/Reference.h"
#include "io/AtomicFile.h"
#include "io/Exports.h"
#include "io/Filesaveread.h"
#include "io/Settings.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

namespace {

// The dialogs take Qt's filter form, "Design Files (*.kv_opamp)".
QString QtFilter(const char* filter) {
  const std::string f = filter;
  return QText(f.substr(0, f.find('|')));
}

TFileDialogRequest DesignDialog(const char* title, const std::string& proposedName) {
  return {QString(title), QtFilter(DESIGN_FILE_FILTER), QString(DESIGN_FILE_EXTENSION),
          QText(proposedName)};
}

}  // namespace

// ----- design files -----

void UpdateRecentFileMenus(TTopForm& form) {
  QAction* const entries[4] = {form.PrevFile0Menu, form.PrevFile1Menu, form.PrevFile2Menu,
                               form.PrevFile3Menu};
  for (int i = 0; i < 4; ++i) {
    if (entries[i]) entries[i]->setText(QText(ShortPathText(form.State.RecentFiles[i])));
  }
}

bool OpenDesign(TTopForm& form, const std::string& path) {
  if (!form.MaySetDesignAside()) return false;
  const bool opened = OpenDesignFile(form.State, path, [&form](std::string& chosen) {
    // A missing file has just left the list; the entries show that behind the dialog.
    UpdateRecentFileMenus(form);
    const QString answer = OpenFileDialog(&form, DesignDialog(OPEN_DESIGN_TITLE, ""));
    if (answer.isEmpty()) return false;
    chosen = StdText(answer);
    return true;
  });
  UpdateRecentFileMenus(form);
  if (!opened) return false;
  ApplyDesignToControls(form, form.State.Design);
  form.FilterMenuClick(nullptr);
  form.MarkDesignSaved();
  return true;
}

namespace {
QString& StartDirectory() {
  static QString dir;
  return dir;
}
}  // namespace

void RememberStartDirectory() { StartDirectory() = QDir::currentPath(); }

void OpenCommandLineDesign(TTopForm& form, const QStringList& arguments) {
  if (arguments.size() < 2) return;
  // The start-up has made the design folder current by now: a name typed in a
  // terminal is relative to the folder the program was started from.
  QString path = arguments.at(1);
  if (!path.isEmpty() && QFileInfo(path).isRelative() && !StartDirectory().isEmpty()) {
    path = QDir(StartDirectory()).absoluteFilePath(path);
  }
  OpenDesign(form, StdText(path));
}

bool WriteDesignFile(TTopForm& form, const std::string& path) {
  const bool written = WriteDesignFile(form.State, path);
  UpdateRecentFileMenus(form);
  // Until the next input read restores the full caption.
  if (written) {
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
      SaveFileDialog(&form, DesignDialog(SAVE_DESIGN_TITLE, DesignTitle(form.State.Design)));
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
  SetCheckedQuietly(form.IdealOpAmpCheckBox, v.IdealOpAmp);
  CheckRadioButtonByName(&form, QText(v.PartsModeName), true);
  if (CompSelectForm) {
    CheckRadioButtonByName(CompSelectForm, QText(v.RTolName), true);
    CheckRadioButtonByName(CompSelectForm, QText(v.CTolName), true);
  }
}

void SetReferenceDesign(TTopForm& form) {
  SetReference(form.State);
  form.PlotReferenceBox->setEnabled(true);
  form.ExchangeRefButton->setEnabled(true);
  SetCheckedQuietly(form.PlotReferenceBox, true);
  form.FilterMenuClick(nullptr);
}

void ExchangeReferenceDesign(TTopForm& form) {
  // Nothing to exchange with before the first "Set Ref" (the button is disabled
  // until then; an all-zero record would zero every capacitor).
  if (form.State.RefDesign.StructSize == 0) return;
  ApplyDesignToControls(form, form.State.RefDesign);
  ExchangeReference(form.State);
  form.FilterMenuClick(nullptr);
}

// ----- settings file -----

QString SettingsFolder(const QString& programDir) {
  // A system-wide install cannot keep the file beside the program; each user
  // then has it in their configuration folder.
  if (QFileInfo(programDir).isWritable()) return programDir;
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

std::string SettingsFilePath(const TTopForm& form) {
  QString dir = QText(form.State.ProgramDir);
  if (dir.isEmpty()) dir = ExecutableDir();
  return StdText(SettingsFolder(dir)) + "/" + SETTINGS_FILE_NAME;
}

bool ReadSettings(TTopForm& form) {
  TSettings s;
  s.SamplingFreqText = StdText(form.SamplingFreqBox->text());
  if (OptionsForm) s.ThresholdText = StdText(OptionsForm->GDPhaseThresholdBox->text());
  s.GraphPositionReadOut = form.GraphPositionReadOutMenu->isChecked();
  s.JointStdValues = form.JointStdValuesMenu->isChecked();
  s.RecentFiles = form.State.RecentFiles;
  const std::string path = form.SettingsFileChoice.value_or(SettingsFilePath(form));
  if (path.empty() || !ReadSettingsFile(path, s)) return false;
  if (s.SinglePoleOpAmp) form.SinglePoleOpAmpMenu->setChecked(*s.SinglePoleOpAmp);
  if (s.OpAmpCinText && CompSelectForm)
    CompSelectForm->OpAmpCinBox->setText(QText(*s.OpAmpCinText));
  for (int i = 0; i < NUM_NOISE_SETTINGS && CompSelectForm; ++i) {
    if (s.NoiseTexts[i]) CompSelectForm->NoiseBoxes()[i]->setText(QText(*s.NoiseTexts[i]));
  }

  form.SamplingFreqBox->setText(QText(s.SamplingFreqText));
  if (OptionsForm) OptionsForm->GDPhaseThresholdBox->setText(QText(s.ThresholdText));
  form.GraphPositionReadOutMenu->setChecked(s.GraphPositionReadOut);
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
  if (doc->isEmpty()) return lines;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) lines.push_back(StdText(b.text()));
  return lines;
}

void SaveCircuitValues(TTopForm& form) {
  const TFileDialogRequest request{QString(SAVE_VALUES_TITLE), QtFilter(SAVE_VALUES_FILTER),
                                   QString(SAVE_VALUES_EXTENSION),
                                   QText(DesignTitle(form.State.Design))};
  const QString path = SaveFileDialog(&form, request);
  if (path.isEmpty()) return;
  errno = 0;
  if (!WriteCircuitValuesFile(StdText(path), MemoLines(form))) {
    const int error = errno;
    ShowMessageBox(SaveFailedText(StdText(path), WriteFailureReason(StdText(path), error)),
                   EXPORT_FAILED_CAPTION);
  }
}

QImage PlotBitmapImage(const TTopForm& form) {
  // The noise axis lies beyond the phase labels.
  const TExportRect r =
      PlotExportRect(form.State, form.PlotNoiseBox->isChecked() ? NOISE_AXIS_WIDTH : 0);
  // No plot (its picture could not be allocated), no bitmap: not a white one.
  const QImage& plot = form.BitMap->Picture;
  if (r.Width <= 0 || r.Height <= 0 || plot.isNull()) return QImage();
  // Each picture that cannot be allocated is null; the save then fails.
  QImage canvas(r.Width, r.Height, QImage::Format_RGB32);
  if (canvas.isNull()) return QImage();
  canvas.fill(Qt::white);
  {
    QPainter p(&canvas);
    p.drawImage(QPoint(0, 0), plot, QRect(r.Left, r.Top, r.Width, r.Height));
    // The title on the canvas's white text background, top left at (80, 33).
    const QFont font = PlotFont();
    p.setFont(font);
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    p.drawText(QPoint(80, 33 + QFontMetrics(font).ascent()), QText(form.State.ProgramTitle));
  }
  QImage bitmap = canvas.convertToFormat(QImage::Format_RGB888);
  if (bitmap.isNull()) return QImage();
  WhitenPlotBackground(bitmap.bits(), bitmap.width(), bitmap.height(),
                       static_cast<int>(bitmap.bytesPerLine()));
  return bitmap;
}

void SavePlotBitmap(TTopForm& form) {
  const TFileDialogRequest request{QString(SAVE_BITMAP_TITLE), QtFilter(SAVE_BITMAP_FILTER),
                                   QString(SAVE_BITMAP_EXTENSION), QString()};
  const QString path = SaveFileDialog(&form, request);
  if (path.isEmpty()) return;
  // The encoded file's buffers throw when they cannot grow: that is a failed
  // save, not the end of the program.
  try {
    const QImage bitmap = PlotBitmapImage(form);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (bitmap.isNull() || !bitmap.save(&buffer, "BMP")) {
      ShowMessageBox(SaveFailedText(StdText(path), "the picture could not be made"),
                     EXPORT_FAILED_CAPTION);
      return;
    }
    errno = 0;
    if (!WriteFileAtomically(StdText(path), bytes.toStdString())) {
      const int error = errno;
      ShowMessageBox(SaveFailedText(StdText(path), WriteFailureReason(StdText(path), error)),
                     EXPORT_FAILED_CAPTION);
    }
  } catch (const std::bad_alloc&) {
    ShowMessageBox(SaveFailedText(StdText(path), "not enough memory"), EXPORT_FAILED_CAPTION);
  }
}
