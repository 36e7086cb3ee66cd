// "Save Curves as CSV": the curves of the current design, as batch mode's
// --curves writes them, through the save dialog.
#pragma once

class TTopForm;

void SaveCurvesCsv(TTopForm& form);

// "Save SPICE Netlist": the cascade as a netlist that ngspice -b runs as it is.
void SaveSpiceNetlist(TTopForm& form);
