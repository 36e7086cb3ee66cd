// The engine stages of the calculation pass, one entry point for the window,
// batch mode (through the window), the integration tests and the benchmarks.
#pragma once

#include <functional>

#include "core/DesignState.h"

// The prototype of Design (SectA, SectB, SectC), the section values of its
// circuit (Parts, and the hints of the selected section), then the frequency
// grid of the sweep. afterValues, when given, runs between the section values
// and the grid: the window shows the hints there.
void CalculateDesign(TDesignState& s, const std::function<void()>& afterValues = {});
