// A design's simulated response against a mask: the margin at every edge of
// the mask and the worst margin over every band, in dB, positive where the
// mask is met, with where the worst point lies. Any model: the edges are
// simulated with the design's own (sectioned or circuit-true, its op amp),
// the bands read the response the pass left over its grid.
#pragma once

#include <string>
#include <vector>

#include "core/DesignState.h"
#include "core/FilterMask.h"

struct TEdgeMargin {
  TMaskEdge Edge;
  double MarginDb = 0;
};

struct TRegionMargin {
  TMaskRegion Region;
  double WorstMarginDb = 0;
  double WorstHz = 0;
  int GridPoints = 0;  // the grid points inside the band (its edges always count)
};

struct TMaskCheck {
  std::string Error;          // a mask of another kind or with a fault, no memory; else empty
  double PassBandGainDb = 0;  // what the margins are relative to (analysis/MaskFit)
  std::vector<TEdgeMargin> Edges;
  std::vector<TRegionMargin> Regions;
  bool Met = false;  // every band's worst margin at least 0
};

// s after a nominal run over Freq[0 .. numPoints - 1] (the window's pass
// after a worst case leaves the last run in Response: run a nominal one
// first). s is read only; the edges are simulated in a state of their own.
TMaskCheck CheckDesignAgainstMask(const TDesignState& s, const TFilterMask& mask,
                                  int numPoints = NUM_GRID_POINTS);

// The margin of a response of gainDb at a point of a band: a pass band's
// Ap less the loss, a stop band's attenuation less As.
double BandMarginDb(const TFilterMask& mask, TMaskBand band, double passBandGainDb, double gainDb);
