// The calculation pass in the engine, one path for the window, batch mode
// (through the window), the integration tests and the benchmarks: the texts
// and states of the design controls applied to the design under their entry
// rules, then the prototype, the section values, the grid and the runs.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/DesignState.h"
#include "core/EntryRules.h"
#include "core/PartsChoice.h"

// The design boxes of the main window, in the order the pass reads them: the
// ripple limit, the gain's axis top and the section limit use the pole and
// section counts read before them.
enum class TDesignBox { NumPoles, Ripple, F0, BandWidth, FilterGain, Gamma, Section, Test };
constexpr int NUM_DESIGN_BOXES = 8;

// The box's component name in the main window ("RippleBox").
const char* DesignBoxName(TDesignBox box);

// What the controls hold at the moment of the pass, as plain values.
struct TDesignInputs {
  std::array<std::string, NUM_DESIGN_BOXES> Texts;  // by TDesignBox
  bool GammaEnabled = true;                         // the exponent box takes input
  bool IdealOpAmp = false;
  bool SinglePoleOpAmp = false;
  // The parts the design is built of; none leaves the record's as it is.
  std::optional<TPartsMode> PartsMode;
  // The tolerance classes of the component selection; none: no such window.
  std::optional<TToleranceClass> ResistorTolerance, CapacitorTolerance;
  // The phase and group-delay threshold box of the options window, if there is one.
  std::optional<std::string> ThresholdText;

  std::string& Text(TDesignBox box) { return Texts[static_cast<int>(box)]; }
  const std::string& Text(TDesignBox box) const { return Texts[static_cast<int>(box)]; }
};

// A design given by its numbers, for callers without a window (tests,
// benchmarks): the inputs whose boxes hold exactly these values.
struct TDesignNumbers {
  int Poles = 3;
  double RippleDb = 0.2;
  double F0Hz = 5000.0;
  double BandWidthHz = 1000.0;
  double GainDb = 0.0;
  double Gamma = 0.0;
  int Section = 0;
  bool IdealOpAmp = false;
  TPartsMode PartsMode = TPartsMode::Exact;
};
TDesignInputs DesignInputsOf(const TDesignNumbers& n);

// What the window shows after the inputs are applied.
struct TAppliedInputs {
  std::array<std::string, NUM_DESIGN_BOXES> Texts;  // every box, as its value reads now
  std::array<bool, NUM_DESIGN_BOXES> Silver{};      // the box's text was corrected
  std::string ThresholdText;                        // shown only when ThresholdSilver
  bool ThresholdSilver = false;
  std::string GammaLabel;                // the family the exponent approximates
  std::string C1ValueText, C2ValueText;  // the selected section's capacitors
  std::string Caption;                   // the window title
  // Every silver box in words, in reading order (the threshold box last).
  std::vector<TEntryCorrection> Corrections;

  bool IsSilver(TDesignBox box) const { return Silver[static_cast<int>(box)]; }
  const std::string& Text(TDesignBox box) const { return Texts[static_cast<int>(box)]; }
};

// Reads every box under its rule into s.Design and the plot fields of s (in
// TDesignBox order), then the op-amp choice, the parts mode and the tolerance
// classes (as the record names them), the threshold and the version. A range that fails to parse is
// reported through the message sink.
TAppliedInputs ApplyDesignInputs(const TDesignInputs& in, TDesignState& s);

// A click on a box's arrow: the box read under its rule for the design as it
// stands, then one step up or down (the coarse step with Ctrl); the section
// stays within the design's sections. The text is what the box shows before
// the pass that follows reads it again.
struct TBoxStep {
  std::string Text;
  bool Silver = false;                         // the text read had to be corrected first
  std::optional<TEntryCorrection> Correction;  // that correction in words
};
TBoxStep StepDesignBox(TDesignBox box, const std::string& text, bool up, bool coarse,
                       const TDesignState& s);

// The prototype of Design (SectA, SectB, SectC), the section values of its
// circuit (Parts, and the hints of the selected section), then the frequency
// grid of the sweep. afterValues, when given, runs between the section values
// and the grid: the window shows the hints there.
void CalculateDesign(TDesignState& s, const std::function<void()>& afterValues = {});

// The runs of one pass. AfterRun is called after each run with its number (0
// the nominal run) and returns false to stop the runs there.
struct TPassRuns {
  int Runs = 1;
  int Points = NUM_GRID_POINTS;
  std::function<void()> AfterValues;
  std::function<bool(int run)> AfterRun;
};

// CalculateDesign, then the simulation of Runs runs over the grid; with worst-
// case parts every run that ends adds to s.Spread.
void RunDesignPass(TDesignState& s, const TPassRuns& runs);

// The whole pass for inputs without a window: applied, then one nominal run.
TAppliedInputs DesignFromInputs(const TDesignInputs& in, TDesignState& s);
