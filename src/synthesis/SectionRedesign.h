// A section's exact resistors for other capacitors: the values that give the
// same ideal transfer function (F0, Q and gain) with C1 and C2 in place of the
// designed ones. The values chosen together try the series values around the
// capacitors this way, so that a capacitor can keep the section's figures
// where the resistors alone cannot.
#pragma once

#include "core/DesignState.h"

// Whether C2 of a section can take part: the second-order sections of the low
// and high passes and of the MFB band pass. The VCVS band pass has no C2, the
// first-order sections leave it out, and the notch's figures take its
// capacitor to ground as 2 C1 exactly.
bool C2CanTakePart(int circuitType, const TComponentSet& exact);

// Whether C1 can: every section but the first-order high passes, whose one
// capacitor sets the pass-band gain against the other or is the C2 field.
bool C1CanTakePart(int circuitType, const TComponentSet& exact);

// exact with C1 and C2 and the resistors that realise exact's transfer
// function with them; the gain resistors of the VCVS circuits keep their
// stage gain and DC balance, the MFB high pass's pass-band gain C1 / C2 moves
// with the capacitors. A section whose circuit has no C2 (or takes it from C1,
// the notch) has its resistors scaled with C1 and its C2 set to the one given.
// False, leaving out as it was, where a capacitor that moves cannot take part
// or no real positive set exists (a low pass whose discriminant falls below
// zero, a band pass whose R2 would be negative).
bool RedesignWithCapacitors(int circuitType, const TComponentSet& exact, double C1, double C2,
                            TComponentSet& out);
