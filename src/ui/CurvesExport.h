// "Save Curves as CSV": the curves of the current design, as batch mode's
// --curves writes them, through the save dialog.
#pragma once

class TTopForm;

void SaveCurvesCsv(TTopForm& form);
