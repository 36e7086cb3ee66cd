// The one design state of a run: the FILT_STRUCT parameter record (stored byte
// for byte in design files), the reference record, the section polynomials, the
// component values, the frequency grid, the complex responses and the curves.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/SectionHints.h"

static_assert(std::endian::native == std::endian::little,
              "design files are little-endian records; a big-endian host needs byte swapping");

constexpr int NUM_GRID_POINTS = 1024;    // points of every pass and every plotted curve
constexpr int MAX_SECTIONS = 20;         // capacity of the per-section arrays (10 are used)
constexpr int CURVE_BUFFER_SIZE = 4096;  // room of each curve buffer (2049 used by the pulse grid)
constexpr int FILT_STRUCT_SIZE = 2016;
constexpr int LEGACY_FILT_STRUCT_SIZE = 1248;  // records of the earlier file version

// Component markers written in place of a value.
constexpr double NOT_USED_VALUE = 1e50;      // this section leaves the component out
constexpr double NOT_IN_CIRCUIT = -1e50;     // the circuit has no such component
constexpr double NO_SOLUTION_VALUE = 1e12;   // low-pass resistor without a real solution
constexpr double NOT_USED_THRESHOLD = 1e47;  // anything above reads as "Not Used"

// Written into phase and group-delay curves where the magnitude is below the
// threshold; tested by exact equality.
constexpr double NOT_PLOTTED = -1.123456e-9;

enum CircuitType : int32_t {
  VCVS_LPF = 0,
  MFB_LPF = 1,
  VCVS_HPF = 2,
  MFB_HPF = 3,
  VCVS_BPF = 4,
  MFB_BPF = 5,
  NOTCH = 6,
};
constexpr int NUM_CIRCUIT_TYPES = 7;

enum ResponseType : int32_t {
  BUTTERWORTH = 0,
  CHEBYSHEV = 1,
  PAPOULIS = 2,
  BESSEL = 3,
  GAUSS = 4,
  ADJ_GAUSS = 5,
};
constexpr int NUM_RESPONSE_TYPES = 6;

enum SweepType : int32_t {
  SWEEP_LINEAR = 0,
  SWEEP_HALF_OCTAVE = 1,  // F0/2 .. 2 F0; no menu item, reached by the sweep key
  SWEEP_TWO_OCTAVES = 2,
  SWEEP_THREE_OCTAVES = 3,
  SWEEP_ONE_DECADE = 4,
  SWEEP_TWO_DECADES = 5,
};
constexpr int NUM_SWEEP_TYPES = 6;

// What the Up and Down arrow keys step.
enum ArrowTargetKind : int32_t {
  ARROW_SECTION = 0,
  ARROW_C1 = 1,
  ARROW_C2 = 2,
  ARROW_NONE = 1000,
};

// The 2016-byte parameter record. Its layout is the design file format.
struct FILT_STRUCT {
  char16_t Title[64];
  int32_t Reserved1;
  int32_t Reserved2;
  int32_t VersionMajor;
  int32_t VersionMinor;
  int32_t StructSize;
  int32_t ResponseType;
  int32_t CircuitType;
  int32_t NumPoles;
  int32_t NumSections;
  int32_t SelectedSection;
  double F0;                     // Hz
  double BandWidth;              // Hz
  double Ripple;                 // dB
  double Gamma;                  // -1..1
  double SectionGain;            // voltage ratio
  double OpAmpGBW;               // Hz
  double OpAmpRo;                // ohm
  double C1Value[MAX_SECTIONS];  // farad
  double C2Value[MAX_SECTIONS];  // farad
  char16_t PartsModeName[64];
  char16_t RTolName[64];
  char16_t CTolName[64];
  uint8_t IdealOpAmp;
  uint8_t Pad929[7];  // padding and an unused int32, kept as loaded
  uint8_t Reserved3[48];
  uint8_t Reserved4[4];
  char16_t ReservedText1[256];
  char16_t ReservedText2[256];
  uint8_t TailPad[4];
};

