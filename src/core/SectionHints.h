// Hint texts and states that the section preparation leaves for the main
// window: the labels beside the capacitor boxes and the yellow C1 box. Fields
// keep their value when a section does not write them, as the controls would.
#pragma once

#include <string>

struct TSectionHints {
  // Low passes write the limit text and its visibility for the selected
  // section only; high passes, band passes and the notch blank the caption
  // for every section and leave the visibility alone.
  std::string C1ValueLabelCaption;
  bool C1ValueLabelVisible = false;
  // Written for every section: the last one processed decides.
  bool C2PanelVisible = true;
  std::string C2LabelCaption;  // "~ " and the suggested capacitor
  // The selected section's C1 had to be lowered below the user's value.
  bool C1ValueBoxYellow = false;
};
