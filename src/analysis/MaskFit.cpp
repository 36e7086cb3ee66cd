#include "analysis/MaskFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/Circuitanalysis.h"
#include "core/CircuitTraits.h"
#include "core/EntryRules.h"
#include "core/Formatfunctions.h"
#include "core/Messages.h"
#include "core/PartsChoice.h"
#include "prototype/Mathfunctions.h"
#include "prototype/Polynomialfunctions.h"
#include "prototype/Protofunctions.h"
#include "synthesis/Valuecalculations.h"

namespace {

using enum TFilterKind;

constexpr double PI = 3.141592653589793;
// An amplifier whose 1/A no figure of the pass band can see.
constexpr double UNBOUNDED_GAIN = 1e15;
// The ranges of the F0 and bandwidth boxes (.001 and .01 to 1.0E5 kHz).
constexpr double F0_MIN_HZ = 1.0, F0_MAX_HZ = 1e8;
constexpr double BANDWIDTH_MIN_HZ = 10.0, BANDWIDTH_MAX_HZ = 1e8;
// A ripple this close to Ap counts as equal: the ripple band then just fits.
constexpr double SAME_DB = 1e-9;

Complex Evaluate(const TSectionCoefficients& p, Complex s) {
  return (((p.N3 * s + p.N2) * s + p.N1) * s + p.N0) / (((p.D3 * s + p.D2) * s + p.D1) * s + p.D0);
}

// The section's gain as s grows without bound: its highest powers.
Complex AtInfinity(const TSectionCoefficients& p) {
  if (p.D3 != 0) return p.N3 / p.D3;
  if (p.D2 != 0) return p.N2 / p.D2;
  if (p.D1 != 0) return p.N1 / p.D1;
  return p.N0 / p.D0;
}

TComponentSet SectionParts(const TPartsArrays& p, int i) {
  return {p.R1[i], p.R2[i], p.R3[i], p.R4[i], p.C1[i], p.C2[i]};
}

// Section i of parts with an op amp of unbounded gain and no output
// resistance; s infinite gives the highest powers' ratio.
TSectionCoefficients IdealPoly(const TSectionModel& model, const TPartsArrays& parts, int i) {
  TComponentSet w = SectionParts(parts, i);
  if (model.AdjustWork) model.AdjustWork(w, 0.0);
  return model.Poly(w, UNBOUNDED_GAIN, 0.0);
}

Complex IdealSection(const TSectionModel& model, const TPartsArrays& parts, int i, Complex s) {
  return Evaluate(IdealPoly(model, parts, i), s);
}

int SectionCount(const FILT_STRUCT& d) { return std::clamp(d.NumSections, 0, MAX_SECTIONS); }

// An even-order Chebyshev has its DC gain at the bottom of its ripple.
double PeakAboveDcDb(const FILT_STRUCT& d) {
  const bool even = d.NumPoles > 1 && d.NumPoles % 2 == 0;
  return d.ResponseType == CHEBYSHEV && even && !IsKind(CircuitOf(d), Notch) ? d.Ripple : 0.0;
}

// The factor by which the -3 dB normalisation moved a Chebyshev prototype,
// whose closed-form poles end the ripple band at 1 rad/s: the product of the
// pole magnitudes of the sections against that of those poles.
double ChebyshevScale(const TDesignState& s) {
  const FILT_STRUCT& d = s.Design;
  TRootList roots;
  ChebyshevPoles(d.NumPoles, d.Ripple, roots);
  double logClosedForm = 0;
  for (int k = 0; k < roots.Count; ++k) logClosedForm += std::log(std::abs(roots.Root[k]));
  double logBuilt = 0;
  for (int i = 0; i < MAX_SECTIONS; ++i) {
    if (s.SectA[i] != 0)
      logBuilt += std::log(s.SectC[i] / s.SectA[i]);
    else if (s.SectB[i] != 0)
      logBuilt += std::log(s.SectC[i] / s.SectB[i]);
  }
  return std::exp((logBuilt - logClosedForm) / d.NumPoles);
}

// Where the prototype's loss below its peak rises through lossDb, the end of
// the band that keeps within it. An even Chebyshev with more ripple than
// lossDb has no such band: its ripple edge then, and the shortfall.
struct TPrototypeEdge {
  double Edge = 0;       // rad/s
  double DeficitDb = 0;  // the loss above lossDb that the band cannot avoid
};

TPrototypeEdge PrototypeEdgeFor(const TDesignState& s, double lossDb) {
  const FILT_STRUCT& d = s.Design;
  const double peak = PeakAboveDcDb(d);
  const auto loss = [&](double w) { return peak - PrototypeDb(s, w); };
  double lo = 0, hi = 1;
  if (d.ResponseType == CHEBYSHEV && d.NumPoles > 1) {
    // The loss ripples between 0 and the ripple up to the ripple edge and
    // rises from there on; an odd order starts from its peak at DC, so it
    // rises monotonically up to its first ripple trough.
    const double scale = ChebyshevScale(s);
    if (lossDb >= d.Ripple - SAME_DB) {
      lo = scale;
      hi = 2 * scale;
    } else if (d.NumPoles % 2 == 1) {
      hi = scale * std::sin(PI / (2 * d.NumPoles));
    } else {
      return {scale, d.Ripple - lossDb};
    }
  }
  // The other families lose more at every higher frequency.
  while (!(loss(hi) > lossDb) && hi < 1e9) {
    lo = hi;
    hi *= 2;
  }
  for (int i = 0; i < 200 && hi - lo > 1e-15 * hi; ++i) {
    const double mid = 0.5 * (lo + hi);
    (loss(mid) <= lossDb ? lo : hi) = mid;
  }
  return {lo, 0};
}

// Holds the engine's messages while designs are tried out of the user's
// sight, and puts the sink back.
class THeldMessages {
 public:
  THeldMessages()
      : previous_(ExchangeMessageSink(
            [this](const std::string& text, const std::string&) { texts_.push_back(text); })) {}
  ~THeldMessages() { ExchangeMessageSink(std::move(previous_)); }
  THeldMessages(const THeldMessages&) = delete;
  THeldMessages& operator=(const THeldMessages&) = delete;

