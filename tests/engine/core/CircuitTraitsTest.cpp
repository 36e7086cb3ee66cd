// The circuit and family tables: the rows that the pass, the plot and the
// windows read in place of per-circuit switches.
#include <gtest/gtest.h>

#include <set>

#include "core/CircuitTraits.h"

namespace {

struct TCircuitRow {
  CircuitType type;
  TFilterKind kind;
  bool inverting, band;
  THilbertKind hilbert;
  double pulseEven, pulseOdd;
};

TEST(CircuitTraits, EveryCircuitHasItsKindAndPlotRules) {
  using enum TFilterKind;
  const TCircuitRow rows[] = {
      {VCVS_LPF, LowPass, false, false, HILBERT_LOW_PASS, 0.2, 0.2},
      {MFB_LPF, LowPass, true, false, HILBERT_LOW_PASS, 0.2, 0.8},
      {VCVS_HPF, HighPass, false, false, HILBERT_HIGH_PASS, 0.5, 0.5},
      {MFB_HPF, HighPass, true, false, HILBERT_HIGH_PASS, 0.5, 0.5},
      {VCVS_BPF, BandPass, false, true, HILBERT_BAND_PASS, 0.5, 0.5},
      {MFB_BPF, BandPass, false, true, HILBERT_BAND_PASS, 0.5, 0.5},
      {NOTCH, Notch, false, true, HILBERT_NOTCH, 0.2, 0.2},
  };
  for (const TCircuitRow& r : rows) {
    SCOPED_TRACE(r.type);
    const TCircuitTraits* t = FindCircuit(r.type);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Type, r.type);
    EXPECT_EQ(t->Kind, r.kind);
    EXPECT_EQ(IsInverting(r.type), r.inverting);
    EXPECT_EQ(IsBandKind(r.type), r.band);
    EXPECT_EQ(t->Hilbert, r.hilbert);
    EXPECT_EQ(t->PulseOffset, r.pulseEven);
    EXPECT_EQ(t->PulseOffsetOdd, r.pulseOdd);
  }
}

// A record may carry any number: just outside the table there is no circuit.
TEST(CircuitTraits, NumbersOutsideTheTableNameNoCircuitOrFamily) {
  EXPECT_EQ(FindCircuit(static_cast<CircuitType>(-1)), nullptr);
  EXPECT_NE(FindCircuit(static_cast<CircuitType>(NUM_CIRCUIT_TYPES - 1)), nullptr);
  EXPECT_EQ(FindCircuit(static_cast<CircuitType>(NUM_CIRCUIT_TYPES)), nullptr);
  EXPECT_FALSE(IsBandKind(static_cast<CircuitType>(NUM_CIRCUIT_TYPES)));
  EXPECT_FALSE(IsInverting(static_cast<CircuitType>(-1)));
  EXPECT_EQ(FindFamily(static_cast<ResponseType>(-1)), nullptr);
  EXPECT_NE(FindFamily(static_cast<ResponseType>(NUM_RESPONSE_TYPES - 1)), nullptr);
  EXPECT_EQ(FindFamily(static_cast<ResponseType>(NUM_RESPONSE_TYPES)), nullptr);
}

// F5 steps Butterworth, Chebyshev, Papoulis, Bessel, Gaussian, Adjustable
// Gauss and round again; only Chebyshev and Papoulis read the ripple, only
// Adjustable Gauss the exponent.
TEST(FamilyTraits, TheF5CycleVisitsEveryFamilyOnceAndRoundAgain) {
  const ResponseType order[] = {BUTTERWORTH, CHEBYSHEV, PAPOULIS, BESSEL, GAUSS, ADJ_GAUSS};
  for (int i = 0; i < NUM_RESPONSE_TYPES; ++i) {
    const TFamilyTraits* f = FindFamily(order[i]);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Next, order[(i + 1) % NUM_RESPONSE_TYPES]) << f->PlotName;
    EXPECT_EQ(f->UsesRipple, order[i] == CHEBYSHEV || order[i] == PAPOULIS) << f->PlotName;
    EXPECT_EQ(f->UsesGamma, order[i] == ADJ_GAUSS) << f->PlotName;
  }
}

}  // namespace
