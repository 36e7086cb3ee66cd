// The texts of the mouse read-out above the plot, without a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/DesignState.h"

// Check marks and check boxes the read-out depends on.
struct TReadOutView {
  bool PlotMag1dB = false;
  bool PlotMag = true;
  bool PlotPhase = false;
  bool PlotGD = false;
  bool PlotPulse = false;
  bool PlotNoise = false;     // the output noise density (NoiseDensity)
  bool GraphPosition = true;  // GraphPositionReadOutMenu (else value at frequency)
  bool LinearMag = false;     // LinearMagMenu (else dBMagMenu)
  bool HilbertPhase = false;  // HilbertPhaseMenu
};

struct TReadOutPiece {
  std::string Text;
  uint8_t R = 0, G = 0, B = 0;
};

constexpr uint8_t READOUT_TITLE_GREY = 32;  // the title, (32, 32, 32)

bool InsidePlot(const TDesignState& s, int x, int y);
// Grid index under x, clamped into 0..1023.
int ReadOutIndex(const TDesignState& s, int x);

// The pieces drawn left to right from PlotLeft, in order; empty when the
// pointer is outside the plot. Empty texts are left out. The frequency and its
// values come from the grid point under x, but never from one below FStart
// (off the axis); the pulse time from the point under x.
std::vector<TReadOutPiece> ReadOutPieces(const TDesignState& s, const TReadOutView& view, int x,
                                         int y);
