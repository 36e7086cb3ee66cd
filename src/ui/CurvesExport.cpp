/*
 * Exports the open design's curves or its SPICE netlist through a save dialog. Both exports give
 * up quietly if the design state isn't ready or the dialog returns an empty path, and show the
 * same message box if the write fails.
 */
#include "ui/CurvesExport.h"

#include <QCheckBox>

#include "io/AtomicFile.h"
#include "io/CurvesCsv.h"
#include "io/Exports.h"
#include "io/Filesaveread.h"
#include "io/SpiceNetlist.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "ui/Main.h"

void SaveCurvesCsv(TTopForm& form) {
  if (!form.DesignStateReady) return;
  const TFileDialogRequest request{"Save Curves to File:", "CSV Files (*.csv)", "csv",
                                   QText(DesignTitle(form.State.Design))};
  const QString path = SaveFileDialog(&form, request);
  if (path.isEmpty()) return;
  if (!WriteFileAtomically(StdText(path), CurvesCsvText(form.State))) {
    ShowMessageBox(EXPORT_FAILED_TEXT, EXPORT_FAILED_CAPTION);
  }
}

void SaveSpiceNetlist(TTopForm& form) {
  if (!form.DesignStateReady) return;
  const TFileDialogRequest request{"Save SPICE Netlist to File:", "SPICE Netlist (*.cir)", "cir",
                                   QText(DesignTitle(form.State.Design))};
  const QString path = SaveFileDialog(&form, request);
  if (path.isEmpty()) return;
  // The text can only be built once the path is known, because the data file name inside the
  // netlist is derived from it.
  const std::string text = SpiceNetlistText(form.State, SpiceDataFileName(StdText(path)),
                                            SpiceExportOptions(form, false));
  if (!WriteFileAtomically(StdText(path), text)) {
    ShowMessageBox(EXPORT_FAILED_TEXT, EXPORT_FAILED_CAPTION);
  }
}

TSpiceOptions SpiceExportOptions(const TTopForm& form, bool noiseAsked) {
  TSpiceOptions o;
  // An explicit request wins; without one the form's noise box decides. SaveSpiceNetlist passes
  // false and so follows the box.
  o.NoiseSources = noiseAsked || form.PlotNoiseBox->isChecked();
  o.Noise = NoiseParamsOf(form.State);
  return o;
}
