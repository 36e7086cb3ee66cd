// Start-up of the design state, engine side: the defaults that no control
// supplies and the curve buffers. The main window calls these from its first
// showing, before the settings file and a command-line design file are read.
#pragma once

#include "core/DesignState.h"

// Capacitors 100 pF / 1 nF in all 20 sections, Adjustable Gauss VCVS low pass,
// one-decade sweep, plot tops and threshold, arrow target, unit symbols, and
// the reserved areas of the record cleared.
void InitDesignDefaults(TDesignState& state);

// Allocates every buffer of the state (curves and simulation scratch) that is not allocated yet, in
// the fixed order, without throwing; Response and RefResponse are set to 0 + j0. If any allocation
// failed, shows "Memory not Allocated in Main Init" once and returns false (the buffers that did
// allocate are kept).
bool AllocateDesignBuffers(TDesignState& state);

// True when every curve buffer is there; a calculation must not run otherwise.
bool DesignBuffersReady(const TDesignState& state);

// Releases every curve buffer.
void FreeDesignBuffers(TDesignState& state);

// Makes allocations after the first n of the next AllocateDesignBuffers calls
// fail (n < 0: no limit), so that tests can reach the failure report.
void SetBufferAllocationLimitForTesting(int n);
