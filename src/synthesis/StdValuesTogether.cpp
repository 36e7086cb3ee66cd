#include "synthesis/StdValuesTogether.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "synthesis/ComponentSettings.h"
#include "synthesis/SectionRedesign.h"
#include "synthesis/StdValues.h"

namespace {

constexpr int NUM_RESISTORS = 4;
constexpr int NUM_NEIGHBOURS = 4;  // two below the exact value, two from it up
constexpr int PASS_BAND_POINTS = 801;
constexpr double POINTS_PER_DECADE = 200;
constexpr double TWO_PI = 6.283185307179586;
// The sets of a section the search weighs, best section error first; the
// rest are too far off to pay.
constexpr size_t KEPT_SETS = 32;

const std::array<double TComponentSet::*, NUM_RESISTORS> RESISTORS = {
    &TComponentSet::R1, &TComponentSet::R2, &TComponentSet::R3, &TComponentSet::R4};

// A resistor with a value of its own: not a wire, not a marker.
bool HasValue(double r) { return r > 0 && r <= NOT_USED_THRESHOLD; }

TComponentSet SectionOf(const TPartsArrays& p, int i) {
  return {p.R1[i], p.R2[i], p.R3[i], p.R4[i], p.C1[i], p.C2[i]};
}

struct TFreeResistor {
  double TComponentSet::*Field;
  std::array<double, NUM_NEIGHBOURS> Values;
  int Rounded;  // index of the independent rounding among Values
};

struct TCandidate {
  TComponentSet Set;
  double Error;  // SectionFigureError
  int Distance;  // series steps from independent rounding
  int Order = 0;
};

// The resistors of base with a value of their own and the series values
// around each; false when one has no real solution or its rounding is not
// among them.
bool FreeResistors(const TComponentSet& base, std::array<TFreeResistor, NUM_RESISTORS>& free,
                   int& n) {
  const TComponentSet rounded = RoundResistorsIndependently(base);
  n = 0;
  for (auto field : RESISTORS) {
    const double x = base.*field;
    if (!HasValue(x)) continue;  // markers and wires stay what the rounding makes them
    if (x >= NO_SOLUTION_VALUE) return false;
    TFreeResistor& r = free[n++];
    r.Field = field;
    r.Values = StdSeriesNeighbours(StdKind::Resistor, x);
    const double own = rounded.*field;
    r.Rounded = -1;
    for (int k = 0; k < NUM_NEIGHBOURS; ++k) {
      if (std::fabs(r.Values[k] - own) <= 1e-9 * own) r.Rounded = k;
    }
    if (r.Rounded < 0) return false;
    r.Values[r.Rounded] = own;  // the rounding's own bits
  }
  return true;
}

// The combinations of the free resistors' values in base whose section error
// is at most limit, into out; independent rounding (no step at all) is left
// out. The designed capacitors take every neighbour; capacitors moved by
// capacitorSteps take the two values either side of each redesigned
// resistor, the new draw being the capacitor's.
void AddResistorSets(int circuitType, const TComponentSet& base, int capacitorSteps,
                     const TSectionFigures& target, double limit, std::vector<TCandidate>& out) {
  std::array<TFreeResistor, NUM_RESISTORS> free{};
  int n = 0;
  if (!FreeResistors(base, free, n)) return;
  const int first = capacitorSteps == 0 ? 0 : 1;
  const int choices = capacitorSteps == 0 ? NUM_NEIGHBOURS : 2;
  TComponentSet trial = RoundResistorsIndependently(base);
  int combinations = 1;
  for (int k = 0; k < n; ++k) combinations *= choices;
  for (int c = 0; c < combinations; ++c) {
    int code = c;
    int distance = capacitorSteps;
    for (int k = 0; k < n; ++k) {
      const int digit = first + code % choices;
      code /= choices;
      distance += std::abs(digit - free[k].Rounded);
      trial.*free[k].Field = free[k].Values[digit];
    }
    if (distance == 0) continue;  // independent rounding goes last
    const double error = SectionFigureError(IdealSectionFigures(circuitType, trial), target);
    if (error <= limit) out.push_back({trial, error, distance, 0});
  }
}

// A capacitor and the series values two below and two above it, with their
// steps; a capacitor off the series has its rounding among those above.
std::array<std::pair<double, int>, 5> CapacitorChoices(double c) {
  const std::array<double, NUM_NEIGHBOURS> around = StdSeriesNeighbours(StdKind::Capacitor, c);
  if (std::fabs(around[2] - c) > 1e-9 * c)
    return {{{c, 0}, {around[0], 2}, {around[1], 1}, {around[2], 1}, {around[3], 2}}};
  const double twoAbove = StdSeriesNeighbours(StdKind::Capacitor, around[3])[3];
  return {{{c, 0}, {around[0], 2}, {around[1], 1}, {around[3], 1}, {twoAbove, 2}}};
}

// The sets of one section whose section error is at most limit, best first
// (at most KEPT_SETS), and independent rounding last. C2, where it can take
// part, and C1, where the user allows it, also take the series values around
// them, each pair with the resistors redesigned for it.
std::vector<TCandidate> SectionCandidates(int circuitType, const TComponentSet& exact,
                                          double limit) {
  const TComponentSet independent = RoundResistorsIndependently(exact);
  std::vector<TCandidate> out;
  const auto alone = [&](double error) {
    out.assign(1, {independent, error, 0, 0});
    return out;
  };
  const TSectionFigures target = IdealSectionFigures(circuitType, exact);
  if (!ComponentSettings().Exists || !FiguresUsable(target)) return alone(0);
  std::array<TFreeResistor, NUM_RESISTORS> free{};
  int n = 0;
  if (!FreeResistors(exact, free, n)) return alone(0);
  const double own = SectionFigureError(IdealSectionFigures(circuitType, independent), target);
  if (!std::isfinite(own)) return alone(0);

  out.reserve(1024);
  const bool c1 = ComponentSettings().JointStdValuesC1 && C1CanTakePart(circuitType, exact);
  const bool c2 = C2CanTakePart(circuitType, exact);
  const auto c1Choices = CapacitorChoices(exact.C1);
  const auto c2Choices = CapacitorChoices(exact.C2);
  for (const auto& [C1, steps1] : c1Choices) {
    if (steps1 > 0 && !c1) break;
    for (const auto& [C2, steps2] : c2Choices) {
      if (steps2 > 0 && !c2) break;
      // The notch's capacitor to ground follows C1 as the section routine sets it.
      const double second =
          circuitType == NOTCH && steps1 > 0 ? NearestStdValue(StdKind::Capacitor, 2 * C1) : C2;
      TComponentSet base;
      if (!RedesignWithCapacitors(circuitType, exact, C1, second, base)) continue;
      AddResistorSets(circuitType, base, steps1 + steps2, target, limit, out);
    }
  }
  // A total order (the sets' order of making last), so that the sets kept
  // are the same whatever the library's sort.
  for (size_t k = 0; k < out.size(); ++k) out[k].Order = static_cast<int>(k);
  const size_t kept = std::min(out.size(), KEPT_SETS);
  std::partial_sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(kept), out.end(),
                    [](const TCandidate& a, const TCandidate& b) {
                      if (a.Error != b.Error) return a.Error < b.Error;
                      if (a.Distance != b.Distance) return a.Distance < b.Distance;
                      return a.Order < b.Order;
                    });
  out.resize(kept);
  out.push_back({independent, own, 0, 0});
  return out;
}

