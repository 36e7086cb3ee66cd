// Re-referencing of the Hilbert phase per circuit.
#include <gtest/gtest.h>

#include <vector>

#include "plot/PlotCurves.h"

namespace {

constexpr double NP = NOT_PLOTTED;

struct Case {
  const char* name;
  int circuit;
  int sections;
  std::vector<double> in, out;
};

// In the low pass row, 10 is taken from each plotted point: -175 becomes -185 and wraps to 175,
// and 195 becomes 185 and wraps to -175. The two MFB low pass rows share their input, and turning
// all points by 180 degrees cancels in the difference to the reference, so only the second point
// tells them apart: -90 - 90 = -180 with the inversion, 90 + 90 = 180 without it. Both ends of the
// range are left as they are.
TEST(HilbertReference, PerCircuit) {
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
    ReReferenceHilbertPhase(hp.data(), int(hp.size()), c.circuit, c.sections);
    for (size_t i = 0; i < hp.size(); ++i) {
      // A gap has to keep the exact marker, so no tolerance is allowed there.
      if (c.out[i] == NP)
        EXPECT_EQ(hp[i], NP) << i;
      else
        EXPECT_NEAR(hp[i], c.out[i], 1e-12) << i;
    }
  }
}

// The notch gives the middle index here, although its two halves are referred to the outer points.
TEST(HilbertReference, ReferencePointAndKindByCircuit) {
  EXPECT_EQ(HilbertRefIndex(VCVS_LPF, 1024), 0);
  EXPECT_EQ(HilbertRefIndex(MFB_LPF, 1024), 0);
  EXPECT_EQ(HilbertRefIndex(VCVS_HPF, 1024), 1023);
  EXPECT_EQ(HilbertRefIndex(MFB_HPF, 1024), 1023);
  EXPECT_EQ(HilbertRefIndex(MFB_BPF, 1024), 512);
  EXPECT_EQ(HilbertRefIndex(NOTCH, 1024), 512);
}

}  // namespace
