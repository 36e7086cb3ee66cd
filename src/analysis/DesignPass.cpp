#include "analysis/DesignPass.h"

#include "core/FrequencyGrid.h"
#include "prototype/Protofunctions.h"
#include "synthesis/Valuecalculations.h"

void CalculateDesign(TDesignState& s, const std::function<void()>& afterValues) {
  BuildPrototype(s);
  CalcSectionValues(s);
  if (afterValues) afterValues();
  BuildFrequencyGrid(s);
}
