// The noise window's text: the contributors and their shares of the sweep's
// noise power, the totals, the signal-to-noise ratios and the model named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Formatfunctions.h"
#include "core/Initializevars.h"
#include "io/NoiseReport.h"
#include "synthesis/ComponentSettings.h"
#include "synthesis/SectionNetwork.h"

namespace {

// A follower behind R1 = 10 kohm; `loads` more resistors of 20 kohm from its
// + input to ground; R2 = 1 kohm at the driven output (it adds nothing).
// On a flat-gain op amp every density is the same at every frequency.
class NoiseReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AllocateDesignBuffers(s));
    s.OhmSign = "\u03A9";
    s.FStart = 100.0;
    s.FStop = 10e3;
    for (int k = 0; k < NUM_GRID_POINTS; ++k) s.Freq[k] = 100.0 + k * (9900.0 / 1023.0);
  }

  void Run(int loads) {
    TCircuit& c = noise.Circuit;
    StartCircuit(c);
    auto node = [&](const char* label) {
      c.NodeSection.push_back(0);
      c.NodeLabel.push_back(label);
      return c.NumNodes++;
    };
    const int plus = node("p"), out = node("out");
    auto add = [&](TElementKind kind, const char* part, int a, int b, double v, int o = 0) {
      TCircuitElement e;
      e.Kind = kind, e.Part = part, e.A = a, e.B = b, e.Out = o, e.Value = v, e.Section = 0;
      c.Elements.push_back(e);
    };
    add(TElementKind::RESISTOR, "R1", INPUT_NODE, plus, 10e3);
    add(TElementKind::RESISTOR, "R2", out, GROUND_NODE, 1e3);
    for (int i = 0; i < loads; ++i) add(TElementKind::RESISTOR, "R3", plus, GROUND_NODE, 20e3);
    add(TElementKind::OP_AMP, "U1", plus, out, 0.0, out);
    c.NumOpAmps = 1;
    c.Output = out;
    FinishCircuit(c);
    TOpAmpModel flat;
    flat.Flat = true;
    noise.Analysis.Run(c, flat, NoiseParamsOf(s), s.Freq, NUM_GRID_POINTS);
  }

  TDesignState s;
  TDesignNoise noise;
};

TEST_F(NoiseReportTest, SharesOfTheSweepPowerLargestFirst) {
  ComponentSettings() = TComponentSettings{};
  Run(0);
  const std::vector<TNoiseContributor> list = NoiseContributors(s, noise);
  ASSERT_EQ(list.size(), 5u);
  // R1: 4kTR at 25 C; en 10 nV; in+ 1 pA through R1 = 10 nV; R2 and in- reach
  // nothing (the op amp drives their node). The flat gain is finite: the
  // follower's gain is 1e-5 short of 1.
  const double kT4 = 4.0 * BOLTZMANN * (25.0 + ZERO_CELSIUS);
  const double band = 9900.0;
  const double r1 = kT4 * 10e3, en = 1e-16, in = 1e-16, total = r1 + en + in;
  const struct {
    const char* name;
    double power;
  } want[] = {{"R1_0", r1},
              {"op amp 0 en", en},
              {"op amp 0 in+", in},
              {"R2_0", 0.0},
              {"op amp 0 in-", 0.0}};
  double shares = 0.0;
  for (size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(noise.Analysis.Source(list[i].Source).Name, want[i].name);
    EXPECT_NEAR(list[i].Power, want[i].power * band, 1e-4 * total * band);
    EXPECT_NEAR(list[i].Share, want[i].power / total, 1e-4);
    shares += list[i].Share;
  }
  EXPECT_NEAR(shares, 1.0, 1e-12);
}

TEST_F(NoiseReportTest, LinesNameTheModelTotalsRatiosAndTheTenLargest) {
  ComponentSettings() = TComponentSettings{};
  ComponentSettings().NoiseInCorner = 200.0;
  s.Design.OpAmpGBW = 10e6;
  s.Design.OpAmpRo = 10.0;
  s.Design.IdealOpAmp = 0;
  Run(10);  // 15 sources: 10 shown, 5 summed
  noise.SweepRms = 1e-6;
  noise.BandRms = 1e-5;
  noise.BandLow = 100.0;
  noise.BandHigh = 1e3;
  const std::vector<std::string> lines = NoiseReportLines(s, noise);
  auto at = [&lines](const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line) return i;
    return lines.size();
  };
  EXPECT_LT(at("Model: single-pole op amps, GBW 10.0 MHz, Ro 10.0 \u03A9, Cin 0.00 F"),
            lines.size());
  EXPECT_LT(at("Op amps: En 10.0 nV/\u221AHz (white), In 1.00 pA/\u221AHz (1/f corner 200 Hz)"),
            lines.size());
  EXPECT_LT(at("  over the sweep, 100 Hz to 10.0 kHz:  1.00 uV rms"), lines.size());
  EXPECT_LT(at("  over the band,  100 Hz to 1.00 kHz:  10.0 uV rms"), lines.size());
  EXPECT_LT(at("  over the sweep:  120.0 dB"), lines.size());
  EXPECT_LT(at("  over the band:   100.0 dB"), lines.size());
  const size_t head = at("Largest contributors, share of the output noise power over the sweep");
  ASSERT_EQ(head + 12, lines.size());
  // en (10 nV) outweighs every resistor here; the loads share alike.
  const std::vector<TNoiseContributor> list = NoiseContributors(s, noise);
  ASSERT_EQ(list.size(), 15u);
  for (size_t i = 0; i < 10; ++i) {
    const TNoiseContributor& c = list[i];
    std::string name = noise.Analysis.Source(c.Source).Name;
    name.resize(14, ' ');
    EXPECT_EQ(lines[head + 1 + i].rfind("  " + name + FixedFormat(100.0 * c.Share, 1) + " %", 0),
              0u)
        << lines[head + 1 + i];
  }
  EXPECT_EQ(noise.Analysis.Source(list[0].Source).Name, "op amp 0 en");
  double rest = 0.0;
  for (size_t i = 10; i < list.size(); ++i) rest += list[i].Share;
  EXPECT_GT(rest, 0.0);
  EXPECT_EQ(lines[head + 11], "  the other 5   " + FixedFormat(100.0 * rest, 1) + " %");

  // With "Ideal Op Amp" the op amps are named noiseless.
  s.Design.IdealOpAmp = 1;
  Run(0);
  const std::vector<std::string> ideal = NoiseReportLines(s, noise);
  EXPECT_EQ(ideal[1], "Model: ideal op amps (infinite gain), noiseless; only the resistors count");
  EXPECT_EQ(ideal[2], "Resistors at 25.0 \u00B0C");
  ComponentSettings() = TComponentSettings{};
}

}  // namespace
