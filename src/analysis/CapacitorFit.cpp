#include "analysis/CapacitorFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/NoiseAnalysis.h"
#include "core/CircuitTraits.h"
#include "core/Formatfunctions.h"
#include "core/Messages.h"
#include "synthesis/StdValues.h"
#include "synthesis/Valuecalculations.h"

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
// A pair replaces the one kept only when its noise is lower by more than
// this share: two equal circuits may be solved by other elimination orders.
constexpr double NOISE_MARGIN = 1e-9;
// Rounds over the sections until none moves.
constexpr int MAX_ROUNDS = 4;

// A listed value that is a part: not a wire (0) or a marker (+-1e50).
bool IsPart(double v) { return v != 0.0 && !(std::fabs(v) > NOT_USED_THRESHOLD); }

// The noise window's sweep total (AnalyseDesignNoise's SweepRms), in scratch
// kept from one candidate to the next.
struct TNoiseScratch {
  TCircuit circuit;
  TNoiseAnalysis analysis;
};

double Noise(const TDesignState& s, TNoiseScratch& scratch) {
  BuildCascadeCircuit(s.Design.CircuitType, s.Parts,
                      std::clamp(s.Design.NumSections, 0, MAX_SECTIONS), scratch.circuit);
  scratch.analysis.Run(scratch.circuit, OpAmpModelOf(s), NoiseParamsOf(s), s.Freq, NUM_GRID_POINTS);
  return IntegratedNoise(s.Freq, scratch.analysis.OutputDensity().data(), NUM_GRID_POINTS, s.FStart,
                         s.FStop);
}

// The section routine for section i alone, with the band-pass offset it
// found there in the pass (it depends on the prototype only).
struct TSectionTrial {
  TDesignState& s;
  TSectionValuesRoutine routine;
  std::vector<int> offsetBefore;

  void Calculate(int i, double c1, double c2, bool withC2) {
    s.Design.C1Value[i] = c1;
    if (withC2) s.Design.C2Value[i] = c2;
    BandPassPrototypeOffset() = offsetBefore[i];
    routine(s, i);
  }
  // The section preparation lowered C1 below the entry: another pair.
  bool Lowered(int i, double c1) const {
    const double used = s.Parts.C1[i];
    return IsPart(used) && used < c1 * (1.0 - 1e-12);
  }
};

std::string OhmText(double r) { return EngFormat(r, 2, "\u03A9"); }

}  // namespace

std::vector<double> CapacitorSeriesValues() {
  std::vector<double> values;
  double c = NearestStdValue(StdKind::Capacitor, MIN_CAPACITOR_VALUE);
  while (c <= MAX_CAPACITOR_VALUE * (1.0 + 1e-12)) {
    values.push_back(c);
    const double next = StdSeriesNeighbours(StdKind::Capacitor, c)[3];
    if (!(next > c)) break;  // no series: the component settings are not there
    c = next;
  }
  return values;
}

bool FitsC2(const TDesignState& s, int section) {
  switch (s.Design.CircuitType) {
    case VCVS_LPF:
    case MFB_LPF:
      return s.SectA[section] != 0.0;
    case MFB_BPF:
      return true;
    default:
      return false;
  }
}

double DesignOutputNoise(const TDesignState& s) {
  TNoiseScratch scratch;
  return Noise(s, scratch);
}

bool ResistorsInside(const TDesignState& s, int section, const TResistorRange& range,
                     std::string* part, double* ohm, double* outsideBy) {
  const TPartsArrays& p = s.Parts;
  const double values[4] = {p.R1[section], p.R2[section], p.R3[section], p.R4[section]};
  const char* const names[4] = {"R1", "R2", "R3", "R4"};
  double worst = 1.0;
  int worstAt = -1;
  for (int k = 0; k < 4; ++k) {
    const double r = values[k];
    if (!IsPart(r)) continue;
    double by = 1.0;
    if (!(r > 0.0)) {
      by = INF;  // negative: no capacitors of this section can be built
    } else if (r < range.MinOhm) {
      by = range.MinOhm / r;
    } else if (r > range.MaxOhm) {
      by = r / range.MaxOhm;
    }
    if (by > worst) worst = by, worstAt = k;
  }
  if (part != nullptr) *part = worstAt >= 0 ? names[worstAt] : "";
  if (ohm != nullptr) *ohm = worstAt >= 0 ? values[worstAt] : 0.0;
  if (outsideBy != nullptr) *outsideBy = worst;
  return worstAt < 0;
}

