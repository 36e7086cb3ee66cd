// The entries of the component selection as every calculation pass reads
// them: the op amp (gain-bandwidth, output resistance, input capacitance),
// the noise of the op amps and the resistors' temperature, and the tolerance
// classes. Each box is read under its range as the window reads it; the
// window, or batch mode without one, puts the results back on its boxes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/EntryRules.h"
#include "core/PartsChoice.h"

// The boxes in the order they are read.
enum class TComponentBox {
  GainBw,         // MHz
  OutputZ,        // ohm
  OpAmpCin,       // pF, each op-amp input to ground
  NoiseEn,        // nV/sqrt(Hz), in series with the + input
  NoiseIn,        // pA/sqrt(Hz), each input to ground
  NoiseEnCorner,  // Hz, 1/f corner of En (0: white)
  NoiseInCorner,  // Hz, 1/f corner of In
  NoiseTemp,      // Celsius
};
constexpr int NUM_COMPONENT_BOXES = 8;

// The box's component name in the component window ("GainBWBox"), as a
// correction names it.
const char* ComponentBoxName(TComponentBox box);
// What the box holds before anyone types into it.
const char* ComponentBoxDefaultText(TComponentBox box);

struct TComponentInputs {
  std::array<std::string, NUM_COMPONENT_BOXES> Texts;  // by TComponentBox
  TToleranceClass Resistors = TToleranceClass::OnePercent;
  TToleranceClass Capacitors = TToleranceClass::TenPercent;
  // The main window's "Ideal Op Amp": a 100 MHz op amp without Ro and Cin,
  // whatever the boxes hold (they are still read).
  bool IdealOpAmp = false;
  bool JointStdValues = false;  // "Choose Standard Values Together"

  std::string& Text(TComponentBox box) { return Texts[static_cast<int>(box)]; }
};
// Every box at its default text.
TComponentInputs DefaultComponentInputs();

struct TAppliedComponents {
  std::array<std::string, NUM_COMPONENT_BOXES> Texts;  // as each box shows its value now
  std::array<bool, NUM_COMPONENT_BOXES> Silver{};      // the box's text was corrected
  std::vector<TEntryCorrection> Corrections;           // in box order
  double OpAmpGbwHz = 0, OpAmpRoOhm = 0, OpAmpCinFarad = 0;

  bool IsSilver(TComponentBox box) const { return Silver[static_cast<int>(box)]; }
  const std::string& Text(TComponentBox box) const { return Texts[static_cast<int>(box)]; }
};

// Reads every box under its range and sets the tolerance classes, the joint
// choice and the noise figures into ComponentSettings(); the op amp goes back
// to the caller, which puts it into the design (OpAmpGBW, OpAmpRo) and the
// state (OpAmpCin).
TAppliedComponents ApplyComponentInputs(const TComponentInputs& in);