// The largest section error of independent rounding over the design: the
// bound every section's set keeps.
double DesignErrorLimit(int circuitType, int n, const TPartsArrays& exact) {
  double limit = 0;
  for (int i = 0; i < n; ++i) {
    const TComponentSet e = SectionOf(exact, i);
    const TSectionFigures target = IdealSectionFigures(circuitType, e);
    if (!FiguresUsable(target)) continue;
    const double error = SectionFigureError(
        IdealSectionFigures(circuitType, RoundResistorsIndependently(e)), target);
    if (std::isfinite(error)) limit = std::max(limit, error);
  }
  return limit;
}

// The pass band of the sets picked: per point, each set's squared magnitude
// over its exact section's, multiplied up across the sections; a deviation is
// carried as max(ratio, 1 / ratio). A set is weighed point by point from its
// transfer function and dropped at the first point past the best so far,
// tried first where sets failed lately, so most sets cost a few points.
class TPassBandSearch {
 public:
  TPassBandSearch(int circuitType, const std::vector<std::vector<TCandidate>>& candidates,
                  const TPartsArrays& exact, const std::vector<double>& omegas)
      : candidates_(candidates),
        omegas_(omegas),
        m_(omegas.size()),
        transfers_(candidates.size()),
        inverse_(candidates.size() * omegas.size()) {
    for (size_t i = 0; i < candidates.size(); ++i) {
      const TSectionTransfer e = IdealSectionTransfer(circuitType, SectionOf(exact, int(i)));
      for (size_t k = 0; k < m_; ++k) inverse_[i * m_ + k] = 1 / SquaredMagnitude(e, omegas_[k]);
      transfers_[i].reserve(candidates[i].size());
      for (const TCandidate& c : candidates[i])
        transfers_[i].push_back(IdealSectionTransfer(circuitType, c.Set));
    }
  }

