// "Save Curves as CSV": the curves of the current design, as batch mode's
// --curves writes them, through the save dialog.
#pragma once

#include "io/SpiceNetlist.h"

class TTopForm;

void SaveCurvesCsv(TTopForm& form);

// "Save SPICE Netlist": the cascade as a netlist that ngspice -b runs as it is.
void SaveSpiceNetlist(TTopForm& form);

// The netlist's options: the op amps' noise sources and the temperature when the
// noise is shown (the "Noise" plot option, PlotNoiseBox) or asked for.
TSpiceOptions SpiceExportOptions(const TTopForm& form, bool noiseAsked);
