// The noise CSV: its header of source names, rows in nV/sqrt(Hz) and the two
// totals, numbers with a '.' whatever the locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "CsvTestText.h"
#include "io/NoiseCsv.h"
#include "synthesis/SectionNetwork.h"

namespace {

// A follower behind R1 = 10 kohm, whose output R2 = 1 kohm to ground is
// loaded (the op amp drives it: R2 adds nothing).
TEST(NoiseCsv, HeaderRowsAndTotals) {
  TCircuit c;
  StartCircuit(c);
  auto node = [&](const char* label) {
    c.NodeSection.push_back(0);
    c.NodeLabel.push_back(label);
    return c.NumNodes++;
  };
  const int plus = node("p"), out = node("out");
  auto add = [&](TElementKind kind, const char* part, int a, int b, double v, int o = 0) {
    TCircuitElement e;
    e.Kind = kind, e.Part = part, e.A = a, e.B = b, e.Out = o, e.Value = v;
    c.Elements.push_back(e);
  };
  add(TElementKind::RESISTOR, "R1", INPUT_NODE, plus, 10e3);
  add(TElementKind::RESISTOR, "R2", out, GROUND_NODE, 1e3);
  add(TElementKind::OP_AMP, "U1", plus, out, 0.0, out);
  c.NumOpAmps = 1;
  c.Output = out;
  FinishCircuit(c);
  TOpAmpModel flat;
  flat.Flat = true;
  const double freq[] = {100.0, 1e3, 10e3};
  TNoiseAnalysis a;
  a.Run(c, flat, TNoiseParams{}, freq, 3);
  const double sweep = IntegratedNoise(freq, a.OutputDensity().data(), 3, 100.0, 10e3);

  // A comma locale must not reach the numbers.
  ASSERT_NE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "run scripts/setup.sh";
  const std::string text = NoiseCsvText(a, sweep, 0.5 * sweep, 100.0, 1e3);
  std::setlocale(LC_NUMERIC, "C");
  const std::vector<std::string> lines = CsvLines(text);
  ASSERT_EQ(lines.size(), 3u + 3u);
  EXPECT_EQ(lines[0],
            "index,freq_hz,out_nv_rthz,in_nv_rthz,R1_0,R2_0,op amp 0 en,op amp 0 in+,"
            "op amp 0 in-");
  for (int k = 0; k < 3; ++k) {
    const std::vector<std::string> f = CsvFields(lines[1 + k]);
    ASSERT_EQ(f.size(), 9u);
    EXPECT_EQ(f[0], std::to_string(k));
    EXPECT_EQ(std::strtod(f[1].c_str(), nullptr), freq[k]);
    EXPECT_DOUBLE_EQ(std::strtod(f[2].c_str(), nullptr), 1e9 * a.Output(k));
    EXPECT_DOUBLE_EQ(std::strtod(f[3].c_str(), nullptr), 1e9 * a.Input(k));
    for (int j = 0; j < 5; ++j) {
      EXPECT_DOUBLE_EQ(std::strtod(f[4 + j].c_str(), nullptr), 1e9 * a.Part(k, j)) << j;
    }
    EXPECT_EQ(f[5], "0");                                 // R2 at the driven output
    EXPECT_GT(std::strtod(f[6].c_str(), nullptr), 9.99);  // en, 10 nV/sqrt(Hz)
  }
  const std::vector<std::string> s = CsvFields(lines[4]), b = CsvFields(lines[5]);
  ASSERT_EQ(s.size(), 2u);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(s[0], "# sweep_noise_v_rms");
  EXPECT_EQ(std::strtod(s[1].c_str(), nullptr), sweep);
  EXPECT_EQ(b[0], "# band_noise_v_rms");
  EXPECT_EQ(std::strtod(b[1].c_str(), nullptr), 0.5 * sweep);
  EXPECT_EQ(b[2], "100");
  EXPECT_EQ(b[3], "1000");
}

}  // namespace