  // The worst deviation of a pick over the band.
  double Worst(const std::vector<size_t>& picked) const {
    std::vector<double> ratios(picked.size() * m_), product(m_);
    for (size_t i = 0; i < picked.size(); ++i) Ratios(i, picked[i], ratios.data() + i * m_);
    Product(ratios, picked.size(), picked.size(), product);
    double worst = 1;
    for (double p : product) worst = std::max(worst, std::max(p, 1 / p));
    return worst;
  }

  // Section by section, the set that brings the pass band closest with the
  // others as they are (of equal ones the smaller section error), until no
  // section moves.
  void Descend(std::vector<size_t>& picked) {
    const size_t n = picked.size();
    std::vector<double> ratios(n * m_), total(m_), others(m_);
    for (size_t i = 0; i < n; ++i) Ratios(i, picked[i], ratios.data() + i * m_);
    Product(ratios, n, n, total);
    for (int sweep = 0; sweep < MAX_SWEEPS; ++sweep) {
      bool moved = false;
      for (size_t i = 0; i < n; ++i) {
        // The other sections' product over this section's exact magnitude.
        const double* own = ratios.data() + i * m_;
        for (size_t k = 0; k < m_; ++k) others[k] = total[k] / own[k] * inverse_[i * m_ + k];
        size_t best = picked[i];
        double bestWorst = WorstWith(others, transfers_[i][best], INFINITY);
        for (size_t c = 0; c < candidates_[i].size(); ++c) {
          if (c == picked[i]) continue;
          const double value = WorstWith(others, transfers_[i][c], bestWorst);
          const double error = candidates_[i][c].Error;
          if (value < bestWorst * (1 - TIE) ||
              (value <= bestWorst * (1 + TIE) && error < candidates_[i][best].Error)) {
            best = c;
            bestWorst = std::min(bestWorst, value);
          }
        }
        if (best == picked[i]) continue;
        picked[i] = best;
        Ratios(i, best, ratios.data() + i * m_);
        Product(ratios, n, n, total);  // afresh: no rounding carried from move to move
        moved = true;
      }
      if (!moved) break;
    }
  }

 private:
  static constexpr int MAX_SWEEPS = 8;
  static constexpr double TIE = 1e-12;
  static constexpr size_t HOT = 4;  // points where sets failed lately

  void Ratios(size_t i, size_t c, double* out) const {
    const TSectionTransfer& t = transfers_[i][c];
    for (size_t k = 0; k < m_; ++k) out[k] = SquaredMagnitude(t, omegas_[k]) * inverse_[i * m_ + k];
  }

  // The product of the sections' ratios but section skip's (none: skip >= n).
  void Product(const std::vector<double>& ratios, size_t n, size_t skip,
               std::vector<double>& out) const {
    std::fill(out.begin(), out.end(), 1.0);
    for (size_t j = 0; j < n; ++j) {
      if (j == skip) continue;
      const double* r = ratios.data() + j * m_;
      for (size_t k = 0; k < m_; ++k) out[k] *= r[k];
    }
  }

  // The worst deviation of others |N|^2 / |D|^2; past bound, any value past
  // it. No division but where the worst grows.
  double WorstWith(const std::vector<double>& others, const TSectionTransfer& t, double bound) {
    const double stop = bound * (1 + TIE);
    double worst = 1;
    if (m_ == 0) return worst;  // no pass band to keep
    for (size_t j = 0; j < m_ + HOT; ++j) {
      const size_t k = j < HOT ? hot_[j] % m_ : (failed_ + j - HOT) % m_;
      double num, den;
      SquaredParts(t, omegas_[k], num, den);
      num *= others[k];
      if (num > worst * den) {
        worst = num / den;
      } else if (den > worst * num) {
        worst = den / num;
      } else {
        continue;
      }
      if (worst > stop) {
        if (j >= HOT) {
          hot_[next_] = k;
          next_ = (next_ + 1) % HOT;
        }
        failed_ = k;
        return worst;
      }
    }
    return worst;
  }