TCapacitorFit FitCapacitorsToResistorRange(TDesignState& s, const TResistorRange& range) {
  TCapacitorFit fit;
  const TSectionValuesRoutine routine = FindSectionValues(CircuitOf(s.Design));
  if (routine == nullptr) return fit;
  // The trials are out of the user's sight: their messages (a band pass
  // that cannot be split says so for every pair alike) are held.
  MessageSinkFn held = ExchangeMessageSink([](const std::string&, const std::string&) {});
  const int numSections = std::clamp(s.Design.NumSections, 0, MAX_SECTIONS);
  TSectionTrial trial{s, routine, std::vector<int>(numSections, 0)};
  for (int i = 0; i < numSections; ++i) {
    trial.offsetBefore[i] = BandPassPrototypeOffset();
    routine(s, i);
  }
  TNoiseScratch scratch;
  fit.NoiseBeforeVrms = Noise(s, scratch);

  const std::vector<double> series = CapacitorSeriesValues();
  struct TNear {
    double c1, c2;
    std::string part;
    double ohm;
  };
  std::vector<TNear> near;
  fit.Sections.resize(numSections);
  for (int i = 0; i < numSections; ++i) {
    fit.Sections[i].Section = i;
    fit.Sections[i].C2TakesPart = FitsC2(s, i);
  }
  bool moved = true;
  for (int round = 0; round < MAX_ROUNDS && moved; ++round) {
    moved = false;
    for (int i = 0; i < numSections; ++i) {
      TSectionFit& f = fit.Sections[i];
      const double c1Was = s.Design.C1Value[i], c2Was = s.Design.C2Value[i];
      const std::vector<double> keep = {c2Was};
      const std::vector<double>& c2s = f.C2TakesPart ? series : keep;
      const bool withC2 = f.C2TakesPart;
      f = TSectionFit{};
      f.Section = i, f.C1 = c1Was, f.C2 = c2Was, f.C2TakesPart = withC2;
      // The pair as it stands, where it is one of the series' and fits: it
      // stays unless another is clearly quieter.
      double standing = INF;
      if (std::binary_search(series.begin(), series.end(), c1Was) &&
          std::binary_search(c2s.begin(), c2s.end(), c2Was)) {
        trial.Calculate(i, c1Was, c2Was, f.C2TakesPart);
        if (!trial.Lowered(i, c1Was) && ResistorsInside(s, i, range)) standing = Noise(s, scratch);
      }
      double bestNoise = INF, nearest = INF;
      near.clear();
      double best1 = c1Was, best2 = c2Was;
      // The limit a C1 must stay under grows with C2: above the first C1 that
      // the preparation lowers, every C1 is lowered too.
      for (const double c2 : c2s) {
        for (const double c1 : series) {
          trial.Calculate(i, c1, c2, f.C2TakesPart);
          if (trial.Lowered(i, c1)) break;
          std::string part;
          double ohm = 0.0, by = 1.0;
          if (ResistorsInside(s, i, range, &part, &ohm, &by)) {
            ++f.FittingPairs;
            const double noise = Noise(s, scratch);
            if (noise < bestNoise) bestNoise = noise, best1 = c1, best2 = c2;
          } else if (f.FittingPairs == 0 && by <= nearest) {
            if (by < nearest) near.clear();
            nearest = by;
            near.push_back({c1, c2, part, ohm});
          }
        }
      }
      // Where none fits: of the pairs equally near, the quieter.
      if (f.FittingPairs == 0) {
        double quietest = INF;
        for (const TNear& p : near) {
          trial.Calculate(i, p.c1, p.c2, f.C2TakesPart);
          const double noise = Noise(s, scratch);
          if (!(noise >= quietest)) {
            quietest = noise, best1 = p.c1, best2 = p.c2;
            f.Part = p.part, f.PartOhm = p.ohm, f.OutsideBy = nearest;
          }
        }
      }
      f.Fits = f.FittingPairs > 0;
      if (f.Fits) f.Part.clear(), f.PartOhm = 0.0, f.OutsideBy = 1.0;
      if (f.Fits && !(bestNoise < standing * (1.0 - NOISE_MARGIN))) best1 = c1Was, best2 = c2Was;
      trial.Calculate(i, best1, best2, f.C2TakesPart);
      f.C1 = best1, f.C2 = f.C2TakesPart ? best2 : c2Was;
      moved = moved || best1 != c1Was || (f.C2TakesPart && best2 != c2Was);
    }
  }
  CalcSectionValues(s);
  fit.NoiseAfterVrms = Noise(s, scratch);
  ExchangeMessageSink(std::move(held));
  return fit;
}

std::vector<std::string> CapacitorFitLines(const TCapacitorFit& fit, const TResistorRange& range) {
  std::vector<std::string> lines;
  for (const TSectionFit& f : fit.Sections) {
    if (f.Fits) continue;
    std::string line = "Section " + IntText(f.Section) +
                       ": no capacitors of the series put every resistor inside " +
                       OhmText(range.MinOhm) + " to " + OhmText(range.MaxOhm);
    if (!f.Part.empty() && std::isfinite(f.OutsideBy))
      line += "; nearest: " + f.Part + " " + OhmText(f.PartOhm);
    lines.push_back(line + ".");
  }
  return lines;
}