  size_t Count() const { return texts_.size(); }
  const std::string& Last() const { return texts_.back(); }

 private:
  std::vector<std::string> texts_;
  MessageSinkFn previous_;
};

// One order of the design tried against the mask; the free frequency is F0
// for a low and a high pass, the bandwidth for the band kinds.
class TFitter {
 public:
  TFitter(const FILT_STRUCT& design, const TFilterMask& mask, const THeldMessages& held)
      : design_(design), mask_(mask), held_(held), edges_(MaskEdges(mask)) {}

  TOrderFit Trial(int poles);

 private:
  bool BandKind() const { return mask_.Kind == BandPass || mask_.Kind == Notch; }
  // More of the free frequency, more loss at the pass edge.
  bool LossRises() const { return mask_.Kind == HighPass || mask_.Kind == Notch; }

  // The parts for the free frequency x; false, with the reason, when a
  // section routine has something to say or x leaves its box's range.
  bool Rebuild(double x);
  double LossAt(double freqHz) const { return refDb_ - ComplexDb(IdealResponseAt(s_, freqHz)); }
  // The loss at the worse pass edge less Ap: at most 0 when the pass band
  // is met.
  double PassExcess();
  double StopMargin();
  // The free frequency that puts the pass edge at Ap, on the side that meets
  // it; the parts are left built for it.
  bool Solve(double& x);
  bool Excess(double x, double& g) {
    if (!Rebuild(x)) return false;
    g = PassExcess();
    return true;
  }

