// An op-amp output resistance below 1e-6 ohm is a wire in every model and in
// the netlist; from there up it is the resistance it says, and stays finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/Circuitanalysis.h"
#include "analysis/DesignNoise.h"
#include "io/SpiceNetlist.h"

namespace {

// Picks which reader of the design's Ro a case exercises. Seen branches on it, and SectionModels
// takes two of those branches: each section alone, then the whole sweep.
enum class TRoUser { SectionModels, CircuitTrueModel, NoiseAnalysis, Netlist };

struct TFloorCase {
  const char* name;
  TRoUser user;
  CircuitType circuit;
};
void PrintTo(const TFloorCase& c, std::ostream* os) { *os << c.name; }

// Every number the user of Ro gives for the design (the netlist: its bytes).
struct TSeen {
  std::vector<double> numbers;
  std::string text;
  // Compares every double exactly, with no tolerance, so a trace of Ro in a single grid point
  // makes two results differ. A NaN also makes them differ, since it is unequal to itself.
  bool operator==(const TSeen& o) const = default;
};

TComponentSet SectionOf(const TPartsArrays& p, int i) {
  TComponentSet w;
  w.R1 = p.R1[i], w.R2 = p.R2[i], w.R3 = p.R3[i], w.R4 = p.R4[i], w.C1 = p.C1[i], w.C2 = p.C2[i];
  return w;
}

class OutputResistanceFloor : public ::testing::TestWithParam<TFloorCase> {
 protected:
  // A 4-pole Butterworth of the circuit with its impedances scaled down a
  // million times: the same response with a wire for Ro, and a 1e-6 ohm Ro
  // then weighs as 1 ohm against the listed parts.
  void SetUp() override {
    TDesignNumbers n;
    n.Poles = 4;
    n.F0Hz = 2000.0;
    n.BandWidthHz = 500.0;
    t.Design(GetParam().circuit, BUTTERWORTH, n);
    TPartsArrays& p = t.s.Parts;
    for (int i = 0; i < t.s.Design.NumSections; ++i) {
      // Resistors shrink by the factor the capacitors grow by, so each RC product stays: 10 kΩ
      // with 1 nF becomes 0.01 Ω with 1 mF, both 10 µs.
      for (double* r : {&p.R1[i], &p.R2[i], &p.R3[i], &p.R4[i]}) *r = Scaled(*r, 1e-6);
      for (double* c : {&p.C1[i], &p.C2[i]}) *c = Scaled(*c, 1e6);
    }
  }
  static double Scaled(double v, double k) {
    // Zero, negative and very large values mark parts that are absent. Scaling a large marker by
    // 1e-6 could bring it under the threshold, where it would count as a real resistor.
    return v > 0.0 && v < NOT_USED_THRESHOLD ? v * k : v;  // markers stay
  }

  // Runs the case's user of Ro on the shared state and collects its output. Within one case only
  // Ro changes between calls, so any difference between two results comes from Ro.
  TSeen Seen(double ro) {
    TDesignState& s = t.s;
    s.Design.OpAmpRo = ro;
    s.SinglePoleOpAmp = GetParam().user == TRoUser::CircuitTrueModel;
    TSeen seen;
    const TRoUser user = GetParam().user;
    if (user == TRoUser::SectionModels) {
      // Each section alone, at one point and by the read-outs' transfer.
      void (*const pointModels[])(TDesignState&, int) = {
          VcvsLpfResponse, MfbLpfResponse, VcvsHpfResponse, MfbHpfResponse,
          VcvsBpfResponse, MfbBpfResponse, NotchResponse};
      const int k = NUM_GRID_POINTS / 2;
      for (int i = 0; i < s.Design.NumSections; ++i) {
        s.Work = SectionOf(s.Parts, i);
        const Complex h = SectionTransfer(s, GetParam().circuit, s.Freq[k]);
        // Work is loaded afresh so that the second model starts from the listed parts, whatever
        // the first call left there.
        s.Work = SectionOf(s.Parts, i);
        // Clears what an earlier call's sweep left at this point; otherwise the result could
        // depend on the order of the calls.
        s.Response[k] = 1.0;
        // The circuit type is the index, so the table must keep the order of the CircuitType
        // values and have an entry for each circuit tested.
        pointModels[GetParam().circuit](s, k);
        for (Complex z : {h, s.Response[k]}) {
          seen.numbers.insert(seen.numbers.end(), {z.real(), z.imag()});
        }
      }
    }
    if (user == TRoUser::SectionModels || user == TRoUser::CircuitTrueModel) {
      SimulateCircuitRuns(s, 1, NUM_GRID_POINTS);
      for (int k = 0; k < NUM_GRID_POINTS; ++k) {
        seen.numbers.insert(seen.numbers.end(), {s.Response[k].real(), s.Response[k].imag()});
      }
    }
    if (user == TRoUser::NoiseAnalysis) {
      TDesignNoise noise;
      AnalyseDesignNoise(s, noise);
      for (int k = 0; k < NUM_GRID_POINTS; ++k) seen.numbers.push_back(noise.Analysis.Output(k));
      seen.numbers.push_back(noise.SweepRms);
    }
    if (user == TRoUser::Netlist) {
      TSpiceOptions withNoise;
      withNoise.NoiseSources = true;  // the op amp's Ro as a conductance, 1 / Ro
      seen.text = SpiceNetlistText(s, "filter.txt", withNoise);
    }
    return seen;
  }

