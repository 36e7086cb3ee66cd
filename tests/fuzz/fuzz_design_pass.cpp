// Any bytes as the contents of a .kv_opamp file, then what opening it runs,
// in the engine alone: the record check; for an accepted record its values as
// the window's boxes show them, read back under the entry rules (the op amp's
// as the component window holds them), the whole pass (prototype, section
// values, grid, a nominal run, a random run in worst case) and what the
// window draws from it (curves, component listing). A byte after the record,
// when there is one, picks further paths: the single-pole op-amp model,
// standard values chosen together, the exports of batch mode (curves, SPICE
// netlist, noise, standard value errors) and the pulse response.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "analysis/DesignCurves.h"
#include "analysis/DesignPass.h"
#include "analysis/Fftfunctions.h"
#include "core/CircuitTraits.h"
#include "core/Initializevars.h"
#include "core/Messages.h"
#include "core/PartsChoice.h"
#include "core/Reference.h"
#include "io/CurvesCsv.h"
#include "io/Filesaveread.h"
#include "io/NoiseCsv.h"
#include "io/SpiceNetlist.h"
#include "plot/ValuesListing.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/StdValuesTogether.h"

namespace {

// The class whose record text this is, as the component window's buttons
// would take it; none for a text that names no class.
std::optional<TToleranceClass> ToleranceOfText(const std::string& text,
                                               const char* (*recordText)(TToleranceClass)) {
  for (int c = 0; c < NUM_TOLERANCE_CLASSES; ++c) {
    const auto cls = static_cast<TToleranceClass>(c);
    if (text == recordText(cls)) return cls;
  }
  return std::nullopt;
}

TDesignState* StartState() {
  SetMessageSink([](const std::string&, const std::string&) {});
  static TDesignState state;
  if (!AllocateDesignBuffers(state)) __builtin_trap();
  ComponentSettings().Exists = true;
  return &state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TDesignState* const s = StartState();
  FILT_STRUCT record;
  std::memset(&record, 0, sizeof record);
  const size_t count = size < sizeof record ? size : sizeof record;
  if (count > 0) std::memcpy(&record, data, count);
  if (!IsDesignCompatible(record, static_cast<int>(count), s->ProgramTitle)) return 0;
  const uint8_t paths = size > sizeof record ? data[sizeof record] : 0;

  // A fresh start each time, so that an input's finding does not depend on
  // the ones before it.
  InitDesignDefaults(*s);
  ComponentSettings().JointStdValues = (paths & 2) != 0;
  s->Design = record;
  const TDesignControlValues v = DesignControlValues(record);
  TDesignInputs in;
  in.Text(TDesignBox::NumPoles) = v.NumPolesText;
  in.Text(TDesignBox::Ripple) = v.RippleText;
  in.Text(TDesignBox::F0) = v.F0Text;
  in.Text(TDesignBox::BandWidth) = v.BandWidthText;
  in.Text(TDesignBox::FilterGain) = v.GainText;
  in.Text(TDesignBox::Gamma) = v.GammaText;
  in.Text(TDesignBox::Section) = "0";
  in.Text(TDesignBox::Test) = "1.000";
  const TFamilyTraits* family = FindFamily(FamilyOf(record));
  in.GammaEnabled = family != nullptr && family->UsesGamma;
  in.IdealOpAmp = v.IdealOpAmp;
  in.SinglePoleOpAmp = (paths & 1) != 0;
  in.PartsMode = PartsModeOfRecord(record);
  in.ResistorTolerance = ToleranceOfText(v.RTolName, ResistorToleranceRecordText);
  in.CapacitorTolerance = ToleranceOfText(v.CTolName, CapacitorToleranceRecordText);
  ApplyDesignInputs(in, *s);
  // The op amp is the component window's, whose boxes hold it to their
  // ranges (10 MHz and 10 ohm when a value lies outside); the record's is
  // taken where a box could hold it.
  const double gbw = record.OpAmpGBW, ro = record.OpAmpRo;
  s->Design.OpAmpGBW = v.IdealOpAmp ? 1e8 : gbw >= 1e3 && gbw <= 1e8 ? gbw : 1e7;
  s->Design.OpAmpRo = v.IdealOpAmp ? 0.0 : ro >= 0.0 && ro <= 1e4 ? ro : 10.0;

  // The curves of every run, as the plot derives them (and the worst-case
  // spread takes them from there).
  TPassRuns runs;
  runs.Runs = v.PartsModeName == "WorstButton" ? 2 : 1;
  runs.AfterRun = [](int) {
    PrepareCurrentCurves(*s);
    return true;
  };
  RunDesignPass(*s, runs);
  if (paths & 8) CalcPulseResponse(*s, s->NumPlotPoints);
  CircuitValuesListing(*s);
  if (paths & 4) {
    CurvesCsvText(*s);
    SpiceNetlistText(*s, "design.txt");
    NoiseCsvText(*s);
    StdValueErrorsLines(*s);
  }
  return 0;
}