static_assert(sizeof(FILT_STRUCT) == FILT_STRUCT_SIZE);
static_assert(std::is_trivially_copyable_v<FILT_STRUCT>);
static_assert(offsetof(FILT_STRUCT, Title) == 0);
static_assert(offsetof(FILT_STRUCT, Reserved1) == 128);
static_assert(offsetof(FILT_STRUCT, Reserved2) == 132);
static_assert(offsetof(FILT_STRUCT, VersionMajor) == 136);
static_assert(offsetof(FILT_STRUCT, VersionMinor) == 140);
static_assert(offsetof(FILT_STRUCT, StructSize) == 144);
static_assert(offsetof(FILT_STRUCT, ResponseType) == 148);
static_assert(offsetof(FILT_STRUCT, CircuitType) == 152);
static_assert(offsetof(FILT_STRUCT, NumPoles) == 156);
static_assert(offsetof(FILT_STRUCT, NumSections) == 160);
static_assert(offsetof(FILT_STRUCT, SelectedSection) == 164);
static_assert(offsetof(FILT_STRUCT, F0) == 168);
static_assert(offsetof(FILT_STRUCT, BandWidth) == 176);
static_assert(offsetof(FILT_STRUCT, Ripple) == 184);
static_assert(offsetof(FILT_STRUCT, Gamma) == 192);
static_assert(offsetof(FILT_STRUCT, SectionGain) == 200);
static_assert(offsetof(FILT_STRUCT, OpAmpGBW) == 208);
static_assert(offsetof(FILT_STRUCT, OpAmpRo) == 216);
static_assert(offsetof(FILT_STRUCT, C1Value) == 224);
static_assert(offsetof(FILT_STRUCT, C2Value) == 384);
static_assert(offsetof(FILT_STRUCT, PartsModeName) == 544);
static_assert(offsetof(FILT_STRUCT, RTolName) == 672);
static_assert(offsetof(FILT_STRUCT, CTolName) == 800);
static_assert(offsetof(FILT_STRUCT, IdealOpAmp) == 928);
static_assert(offsetof(FILT_STRUCT, Reserved3) == 936);
static_assert(offsetof(FILT_STRUCT, Reserved4) == 984);
static_assert(offsetof(FILT_STRUCT, ReservedText1) == 988);
static_assert(offsetof(FILT_STRUCT, ReservedText2) == 1500);
static_assert(offsetof(FILT_STRUCT, TailPad) == 2012);

// The six components of one section.
struct TComponentSet {
  double R1 = 0, R2 = 0, R3 = 0, R4 = 0;  // ohm
  double C1 = 0, C2 = 0;                  // farad
};

// The six components of every section.
struct TPartsArrays {
  double R1[MAX_SECTIONS] = {};
  double R2[MAX_SECTIONS] = {};
  double R3[MAX_SECTIONS] = {};
  double R4[MAX_SECTIONS] = {};
  double C1[MAX_SECTIONS] = {};
  double C2[MAX_SECTIONS] = {};
};

using Complex = std::complex<double>;

// n values allocated without throwing: empty when the heap refuses, so that the
// caller can give its own message.
template <class T>
std::unique_ptr<T[]> TryAllocate(size_t n) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

// One buffer of CURVE_BUFFER_SIZE values with a single owner; it reads as its
// array (a null pointer until allocated).
template <class T>
class TCurveBuffer {
 public:
  TCurveBuffer() = default;
  TCurveBuffer(const TCurveBuffer&) = delete;
  TCurveBuffer& operator=(const TCurveBuffer&) = delete;

  // Filled with `initial`: no curve may ever show what the heap held before.
  // False, holding nothing, when the heap refuses.
  bool Allocate(T initial = T()) {
    data_ = TryAllocate<T>(CURVE_BUFFER_SIZE);
    if (!data_) return false;
    std::fill(data_.get(), data_.get() + CURVE_BUFFER_SIZE, initial);
    return true;
  }
  void Free() { data_.reset(); }
  T* get() const { return data_.get(); }
  operator T*() const { return data_.get(); }

