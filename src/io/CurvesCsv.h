// The curves of the current design as CSV: one row per grid point, full
// precision, so scripts can post-process a design without the window.
#pragma once

#include <string>

#include "core/DesignState.h"

// Header, 1024 rows of Freq, MagDb, |H|, Phase, HilbertPhase, GroupDelay,
// Pulse (NOT_PLOTTED points as empty fields), then the pulse time step and the
// group-delay scale as comment lines. Lines end in CR LF like every text file
// the program writes. After a worst case (Spread) the rows hold the nominal run
// and six more fields, the lowest and highest magnitude in dB, phase and group
// delay over the runs shown, whose number a comment line before the header gives.
std::string CurvesCsvText(const TDesignState& s);
