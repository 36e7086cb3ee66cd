/*
 * Writes the current design's curves or its netlist to a file the user picks. Both commands do
 * nothing until the design state is ready, propose the design's title as the name, and end quietly
 * when the dialog returns no path. WriteExport then does the writing and shows a box on failure.
 */
#include "app/files/CurvesExport.h"

#include <QCheckBox>
#include <cerrno>

#include "app/main/Main.h"
#include "io/AtomicFile.h"
#include "io/CurvesCsv.h"
#include "io/Exports.h"
#include "io/Filesaveread.h"
#include "io/SpiceNetlist.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"

namespace {
void WriteExport(const std::string& path, const std::string& bytes) {
  // Cleared so that an error left by an earlier call is not given as the reason.
  errno = 0;
  if (!WriteFileAtomically(path, bytes)) {
    // Copied at once, since building the message may change errno.
    const int error = errno;
    ShowMessageBox(SaveFailedText(path, WriteFailureReason(path, error)), EXPORT_FAILED_CAPTION);
  }
}
}  // namespace

void SaveCurvesCsv(TTopForm& form) {
  if (!form.DesignStateReady) return;
  const TFileDialogRequest request{"Save Curves to File:", "CSV Files (*.csv)", "csv",
                                   QText(DesignTitle(form.State.Design))};
  const QString path = SaveFileDialog(&form, request);
  if (path.isEmpty()) return;
  WriteExport(StdText(path), CurvesCsvText(form.State));
}

void SaveSpiceNetlist(TTopForm& form) {
  if (!form.DesignStateReady) return;
  const TFileDialogRequest request{"Save SPICE Netlist to File:", "SPICE Netlist (*.cir)", "cir",
                                   QText(DesignTitle(form.State.Design))};
  const QString path = SaveFileDialog(&form, request);
  if (path.isEmpty()) return;
  // The text depends on the chosen path through its data file name, so it is made after the
  // dialog.
  const std::string text = SpiceNetlistText(form.State, SpiceDataFileName(StdText(path)),
                                            SpiceExportOptions(form, false));
  WriteExport(StdText(path), text);
}

TSpiceOptions SpiceExportOptions(const TTopForm& form, bool noiseAsked) {
  TSpiceOptions o;
  o.NoiseSources = noiseAsked || form.PlotNoiseBox->isChecked();
  o.Noise = NoiseParamsOf(form.State);
  return o;
}
