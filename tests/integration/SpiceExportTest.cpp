// The exported SPICE netlist run by ngspice as referee: the circuit-true model
// agrees with ngspice's AC analysis of the netlist it exports, for every
// circuit, odd and even orders, exact and standard parts, realistic op amps and
// a cascade of ten sections; the specified models agree with it where they are
// the exact nodal analysis (ideal op amp, gain 1e5 at every grid frequency);
// and the netlist runs as it is, writing dB and degrees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "SpiceNetlist.h"
#include "analysis/Circuitanalysis.h"
#include "analysis/DesignPass.h"
#include "analysis/Magphasefunctions.h"
#include "analysis/NodalAnalysis.h"
#include "analysis/NoiseAnalysis.h"
#include "core/FrequencyGrid.h"
#include "core/Initializevars.h"
#include "core/Messages.h"
#include "io/SpiceNetlist.h"
#include "prototype/Protofunctions.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/Valuecalculations.h"

namespace {

struct TExportCase {
  const char* name;
  int circuit, response, poles;
  double f0, bandWidth, gainDb;
  bool standardParts;
  double gbw, ro, cinPf;
  int sweep;
};

void PrintTo(const TExportCase& c, std::ostream* os) { *os << c.name; }

struct TEngineDesign {
  TDesignState s;
  ~TEngineDesign() { FreeDesignBuffers(s); }
};

// The calculation pass's stages for one design, its boxes applied as the
// window applies them; the op amp as the component window sets it.
void Design(const TExportCase& c, TEngineDesign& e) {
  TDesignState& s = e.s;
  InitDesignDefaults(s);
  ASSERT_TRUE(AllocateDesignBuffers(s));
  s.Design.CircuitType = c.circuit;
  s.Design.ResponseType = c.response;
  s.SweepType = c.sweep;
  TDesignNumbers n;
  n.Poles = c.poles;
  n.RippleDb = 0.5;
  n.F0Hz = c.f0;
  n.BandWidthHz = c.bandWidth;
  n.GainDb = c.gainDb;
  n.IdealOpAmp = c.gbw == 0.0;
  n.PartsMode = c.standardParts ? TPartsMode::Standard : TPartsMode::Exact;
  ApplyDesignInputs(DesignInputsOf(n), s);
  s.Design.OpAmpGBW = c.gbw == 0.0 ? 1e8 : c.gbw;
  s.Design.OpAmpRo = c.ro;
  s.OpAmpCin = c.cinPf * 1e-12;
  CalculateDesign(s);
}

class SpiceExport : public ::testing::Test {
 protected:
  std::string ngspice_, dir_;
  TComponentSettings savedSettings_;

