// The reference design: a second complete copy of a design (record, component
// values, curves and plot title) drawn dashed over the current one.
#pragma once

#include <string>

#include "core/DesignState.h"

// "Set Ref": RefDesign = Design, then the current curves, title and parts.
void SetReference(TDesignState& state);

// "Exhange Ref": Design and RefDesign trade places; the reference then takes the
// current curves, title and parts, which still belong to the former current
// design until the next calculation.
void ExchangeReference(TDesignState& state);

// The curves (whole buffers), PlotTitle and Parts copied into their reference
// copies. Buffers not yet allocated are left alone.
void CopyCurrentIntoReference(TDesignState& state);

// Section gain in dB as the gain box shows it: 10 log10(gain^2), and -120 dB for
// a gain whose square is below 1e-12 (a gain of 0 included).
double SectionGainDb(double sectionGain);

// What ApplyDesignToControls writes: the edit-box texts in their formats, the
// ideal op-amp check and the component names of the three radio buttons.
struct TDesignControlValues {
  std::string NumPolesText;
  std::string F0Text;         // kHz, three decimals
  std::string BandWidthText;  // kHz, three decimals
  std::string GainText;       // dB, three decimals
  std::string RippleText;
  std::string GammaText;
  bool IdealOpAmp = false;
  std::string PartsModeName;
  std::string RTolName;
  std::string CTolName;
};
TDesignControlValues DesignControlValues(const FILT_STRUCT& record);
