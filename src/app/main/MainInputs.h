// The design boxes read into the design (ReadDesignInputs, the first step of
// every pass) and what the read shows on them; the caption that names the
// design, with its mark for unsaved changes.
#pragma once

#include <QLineEdit>
#include <array>
#include <string>

#include "analysis/DesignPass.h"
#include "app/main/MainControls.h"

// The design boxes in TDesignBox order.
std::array<QLineEdit*, NUM_DESIGN_BOXES> DesignBoxes(const TMainControls& c);

// A box's text as a read or a step left it, silver where it was corrected.
void ShowBoxText(QLineEdit* box, const std::string& text, bool silver);