  const FILT_STRUCT& design_;
  const TFilterMask& mask_;
  const THeldMessages& held_;
  const std::vector<TMaskEdge> edges_;
  TDesignState s_;
  double refDb_ = 0;
  std::string reason_;
};

bool TFitter::Rebuild(double x) {
  FILT_STRUCT& d = s_.Design;
  if (BandKind()) {
    d.BandWidth = x;
    if (!(x >= BANDWIDTH_MIN_HZ && x <= BANDWIDTH_MAX_HZ)) {
      reason_ = "the bandwidth would lie outside 0.01 to 100000 kHz";
      return false;
    }
  } else {
    d.F0 = x;
    if (!(x >= F0_MIN_HZ && x <= F0_MAX_HZ)) {
      reason_ = "F0 would lie outside 0.001 to 100000 kHz";
      return false;
    }
  }
  const size_t before = held_.Count();
  CalcSectionValues(s_);
  if (held_.Count() != before) {
    reason_ = held_.Last();
    return false;
  }
  refDb_ = PassBandGainDb(s_);
  return true;
}

double TFitter::PassExcess() {
  double worst = -1e300;
  for (const TMaskEdge& e : edges_)
    if (e.Band == TMaskBand::Pass) worst = std::max(worst, LossAt(e.FreqHz) - mask_.PassLossDb);
  return worst;
}

double TFitter::StopMargin() {
  double worst = 1e300;
  for (const TMaskEdge& e : edges_)
    if (e.Band == TMaskBand::Stop) worst = std::min(worst, LossAt(e.FreqHz) - mask_.StopAttenDb);
  return worst;
}

bool TFitter::Solve(double& x) {
  double g = 0;
  if (!Excess(x, g)) return false;
  if (g == 0) return true;
  // Step away from the start, growing the step, until the excess changes
  // sign: the circuit's op amps may move the edge well away from the
  // prototype's (a multiple-feedback band pass of high Q at 10 kHz loses dB).
  const bool up = (g > 0) != LossRises();
  double lo = x, gLo = g, hi = x, gHi = g;
  for (double step = 1e-9; (gHi > 0) == (g > 0); step *= 4) {
    if (step > 10) {
      reason_ = "the pass-band edge could not be met on the circuit";
      return false;
    }
    lo = hi;
    gLo = gHi;
    hi = up ? x * (1 + step) : x / (1 + step);
    if (!Excess(hi, gHi)) return false;
  }
  // Regula falsi with the Illinois halving; the true excess of each end is
  // kept apart from the halved value that steers the next point.
  double fLo = gLo, fHi = gHi;
  int side = 0;
  for (int i = 0; i < 100 && std::fabs(hi - lo) > 1e-15 * std::fabs(hi); ++i) {
    double m = (lo * fHi - hi * fLo) / (fHi - fLo);
    if (!(m > std::min(lo, hi) && m < std::max(lo, hi))) m = 0.5 * (lo + hi);
    double gm = 0;
    if (!Excess(m, gm)) return false;
    if (gm == 0) {
      lo = hi = m;
      gLo = gHi = 0;
      break;
    }
    if ((gm > 0) == (gHi > 0)) {
      hi = m;
      gHi = fHi = gm;
      if (side == -1) fLo *= 0.5;
      side = -1;
    } else {
      lo = m;
      gLo = fLo = gm;
      if (side == 1) fHi *= 0.5;
      side = 1;
    }
  }
  x = gLo <= 0 ? lo : hi;
  return Rebuild(x);
}

TOrderFit TFitter::Trial(int poles) {
  TOrderFit t;
  t.Poles = poles;
  reason_.clear();
  if (design_.ResponseType == CHEBYSHEV && design_.Ripple > RippleMaximum(CHEBYSHEV, poles)) {
    t.Reason = "the ripple is above the limit at " + IntText(poles) + " poles";
    return t;
  }
  const bool band = BandKind();
  BuildFitDesign(design_, poles, band ? mask_.CentreHz : mask_.PassEdgeHz,
                 band ? mask_.PassWidthHz : design_.BandWidth, s_);
  double x = 0;
  TPrototypeEdge edge;
  if (mask_.Kind == Notch) {
    // Every section is the same notch: at a width W around F0 each loses
    // 10 log10(1 + (B / W)^2) dB, B its bandwidth.
    x = mask_.PassWidthHz * std::sqrt(std::pow(10.0, mask_.PassLossDb / (10.0 * poles)) - 1.0);
  } else {
    edge = PrototypeEdgeFor(s_, mask_.PassLossDb);
    t.PrototypeEdge = edge.Edge;
    // The prototype's w is f / F0 for a low pass, F0 / f for a high pass and
    // the width over the bandwidth for a band pass.
    if (mask_.Kind == LowPass) x = mask_.PassEdgeHz / edge.Edge;
    if (mask_.Kind == HighPass) x = mask_.PassEdgeHz * edge.Edge;
    if (mask_.Kind == BandPass) x = mask_.PassWidthHz / edge.Edge;
  }
  const bool solved = edge.DeficitDb > 0 ? Rebuild(x) : Solve(x);
  if (!solved) {
    t.Reason = reason_;
    return t;
  }
  t.F0Hz = s_.Design.F0;
  t.BandWidthHz = s_.Design.BandWidth;
  t.PassMarginDb = -PassExcess();
  t.StopMarginDb = StopMargin();
  t.MarginDb = std::min(t.PassMarginDb, t.StopMarginDb);
  t.Met = t.MarginDb >= 0;
  return t;
}

}  // namespace

double PrototypeDb(const TDesignState& s, double w) {
  double h2 = 1.0;
  for (int i = 0; i < MAX_SECTIONS; ++i) {
    if (s.SectA[i] == 0 && s.SectB[i] == 0) continue;  // a section no root filled
    const double re = s.SectC[i] - s.SectA[i] * w * w;
    const double im = s.SectB[i] * w;
    h2 *= s.SectC[i] * s.SectC[i] / (re * re + im * im);
  }
  return 10.0 * std::log10(h2);
}

