// Hint texts and states that the section preparation leaves for the main
// window: the labels beside the capacitor boxes and the yellow C1 box.
#pragma once

#include <string>

struct TSectionHints {
  std::string C1ValueLabelCaption;
  bool C1ValueLabelVisible = false;
  bool C2PanelVisible = true;
  std::string C2LabelCaption;
  bool C1ValueBoxYellow = false;
};
