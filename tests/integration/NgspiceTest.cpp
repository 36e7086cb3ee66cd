// ngspice as an independent referee of the circuits we design: each design is
// run through the engine (prototype, section values, grid), written out as a
// SPICE netlist from its Parts, simulated by ngspice, and compared with
//  - the engine's simulation of the cascade, with the same op-amp model
//    (ideal setting, finite op amps, and a very high gain for the two circuits
//    whose finite-gain formulas are an approximation);
//  - the response the design claims (the prototype sections, band-transformed
//    for band pass and notch), with an exactly ideal op amp (a nullor).
// Set VELTRANE_SPICE_REPORT to print the agreement measured for every design.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "SpiceNetlist.h"
#include "analysis/Circuitanalysis.h"
#include "analysis/DesignPass.h"
#include "core/CircuitTraits.h"
#include "core/DesignState.h"
#include "core/FrequencyGrid.h"
#include "core/Initializevars.h"
#include "core/Messages.h"
#include "core/StringCopyWarning.h"
#include "prototype/Protofunctions.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/Valuecalculations.h"

namespace {

struct TDesignCase {
  const char* name;
  int circuit;
  int response;
  int poles;
  double ripple;     // dB, Chebyshev
  double f0;         // Hz
  double bandWidth;  // Hz, band pass and notch
  double gainDb;
};

// Names the case in test listings; gtest's default byte dump reads the padding.
void PrintTo(const TDesignCase& c, std::ostream* os) { *os << c.name; }

// The engine's design state with its buffers, freed with the object.
struct TEngineDesign {
  TDesignState s;
  ~TEngineDesign() { FreeDesignBuffers(s); }
};

// Runs the calculation pass for one design in exact parts mode, as the window
// does with the circuit and family chosen in its menus.
void DesignCascade(const TDesignCase& dc, TEngineDesign& e) {
  TDesignState& s = e.s;
  InitDesignDefaults(s);
  ASSERT_TRUE(AllocateDesignBuffers(s));
  s.Design.CircuitType = dc.circuit;
  s.Design.ResponseType = dc.response;
  s.Design.OpAmpGBW = 1e8;  // what the ideal op-amp setting puts into the record
  s.Design.OpAmpRo = 0.0;
  s.SweepType = SWEEP_TWO_DECADES;
  TDesignNumbers n;
  n.Poles = dc.poles;
  n.RippleDb = dc.ripple;
  n.F0Hz = dc.f0;
  n.BandWidthHz = dc.bandWidth;
  n.GainDb = dc.gainDb;
  n.IdealOpAmp = true;
  DesignFromInputs(DesignInputsOf(n), s);
}

// The engine's cascade response at exactly the given frequencies.
std::vector<Complex> EngineResponse(TDesignState& s, const std::vector<double>& freq, double gbw,
                                    double ro) {
  const int n = static_cast<int>(freq.size());
  std::copy(freq.begin(), freq.end(), s.Freq.get());
  s.Design.OpAmpGBW = gbw;
  s.Design.OpAmpRo = ro;
  SimulateCircuitRuns(s, 1, n);
  return std::vector<Complex>(s.Response.get(), s.Response.get() + n);
}

// The response the design promises with an ideal op amp, written from the
// prototype sections alone: s_n = j f / F0; high pass with s_n -> 1/s_n; band
// pass with s_n -> Qbp (s_n + 1/s_n), each prototype pair giving two sections of
// gain G; the notch's sections (s_n^2 + 1) / (s_n^2 + s_n/Qbp + 1).
Complex ClaimedResponse(const TDesignState& s, double f) {
  const FILT_STRUCT& d = s.Design;
  const Complex sn(0.0, f / d.F0);
  const double G = d.SectionGain;
  const double Qbp = d.F0 / d.BandWidth;
  const int protoSections = (d.NumPoles + 1) / 2;
  Complex h = 1.0;
  switch (d.CircuitType) {
    case VCVS_LPF:
    case MFB_LPF: {
      const double k = d.CircuitType == MFB_LPF ? -G : G;
      for (int i = 0; i < d.NumSections; ++i)
        h *= k * s.SectC[i] / (s.SectA[i] * sn * sn + s.SectB[i] * sn + s.SectC[i]);
      break;
    }
    case VCVS_HPF:
    case MFB_HPF:
      for (int i = 0; i < d.NumSections; ++i) {
        // The MFB high pass realises -C1/C2 with C2 a standard value near C1/G.
        const double k = d.CircuitType == MFB_HPF ? -s.Parts.C1[i] / s.Parts.C2[i] : G;
        const Complex u = 1.0 / sn;
        h *= k * s.SectC[i] / (s.SectA[i] * u * u + s.SectB[i] * u + s.SectC[i]);
      }
      break;
    case VCVS_BPF:
    case MFB_BPF: {
      const Complex u = Qbp * (sn + 1.0 / sn);
      for (int j = 0; j < protoSections; ++j) {
        const double a = s.SectA[j], b = s.SectB[j], c = s.SectC[j];
        h *= a != 0.0 ? G * G * c / (a * u * u + b * u + c) : G * c / (b * u + c);
      }
      if (d.CircuitType == MFB_BPF && d.NumSections % 2 == 1) h = -h;
      break;
    }
    case NOTCH:
      for (int i = 0; i < d.NumSections; ++i) h *= (sn * sn + 1.0) / (sn * sn + sn / Qbp + 1.0);
      break;
  }
  return h;
}

// Largest deviations of got from want over a sweep. Magnitude and phase are
// compared where |want| is at least floorRel of the sweep's peak (below that
// the phase carries no information); the complex difference relative to the
// peak is taken everywhere, which covers notch bottoms and deep stop bands.
struct TDeviation {
  double mag = 0;        // | |got|/|want| - 1 |
  double phase = 0;      // radians
  double peak = 0;       // |got - want| / max |want|
  double worstFreq = 0;  // Hz, where the magnitude deviates most
};

TDeviation Compare(const std::vector<double>& freq, const std::vector<Complex>& got,
                   const std::vector<Complex>& want, double floorRel = 1e-9) {
  double peak = 0;
  for (const auto& w : want) peak = std::max(peak, std::abs(w));
  TDeviation dev;
  for (size_t k = 0; k < want.size(); ++k) {
    const double aw = std::abs(want[k]);
    dev.peak = std::max(dev.peak, std::abs(got[k] - want[k]) / peak);
    if (aw < floorRel * peak) continue;
    const double mag = std::abs(std::abs(got[k]) / aw - 1.0);
    if (mag > dev.mag) dev.worstFreq = freq[k];
    dev.mag = std::max(dev.mag, mag);
    dev.phase = std::max(dev.phase, std::abs(std::arg(got[k] / want[k])));
  }
  if (!std::isfinite(dev.mag) || !std::isfinite(dev.phase) || !std::isfinite(dev.peak))
    dev.mag = dev.phase = dev.peak = HUGE_VAL;
  return dev;
}

void ExpectWithin(const TDeviation& dev, double tol, const std::string& what) {
  EXPECT_LT(dev.mag, tol) << what << ": magnitude";
  EXPECT_LT(dev.phase, tol) << what << ": phase (rad)";
  EXPECT_LT(dev.peak, tol) << what << ": difference relative to the peak";
}

std::string DeviationText(const char* what, const TDeviation& d) {
  char buf[160];
  std::snprintf(buf, sizeof buf, " %s mag %.1e ph %.1e pk %.1e at %.3g Hz", what, d.mag, d.phase,
                d.peak, d.worstFreq);
  return buf;
}

// The finite-gain formulas of the MFB low pass and of the second-order VCVS
// high pass are kept as an approximation of their circuits; the others are the
// exact nodal analysis of the circuit with the op amp as gain A behind Ro.
bool ModelIsExactCircuit(const TDesignState& s) {
  switch (s.Design.CircuitType) {
    case MFB_LPF:
      return false;
    case VCVS_HPF:
      for (int i = 0; i < s.Design.NumSections; ++i)
        if (s.Parts.R1[i] <= NOT_USED_THRESHOLD) return false;
      return true;
    default:
      return true;
  }
}

// Op amps the cascade is simulated with (GBW Hz, Ro ohm).
struct TOpAmpCase {
  double gbw, ro;
};
constexpr TOpAmpCase IDEAL_SETTING{1e8, 0.0};
constexpr TOpAmpCase FINITE_OP_AMPS[] = {{1e7, 10.0}, {1e6, 100.0}};
constexpr TOpAmpCase HIGH_GAIN{1e12, 10.0};  // A = 1e5 (the cap) over the whole sweep

// Tolerances, each a few times the worst agreement measured over the designs
// below (magnitude ratio, phase in radians, difference relative to the peak).
// Same op-amp model in both: worst 2e-9, a VCVS band pass at A = 1e5, where the
// stage equations and ngspice's LU both cancel terms of size A against each
// other; the MFB circuits and the notch agree to 1e-14.
constexpr double SAME_MODEL_TOL = 1e-8;
// Exactly ideal op amp against the claimed response: 1e-14 in the pass bands,
// worst 2e-8 at 180 dB below the peak, where ngspice's solution is only as
// accurate as its largest node voltages.
constexpr double CLAIM_TOL = 1e-7;
// The approximate formulas at A = 1e5: worst 1.1e-3, an MFB low pass near its
// corner (Chebyshev 5 poles, 6 dB per section).
constexpr double APPROX_MODEL_TOL = 2e-3;

// One comparison: a cascade written with its op-amp model against either the
// engine's simulation with the same op amp or the claimed response. tol <= 0
// only measures (shown with VELTRANE_SPICE_REPORT set).
struct TCheck {
  std::string name;
  TSpiceOpAmp spice;
  bool claim;
  TOpAmpCase engine;
  double tol;
};

TSpiceOpAmp ProgramOpAmp(TOpAmpCase c) {
  TSpiceOpAmp o;
  o.gbw = c.gbw, o.ro = c.ro, o.unityGainLoad = true;
  return o;
}

TSpiceOpAmp IdealOpAmp() {
  TSpiceOpAmp o;
  o.gain = TSpiceGain::NULLOR;
  o.bufferedSections = false;  // nothing to load with Ro = 0: the circuit as built
  return o;
}

class NgspiceCascade : public ::testing::TestWithParam<TDesignCase> {
 protected:
  std::string ngspice_, dir_;
  TComponentSettings savedSettings_;
  std::vector<std::string> messages_;

