#include "analysis/Circuitanalysis.h"

#include <cmath>
#include <cstddef>
#include <iterator>

#include "analysis/NodalAnalysis.h"
#include "analysis/VectorLanes.h"
#include "core/CircuitTraits.h"
#include "core/FrequencyGrid.h"
#include "core/Messages.h"
#include "core/PointWorkers.h"
#include "core/Random.h"
#include "prototype/Mathfunctions.h"
#include "synthesis/ComponentSettings.h"

struct TCascadeScratch {
  TCircuit Circuit;
  TCascadeSweep Sweep;
};

void TCascadeScratchDelete::operator()(TCascadeScratch* scratch) const { delete scratch; }

namespace {

constexpr double GAIN_CAP = 100000.0;      // 100 dB: even the ideal op amp is finite
constexpr double FLAT_GAIN_BELOW = 100.0;  // Hz: the gain is flat below this
constexpr double WIRE_LIMIT = 0.0001;      // R4 below this is a unity-gain stage

// Complex division a / b as a conj(b) / |b|^2; a zero denominator gives NaN.
// |b| scales like a resistance times the gain, so |b|^2 leaves the range of
// doubles only for resistances beyond about 1e149 ohm (or below 1e-149),
// where the coefficient formulas, which multiply two resistances and the gain,
// overflow (underflow) as well.
inline Complex Divide(Complex a, Complex b) {
  const double br = b.real(), bi = b.imag();
  const double inv = 1.0 / (br * br + bi * bi);
  return {(a.real() * br + a.imag() * bi) * inv, (a.imag() * br - a.real() * bi) * inv};
}

inline Complex Multiply(Complex a, Complex b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// N(s)/D(s) pieces at s = j omega: s^2 = -omega^2 (real), s^3 = -j omega^3.
inline void EvaluatePoly(const TSectionCoefficients& p, double omega, Complex& num, Complex& den) {
  const double w2 = omega * omega;
  const double w3 = w2 * omega;
  num = {p.N0 - p.N2 * w2, p.N1 * omega - p.N3 * w3};
  den = {p.D0 - p.D2 * w2, p.D1 * omega - p.D3 * w3};
}

// Op-amp gain and angular frequency of every grid point, the same for every
// section of a run, and the response being built, held as separate real and
// imaginary parts so that pairs of points load and store without shuffles.
// The arrays are the state's simulation scratch.
struct TGridPoints {
  double* A;
  double* omega;
  double* re;
  double* im;
};

TGridPoints GridOf(TDesignState& s) { return {s.GridGain, s.GridOmega, s.GridRe, s.GridIm}; }

void FillGridPoints(const double* freq, double gbw, int from, int to, TGridPoints& g) {
  for (int k = from; k < to; ++k) {
    g.A[k] = OpAmpGain(gbw, freq[k]);
    g.omega[k] = TWO_PI * freq[k];
  }
}

// Two grid points side by side (SSE2 lanes), or four (AVX lanes) where the
// processor has them: the points are independent, and every lane does the
// same operations in the same order as a single point, so the grouping does
// not change a bit of the result (there is no fused multiply-add in either).
using TPointPair = double __attribute__((vector_size(16)));
using TPointQuad = double __attribute__((vector_size(32)));

// A run starts from 1 + 0j at every grid point.
void StartRun(TGridPoints& g, int from, int to) {
  const TPointPair ones = {1.0, 1.0}, zeros = {0.0, 0.0};
  int k = from;
  for (; k + 2 <= to; k += 2) {
    __builtin_memcpy(g.re + k, &ones, sizeof ones);
    __builtin_memcpy(g.im + k, &zeros, sizeof zeros);
  }
  for (; k < to; ++k) g.re[k] = 1.0, g.im[k] = 0.0;
}

// Response[from..to-1] from the grid. A complex array may be read as
// interleaved doubles.
void StoreRun(const TGridPoints& g, int from, int to, Complex* resp) {
  double* out = reinterpret_cast<double*>(resp);
  std::ptrdiff_t k = from;
  for (; k + 2 <= to; k += 2) {
    TPointPair re, im;
    __builtin_memcpy(&re, g.re + k, sizeof re);
    __builtin_memcpy(&im, g.im + k, sizeof im);
    const TPointPair first = __builtin_shufflevector(re, im, 0, 2);
    const TPointPair second = __builtin_shufflevector(re, im, 1, 3);
    __builtin_memcpy(out + 2 * k, &first, sizeof first);
    __builtin_memcpy(out + 2 * k + 2, &second, sizeof second);
  }
  for (; k < to; ++k) resp[k] = Complex(g.re[k], g.im[k]);
}

// 1 + 0j beyond the grid's n points: all 4096 entries are reset by every run.
void StoreRunTail(int n, Complex* resp) {
  const TPointPair one = {1.0, 0.0};
  double* const out = reinterpret_cast<double*>(resp);
  double* p = out + 2 * std::ptrdiff_t{n};
  double* const end = out + 2 * std::ptrdiff_t{CURVE_BUFFER_SIZE};
  for (; p + 8 <= end; p += 8) {
    __builtin_memcpy(p, &one, sizeof one);
    __builtin_memcpy(p + 2, &one, sizeof one);
    __builtin_memcpy(p + 4, &one, sizeof one);
    __builtin_memcpy(p + 6, &one, sizeof one);
  }
  for (; p < end; p += 2) __builtin_memcpy(p, &one, sizeof one);
}

// r <- (r * N(j omega)) / D(j omega) for the section whose coefficients are
// p0 + A * slope; T is one point (double) or a group of points. Only the MFB
// high pass and the notch have s^3 terms.
template <bool CUBIC, class T>
[[gnu::always_inline]] inline void MultiplyBySection(const TSectionCoefficients& p0,
                                                     const TSectionCoefficients& slope, T A,
                                                     T omega, T& rRe, T& rIm) {
  const T w2 = omega * omega;
  const T N0 = p0.N0 + A * slope.N0, N1 = p0.N1 + A * slope.N1, N2 = p0.N2 + A * slope.N2;
  const T D0 = p0.D0 + A * slope.D0, D1 = p0.D1 + A * slope.D1, D2 = p0.D2 + A * slope.D2;
  // s = j omega: s^2 = -omega^2, s^3 = -j omega^3.
  const T nRe = N0 - N2 * w2, dRe = D0 - D2 * w2;
  T nIm = N1 * omega, dIm = D1 * omega;
  if constexpr (CUBIC) {
    const T w3 = w2 * omega;
    nIm = nIm - (p0.N3 + A * slope.N3) * w3;
    dIm = dIm - (p0.D3 + A * slope.D3) * w3;
  }
  const T pRe = rRe * nRe - rIm * nIm, pIm = rRe * nIm + rIm * nRe;
  // (p / d) as p conj(d) / |d|^2; a zero denominator gives NaN.
  const T inv = 1.0 / (dRe * dRe + dIm * dIm);
  rRe = (pRe * dRe + pIm * dIm) * inv;
  rIm = (pIm * dRe - pRe * dIm) * inv;
}

// One section over points from..to-1, a group of points V at a time, the rest
// one by one.
template <bool CUBIC, class V>
[[gnu::always_inline]] inline void SectionOverPoints(const TSectionCoefficients& p0,
                                                     const TSectionCoefficients& slope, int from,
                                                     int to, TGridPoints& g) {
  constexpr int LANES = sizeof(V) / sizeof(double);
  // Local copies: the stores to the grid cannot reach them, so the
  // coefficients stay in registers across the loop.
  const TSectionCoefficients c0 = p0, c1 = slope;
  int k = from;
  for (; k + LANES <= to; k += LANES) {
    V A, omega, re, im;
    __builtin_memcpy(&A, g.A + k, sizeof A);
    __builtin_memcpy(&omega, g.omega + k, sizeof omega);
    __builtin_memcpy(&re, g.re + k, sizeof re);
    __builtin_memcpy(&im, g.im + k, sizeof im);
    MultiplyBySection<CUBIC>(c0, c1, A, omega, re, im);
    __builtin_memcpy(g.re + k, &re, sizeof re);
    __builtin_memcpy(g.im + k, &im, sizeof im);
  }
  for (; k < to; ++k) MultiplyBySection<CUBIC>(c0, c1, g.A[k], g.omega[k], g.re[k], g.im[k]);
}

#if VELTRANE_AVX_LANES
template <bool CUBIC>
[[gnu::target("avx")]] void SectionOverPointsAvx(const TSectionCoefficients& p0,
                                                 const TSectionCoefficients& slope, int from,
                                                 int to, TGridPoints& g) {
  SectionOverPoints<CUBIC, TPointQuad>(p0, slope, from, to, g);
}
#endif

template <bool CUBIC>
void SectionOverPointsOnLanes(const TSectionCoefficients& p0, const TSectionCoefficients& slope,
                              int from, int to, TGridPoints& g) {
#if VELTRANE_AVX_LANES
  if (UseAvxLanes()) {
    SectionOverPointsAvx<CUBIC>(p0, slope, from, to, g);
    return;
  }
#endif
  SectionOverPoints<CUBIC, TPointPair>(p0, slope, from, to, g);
}

// One section as the grid applies it: the coefficients at A = 0 and their
// change per unit of gain.
struct TGridSection {
  TSectionCoefficients P0, Slope;
  bool Cubic;
};

// The grid form of the model for the section in Work. In every formula of every model, both
// orders, the op-amp gain A enters only to the first power (Ro and the parts
// are fixed for the section, and the R3 and C2 adjustments do not depend on
// A), so each coefficient is c(0) + A (c(cap) - c(0)) / cap exactly: the
// formulas are evaluated once at A = 0 and once at the gain cap, and each
// point blends the two with its own A. SectionTransfer is the plain
// evaluation at one point's A; the tests hold the two together to rounding.
// The Work adjustments of the VCVS circuits are idempotent and made beforehand.
TGridSection BlendOf(const TSectionModel& model, const TDesignState& s) {
  const double Ro = ModelRo(s.Design);
  const TSectionCoefficients p0 = model.Poly(s.Work, 0.0, Ro);
  const TSectionCoefficients pCap = model.Poly(s.Work, GAIN_CAP, Ro);
  const double perGain = 1.0 / GAIN_CAP;
  const TSectionCoefficients slope = {(pCap.N0 - p0.N0) * perGain, (pCap.N1 - p0.N1) * perGain,
                                      (pCap.N2 - p0.N2) * perGain, (pCap.N3 - p0.N3) * perGain,
                                      (pCap.D0 - p0.D0) * perGain, (pCap.D1 - p0.D1) * perGain,
                                      (pCap.D2 - p0.D2) * perGain, (pCap.D3 - p0.D3) * perGain};
  return {p0, slope, model.Cubic};
}

void ApplyOverRange(const TGridSection& sec, int from, int to, TGridPoints& g) {
  sec.Cubic ? SectionOverPointsOnLanes<true>(sec.P0, sec.Slope, from, to, g)
            : SectionOverPointsOnLanes<false>(sec.P0, sec.Slope, from, to, g);
}

void ApplyAtPoint(TSectionCoefficients (*poly)(const TComponentSet&, double, double),
                  TDesignState& s, int k) {
  const double f = s.Freq[k];
  const TSectionCoefficients p = poly(s.Work, OpAmpGain(s.Design.OpAmpGBW, f), ModelRo(s.Design));
  Complex num, den;
  EvaluatePoly(p, TWO_PI * f, num, den);
  s.Response[k] = Divide(Multiply(s.Response[k], num), den);
}

void LoadWork(TComponentSet& w, const TPartsArrays& parts, int section) {
  w.R1 = parts.R1[section];
  w.R2 = parts.R2[section];
  w.R3 = parts.R3[section];
  w.R4 = parts.R4[section];
  w.C1 = parts.C1[section];
  w.C2 = parts.C2[section];
}

// Perturbation factor 1 + (100 - n) * 0.01 * t, one of 201 steps from 1 - t to 1 + t.
double RandomFactor(double tolerance) {
  const int n = NextRandom() % 201;
  return 1.0 + (100 - n) * 0.01 * tolerance;
}

// The model of circuitType with the section in Work, added to the sections of
// a run; an unknown circuit adds none.
struct TGridRun {
  TGridSection Sections[MAX_SECTIONS];
  int Count = 0;
};

void AddSection(TDesignState& s, CircuitType circuitType, TGridRun& run) {
  const TSectionModel* found = FindSectionModel(circuitType);
  if (found == nullptr || run.Count >= MAX_SECTIONS) return;
  const TSectionModel& model = *found;
  if (model.AdjustWork) model.AdjustWork(s.Work, ModelRo(s.Design));
  run.Sections[run.Count++] = BlendOf(model, s);
}

// Below this many points per section a range is not worth a hand-over.
constexpr int MIN_POINT_SECTIONS = 1024;

// The sections of run over points 0..n-1 of the grid into resp, the points
// shared out over the point workers: each range fills its part of the grid,
// starts it at 1 + 0j and takes it through every section.
void SimulateOnGrid(const TDesignState& s, const TGridRun& run, int n, TGridPoints& g,
                    Complex* resp) {
  const double* freq = s.Freq;
  const double gbw = s.Design.OpAmpGBW;
  const int minPoints = MIN_POINT_SECTIONS / (run.Count > 0 ? run.Count : 1);
  points::ForPointRanges(n, minPoints, [&](int from, int to) {
    FillGridPoints(freq, gbw, from, to, g);
    StartRun(g, from, to);
    for (int i = 0; i < run.Count; ++i) ApplyOverRange(run.Sections[i], from, to, g);
    StoreRun(g, from, to, resp);
  });
  StoreRunTail(n, resp);
}

// The circuit-true model: the cascade of the listed parts (each section
// perturbed first when randomize) as one circuit, by nodal analysis, into
// Response[0..n-1]; the entries beyond stay 1 + 0j as in the sectioned model.
void SimulateWholeCascade(TDesignState& s, int circuitType, const TPartsArrays& parts,
                          int numSections, bool randomize, int n, Complex* response) {
  // The state's own scratch: a nested simulation (the reference, from the
  // redraw) refills it from the start, as every run does.
  if (!s.CascadeScratch) s.CascadeScratch.reset(new TCascadeScratch);
  TCircuit& circuit = s.CascadeScratch->Circuit;
  TCascadeSweep& sweep = s.CascadeScratch->Sweep;
  const TComponentSettings& cs = ComponentSettings();
  StartCircuit(circuit);
  int node = INPUT_NODE;
  for (int sec = 0; sec < numSections; ++sec) {
    LoadWork(s.Work, parts, sec);
    if (randomize) RandomizeWork(s.Work, cs.ResTolerance, cs.CapTolerance);
    node = AddSectionNetwork(circuitType, s.Work, sec, node, circuit);
  }
  FinishCircuit(circuit);
  sweep.Run(circuit, OpAmpModelOf(s), &s.Freq[0], n, response);
  for (int k = n; k < CURVE_BUFFER_SIZE; ++k) response[k] = Complex(1.0, 0.0);
}

}  // namespace

// A unity-gain VCVS stage (R4 a wire, R3 open) gets a finite R3 so that the
// stage equations stay finite.
void AdjustUnityGainStage(TComponentSet& w, double Ro) {
  if (w.R4 < WIRE_LIMIT) w.R3 = (Ro + 1.0) * 10000.0;
}

// VCVS (Sallen-Key) low pass.
void AdjustVcvsLpf(TComponentSet& w, double Ro) {
  AdjustUnityGainStage(w, Ro);
  if (w.C2 > NOT_USED_THRESHOLD) w.C2 = 0.0;  // the first-order section has no C2
}

TSectionCoefficients VcvsLpfPoly(const TComponentSet& w, double A, double Ro) {
  const double R1 = w.R1, R2 = w.R2, R3 = w.R3, R4 = w.R4, C1 = w.C1, C2 = w.C2;
  TSectionCoefficients p;
  p.N2 = (R3 + R4) * Ro * C1 * C2 * R2;
  p.N1 = (R3 + R4) * Ro * C2;
  p.N0 = (R3 + R4) * A;
  p.D2 = C1 * C2 * ((R3 + R4) * Ro * R2 + R1 * (((A + 1) * R3 + Ro + R4) * R2 + (R3 + R4) * Ro));
  p.D1 = C1 * (R1 + R2) * (Ro + R4 + (A + 1) * R3) +
         C2 * (((1 - A) * R4 + R3 + Ro) * R1 + (R3 + R4) * Ro);
  p.D0 = R4 + Ro + (A + 1) * R3;
  return p;
}

// Multiple-feedback low pass (inverting).
TSectionCoefficients MfbLpfPoly(const TComponentSet& w, double A, double Ro) {
  const double R1 = w.R1, R2 = w.R2, R3 = w.R3, C1 = w.C1, C2 = w.C2;
  TSectionCoefficients p;
  p.N1 = (R2 + R3) * Ro * C1;
  p.N0 = -(A * R2 + Ro);
  p.D2 = R1 * C1 * C2 * (Ro * R3 + Ro * R2 + A * R2 * R3);
  p.D1 = Ro * R1 * C2 + A * R1 * R2 * C1 + (R2 + R3) * Ro * C1 + A * (R1 + R2) * R3 * C1;
  p.D0 = A * R1 + Ro;
  return p;
}

// VCVS (Sallen-Key) high pass; R1 above 1e47 marks the first-order section.
TSectionCoefficients VcvsHpfPoly(const TComponentSet& w, double A, double Ro) {
  const double R1 = w.R1, R2 = w.R2, R3 = w.R3, R4 = w.R4, C1 = w.C1, C2 = w.C2;
  TSectionCoefficients p;
  if (R1 <= NOT_USED_THRESHOLD) {
    p.N2 = (A * R1 + Ro) * (R3 + R4) * C1 * C2 * R2;
    p.N1 = (R3 + R4) * C1 * Ro;
    p.D2 = C1 * C2 * R2 * ((R3 + R4) * Ro + (A * R3 + R3 + R4 + R1) * R1);
    p.D1 = Ro * ((R1 + R3 + R4) * C1 + (R1 + R2 + R3 + R4) * C2) + R1 * ((A + 1) * R3 + R4) * C1 +
           ((R3 + R4 - A * R4) * R2 + ((A + 1) * R3 + R4) * R1) * C2;
    p.D0 = (A + 1) * R3 + Ro + R4;
  } else {
    p.N1 = (R3 + R4) * C2 * R2 * A;
    p.D1 = ((A + 1) * R3 + Ro + R4) * C2 * R2;
    p.D0 = (A + 1) * R3 + Ro + R4;
  }
  return p;
}

// Multiple-feedback high pass (inverting); R1 above 1e47 marks the first order.
TSectionCoefficients MfbHpfPoly(const TComponentSet& w, double A, double Ro) {
  const double R1 = w.R1, R2 = w.R2, C1 = w.C1, C2 = w.C2;
  TSectionCoefficients p;
  if (R1 <= NOT_USED_THRESHOLD) {
    p.N3 = Ro * R1 * R2 * C1 * C1 * C2;
    p.N2 = ((C1 + C2) * Ro - A * C1 * R2) * R1 * C1;
    p.D3 = Ro * R1 * R2 * C1 * C1 * C2;
    p.D2 = (Ro + (A + 1) * R1) * R2 * C1 * C2 + (Ro * R1 * C2 + Ro * R1 * C1 + R1 * R2 * C1) * C1;
    p.D1 = ((A + 1) * R1 + Ro + R2) * C1 + R1 * C1 + R1 * C2 + Ro * C2 + A * R1 * (C1 + C2);
    p.D0 = A + 1;
  } else {
    p.N2 = Ro * R2 * C1 * C2;
    p.N1 = (Ro - A * R2) * C1;
    p.D2 = Ro * R2 * C1 * C2;
    p.D1 = (A + 1) * R2 * C2 + (Ro + R2) * C1;
    p.D0 = A + 1;
  }
  return p;
}

// VCVS band pass with a stage gain of 2 (two equal R4).
TSectionCoefficients VcvsBpfPoly(const TComponentSet& w, double A, double Ro) {
  const double R1 = w.R1, R2 = w.R2, R3 = w.R3, R4 = w.R4, C1 = w.C1;
  TSectionCoefficients p;
  p.N1 = 2 * R3 * R4 * C1 * (A * R2 + Ro);
  p.N0 = 2 * R4 * Ro;
  p.D2 = C1 * C1 * R1 * R3 * (((A + 2) * R2 + 2 * Ro) * R4 + Ro * R2);
  p.D1 = C1 * R1 * ((A + 2) * R2 * R4 + Ro * R2 + 2 * Ro * R4) +
         C1 * ((((A + 2) * R2 + 2 * Ro) * R3 + ((2 - A) * R3 + (A + 2) * R2 + 2 * Ro) * R1) * R4 +
               Ro * R2 * R3 + Ro * R1 * R2 + Ro * R1 * R3);
  p.D0 = (2 * R4 + R1 + R2) * Ro + (A + 2) * (R1 + R2) * R4;
  return p;
}

// Multiple-feedback band pass (inverting).
TSectionCoefficients MfbBpfPoly(const TComponentSet& w, double A, double Ro) {
  const double R1 = w.R1, R2 = w.R2, R3 = w.R3, C1 = w.C1, C2 = w.C2;
  TSectionCoefficients p;
  p.N2 = Ro * R2 * R3 * C1 * C2;
  p.N1 = (Ro * C1 + Ro * C2 - A * R3 * C2) * R2;
  p.D2 = ((A + 1) * R1 * R2 + Ro * R1 + Ro * R2) * R3 * C1 * C2;
  p.D1 = ((A + 1) * R1 * R2 + (R1 + R2) * Ro) * C1 +
         ((A * R2 + R2 + R3) * R1 + R2 * R3 + (R1 + R2) * Ro) * C2;
  p.D0 = (A + 1) * (R1 + R2);
  return p;
}

// Twin-T notch with a bootstrapped leg; the capacitor to ground is exactly
// 2 C1, so C2 is not read.
TSectionCoefficients NotchPoly(const TComponentSet& w, double A, double Ro) {
  const double R1 = w.R1, R2 = w.R2, R3 = w.R3, C = w.C1;
  const double Csq = C * C, Ccube = Csq * C;  // C^2, C^3
  TSectionCoefficients p;
  p.N3 = 2 * (A * R3 + Ro) * R1 * R2 * Ccube;
  p.N2 = ((R1 + R2) * R3 * A + (3 * R1 + R2) * Ro) * Csq;
  p.N1 = 2 * (A * R3 + Ro) * C;
  p.N0 = A;
  p.D3 = 2 * (A * R3 + Ro + R3) * R1 * R2 * Ccube;
  p.D2 = (2 * R1 * R2 + (5 * R1 + R2) * Ro + (A + 1) * (5 * R1 + R2) * R3) * Csq;
  p.D1 = (2 * (A + 1) * R3 + 2 * Ro + (2 * A + 3) * R1 + R2) * C;
  p.D0 = A + 1;
  return p;
}

namespace {

struct TSectionModelRow {
  CircuitType Type;
  TSectionModel Model;
};

// In the order of the CircuitType numbers, as the circuit table.
constexpr TSectionModelRow SECTION_MODELS[] = {
    {VCVS_LPF, {AdjustVcvsLpf, VcvsLpfPoly, false}},
    {MFB_LPF, {nullptr, MfbLpfPoly, false}},
    {VCVS_HPF, {AdjustUnityGainStage, VcvsHpfPoly, false}},
    {MFB_HPF, {nullptr, MfbHpfPoly, true}},
    {VCVS_BPF, {nullptr, VcvsBpfPoly, false}},
    {MFB_BPF, {nullptr, MfbBpfPoly, false}},
    {NOTCH, {nullptr, NotchPoly, true}},
};
static_assert(std::size(SECTION_MODELS) == NUM_CIRCUIT_TYPES, "one model per circuit");

constexpr bool SectionModelsInOrder() {
  for (int i = 0; i < NUM_CIRCUIT_TYPES; ++i)
    if (SECTION_MODELS[i].Type != i || SECTION_MODELS[i].Model.Poly == nullptr) return false;
  return true;
}
static_assert(SectionModelsInOrder(), "row i is the model of circuit type i");

}  // namespace

const TSectionModel* FindSectionModel(CircuitType circuitType) {
  if (circuitType < 0 || circuitType >= NUM_CIRCUIT_TYPES) return nullptr;
  return &SECTION_MODELS[circuitType].Model;
}

double ModelRo(const FILT_STRUCT& design) {
  return design.OpAmpRo < RO_FLOOR ? 0.0 : design.OpAmpRo;
}

double OpAmpGain(double gbw, double freqHz) {
  double A = freqHz > FLAT_GAIN_BELOW ? gbw / freqHz : 0.01 * gbw;
  if (A > GAIN_CAP) A = GAIN_CAP;
  return A;
}

void VcvsLpfResponse(TDesignState& s, int k) {
  AdjustVcvsLpf(s.Work, ModelRo(s.Design));
  ApplyAtPoint(VcvsLpfPoly, s, k);
}

void MfbLpfResponse(TDesignState& s, int k) { ApplyAtPoint(MfbLpfPoly, s, k); }

void VcvsHpfResponse(TDesignState& s, int k) {
  AdjustUnityGainStage(s.Work, ModelRo(s.Design));
  ApplyAtPoint(VcvsHpfPoly, s, k);
}

void MfbHpfResponse(TDesignState& s, int k) { ApplyAtPoint(MfbHpfPoly, s, k); }
void VcvsBpfResponse(TDesignState& s, int k) { ApplyAtPoint(VcvsBpfPoly, s, k); }
void MfbBpfResponse(TDesignState& s, int k) { ApplyAtPoint(MfbBpfPoly, s, k); }
void NotchResponse(TDesignState& s, int k) { ApplyAtPoint(NotchPoly, s, k); }

void ApplySectionModel(TDesignState& s, CircuitType circuitType, int numPoints) {
  if (s.GridGain == nullptr || s.GridOmega == nullptr || s.GridRe == nullptr || s.GridIm == nullptr)
    return;
  numPoints = ClampInt(0, numPoints, CURVE_BUFFER_SIZE);
  TGridPoints grid = GridOf(s);
  FillGridPoints(s.Freq, s.Design.OpAmpGBW, 0, numPoints, grid);
  for (int k = 0; k < numPoints; ++k)
    grid.re[k] = s.Response[k].real(), grid.im[k] = s.Response[k].imag();
  TGridRun run;
  AddSection(s, circuitType, run);
  if (run.Count > 0) ApplyOverRange(run.Sections[0], 0, numPoints, grid);
  for (int k = 0; k < numPoints; ++k) s.Response[k] = Complex(grid.re[k], grid.im[k]);
}

Complex SectionTransfer(TDesignState& s, CircuitType circuitType, double freqHz) {
  const TSectionModel* found = FindSectionModel(circuitType);
  if (found == nullptr) return Complex(1.0, 0.0);
  const TSectionModel& model = *found;
  if (model.AdjustWork) model.AdjustWork(s.Work, ModelRo(s.Design));
  const TSectionCoefficients p =
      model.Poly(s.Work, OpAmpGain(s.Design.OpAmpGBW, freqHz), ModelRo(s.Design));
  Complex num, den;
  EvaluatePoly(p, TWO_PI * freqHz, num, den);
  return Divide(num, den);
}

void RandomizeWork(TComponentSet& work, double resTolerance, double capTolerance) {
  work.R1 *= RandomFactor(resTolerance);
  work.R2 *= RandomFactor(resTolerance);
  work.R3 *= RandomFactor(resTolerance);
  work.R4 *= RandomFactor(resTolerance);
  work.C1 *= RandomFactor(capTolerance);
  work.C2 *= RandomFactor(capTolerance);
}

void RandomizeWork(TDesignState& s) {
  const TComponentSettings& cs = ComponentSettings();
  RandomizeWork(s.Work, cs.ResTolerance, cs.CapTolerance);
}

void SimulateCircuitRuns(TDesignState& s, int numRuns, int numPoints, const RunCallback& afterRun,
                         const std::function<bool()>& stopRequested) {
  if (s.Freq == nullptr || s.Response == nullptr || s.GridGain == nullptr ||
      s.GridOmega == nullptr || s.GridRe == nullptr || s.GridIm == nullptr)
    return;
  numPoints = ClampInt(0, numPoints, CURVE_BUFFER_SIZE);
  // A record read from a file may carry any section count; never index past
  // the per-section arrays.
  const int numSections = ClampInt(0, s.Design.NumSections, MAX_SECTIONS);
  const TComponentSettings& cs = ComponentSettings();
  if (s.SinglePoleOpAmp) {
    for (int run = 0; run < numRuns; ++run) {
      SimulateWholeCascade(s, s.Design.CircuitType, s.Parts, numSections, run > 0, numPoints,
                           &s.Response[0]);
      if (afterRun) afterRun(run);
      if (stopRequested && stopRequested()) break;
    }
    return;
  }
  TGridPoints grid = GridOf(s);
  for (int run = 0; run < numRuns; ++run) {
    // The random draws of every section's parts first, in their order, on
    // this thread; then the points.
    TGridRun sections;
    for (int sec = 0; sec < numSections; ++sec) {
      LoadWork(s.Work, s.Parts, sec);
      if (run > 0) RandomizeWork(s.Work, cs.ResTolerance, cs.CapTolerance);
      AddSection(s, CircuitOf(s.Design), sections);
    }
    // The grid is filled afresh every run: the redraw after a run may borrow
    // the grid (pulse response, nested simulations) or move its first point
    // (reference re-simulation), and the next run sees the grid as it stands.
    SimulateOnGrid(s, sections, numPoints, grid, s.Response);
    if (afterRun) afterRun(run);
    if (stopRequested && stopRequested()) break;
  }
}

void SimulateNominal(TDesignState& s, bool circuitTrue, int n, Complex* response) {
  if (s.Freq == nullptr || s.GridGain == nullptr || s.GridOmega == nullptr || s.GridRe == nullptr ||
      s.GridIm == nullptr)
    return;
  n = ClampInt(0, n, CURVE_BUFFER_SIZE);
  const int numSections = ClampInt(0, s.Design.NumSections, MAX_SECTIONS);
  if (circuitTrue) {
    SimulateWholeCascade(s, s.Design.CircuitType, s.Parts, numSections, false, n, response);
    return;
  }
  TGridPoints grid = GridOf(s);
  TGridRun sections;
  for (int sec = 0; sec < numSections; ++sec) {
    LoadWork(s.Work, s.Parts, sec);
    AddSection(s, CircuitOf(s.Design), sections);
  }
  SimulateOnGrid(s, sections, n, grid, response);
}

void ReSimulateRefDesign(TDesignState& s, int n) {
  if (s.Freq == nullptr || s.RefResponse == nullptr || s.GridGain == nullptr ||
      s.GridOmega == nullptr || s.GridRe == nullptr || s.GridIm == nullptr)
    return;
  // The current grid as it stands, read only, so that the reference's curves
  // lie point for point on the current design's (two equal designs give equal
  // curves), and Response is not used as scratch: the current design's grid
  // and response stay exactly as its curves and the read-out need them.
  n = ClampInt(0, n, CURVE_BUFFER_SIZE);
  TGridPoints grid = GridOf(s);
  const int numSections = ClampInt(0, s.RefDesign.NumSections, MAX_SECTIONS);
  if (s.SinglePoleOpAmp) {
    FillGridPoints(s.Freq, s.Design.OpAmpGBW, 0, n, grid);
    StartRun(grid, 0, n);
    SimulateWholeCascade(s, s.RefDesign.CircuitType, s.RefParts, numSections, false, n,
                         s.RefResponse.get());
    return;
  }
  TGridRun sections;
  for (int sec = 0; sec < numSections; ++sec) {
    LoadWork(s.Work, s.RefParts, sec);
    AddSection(s, CircuitOf(s.RefDesign), sections);
  }
  SimulateOnGrid(s, sections, n, grid, s.RefResponse);
}