double PassBandGainDb(const TDesignState& s) {
  const FILT_STRUCT& d = s.Design;
  const TSectionModel* model = FindSectionModel(CircuitOf(d));
  const TCircuitTraits* circuit = FindCircuit(CircuitOf(d));
  if (model == nullptr || circuit == nullptr) return 0;
  const Complex atF0(0.0, TWO_PI * d.F0);
  Complex g(1.0, 0.0);
  for (int i = 0; i < SectionCount(d); ++i) {
    const TSectionCoefficients p = IdealPoly(*model, s.Parts, i);
    switch (circuit->Kind) {
      case LowPass:
      case Notch:
        g *= p.N0 / p.D0;
        break;
      case HighPass:
        g *= AtInfinity(p);
        break;
      case BandPass:
        g *= Evaluate(p, atF0);
        break;
    }
  }
  const double db = 20.0 * std::log10(std::abs(g)) + PeakAboveDcDb(d);
  return std::isfinite(db) ? db : 0.0;  // parts without a value: no gain to refer to
}

Complex IdealResponseAt(const TDesignState& s, double freqHz) {
  const TSectionModel* model = FindSectionModel(CircuitOf(s.Design));
  if (model == nullptr) return Complex(1.0, 0.0);
  const Complex at(0.0, TWO_PI * freqHz);
  Complex h(1.0, 0.0);
  for (int i = 0; i < SectionCount(s.Design); ++i) h *= IdealSection(*model, s.Parts, i, at);
  return h;
}

TSectionCoefficients IdealSectionPoly(const TDesignState& s, int i) {
  const TSectionModel* model = FindSectionModel(CircuitOf(s.Design));
  return model == nullptr ? TSectionCoefficients{} : IdealPoly(*model, s.Parts, i);
}

void BuildFitDesign(const FILT_STRUCT& design, int poles, double f0Hz, double bandWidthHz,
                    TDesignState& s) {
  FILT_STRUCT& d = s.Design;
  d = design;
  d.NumPoles = poles;
  d.NumSections = SectionsFromPoles(CircuitOf(d), poles);
  d.SelectedSection = 0;
  d.F0 = f0Hz;
  d.BandWidth = bandWidthHz;
  d.IdealOpAmp = 1;
  d.OpAmpGBW = IDEAL_OP_AMP_GBW;
  d.OpAmpRo = 0;
  SetFieldTextUtf8(d.PartsModeName, PartsModeRecordText(TPartsMode::Exact));
  s.SinglePoleOpAmp = false;
  BuildPrototype(s);
  CalcSectionValues(s);
}

namespace {

// Why a mask cannot be fitted to the design at all; empty when it can.
std::string FitObstacle(const FILT_STRUCT& design, const TFilterMask& mask) {
  const TCircuitTraits* circuit = FindCircuit(CircuitOf(design));
  if (circuit == nullptr) return "the design has no circuit";
  if (circuit->Kind != mask.Kind) {
    return std::string("the mask is for ") + FilterKindText(mask.Kind) + ", the circuit " +
           FilterKindText(circuit->Kind);
  }
  if (const std::optional<TMaskFault> fault = FindMaskFault(mask)) return fault->Text;
  return {};
}

}  // namespace

TOrderFit FitOrder(const FILT_STRUCT& design, const TFilterMask& mask, int poles) {
  TOrderFit fit;
  fit.Reason = FitObstacle(design, mask);
  if (!fit.Reason.empty()) return fit;
  if (poles < 1 || poles > MaxPoles(CircuitOf(design))) {
    fit.Reason = "the circuit takes 1 to " + IntText(MaxPoles(CircuitOf(design))) + " poles";
    return fit;
  }
  const THeldMessages held;
  TFitter fitter(design, mask, held);
  return fitter.Trial(poles);
}

TOrderFit FitLowestOrder(const FILT_STRUCT& design, const TFilterMask& mask) {
  TOrderFit fit;
  fit.Reason = FitObstacle(design, mask);
  if (!fit.Reason.empty()) return fit;
  const THeldMessages held;
  TFitter fitter(design, mask, held);
  bool tried = false;
  for (int poles = 1; poles <= MaxPoles(CircuitOf(design)); ++poles) {
    TOrderFit t = fitter.Trial(poles);
    if (!t.Reason.empty()) {
      if (!tried) fit.Reason = t.Reason;
      continue;
    }
    if (t.Met) return t;
    if (!tried || t.MarginDb > fit.MarginDb) fit = t;
    tried = true;
  }
  return fit;
}