 private:
  std::unique_ptr<T[]> data_;
};

// Scratch of the circuit-true simulation: the cascade as one circuit and its
// sweep (analysis/Circuitanalysis), made at its first use.
struct TCascadeScratch;
struct TCascadeScratchDelete {
  void operator()(TCascadeScratch* scratch) const;
};

// The runs of the last worst-case pass as the curves export gives them: the
// nominal run's curves, and the lowest and highest magnitude, phase and group
// delay of every grid point over the runs the pass showed (NOT_PLOTTED where
// no run had a value). The phase is the principal phase each run plotted.
// Runs is 0 and the curves empty after a pass of other parts.
struct TRunSpread {
  bool Gathered = false;  // the last pass was a worst case
  int Runs = 0;
  int PendingRun = -1;  // the run whose curves are still to be added
  std::vector<double> MagDb, MagAbs, Phase, HilbertPhase, GroupDelay;  // the nominal run
  std::vector<double> MagDbMin, MagDbMax, PhaseMin, PhaseMax, GroupDelayMin, GroupDelayMax;
};

struct TDesignState {
  TDesignState() = default;
  TDesignState(const TDesignState&) = delete;  // the buffers have one owner
  TDesignState& operator=(const TDesignState&) = delete;

  int32_t SweepType = SWEEP_ONE_DECADE;  // not part of FILT_STRUCT: files don't carry the sweep
  // The circuit-true simulation (a settings choice, not part of FILT_STRUCT):
  // whole cascade by nodal analysis, single-pole op amps with this input C.
  bool SinglePoleOpAmp = false;
  double OpAmpCin = 0.0;  // farad, each op-amp input to ground
  double OpAmpA0 = 1e5;   // the single-pole op amp's gain at DC (100 dB)
  FILT_STRUCT Design{};
  FILT_STRUCT RefDesign{};  // all zero until the first "Set Ref"

  // Plot geometry in pixels.
  int32_t PlotLeft = 0, PlotRight = 0, PlotBottom = 0, PlotTop = 0, PlotWidth = 0, PlotHeight = 0;
  int32_t NumPlotPoints = NUM_GRID_POINTS;

  double PlotTopDb = 10.0;            // dB at the top of the 10 dB/div axis
  double PlotTopGd = 1.0;             // group delay at the top of the plot, s
  double GdPhaseThresholdDb = -30.0;  // always <= 0
  // The output noise density of the nominal parts in nV/sqrt(Hz) per grid
  // point (NOT_PLOTTED where there is none), derived only while the plot
  // shows it (else empty), and the top of its axis.
  std::vector<double> NoiseDensity;
  double PlotTopNoise = 1.0;
  TRunSpread Spread;

  // Normalised section denominators SectA s^2 + SectB s + SectC, s relative to 2 pi F0.
  double SectA[MAX_SECTIONS] = {};
  double SectB[MAX_SECTIONS] = {};
  double SectC[MAX_SECTIONS] = {};

  TComponentSet Work;  // the section being computed or evaluated
  TPartsArrays Parts;
  TPartsArrays RefParts;
  // The section values of the last pass before any rounding, for the table of
  // standard-value errors.
  TPartsArrays ExactParts;

  double FStart = 0, FStop = 0;  // Hz
  double PulseTimeStep = 0;      // s per pulse sample
  double TestValue = 0;          // hidden test box; read by nothing
  int32_t ArrowTarget = ARROW_SECTION;

  // Curve buffers, CURVE_BUFFER_SIZE entries each, allocated once at start-up
  // (ForEachDesignBuffer lists them all).
  TCurveBuffer<double> Freq;
  TCurveBuffer<double> MagDb;
  TCurveBuffer<double> RefMagDb;
  TCurveBuffer<double> Phase;
  TCurveBuffer<double> RefPhase;
  TCurveBuffer<double> GroupDelay;
  TCurveBuffer<double> RefGroupDelay;
  TCurveBuffer<double> Pulse;
  TCurveBuffer<double> RefPulse;
  TCurveBuffer<Complex> Response;
  TCurveBuffer<Complex> RefResponse;
  TCurveBuffer<double> HilbertPhase;
  TCurveBuffer<double> RefHilbertPhase;
  TCurveBuffer<double> MagLin;
  TCurveBuffer<double> RefMagLin;

