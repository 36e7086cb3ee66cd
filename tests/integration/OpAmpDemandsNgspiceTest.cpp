// The op-amp demands against ngspice on the exported netlist: the gain from
// the input to every op amp's output node (named by its section) in an AC
// analysis, the GBW found per section on a netlist of that section with that
// GBW, and the slew rate in a transient of a sine at the worst frequency.
// Without ngspice they are skipped, but fail in CI (REQUIRE_NGSPICE).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SpiceNetlist.h"
#include "analysis/Circuitanalysis.h"
#include "analysis/DesignPass.h"
#include "analysis/NodalAnalysis.h"
#include "analysis/OpAmpDemands.h"
#include "core/CircuitTraits.h"
#include "core/Formatfunctions.h"
#include "core/Initializevars.h"
#include "core/Messages.h"
#include "io/SpiceNetlist.h"
#include "synthesis/ComponentSettings.h"

namespace {

struct TDemandDesign {
  const char* name;
  CircuitType circuit;
  ResponseType family;
  int poles;
  double f0, bandWidth, gainDb;
  double gbw, ro, cinPf;  // gbw 0: the ideal op amp
};

void PrintTo(const TDemandDesign& c, std::ostream* os) { *os << c.name; }

const TDemandDesign kDesigns[] = {
    {"VcvsLpfCheby5", VCVS_LPF, CHEBYSHEV, 5, 2e3, 0, 6, 1e6, 10, 5},
    {"MfbLpfCheby9", MFB_LPF, CHEBYSHEV, 9, 10e3, 0, 0, 1e6, 10, 5},
    {"VcvsHpfButter4", VCVS_HPF, BUTTERWORTH, 4, 1e3, 0, 0, 1e7, 10, 0},
    {"MfbHpfBessel5", MFB_HPF, BESSEL, 5, 5e3, 0, 6, 1e7, 50, 5},
    {"VcvsBpfButter4", VCVS_BPF, BUTTERWORTH, 4, 10e3, 2e3, 0, 1e7, 10, 5},
    {"MfbBpfCheby3", MFB_BPF, CHEBYSHEV, 3, 1e3, 200, 0, 1e6, 10, 0},
    {"Notch3", NOTCH, BUTTERWORTH, 3, 60, 10, 0, 1e7, 10, 5},
    {"MfbLpfButter6Ideal", MFB_LPF, BUTTERWORTH, 6, 20e3, 0, 6, 0, 0, 0},
};

struct TEngineDesign {
  TDesignState s;
  TEngineDesign() { AllocateDesignBuffers(s); }
  ~TEngineDesign() { FreeDesignBuffers(s); }
};

void Design(const TDemandDesign& c, TDesignState& s) {
  InitDesignDefaults(s);
  s.Design.CircuitType = c.circuit;
  s.Design.ResponseType = c.family;
  TDesignNumbers n;
  n.Poles = c.poles;
  n.RippleDb = 0.5;
  n.F0Hz = c.f0;
  n.BandWidthHz = c.bandWidth;
  n.GainDb = c.gainDb;
  n.IdealOpAmp = c.gbw == 0.0;
  n.PartsMode = TPartsMode::Standard;
  ApplyDesignInputs(DesignInputsOf(n), s);
  s.Design.OpAmpGBW = c.gbw == 0.0 ? 1e8 : c.gbw;
  s.Design.OpAmpRo = c.ro;
  s.OpAmpCin = c.cinPf * 1e-12;
  s.SinglePoleOpAmp = true;
  CalculateDesign(s);
}

// A one-section design of section i of s, on op amp gbw (0: ideal), A0 as
// s has it, Ro 0 and no Cin: the netlist that checks the GBW found.
void SectionAlone(const TDesignState& s, int i, double gbw, TDesignState& out) {
  out.Design = s.Design;
  out.Design.NumSections = 1;
  out.Design.IdealOpAmp = gbw == 0.0 ? 1 : 0;
  out.Design.OpAmpGBW = gbw;
  out.Design.OpAmpRo = 0.0;
  out.OpAmpCin = 0.0;
  out.OpAmpA0 = s.OpAmpA0;
  out.SweepType = s.SweepType;
  out.FStart = s.FStart, out.FStop = s.FStop;
  std::copy_n(s.Freq.get(), CURVE_BUFFER_SIZE, out.Freq.get());
  out.Parts.R1[0] = s.Parts.R1[i], out.Parts.R2[0] = s.Parts.R2[i];
  out.Parts.R3[0] = s.Parts.R3[i], out.Parts.R4[0] = s.Parts.R4[i];
  out.Parts.C1[0] = s.Parts.C1[i], out.Parts.C2[0] = s.Parts.C2[i];
}

// The nodes the op amps drive, named as the netlist names them.
std::vector<std::string> OpAmpNodes(const TDesignState& s) {
  TCircuit c;
  BuildCascadeCircuit(s.Design.CircuitType, s.Parts, s.Design.NumSections, c);
  std::vector<std::string> nodes;
  for (const TCircuitElement& e : c.Elements)
    if (e.Kind == TElementKind::OP_AMP) nodes.push_back(NodeName(c, e.Out));
  return nodes;
}

class DemandsNgspice : public ::testing::TestWithParam<TDemandDesign> {
 protected:
  std::string ngspice_, dir_;
  TComponentSettings saved_ = ComponentSettings();