  TestDesignState t;
};

TEST_P(OutputResistanceFloor, BelowIsAWireFromThereOnTheResistance) {
  const TSeen wire = Seen(0.0);
  // The largest double under the limit, then three subnormal values. The reciprocal of 1e-310 is
  // beyond the largest double, about 1.8e308, so a conductance taken as 1 / Ro would be infinite.
  const double below[] = {std::nextafter(1e-6, 0.0), 1e-310, 1e-320,
                          std::numeric_limits<double>::denorm_min()};
  for (double ro : below) {
    EXPECT_TRUE(Seen(ro) == wire) << "Ro " << ro << " should be a wire";
  }
  // The limit itself already counts as a resistance: 1e-6 and the next double above it must both
  // change the result.
  for (double ro : {1e-6, std::nextafter(1e-6, 1.0)}) {
    const TSeen seen = Seen(ro);
    EXPECT_FALSE(seen == wire) << "Ro " << ro << " should count";
    for (double v : seen.numbers) ASSERT_TRUE(std::isfinite(v)) << "Ro " << ro;
    // For the numeric users the text is empty and these two checks pass trivially; for the netlist
    // the loop over the numbers is the empty one.
    EXPECT_EQ(seen.text.find("inf"), std::string::npos) << seen.text;
    EXPECT_EQ(seen.text.find("nan"), std::string::npos) << seen.text;
  }
}

// The section models run for all seven circuits because each has its own point function; the other
// users take two or three circuits each.
INSTANTIATE_TEST_SUITE_P(
    Models, OutputResistanceFloor,
    ::testing::Values(TFloorCase{"SectionModelVcvsLowPass", TRoUser::SectionModels, VCVS_LPF},
                      TFloorCase{"SectionModelMfbLowPass", TRoUser::SectionModels, MFB_LPF},
                      TFloorCase{"SectionModelVcvsHighPass", TRoUser::SectionModels, VCVS_HPF},
                      TFloorCase{"SectionModelMfbHighPass", TRoUser::SectionModels, MFB_HPF},
                      TFloorCase{"SectionModelVcvsBandPass", TRoUser::SectionModels, VCVS_BPF},
                      TFloorCase{"SectionModelMfbBandPass", TRoUser::SectionModels, MFB_BPF},
                      TFloorCase{"SectionModelNotch", TRoUser::SectionModels, NOTCH},
                      TFloorCase{"CircuitTrueModelVcvsLowPass", TRoUser::CircuitTrueModel,
                                 VCVS_LPF},
                      TFloorCase{"CircuitTrueModelMfbBandPass", TRoUser::CircuitTrueModel, MFB_BPF},
                      TFloorCase{"CircuitTrueModelNotch", TRoUser::CircuitTrueModel, NOTCH},
                      TFloorCase{"NoiseAnalysisMfbLowPass", TRoUser::NoiseAnalysis, MFB_LPF},
                      TFloorCase{"NoiseAnalysisVcvsHighPass", TRoUser::NoiseAnalysis, VCVS_HPF},
                      TFloorCase{"NetlistVcvsLowPass", TRoUser::Netlist, VCVS_LPF},
                      TFloorCase{"NetlistMfbBandPass", TRoUser::Netlist, MFB_BPF}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