  // Scratch of the simulation: the op-amp gain, the angular frequency and the
  // response being built at every grid point. A use of it never spans a redraw
  // callback, so a nested simulation may take it over.
  TCurveBuffer<double> GridGain;
  TCurveBuffer<double> GridOmega;
  TCurveBuffer<double> GridRe;
  TCurveBuffer<double> GridIm;
  std::unique_ptr<TCascadeScratch, TCascadeScratchDelete> CascadeScratch;

  // Texts (UTF-8).
  std::string OhmSign;     // U+03A9
  std::string PiSign;      // U+03C0
  std::string SmallOmega;  // U+03C9
  std::string PlotTitle;
  std::string RefPlotTitle;
  std::string ProgramDir;  // the executable's folder
  std::string RunTimeDir;  // ProgramDir + "/RunTime Files"
  std::string HelpDir;     // RunTimeDir + "/Help Files"
  std::string DesignDir;   // the user's design folder
  std::string ProgramTitle = "Corvella Veltrane";
  std::string VersionText;
  std::array<std::string, 4> RecentFiles;
  std::string DesignFilePath;
  std::string DesignFileName;

  // Output of the section preparation for the selected section, shown by the
  // main window in the same pass.
  TSectionHints Hints;
};

// UTF-16 text field helpers. A field is read only up to its end even when a
// loaded file carries no terminating zero.
template <size_t N>
std::u16string FieldText(const char16_t (&field)[N]) {
  size_t n = 0;
  while (n < N && field[n] != 0) ++n;
  return std::u16string(field, n);
}

template <size_t N>
void SetFieldText(char16_t (&field)[N], const std::u16string& text) {
  size_t n = text.size() < N - 1 ? text.size() : N - 1;
  for (size_t i = 0; i < N; ++i) field[i] = i < n ? text[i] : 0;
}

// ASCII/UTF-8 conversions for the name fields (component names are ASCII).
std::string Utf16ToUtf8(const std::u16string& s);
std::u16string Utf8ToUtf16(const std::string& s);

template <size_t N>
std::string FieldTextUtf8(const char16_t (&field)[N]) {
  return Utf16ToUtf8(FieldText(field));
}

template <size_t N>
void SetFieldTextUtf8(char16_t (&field)[N], const std::string& text) {
  SetFieldText(field, Utf8ToUtf16(text));
}

// Every buffer of the state with the value it starts from, in allocation order.
template <class State, class F>
void ForEachDesignBuffer(State& s, F&& f) {
  f(s.Freq, 0.0);
  f(s.MagDb, 0.0);
  f(s.RefMagDb, 0.0);
  f(s.Phase, 0.0);
  f(s.RefPhase, 0.0);
  f(s.GroupDelay, 0.0);
  f(s.RefGroupDelay, 0.0);
  // The pulse is computed only while it is plotted: until then it has no value
  // at any point (the plot draws nothing, the curves export leaves it empty).
  f(s.Pulse, NOT_PLOTTED);
  f(s.RefPulse, NOT_PLOTTED);
  f(s.Response, Complex(0.0, 0.0));
  f(s.RefResponse, Complex(0.0, 0.0));
  f(s.HilbertPhase, 0.0);
  f(s.RefHilbertPhase, 0.0);
  f(s.MagLin, 0.0);
  f(s.RefMagLin, 0.0);
  f(s.GridGain, 0.0);
  f(s.GridOmega, 0.0);
  f(s.GridRe, 0.0);
  f(s.GridIm, 0.0);
}

static_assert(!std::is_copy_constructible_v<TDesignState>, "a state's buffers have one owner");