  void SetUp() override {
    REQUIRE_NGSPICE(ngspice_);
    std::string templ = ::testing::TempDir() + "veltrane-demands-XXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    ComponentSettings() = TComponentSettings{};
    ComponentSettings().Exists = true;
    SetMessageSink([](const std::string&, const std::string&) {});
  }
  void TearDown() override {
    SetMessageSink(nullptr);
    ComponentSettings() = saved_;
    if (!dir_.empty() && !HasFailure()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // The netlist's elements up to its analysis, then the given analysis and
  // control lines; the columns of the data file it writes, row by row.
  std::vector<std::vector<double>> Run(const std::string& netlist, const std::string& analysis,
                                       const std::string& control, const std::string& name) {
    const std::string deck = netlist.substr(0, netlist.find(".ac ")) + analysis + "\n.control\n" +
                             "set wr_singlescale\nset numdgt=16\n" + control +
                             "\nquit\n.endc\n.end\n";
    std::ofstream(dir_ + "/" + name + ".cir") << deck;
    const std::string cmd = "cd '" + dir_ + "' && '" + ngspice_ + "' -b " + name + ".cir >" + name +
                            ".log 2>&1 </dev/null";
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "log in " << dir_;
    std::vector<std::vector<double>> rows;
    std::ifstream in(dir_ + "/" + name + ".txt");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream row(line);
      std::vector<double> values;
      for (double v; row >> v;) values.push_back(v);
      if (!values.empty()) rows.push_back(values);
    }
    return rows;
  }

  // V(node) / V(in) of each node at ngspice's AC points, as the exported
  // netlist of s gives it; freq gets the points.
  std::vector<std::vector<Complex>> AcAt(const TDesignState& s,
                                         const std::vector<std::string>& nodes,
                                         std::vector<double>& freq, const std::string& name) {
    std::string probes;
    for (const std::string& n : nodes) probes += " v(" + n + ")";
    const std::string netlist = SpiceNetlistText(s, "unused.txt");
    const size_t ac = netlist.find(".ac ");
    const std::string analysis = netlist.substr(ac, netlist.find('\r', ac) - ac);
    const auto rows = Run(netlist, analysis, "run\nwrdata " + name + ".txt" + probes, name);
    std::vector<std::vector<Complex>> v(nodes.size());
    freq.clear();
    for (const auto& row : rows) {
      if (row.size() != 1 + 2 * nodes.size()) continue;
      freq.push_back(row[0]);
      for (size_t j = 0; j < nodes.size(); ++j) v[j].emplace_back(row[1 + 2 * j], row[2 + 2 * j]);
    }
    return v;
  }
};

// The gain to every op amp's output node, point for point at ngspice's
// frequencies (1e-6 of that node's peak), and its highest value over the
// program's grid, which ngspice's points repeat.
TEST_P(DemandsNgspice, GainToEveryOpAmpOutputAgrees) {
  TEngineDesign e;
  TDesignState& s = e.s;
  Design(GetParam(), s);
  const std::vector<std::string> nodes = OpAmpNodes(s);
  ASSERT_EQ(static_cast<int>(nodes.size()), s.Design.NumSections);
  std::vector<double> freq;
  const auto spice = AcAt(s, nodes, freq, "gains");
  ASSERT_EQ(freq.size(), static_cast<size_t>(NUM_GRID_POINTS));
  TCircuit c;
  BuildCascadeCircuit(s.Design.CircuitType, s.Parts, s.Design.NumSections, c);
  std::vector<Complex> gains;
  ASSERT_TRUE(OpAmpOutputGains(c, OpAmpModelOf(s), freq.data(), NUM_GRID_POINTS, gains));
  const TOpAmpDemands d = FindOpAmpDemands(s);
  ASSERT_TRUE(d.Valid);
  for (size_t j = 0; j < nodes.size(); ++j) {
    SCOPED_TRACE(nodes[j]);
    double peak = 0.0, error = 0.0;
    for (int k = 0; k < NUM_GRID_POINTS; ++k) peak = std::max(peak, std::abs(spice[j][k]));
    for (int k = 0; k < NUM_GRID_POINTS; ++k)
      error = std::max(error, std::abs(gains[k * nodes.size() + j] - spice[j][k]) / peak);
    EXPECT_LT(error, 1e-6);
    // ngspice's first point is FStart, below the program's point 1.
    double onGrid = 0.0;
    for (int k = 1; k < NUM_GRID_POINTS; ++k) {
      ASSERT_NEAR(freq[k], s.Freq[k], 1e-9 * freq[k]);
      onGrid = std::max(onGrid, std::abs(spice[j][k]));
    }
    const TSectionDemand& sec = d.Sections[j];
    EXPECT_NEAR(sec.PeakGain / onGrid, 1.0, 1e-6);
    const auto at = std::find(s.Freq.get() + 1, s.Freq.get() + NUM_GRID_POINTS, sec.PeakGainHz);
    ASSERT_NE(at, s.Freq.get() + NUM_GRID_POINTS);
    EXPECT_NEAR(std::abs(spice[j][at - s.Freq.get()]) / onGrid, 1.0, 1e-6);
  }
}

// At the GBW found, ngspice's section alone on that op amp deviates from
// itself on the ideal op amp by the limit (0.1 dB or 1 degree, the larger
// share) within 2 %, over the points where the ideal section lies within
// 20 dB of its peak.
TEST_P(DemandsNgspice, NeededGbwHoldsTheSectionAtItsLimit) {
  TEngineDesign e;
  TDesignState& s = e.s;
  Design(GetParam(), s);
  s.OpAmpA0 = OpAmpA0FromDb(140.0);  // a GBW can bring every section there
  const TOpAmpDemands d = FindOpAmpDemands(s);
  for (const TSectionDemand& sec : d.Sections) {
    SCOPED_TRACE(sec.Section);
    ASSERT_TRUE(std::isfinite(sec.NeededGbwHz));
    TEngineDesign atGbw, ideal;
    SectionAlone(s, sec.Section, sec.NeededGbwHz, atGbw.s);
    SectionAlone(s, sec.Section, 0.0, ideal.s);
    const std::vector<std::string> out = {"out"};
    std::vector<double> freq;
    const auto h = AcAt(atGbw.s, out, freq, "gbw" + std::to_string(sec.Section))[0];
    const auto want = AcAt(ideal.s, out, freq, "ideal" + std::to_string(sec.Section))[0];
    ASSERT_EQ(h.size(), static_cast<size_t>(NUM_GRID_POINTS));
    double peak = 0.0, worst = 0.0;
    for (int k = 1; k < NUM_GRID_POINTS; ++k) peak = std::max(peak, std::abs(want[k]));
    for (int k = 1; k < NUM_GRID_POINTS; ++k) {
      if (std::abs(want[k]) < 0.1 * peak) continue;
      const Complex r = h[k] / want[k];
      worst = std::max({worst, std::abs(20.0 * std::log10(std::abs(r))) / 0.1,
                        std::abs(std::arg(r)) * 57.29577951308232});
    }
    EXPECT_NEAR(worst, 1.0, 0.02) << "GBW " << sec.NeededGbwHz;
  }
}

// A sine at the input level and at each stage's worst frequency: ngspice's
// steadiest two periods give the slew rate found (within 5 %).
TEST_P(DemandsNgspice, SlewRateAgreesWithATransient) {
  TEngineDesign e;
  TDesignState& s = e.s;
  Design(GetParam(), s);
  const double level = 0.5;
  const TOpAmpDemands d = FindOpAmpDemands(s, {level, 15.0});
  const std::vector<std::string> nodes = OpAmpNodes(s);
  // The slowest decay of the circuit: 2 Q / w0 of its sharpest pole pair.
  double tau = 0.0;
  for (const TSectionDemand& sec : d.Sections) {
    const double w0 = 6.283185307179586 * sec.Figures.F0;
    tau = std::max(tau, sec.Figures.FirstOrder ? 1.0 / w0 : 2.0 * sec.Figures.Q / w0);
  }
  for (const TSectionDemand& sec : d.Sections) {
    if (sec.Section != 0 && sec.Section != static_cast<int>(d.Sections.size()) - 1) continue;
    SCOPED_TRACE(nodes[sec.Section]);
    const double period = 1.0 / sec.SlewHz, step = period / 400.0;
    const double settle = std::ceil(16.0 * tau / period) * period;
    std::string netlist = SpiceNetlistText(s, "unused.txt");
    const std::string source = "VIN in 0 AC 1";
    netlist.replace(
        netlist.find(source), source.size(),
        "VIN in 0 SIN(0 " + std::to_string(level) + " " + PlainNumberText(sec.SlewHz) + ")");
    char tran[160];
    std::snprintf(tran, sizeof tran, "tran %.17g %.17g %.17g %.17g", step, settle + 2 * period,
                  settle, step);
    const std::string name = "tran" + std::to_string(sec.Section);
    const auto rows = Run(netlist, "",
                          std::string(tran) + "\nlinearize v(" + nodes[sec.Section] + ")\nwrdata " +
                              name + ".txt v(" + nodes[sec.Section] + ")",
                          name);
    ASSERT_GT(rows.size(), 700u);
    double slew = 0.0;
    for (size_t k = 1; k + 1 < rows.size(); ++k) {
      slew = std::max(
          slew, std::abs(rows[k + 1][1] - rows[k - 1][1]) / (rows[k + 1][0] - rows[k - 1][0]));
    }
    EXPECT_NEAR(slew / sec.SlewVPerS, 1.0, 0.05) << sec.SlewHz << " Hz";
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, DemandsNgspice, ::testing::ValuesIn(kDesigns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