  const std::vector<std::vector<TCandidate>>& candidates_;
  const std::vector<double>& omegas_;
  size_t m_;
  std::vector<std::vector<TSectionTransfer>> transfers_;
  std::vector<double> inverse_;  // 1 / |H|^2 of the exact section i at point k: [i * m + k]
  size_t failed_ = 0;
  size_t hot_[HOT] = {};
  size_t next_ = 0;
};

}  // namespace

TComponentSet RoundResistorsIndependently(const TComponentSet& exact) {
  TComponentSet rounded = exact;
  for (auto field : RESISTORS) rounded.*field = NearestStdValue(StdKind::Resistor, exact.*field);
  return rounded;
}

void ChooseStdValuesTogether(int circuitType, double F0, int n, const TPartsArrays& exact,
                             TPartsArrays& parts) {
  n = std::clamp(n, 0, MAX_SECTIONS);
  const double limit = DesignErrorLimit(circuitType, n, exact);
  std::vector<std::vector<TCandidate>> candidates(n);
  for (int i = 0; i < n; ++i)
    candidates[i] = SectionCandidates(circuitType, SectionOf(exact, i), limit);

  // Two descents: from independent rounding, and from each section's set of
  // the smallest error; the first never leaves the pass band worse than
  // independent rounding, and the closer of the two is taken.
  const std::vector<double> omegas = PassBandOmegas(circuitType, F0, n, exact);
  TPassBandSearch search(circuitType, candidates, exact, omegas);
  std::vector<size_t> independent(n), fromSmallest(n, 0);
  for (int i = 0; i < n; ++i) independent[i] = candidates[i].size() - 1;
  std::vector<size_t> fromIndependent = independent;
  search.Descend(fromIndependent);
  search.Descend(fromSmallest);
  std::vector<size_t> picked = independent;
  double worst = search.Worst(picked);
  for (const std::vector<size_t>* end : {&fromIndependent, &fromSmallest}) {
    const double w = search.Worst(*end);
    if (w < worst) worst = w, picked = *end;
  }
  for (int i = 0; i < n; ++i) {
    const TComponentSet& w = candidates[i][picked[i]].Set;
    parts.R1[i] = w.R1, parts.R2[i] = w.R2, parts.R3[i] = w.R3, parts.R4[i] = w.R4;
    parts.C1[i] = w.C1, parts.C2[i] = w.C2;
  }
}

std::vector<double> PassBandOmegas(int circuitType, double F0, int n, const TPartsArrays& exact) {
  n = std::clamp(n, 0, MAX_SECTIONS);
  std::vector<TSectionTransfer> sections;
  sections.reserve(n);
  for (int i = 0; i < n; ++i)
    sections.push_back(IdealSectionTransfer(circuitType, SectionOf(exact, i)));
  std::vector<double> omegas, mag;
  omegas.reserve(PASS_BAND_POINTS);
  mag.reserve(PASS_BAND_POINTS);
  for (int k = 0; k < PASS_BAND_POINTS; ++k) {
    const double omega = TWO_PI * F0 * std::pow(10.0, -2 + k / POINTS_PER_DECADE);
    double h = 1;
    for (const TSectionTransfer& t : sections) h *= SquaredMagnitude(t, omega);
    omegas.push_back(omega);
    mag.push_back(h);
  }
  double top = 0;
  for (double h : mag) {
    if (std::isfinite(h)) top = std::max(top, h);
  }
  std::vector<double> band;
  for (size_t k = 0; k < omegas.size(); ++k) {
    if (top > 0 && mag[k] >= top / 2 && std::isfinite(mag[k])) band.push_back(omegas[k]);
  }
  return band;
}

double PassBandDeviationDb(int circuitType, int n, const TPartsArrays& parts,
                           const TPartsArrays& exact, const std::vector<double>& omegas) {
  n = std::clamp(n, 0, MAX_SECTIONS);
  double worst = 0;
  for (double omega : omegas) {
    double ratio = 1;
    for (int i = 0; i < n; ++i) {
      ratio *= SquaredMagnitude(IdealSectionTransfer(circuitType, SectionOf(parts, i)), omega) /
               SquaredMagnitude(IdealSectionTransfer(circuitType, SectionOf(exact, i)), omega);
    }
    worst = std::max(worst, std::fabs(10 * std::log10(ratio)));
  }
  return worst;
}
