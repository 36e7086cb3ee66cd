// The normalised low-pass prototype of a design: poles of the chosen family,
// paired into second-order sections and at most one first-order section,
// moved so that the whole cascade is 3 dB down at 1 rad/s, and ordered by
// falling damping (the highest-Q section is built last).
#pragma once

#include "core/DesignState.h"
#include "prototype/Rootfinderfunctions.h"

// Root classes of ClassifyRoots.
enum RootClass : int {
  ROOT_AT_ORIGIN = 0,      // magnitude <= 0.001
  ROOT_POSITIVE_REAL = 1,  // angle <= 0.5 degrees
  ROOT_RIGHT_HALF = 2,     // angle <= 89.5 degrees
  ROOT_IMAGINARY = 3,      // angle <= 90.5 degrees
  ROOT_LEFT_HALF = 4,      // angle <= 179.5 degrees
  ROOT_NEGATIVE_REAL = 5,  // angle above 179.5 degrees
  ROOT_USED = 6,           // already in a section
};

// Fills s.SectA/SectB/SectC from s.Design (ResponseType, NumPoles, Ripple,
// Gamma). Sections that no root fills stay 0 s^2 + 0 s + 1. The last few
// prototypes built without a message are reused bit for bit.
void BuildPrototype(TDesignState& s);
// The same, always computed afresh (for tests and benchmarks of the build).
void BuildPrototypeUncached(TDesignState& s);

// One class per root of roots.
void ClassifyRoots(const TRootList& roots, int* classes);

// Pairs the roots into sections written from index 0 (imaginary-axis pairs,
// then left-half-plane pairs, then real poles); returns the number written.
// classes receives the final classes (room for MAX_ROOTS entries).
int RootsToSections(const TRootList& roots, int* classes, TDesignState& s);

// Rescales the sections so that their product first drops below 0.7071 at
// the grid point just below 1 rad/s (steps of 1/512); returns the scale.
// monotone: the caller knows the magnitude never rises with frequency, which
// lets the search step coarsely first and find the same grid point.
double NormaliseTo3dB(TDesignState& s, bool monotone = false);

// Orders the first numSections sections by falling damping; a first-order
// section counts as damping 1.
void SortSections(TDesignState& s, int numSections);
