/*
 * Judges a simulated design against a filter mask. A mask of another kind or with a fault ends the
 * check with only Error set. Otherwise the mask's edges are simulated exactly in a separate state,
 * and each region takes its worst margin from its own edges and from the grid points of the
 * response already in the design. Every margin is relative to one pass-band gain, so that is
 * worked out first.
 */
#include "analysis/MaskCheck.h"

#include <algorithm>
#include <optional>

#include "analysis/Circuitanalysis.h"
#include "analysis/MaskFit.h"
#include "core/CircuitTraits.h"
#include "prototype/Mathfunctions.h"

namespace {

// The design's response at the given frequencies, simulated as the pass
// simulates it, in a state of its own; none when the heap refuses.
std::optional<std::vector<Complex>> SimulateAt(const TDesignState& s,
                                               const std::vector<double>& freqHz) {
  TDesignState e;
  // Allocation failure comes back as an empty optional, which the caller turns into an error text.
  if (!e.Freq.Allocate() || !e.Response.Allocate(Complex(1.0, 0.0)) || !e.GridGain.Allocate() ||
      !e.GridOmega.Allocate() || !e.GridRe.Allocate() || !e.GridIm.Allocate())
    return std::nullopt;
  e.Design = s.Design;
  e.Parts = s.Parts;
  e.SinglePoleOpAmp = s.SinglePoleOpAmp;
  e.OpAmpCin = s.OpAmpCin;
  e.OpAmpA0 = s.OpAmpA0;
  const int n = static_cast<int>(freqHz.size());
  std::copy(freqHz.begin(), freqHz.end(), e.Freq.get());
  SimulateCircuitRuns(e, 1, n);
  return std::vector<Complex>(e.Response.get(), e.Response.get() + n);
}

}  // namespace

double BandMarginDb(const TFilterMask& mask, TMaskBand band, double passBandGainDb, double gainDb) {
  // With a pass-band gain of 6 dB and a response of 4 dB the loss is 2 dB: an Ap of 3 leaves a
  // margin of 1, an As of 40 a margin of -38.
  const double loss = passBandGainDb - gainDb;
  return band == TMaskBand::Pass ? mask.PassLossDb - loss : loss - mask.StopAttenDb;
}

TMaskCheck CheckDesignAgainstMask(const TDesignState& s, const TFilterMask& mask, int numPoints) {
  TMaskCheck check;
  const TCircuitTraits* circuit = FindCircuit(CircuitOf(s.Design));
  if (circuit == nullptr || circuit->Kind != mask.Kind) {
    check.Error =
        std::string("the mask is for ") + FilterKindText(mask.Kind) +
        (circuit == nullptr ? ", the design has no circuit"
                            : std::string(", the circuit ") + FilterKindText(circuit->Kind));
    return check;
  }
  if (const std::optional<TMaskFault> fault = FindMaskFault(mask)) {
    check.Error = fault->Text;
    return check;
  }
  // This gain assumes amplifiers of unbounded gain, so whatever the simulated op amp loses counts
  // against the margins.
  check.PassBandGainDb = PassBandGainDb(s);
  const std::vector<TMaskEdge> edges = MaskEdges(mask);
  std::vector<double> edgeHz(edges.size());
  for (size_t i = 0; i < edges.size(); ++i) edgeHz[i] = edges[i].FreqHz;
  // Grid points need not fall on the edges, hence a run at exactly these frequencies.
  const std::optional<std::vector<Complex>> atEdges = SimulateAt(s, edgeHz);
  if (!atEdges) {
    check.Error = "no memory for the mask check";
    return check;
  }
  for (size_t i = 0; i < edges.size(); ++i) {
    const double margin =
        BandMarginDb(mask, edges[i].Band, check.PassBandGainDb, ComplexDb((*atEdges)[i]));
    check.Edges.push_back({edges[i], margin});
  }

  // Without buffers no grid point is read and the edges alone decide; the clamp keeps the index
  // inside the buffers.
  const int n =
      s.Freq == nullptr || s.Response == nullptr ? 0 : std::clamp(numPoints, 0, CURVE_BUFFER_SIZE);
  check.Met = true;
  for (const TMaskRegion& region : MaskRegions(mask)) {
    TRegionMargin r{region, 1e300, 0, 0};
    const auto consider = [&r](double margin, double freqHz) {
      // Strictly less: on a tie the earlier candidate stays, and the edges are offered before the
      // grid.
      if (margin < r.WorstMarginDb) {
        r.WorstMarginDb = margin;
        r.WorstHz = freqHz;
      }
    };
    // The edges that close this band.
    for (const TEdgeMargin& e : check.Edges)
      if (e.Edge.Band == region.Band &&
          (e.Edge.FreqHz == region.FromHz || e.Edge.FreqHz == region.ToHz))
        consider(e.MarginDb, e.Edge.FreqHz);
    for (int k = 0; k < n; ++k) {
      const double f = s.Freq[k];
      if (f < region.FromHz || f > region.ToHz) continue;
      ++r.GridPoints;
      consider(BandMarginDb(mask, region.Band, check.PassBandGainDb, ComplexDb(s.Response[k])), f);
    }
    // A margin of exactly 0 still meets the mask; one failing region clears Met for good.
    check.Met = check.Met && r.WorstMarginDb >= 0;
    check.Regions.push_back(r);
  }
  return check;
}