  void SetUp() override {
    REQUIRE_NGSPICE(ngspice_);
    std::string templ = ::testing::TempDir() + "veltrane-export-XXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    savedSettings_ = ComponentSettings();
    ComponentSettings() = TComponentSettings{};
    ComponentSettings().Exists = true;
    SetMessageSink([](const std::string&, const std::string&) {});
  }
  void TearDown() override {
    SetMessageSink(nullptr);
    ComponentSettings() = savedSettings_;
    if (!dir_.empty() && !HasFailure()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  bool RunNetlist(const std::string& netlist, const std::string& name) {
    std::ofstream(dir_ + "/" + name) << netlist;
    const std::string cmd =
        "cd '" + dir_ + "' && '" + ngspice_ + "' -b " + name + " >" + name + ".log 2>&1 </dev/null";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
  }

  // The exported elements with a control block that writes v(out) as complex
  // numbers at full precision, at the netlist's own sweep.
  TSpiceSweep Simulate(const std::string& netlist) {
    const size_t control = netlist.find(".control");
    std::string deck = netlist.substr(0, control) +
                       ".control\nset wr_singlescale\nset numdgt=16\nrun\nwrdata ac.txt "
                       "v(out)\nquit\n.endc\n.end\n";
    TSpiceSweep sweep;
    EXPECT_TRUE(RunNetlist(deck, "check.cir")) << "log in " << dir_;
    std::ifstream in(dir_ + "/ac.txt");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream row(line);
      double f, re, im;
      if (!(row >> f >> re >> im)) continue;
      sweep.freq.push_back(f);
      if (sweep.v.empty()) sweep.v.resize(1);
      sweep.v[0].emplace_back(re, im);
    }
    return sweep;
  }
};

// Worst magnitude difference relative to the peak, and worst phase difference
// where |H| is above the plot threshold below the peak.
struct TAgreement {
  double mag = 0.0, phaseDeg = 0.0;
};

TAgreement Compare(const std::vector<Complex>& got, const std::vector<Complex>& want,
                   double thresholdDb) {
  double peak = 0.0;
  for (const Complex& h : want) peak = std::max(peak, std::abs(h));
  TAgreement a;
  for (size_t k = 0; k < want.size(); ++k) {
    a.mag = std::max(a.mag, std::abs(std::abs(got[k]) - std::abs(want[k])) / peak);
    if (20.0 * std::log10(std::abs(want[k]) / peak) < thresholdDb) continue;
    const double d = std::arg(got[k] / want[k]) * 57.29577951308232;
    a.phaseDeg = std::max(a.phaseDeg, std::abs(d));
  }
  return a;
}

// The engine at exactly ngspice's frequencies.
std::vector<Complex> EngineAt(TDesignState& s, const std::vector<double>& freq) {
  std::copy(freq.begin(), freq.end(), &s.Freq[0]);
  SimulateCircuitRuns(s, 1, static_cast<int>(freq.size()));
  return std::vector<Complex>(&s.Response[0], &s.Response[0] + freq.size());
}

const TExportCase kFiniteOpAmps[] = {
    {"VcvsLpfCheby4Std1MHz", VCVS_LPF, CHEBYSHEV, 4, 20e3, 0, 6, true, 1e6, 10, 0,
     SWEEP_ONE_DECADE},
    {"VcvsLpfButter5Exact10MHzCin", VCVS_LPF, BUTTERWORTH, 5, 50e3, 0, 0, false, 1e7, 10, 5,
     SWEEP_TWO_DECADES},
    {"MfbLpfCheby4Exact1MHz", MFB_LPF, CHEBYSHEV, 4, 20e3, 0, 0, false, 1e6, 10, 0,
     SWEEP_ONE_DECADE},
    {"MfbLpfBessel3Std10MHzCin", MFB_LPF, BESSEL, 3, 1e3, 0, 6, true, 1e7, 10, 5, SWEEP_ONE_DECADE},
    {"VcvsHpfCheby6Exact10MHz", VCVS_HPF, CHEBYSHEV, 6, 5e3, 0, 3, false, 1e7, 10, 0,
     SWEEP_TWO_DECADES},
    {"VcvsHpfButter3Std1MHzCin", VCVS_HPF, BUTTERWORTH, 3, 10e3, 0, 0, true, 1e6, 10, 5,
     SWEEP_ONE_DECADE},
    {"MfbHpfButter4Std1MHz", MFB_HPF, BUTTERWORTH, 4, 2e3, 0, 0, true, 1e6, 10, 0,
     SWEEP_ONE_DECADE},
    {"MfbHpfCheby5Exact10MHzCin", MFB_HPF, CHEBYSHEV, 5, 10e3, 0, 6, false, 1e7, 10, 5,
     SWEEP_ONE_DECADE},
    {"VcvsBpfButter4Exact10MHz", VCVS_BPF, BUTTERWORTH, 4, 10e3, 2e3, 0, false, 1e7, 10, 0,
     SWEEP_TWO_OCTAVES},
    {"VcvsBpfCheby3Std1MHzCin", VCVS_BPF, CHEBYSHEV, 3, 5e3, 1e3, 0, true, 1e6, 10, 5,
     SWEEP_ONE_DECADE},
    {"MfbBpfButter4Exact10MHz", MFB_BPF, BUTTERWORTH, 4, 10e3, 2e3, 0, false, 1e7, 10, 0,
     SWEEP_ONE_DECADE},
    {"MfbBpfBessel5Std1MHzCin", MFB_BPF, BESSEL, 5, 2e3, 500, 0, true, 1e6, 10, 5,
     SWEEP_TWO_OCTAVES},
    {"Notch2Std10MHz", NOTCH, BUTTERWORTH, 2, 1e3, 200, 0, true, 1e7, 10, 0, SWEEP_ONE_DECADE},
    {"Notch3Exact1MHzCin", NOTCH, BUTTERWORTH, 3, 50e3, 10e3, 0, false, 1e6, 10, 5,
     SWEEP_ONE_DECADE},
    {"TenSectionsVcvsLpf", VCVS_LPF, BUTTERWORTH, 20, 10e3, 0, 0, true, 1e7, 10, 5,
     SWEEP_ONE_DECADE},
    {"TenSectionsMfbBpf", MFB_BPF, CHEBYSHEV, 10, 10e3, 3e3, 0, false, 1e7, 10, 5,
     SWEEP_TWO_DECADES},
};

class SpiceExportFinite : public SpiceExport, public ::testing::WithParamInterface<TExportCase> {};

TEST_P(SpiceExportFinite, CircuitTrueModelAgreesWithNgspice) {
  const TExportCase& c = GetParam();
  TEngineDesign e;
  Design(c, e);
  TDesignState& s = e.s;
  s.SinglePoleOpAmp = true;
  const TSpiceSweep sweep = Simulate(SpiceNetlistText(s, "data.txt"));
  ASSERT_EQ(sweep.freq.size(), static_cast<size_t>(NUM_GRID_POINTS));
  EXPECT_NEAR(sweep.freq[1], s.Freq[1], 1e-9 * s.Freq[1]);  // the program's grid
  const TAgreement a = Compare(EngineAt(s, sweep.freq), sweep.v[0], s.GdPhaseThresholdDb);
  EXPECT_LT(a.mag, 1e-6);
  EXPECT_LT(a.phaseDeg, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Designs, SpiceExportFinite, ::testing::ValuesIn(kFiniteOpAmps),
                         [](const auto& info) { return std::string(info.param.name); });

// A 100 dB op amp whose pole (at 10 MHz) lies far above a sweep below 1 kHz:
// the specified models, where they are the exact nodal analysis (the gain
// 1e5 at every point), give the netlist's response too.
const TExportCase kSpecifiedExact[] = {
    {"VcvsLpf", VCVS_LPF, CHEBYSHEV, 5, 50, 0, 6, true, 1e12, 0, 0, SWEEP_ONE_DECADE},
    {"MfbHpf", MFB_HPF, BUTTERWORTH, 4, 50, 0, 0, false, 1e12, 0, 0, SWEEP_ONE_DECADE},
    {"VcvsBpf", VCVS_BPF, BUTTERWORTH, 4, 50, 10, 0, true, 1e12, 0, 0, SWEEP_ONE_DECADE},
    {"MfbBpf", MFB_BPF, CHEBYSHEV, 3, 50, 10, 0, false, 1e12, 0, 0, SWEEP_ONE_DECADE},
};

class SpiceExportSpecified : public SpiceExport,
                             public ::testing::WithParamInterface<TExportCase> {};

TEST_P(SpiceExportSpecified, SpecifiedModelAgreesWhereItIsExact) {
  const TExportCase& c = GetParam();
  TEngineDesign e;
  Design(c, e);
  TDesignState& s = e.s;
  const TSpiceSweep sweep = Simulate(SpiceNetlistText(s, "data.txt"));
  ASSERT_FALSE(sweep.freq.empty());
  EXPECT_LT(Compare(EngineAt(s, sweep.freq), sweep.v[0], s.GdPhaseThresholdDb).mag, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Designs, SpiceExportSpecified, ::testing::ValuesIn(kSpecifiedExact),
                         [](const auto& info) { return std::string(info.param.name); });

// The single-pole op amp's A0 and the ideal op amp (a nullor) go into the
// subcircuit: with either the circuit-true model agrees with ngspice, and a
// low A0 moves the response far beyond that agreement.
TEST_F(SpiceExport, OpAmpA0AndIdealOpAmpGoIntoTheSubcircuit) {
  const TExportCase c = {"", MFB_BPF, BUTTERWORTH, 4,  10e3, 2e3,
                         0,  false,   1e7,         10, 5,    SWEEP_ONE_DECADE};
  for (const double a0Db : {60.0, 100.0, 0.0}) {  // 0: the ideal op amp
    SCOPED_TRACE(a0Db);
    TEngineDesign e;
    TExportCase design = c;
    if (a0Db == 0.0) design.gbw = 0.0, design.ro = 0.0, design.cinPf = 0.0;
    Design(design, e);
    TDesignState& s = e.s;
    s.SinglePoleOpAmp = true;
    if (a0Db > 0.0) s.OpAmpA0 = OpAmpA0FromDb(a0Db);
    const std::string netlist = SpiceNetlistText(s, "data.txt");
    const char* line = a0Db == 60.0  ? "\r\nRA pole 0 1000\r\n"
                       : a0Db == 0.0 ? "\r\nVNULL inp inn 0\r\n"
                                     : "\r\nRA pole 0 100000\r\n";
    EXPECT_NE(netlist.find(line), std::string::npos);
    const TSpiceSweep sweep = Simulate(netlist);
    ASSERT_EQ(sweep.freq.size(), static_cast<size_t>(NUM_GRID_POINTS));
    const std::vector<Complex> engine = EngineAt(s, sweep.freq);
    const TAgreement a = Compare(engine, sweep.v[0], s.GdPhaseThresholdDb);
    EXPECT_LT(a.mag, 1e-6);
    EXPECT_LT(a.phaseDeg, 1e-4);
    if (a0Db == 60.0) {
      s.OpAmpA0 = SINGLE_POLE_A0;
      EXPECT_GT(Compare(EngineAt(s, sweep.freq), sweep.v[0], s.GdPhaseThresholdDb).mag, 1e-3);
    }
  }
}

// Noise with the ideal op amp (noiseless, a nullor): ngspice's .noise of
// the exported resistors and capacitors at 25 C gives the program's output
// density at its own frequencies, and the same integrated total. Every circuit
// type, odd and even orders.
class SpiceExportNoise : public SpiceExport, public ::testing::WithParamInterface<TExportCase> {};

TEST_P(SpiceExportNoise, OutputDensityAgreesWithNgspice) {
  TExportCase c = GetParam();
  c.gbw = 0.0, c.ro = 0.0, c.cinPf = 0.0;  // ideal op amp
  TEngineDesign e;
  Design(c, e);
  TDesignState& s = e.s;
  const std::string netlist = SpiceNetlistText(s, "data.txt");
  const double fLow = s.Freq[1], fHigh = s.Freq[NUM_GRID_POINTS - 1];
  std::ostringstream deck;
  deck.precision(17);
  deck << netlist.substr(0, netlist.find(".ac ")) << ".options temp=25 tnom=25\n"
       << ".noise v(out) VIN dec 200 " << fLow << " " << fHigh << "\n"
       << ".control\nset wr_singlescale\nset numdgt=16\nrun\nsetplot noise1\n"
       << "wrdata noise.txt onoise_spectrum\nsetplot noise2\nwrdata total.txt onoise_total\n"
       << "quit\n.endc\n.end\n";
  ASSERT_TRUE(RunNetlist(deck.str(), "noise.cir")) << "log in " << dir_;
  std::vector<double> freq, want;
  std::ifstream in(dir_ + "/noise.txt");
  for (double f, v; in >> f >> v;) freq.push_back(f), want.push_back(v);
  ASSERT_GT(freq.size(), 100u);
  std::string index, totalText;  // "-nan" too, which >> into a double refuses
  std::ifstream(dir_ + "/total.txt") >> index >> totalText;
  const double total = std::strtod(totalText.c_str(), nullptr);

  TCircuit circuit;
  BuildCascadeCircuit(s.Design.CircuitType, s.Parts, s.Design.NumSections, circuit);
  TNoiseAnalysis a;
  a.Run(circuit, OpAmpModelOf(s), NoiseParamsOf(s), freq.data(), static_cast<int>(freq.size()));
  ASSERT_TRUE(a.Valid());
  for (size_t k = 0; k < freq.size(); ++k) {
    ASSERT_NEAR(a.Output(static_cast<int>(k)) / want[k], 1.0, 1e-4) << freq[k] << " Hz";
  }
  // ngspice's own total is NaN for some band designs (its log-log rule meets
  // a point it cannot take the log of); there only the densities are compared.
  if (std::isfinite(total)) {
    const double got = IntegratedNoise(freq.data(), a.OutputDensity().data(),
                                       static_cast<int>(freq.size()), 0.0, 1e300);
    EXPECT_NEAR(got / total, 1.0, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, SpiceExportNoise, ::testing::ValuesIn(kFiniteOpAmps),
                         [](const auto& info) { return std::string(info.param.name); });

// The noise sources of the export: the netlist as written, run by ngspice,
// leaves output densities at the program's grid frequencies and the total over
// the sweep that the program's analysis gives, for finite op amps with white
// and 1/f noise at two temperatures, and for the ideal op amp (noiseless op
// amps, resistors only) with the noise netlist.
struct TNoiseCase {
  const char* name;
  TNoiseParams p;
};

void PrintTo(const TNoiseCase& c, std::ostream* os) { *os << c.name; }

const TNoiseCase kNoiseSources[] = {
    // en, in, fce, fci, T (C), op amps noiseless
    {"White", {10e-9, 1e-12, 0.0, 0.0, 25.0, false}},
    {"Corners", {4e-9, 5e-12, 300.0, 2e3, 70.0, false}},
    {"Ideal", {10e-9, 1e-12, 100.0, 100.0, 25.0, true}},
};

class SpiceExportNoiseSources
    : public SpiceExport,
      public ::testing::WithParamInterface<std::tuple<TExportCase, TNoiseCase>> {};

TEST_P(SpiceExportNoiseSources, NetlistNoiseAgreesWithAnalysis) {
  TExportCase c = std::get<0>(GetParam());
  const TNoiseParams& p = std::get<1>(GetParam()).p;
  if (p.OpAmpsNoiseless) c.gbw = 0.0, c.ro = 0.0, c.cinPf = 0.0;
  TEngineDesign e;
  Design(c, e);
  TDesignState& s = e.s;
  s.SinglePoleOpAmp = true;
  TSpiceOptions o;
  o.NoiseSources = true;
  o.Noise = p;
  ASSERT_TRUE(RunNetlist(SpiceNetlistText(s, "n.txt", o), "n.cir")) << "log in " << dir_;
  std::ifstream in(dir_ + "/" + SpiceNoiseDataFileName("n.txt"));
  std::vector<double> freq, want;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string f, out;  // "-nan" too, which >> into a double refuses
    if (row >> f >> out)
      freq.push_back(std::strtod(f.c_str(), nullptr)),
          want.push_back(std::strtod(out.c_str(), nullptr));
  }
  // The last row is the totals, after the densities at every sweep point.
  ASSERT_EQ(freq.size(), static_cast<size_t>(NUM_GRID_POINTS) + 1);
  double total = want.back();
  if (!std::isfinite(total)) {
    // ngspice's own total overflows for some band and notch designs (a steep
    // stretch's power of f taken at absolute frequencies, exp(a ln f)): its
    // rule here at relative frequencies, on its densities.
    double power = 0.0;
    for (int k = 0; k + 1 < NUM_GRID_POINTS; ++k) {
      const double p0 = want[k] * want[k], r = freq[k + 1] / freq[k];
      const double x = std::log(want[k + 1] * want[k + 1] / p0) / std::log(r) + 1.0;
      power += p0 * freq[k] * (std::abs(x) < 1e-9 ? std::log(r) : (std::pow(r, x) - 1.0) / x);
    }
    total = std::sqrt(power);
  }

  TCircuit circuit;
  BuildCascadeCircuit(s.Design.CircuitType, s.Parts, s.Design.NumSections, circuit);
  TNoiseAnalysis a;
  a.Run(circuit, OpAmpModelOf(s), p, s.Freq.get(), NUM_GRID_POINTS);
  ASSERT_TRUE(a.Valid());
  // ngspice starts at FStart; the program's first point is lower.
  for (int k = 1; k < NUM_GRID_POINTS; ++k) {
    ASSERT_NEAR(freq[k], s.Freq[k], 1e-9 * s.Freq[k]);
    ASSERT_NEAR(a.Output(k) / want[k], 1.0, 1e-4) << s.Freq[k] << " Hz";
  }
  const double got =
      IntegratedNoise(s.Freq.get(), a.OutputDensity().data(), NUM_GRID_POINTS, s.FStart, s.FStop);
  EXPECT_NEAR(got / total, 1.0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Designs, SpiceExportNoiseSources,
                         ::testing::Combine(::testing::ValuesIn(kFiniteOpAmps),
                                            ::testing::ValuesIn(kNoiseSources)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  std::get<1>(info.param).name;
                         });

// Without the option the netlist has no trace of noise, whatever the noise
// settings are; with it, the op amp's own resistors are noiseless.
TEST(SpiceNetlist, NoiseSourcesOnlyWithTheOption) {
  TEngineDesign e;
  Design({"", VCVS_LPF, BUTTERWORTH, 4, 1e3, 0, 0, true, 1e6, 10, 5, SWEEP_ONE_DECADE}, e);
  TSpiceOptions off;
  off.Noise = {3e-9, 2e-12, 50.0, 50.0, 40.0, false};
  const std::string plain = SpiceNetlistText(e.s, "f.txt");
  EXPECT_EQ(SpiceNetlistText(e.s, "f.txt", off), plain);
  for (const char* word : {".temp", "noise", "RNE", "GRA", "GRO"})
    EXPECT_EQ(plain.find(word), std::string::npos) << word;
  EXPECT_NE(plain.find("\r\nRA pole 0 100000\r\n"), std::string::npos);
  EXPECT_NE(plain.find("\r\nRO e out 10\r\n"), std::string::npos);
  TSpiceOptions on = off;
  on.NoiseSources = true;
  const std::string noisy = SpiceNetlistText(e.s, "f.txt", on);
  EXPECT_EQ(noisy.find("\r\nRA "), std::string::npos);
  EXPECT_EQ(noisy.find("\r\nRO "), std::string::npos);
  EXPECT_NE(noisy.find("\r\n.temp 40\r\n"), std::string::npos);
  EXPECT_NE(noisy.find("wrdata f_noise.txt onoise_spectrum inoise_spectrum"), std::string::npos);
}

TEST(SpiceNetlist, NoiseDataFileNamedAfterTheDataFile) {
  EXPECT_EQ(SpiceNoiseDataFileName("filter.txt"), "filter_noise.txt");
  EXPECT_EQ(SpiceNoiseDataFileName("a.b/filter"), "a.b/filter_noise");
}

// As written, "ngspice -b" runs the netlist and leaves frequency, dB and
// degrees in the .txt named after it; the values are the program's curves.
TEST_F(SpiceExport, NetlistRunsAsItIsAndWritesDbAndDegrees) {
  TEngineDesign e;
  Design({"", MFB_LPF, CHEBYSHEV, 4, 20e3, 0, 0, true, 1e6, 10, 5, SWEEP_ONE_DECADE}, e);
  TDesignState& s = e.s;
  s.SinglePoleOpAmp = true;
  const std::string netlist = SpiceNetlistText(s, SpiceDataFileName("/x/filter.cir"));
  EXPECT_EQ(netlist.find("filter.txt"), netlist.find("wrdata filter.txt") + 7);
  EXPECT_NE(netlist.find("\r\nVIN in 0 AC 1\r\n"), std::string::npos);
  EXPECT_NE(netlist.find("\r\nR1_0 in "), std::string::npos);
  ASSERT_TRUE(RunNetlist(netlist, "filter.cir"));
  SimulateCircuitRuns(s, 1, NUM_GRID_POINTS);
  std::ifstream in(dir_ + "/filter.txt");
  std::string line;
  int k = 1;  // ngspice starts at FStart, the program's second point is one step above
  int rows = 0;
  while (std::getline(in, line)) {
    std::istringstream row(line);
    double f, db, deg;
    if (!(row >> f >> db >> deg)) continue;
    if (rows++ == 0) continue;
    ASSERT_LT(k, NUM_GRID_POINTS);
    const Complex h = s.Response[k];
    EXPECT_NEAR(f, s.Freq[k], 1e-9 * f);
    EXPECT_NEAR(db, 20.0 * std::log10(std::abs(h)), 1e-6);
    EXPECT_NEAR(std::remainder(deg - std::arg(h) * 57.29577951308232, 360.0), 0.0, 1e-4);
    ++k;
  }
  EXPECT_EQ(rows, NUM_GRID_POINTS);
}

}  // namespace
