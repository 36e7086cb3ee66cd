// Re-referencing of the Hilbert phase per circuit.
#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "analysis/DesignCurves.h"
#include "analysis/Magphasefunctions.h"
#include "core/Initializevars.h"

namespace {

// Marks a point without a phase. It stands in inputs and expected outputs alike, because
// re-referencing has to hand it through untouched.
constexpr double NP = NOT_PLOTTED;

// The lists in and out need the same length, as the check loop runs over the input's size and
// indexes out with it.
struct Case {
  const char* name;
  int circuit;
  int sections;
  std::vector<double> in, out;
};

TEST(HilbertReference, PerCircuit) {
  // In the first row 195 less the first point's 10 is 185, which wraps to -175. With odd MFB
  // sections the reference -90 inverts to 90 and the second point 90 to -90, giving -90 - 90 =
  // -180; without the inversion it is 90 + 90 = 180. Both ends of the range stand as they come
  // out.
  const Case cases[] = {
      {"low pass: referred to the first point and wrapped",
       VCVS_LPF,
       2,
       {10, 30, -175, NP, 100, 170, 195, 5},
       {0, 20, 175, NP, 90, 160, -175, -5}},
      {"MFB low pass, odd sections: the inversion goes first",
       MFB_LPF,
       3,
       {-90, 90, -10, NP, 170, 0, 180, -180},
       {0, -180, 80, NP, -100, 90, -90, -90}},
      {"MFB low pass, even sections: no inversion",
       MFB_LPF,
       2,
       {-90, 90, -10, NP, 170, 0, 180, -180},
       {0, 180, 80, NP, -100, 90, -90, -90}},
      {"high pass: referred to the last point",
       VCVS_HPF,
       1,
       {NP, 100, -100, 0, 50, 60, 70, 40},
       {NP, 60, -140, -40, 10, 20, 30, 0}},
      {"MFB high pass, odd sections",
       MFB_HPF,
       1,
       {NP, 100, -100, 0, 50, 60, 70, 40},
       {NP, 60, -140, -40, 10, 20, 30, 0}},
      {"notch: each half to its outer point",
       NOTCH,
       2,
       {5, 15, -170, NP, 20, -160, 30, 10},
       {0, 10, -175, NP, 10, -170, 20, 0}},
      {"band pass: left as computed",
       VCVS_BPF,
       4,
       {5, 15, -170, NP, 20, -160, 30, 10},
       {5, 15, -170, NP, 20, -160, 30, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> hp = c.in;
    ReReferenceHilbertPhase(hp.data(), int(hp.size()), static_cast<CircuitType>(c.circuit),
                            c.sections);
    for (size_t i = 0; i < hp.size(); ++i) {
      // The mark is compared exactly, while shifted angles are allowed rounding error.
      if (c.out[i] == NP)
        EXPECT_EQ(hp[i], NP) << i;
      else
        EXPECT_NEAR(hp[i], c.out[i], 1e-12) << i;
    }
  }
}

TEST(HilbertReference, ReferencePointAndKindByCircuit) {
  EXPECT_EQ(HilbertRefIndex(VCVS_LPF, 1024), 0);
  EXPECT_EQ(HilbertRefIndex(MFB_LPF, 1024), 0);
  EXPECT_EQ(HilbertRefIndex(VCVS_HPF, 1024), 1023);
  EXPECT_EQ(HilbertRefIndex(MFB_HPF, 1024), 1023);
  EXPECT_EQ(HilbertRefIndex(MFB_BPF, 1024), 512);
  EXPECT_EQ(HilbertRefIndex(NOTCH, 1024), 512);
}

// The automatic group-delay scale of a first-order low pass at 5 kHz, swept
// over one decade either side, at a given pass-band gain.
class GroupDelayAxis : public ::testing::Test {
 protected:
  void SetUp() override {
    // The buffers must exist before their addresses are copied below, so a failed allocation ends
    // the test here.
    ASSERT_TRUE(AllocateDesignBuffers(s));
    freq = s.Freq;
    resp = s.Response;
    s.Design.CircuitType = VCVS_LPF;
    s.Design.NumSections = 1;
    s.GdPhaseThresholdDb = -20;
    // k = 0 gives 500 Hz, k = 512 gives 5 kHz and k = 1023 about 49.8 kHz, one step short of the
    // upper decade's end.
    for (int k = 0; k < NUM_GRID_POINTS; ++k) freq[k] = 500.0 * std::pow(100.0, k / 1024.0);
  }
  void Respond(double gain) {
    // Writes through resp into the state's own response, which PrepareCurrentCurves then reads. At
    // 5 kHz the magnitude is gain / sqrt(2).
    for (int k = 0; k < NUM_GRID_POINTS; ++k) resp[k] = gain / Complex(1.0, freq[k] / 5000.0);
  }

  TDesignState s;
  // The state's own buffers, by the names the tests use.
  double* freq = nullptr;
  Complex* resp = nullptr;
};

TEST_F(GroupDelayAxis, ResponseBelowTheThresholdKeepsAPositiveScale) {
  // 1 / (2 pi 5 kHz) = 31.8 us at DC; the scale comes out a few times that.
  Respond(1.0);
  // A last scale of 1 s lies far above the expected result, so the 1e-3 bound below also shows
  // that the scale was worked out and not kept.
  s.PlotTopGd = 1.0;
  const double nominal = PrepareCurrentCurves(s);
  EXPECT_EQ(nominal, GroupDelayScale(s.Response, s.GroupDelay, NUM_GRID_POINTS));
  EXPECT_GT(nominal, 31.8e-6);
  EXPECT_LT(nominal, 1e-3);

  struct Case {
    const char* name;
    double gain;      // of the whole response
    double previous;  // PlotTopGd before the pass
    double want;
  } cases[] = {
      {"-60 dB: every delay NOT_PLOTTED, the last scale stays", 1e-3, 2.5e-3, 2.5e-3},
      {"all zero (before any analysis): the last scale stays", 0.0, 4e-4, 4e-4},
      {"no usable last scale either: 1 s", 1e-3, 0.0, 1.0},
      {"a negative last scale is no scale: 1 s", 1e-3, -1.4e-9, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Respond(c.gain);
    s.PlotTopGd = c.previous;
    EXPECT_EQ(PrepareCurrentCurves(s), c.want);
    // The raw scale of such a response is not a usable axis top.
    EXPECT_LE(GroupDelayScale(s.Response, s.GroupDelay, NUM_GRID_POINTS), 0.0);
  }
}

}  // namespace
