// The main window's links to the secondary windows and the file commands.
#pragma once

class TTopForm;

// "Circuit Info": the help page of the current circuit.
void ShowCircuitHelp(TTopForm& form);
// "Program Info": the program help document in the desktop's viewer.
void ShowProgramInfo(TTopForm& form);
void ShowDCBiasTool(TTopForm& form);
// "Standard Value Errors": the table of the last pass.
void ShowStdValueErrors(TTopForm& form);
// "Noise": the noise report of the design as it stands.
void ShowNoiseReport(TTopForm& form);
void ShowAbout(TTopForm& form);
// "Print Screen": the printer dialog, then the window's image.
void PrintMainWindow(TTopForm& form);