  void SetUp() override {
    REQUIRE_NGSPICE(ngspice_);
    std::string templ = ::testing::TempDir() + "veltrane-spice-XXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    savedSettings_ = ComponentSettings();
    TComponentSettings& cs = ComponentSettings();
    cs = TComponentSettings{};  // capacitors 10 %, resistors 1 %
    cs.Exists = true;
    SetMessageSink([this](const std::string& t, const std::string&) { messages_.push_back(t); });
  }
  void TearDown() override {
    SetMessageSink(nullptr);
    ComponentSettings() = savedSettings_;
    // A failing design leaves its netlist and ngspice's log behind.
    if (!dir_.empty() && !HasFailure()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // Every check is a cascade of its own in one netlist, so one ngspice run and
  // one ac analysis (50 points per decade over the design's sweep) serve them
  // all; the engine is then evaluated at exactly ngspice's frequencies.
  std::vector<TDeviation> Simulate(TDesignState& s, const std::vector<TCheck>& checks) {
    std::ostringstream netlist;
    std::vector<std::string> probes;
    for (size_t i = 0; i < checks.size(); ++i) {
      GCC12_STRING_COPY_WARNING_OFF
      SpiceCascadeWriter w(netlist, "k" + std::to_string(i) + "_", checks[i].spice);
      GCC12_STRING_COPY_WARNING_ON
      w.Cascade(s.Design.CircuitType, s.Parts, s.Design.NumSections);
      probes.push_back(w.OutputNode(s.Design.NumSections));
    }
    TSpiceSweep sp;
    std::string error;
    if (!RunNgspiceAc(ngspice_, dir_, netlist.str(), probes, s.FStart, s.FStop, 50, sp, error)) {
      ADD_FAILURE() << error;
      return {};
    }
    if (sp.freq.size() > static_cast<size_t>(CURVE_BUFFER_SIZE)) {
      ADD_FAILURE() << "sweep longer than the response buffer";
      return {};
    }
    std::vector<Complex> claim;
    for (double f : sp.freq) claim.push_back(ClaimedResponse(s, f));
    std::vector<TDeviation> devs;
    for (size_t i = 0; i < checks.size(); ++i) {
      const TCheck& c = checks[i];
      devs.push_back(
          c.claim
              ? Compare(sp.freq, sp.v[i], claim)
              : Compare(sp.freq, EngineResponse(s, sp.freq, c.engine.gbw, c.engine.ro), sp.v[i]));
    }
    return devs;
  }
};

TEST_P(NgspiceCascade, DesignedCircuitMatchesEngineAndClaim) {
  const TDesignCase& dc = GetParam();
  TEngineDesign e;
  ASSERT_NO_FATAL_FAILURE(DesignCascade(dc, e));
  TDesignState& s = e.s;
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  const bool exact = ModelIsExactCircuit(s);

  std::vector<TCheck> checks;
  // The ideal op-amp setting is still a finite op amp (A = 1e5, falling as 1/f
  // above 1 kHz), so it is compared like the finite ones.
  checks.push_back(
      {"ideal", ProgramOpAmp(IDEAL_SETTING), false, IDEAL_SETTING, exact ? SAME_MODEL_TOL : 0.0});
  checks.push_back({"claim", IdealOpAmp(), true, {}, CLAIM_TOL});
  for (const auto& oa : FINITE_OP_AMPS)
    checks.push_back({"finite", ProgramOpAmp(oa), false, oa, exact ? SAME_MODEL_TOL : 0.0});
  checks.push_back({"highgain", ProgramOpAmp(HIGH_GAIN), false, HIGH_GAIN,
                    exact ? SAME_MODEL_TOL : APPROX_MODEL_TOL});
  // Measured only: the sections wired directly, so each op amp's Ro is loaded
  // by the next section, and a follower's R3 left open. The simulation
  // multiplies unloaded section responses.
  TSpiceOpAmp asBuilt = ProgramOpAmp(FINITE_OP_AMPS[0]);
  asBuilt.unityGainLoad = false;
  asBuilt.bufferedSections = false;
  checks.push_back({"asbuilt", asBuilt, false, FINITE_OP_AMPS[0], 0.0});
  if (s.Design.CircuitType == NOTCH) {
    // Measured only: the twin T built with the listed (standard) C2 instead of 2 C1.
    TSpiceOpAmp listed = IdealOpAmp();
    listed.notchListedC2 = true;
    checks.push_back({"listedC2", listed, true, {}, 0.0});
  }

  const std::vector<TDeviation> devs = Simulate(s, checks);
  ASSERT_EQ(devs.size(), checks.size());
  std::string report = dc.name;
  for (size_t i = 0; i < checks.size(); ++i) {
    const TCheck& c = checks[i];
    SCOPED_TRACE(c.name + " GBW " + std::to_string(c.engine.gbw) + " Ro " +
                 std::to_string(c.engine.ro));
    if (c.tol > 0) ExpectWithin(devs[i], c.tol, c.name.c_str());
    report += DeviationText(c.name.c_str(), devs[i]);
  }
  RecordProperty("agreement", report);
  if (std::getenv("VELTRANE_SPICE_REPORT")) std::printf("%s\n", report.c_str());
}

// The claim comparison has teeth: one resistor off by 0.01 % in an otherwise
// exact design is seen far above the tolerance, and the engine, simulating
// the same wrong part, still agrees with ngspice.
using NgspiceCascadeSensitivity = NgspiceCascade;

TEST_P(NgspiceCascadeSensitivity, PerturbedResistorIsSeen) {
  TEngineDesign e;
  ASSERT_NO_FATAL_FAILURE(DesignCascade(GetParam(), e));
  TDesignState& s = e.s;
  s.Parts.R2[1] *= 1.0001;
  const std::vector<TDeviation> devs =
      Simulate(s, {{"claim", IdealOpAmp(), true, {}, 0.0},
                   {"finite", ProgramOpAmp(FINITE_OP_AMPS[0]), false, FINITE_OP_AMPS[0], 0.0}});
  ASSERT_EQ(devs.size(), 2u);
  EXPECT_GT(devs[0].mag, 100 * CLAIM_TOL);
  EXPECT_LT(devs[1].mag, SAME_MODEL_TOL);
}

INSTANTIATE_TEST_SUITE_P(Designs, NgspiceCascadeSensitivity,
                         ::testing::Values(TDesignCase{"VcvsLpfButterworth4At1k", VCVS_LPF,
                                                       BUTTERWORTH, 4, 0.0, 1e3, 0.0, 0.0},
                                           TDesignCase{"MfbBpfButterworth4At20kBw5k", MFB_BPF,
                                                       BUTTERWORTH, 4, 0.0, 2e4, 5e3, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

const TDesignCase DESIGNS[] = {
    // name, circuit, response, poles, ripple, F0, bandwidth, gain dB
    {"VcvsLpfButterworth4At1k", VCVS_LPF, BUTTERWORTH, 4, 0.0, 1e3, 0.0, 0.0},
    {"VcvsLpfChebyshev5At20k6dB", VCVS_LPF, CHEBYSHEV, 5, 0.5, 2e4, 0.0, 6.0},
    {"VcvsLpfBessel3At1k6dB", VCVS_LPF, BESSEL, 3, 0.0, 1e3, 0.0, 6.0},
    {"MfbLpfButterworth4At20k", MFB_LPF, BUTTERWORTH, 4, 0.0, 2e4, 0.0, 0.0},
    {"MfbLpfChebyshev5At1k6dB", MFB_LPF, CHEBYSHEV, 5, 0.5, 1e3, 0.0, 6.0},
    {"MfbLpfBessel3At20k", MFB_LPF, BESSEL, 3, 0.0, 2e4, 0.0, 0.0},
    {"VcvsHpfButterworth4At1k6dB", VCVS_HPF, BUTTERWORTH, 4, 0.0, 1e3, 0.0, 6.0},
    {"VcvsHpfChebyshev5At20k", VCVS_HPF, CHEBYSHEV, 5, 0.5, 2e4, 0.0, 0.0},
    {"VcvsHpfBessel3At1k6dB", VCVS_HPF, BESSEL, 3, 0.0, 1e3, 0.0, 6.0},
    {"VcvsHpfFirstOrderAt20k6dB", VCVS_HPF, BUTTERWORTH, 1, 0.0, 2e4, 0.0, 6.0},
    {"MfbHpfButterworth4At20k6dB", MFB_HPF, BUTTERWORTH, 4, 0.0, 2e4, 0.0, 6.0},
    {"MfbHpfChebyshev5At1k", MFB_HPF, CHEBYSHEV, 5, 0.5, 1e3, 0.0, 0.0},
    {"MfbHpfBessel3At20k", MFB_HPF, BESSEL, 3, 0.0, 2e4, 0.0, 0.0},
    {"VcvsBpfButterworth4At1kBw300", VCVS_BPF, BUTTERWORTH, 4, 0.0, 1e3, 300.0, 0.0},
    {"VcvsBpfChebyshev5At20kBw4k6dB", VCVS_BPF, CHEBYSHEV, 5, 0.5, 2e4, 4e3, 6.0},
    {"VcvsBpfBessel3At1kBw500", VCVS_BPF, BESSEL, 3, 0.0, 1e3, 500.0, 6.0},
    {"MfbBpfButterworth4At20kBw5k", MFB_BPF, BUTTERWORTH, 4, 0.0, 2e4, 5e3, 0.0},
    {"MfbBpfChebyshev5At1kBw200", MFB_BPF, CHEBYSHEV, 5, 0.5, 1e3, 200.0, 6.0},
    {"MfbBpfBessel3At20kBw8k6dB", MFB_BPF, BESSEL, 3, 0.0, 2e4, 8e3, 6.0},
    {"NotchFourSectionsAt1kBw200", NOTCH, BUTTERWORTH, 4, 0.0, 1e3, 200.0, 0.0},
    {"NotchThreeSectionsAt20kBw5k", NOTCH, BESSEL, 3, 0.0, 2e4, 5e3, 0.0},
};

INSTANTIATE_TEST_SUITE_P(Designs, NgspiceCascade, ::testing::ValuesIn(DESIGNS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
