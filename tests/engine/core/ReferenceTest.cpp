/*
 * Checks how a design is kept as the reference, traded with the current one, and turned into texts
 * for the controls. SetReference copies record, parts, title and curves to their Ref counterparts.
 * ExchangeReference swaps the two records, while the current curves are stored on the reference
 * side. The fixture therefore needs allocated buffers and recognisable values in them before
 * either call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/Formatfunctions.h"
#include "core/Initializevars.h"
#include "core/Reference.h"

namespace {

class ReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparatorForTesting('.');
    // Must come before the fills below, which write through these buffers.
    AllocateDesignBuffers(s);
    std::fill_n(s.Pulse.get(), CURVE_BUFFER_SIZE, 0.0);
    std::fill_n(s.RefPulse.get(), CURVE_BUFFER_SIZE, 0.0);
    // Each curve follows its own formula, so a copy that lands in the wrong reference buffer or
    // stops early shows up.
    for (int i = 0; i < CURVE_BUFFER_SIZE; ++i) {
      s.MagDb[i] = -i;
      s.MagLin[i] = 1.0 / (i + 1);
      s.Phase[i] = i * 0.5;
      s.HilbertPhase[i] = i * 0.25;
      s.GroupDelay[i] = i * 1e-6;
      s.Pulse[i] = i % 7;
    }
    s.Design.F0 = 5000;
    s.Design.NumPoles = 3;
    s.PlotTitle = "3 Pole Butterworth VCVS Low Pass";
    s.Parts.R1[0] = 1e3;
    s.Parts.C2[19] = 4.7e-9;
  }
  void TearDown() override { SetDecimalSeparatorForTesting(0); }

  // Compares raw bytes, padding and text tails included, which is stricter than comparing fields.
  static bool SameRecord(const FILT_STRUCT& a, const FILT_STRUCT& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  }
  static bool SameParts(const TPartsArrays& a, const TPartsArrays& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  }

  TDesignState s;
};

TEST_F(ReferenceTest, SetCopiesRecordPartsTitleAndWholeCurveBuffers) {
  SetReference(s);
  EXPECT_TRUE(SameRecord(s.RefDesign, s.Design));
  EXPECT_TRUE(SameParts(s.RefParts, s.Parts));
  EXPECT_EQ(s.RefPlotTitle, s.PlotTitle);
  const std::pair<double*, double*> pairs[] = {
      {s.MagDb, s.RefMagDb},           {s.MagLin, s.RefMagLin},
      {s.Phase, s.RefPhase},           {s.HilbertPhase, s.RefHilbertPhase},
      {s.GroupDelay, s.RefGroupDelay}, {s.Pulse, s.RefPulse}};
  for (const auto& [cur, ref] : pairs) {
    // The pairs hold bare pointers, so the length has to be given in bytes.
    EXPECT_EQ(std::memcmp(cur, ref, sizeof(double) * CURVE_BUFFER_SIZE), 0);
  }
  // The stored copies stay as stored when the current curves change.
  s.MagDb[10] = 99;
  // The fixture stored -10 here; seeing 99 would mean that both sides share one buffer.
  EXPECT_EQ(s.RefMagDb[10], -10);
}

TEST_F(ReferenceTest, ExchangeSwapsRecordsAndStoresTheCurrentCurves) {
  SetReference(s);
  // Taken before the edits: the reference holds 5000 and 3 poles, the current design then 2000 and
  // 6. One exchange trades them, a second restores them.
  const FILT_STRUCT first = s.Design;
  s.Design.F0 = 2000;  // the user edits after "Set Ref"
  s.Design.NumPoles = 6;
  const FILT_STRUCT second = s.Design;
  s.PlotTitle = "6 Pole";
  s.Parts.R1[0] = 2e3;
  s.MagDb[0] = 42;

  ExchangeReference(s);
  EXPECT_TRUE(SameRecord(s.Design, first));
  EXPECT_TRUE(SameRecord(s.RefDesign, second));
  EXPECT_EQ(s.RefPlotTitle, "6 Pole");
  EXPECT_EQ(s.RefParts.R1[0], 2e3);
  EXPECT_EQ(s.RefMagDb[0], 42);

  ExchangeReference(s);
  EXPECT_TRUE(SameRecord(s.Design, second));
  EXPECT_TRUE(SameRecord(s.RefDesign, first));
}

// This state never went through AllocateDesignBuffers, yet its record must still be copied and
// exchanged.
TEST_F(ReferenceTest, BuffersNotYetAllocatedAreSkipped) {
  TDesignState empty;
  empty.Design.F0 = 1234;
  SetReference(empty);
  EXPECT_EQ(empty.RefDesign.F0, 1234);
  ExchangeReference(empty);
  EXPECT_EQ(empty.Design.F0, 1234);
}

// The sign is dropped, so -2 gives about 6.02 dB. A gain of 1e-7 would be -140 dB and is held at
// -120.
TEST(SectionGainDb, ZeroAndTinyGainsShowAsMinus120) {
  const std::pair<double, double> cases[] = {
      {0.0, -120.0},
      {1e-7, -120.0},
      {-1e-7, -120.0},
      {1.0, 0.0},
      {10.0, 20.0},
      {0.5, 20 * std::log10(0.5)},
      {-2.0, 20 * std::log10(2.0)},
  };
  for (const auto& [gain, db] : cases) EXPECT_NEAR(SectionGainDb(gain), db, 1e-12) << gain;
}

TEST_F(ReferenceTest, ControlTextsUseThreeDecimalsAndThePoleCountWithout) {
  FILT_STRUCT r{};
  r.NumPoles = 5;
  r.F0 = 5000;
  // Shown in thousands: 1234.5678 becomes 1.235, as F0 5000 becomes 5.000. Ripple and Gamma are
  // not scaled.
  r.BandWidth = 1234.5678;
  // The gain text is in decibels, so zero exercises the -120 floor.
  r.SectionGain = 0;
  r.Ripple = 0.2;
  r.Gamma = -0.5;
  r.IdealOpAmp = 1;
  SetFieldTextUtf8(r.PartsModeName, "WorstButton");
  SetFieldTextUtf8(r.RTolName, "OnePercentResistorButton");
  // A name filling its field without a terminating zero is read to the field end.
  for (char16_t& u : r.CTolName) u = u'C';

  const TDesignControlValues v = DesignControlValues(r);
  EXPECT_EQ(v.NumPolesText, "5");
  EXPECT_EQ(v.F0Text, "5.000");
  EXPECT_EQ(v.BandWidthText, "1.235");
  EXPECT_EQ(v.GainText, "-120.000");
  EXPECT_EQ(v.RippleText, "0.200");
  EXPECT_EQ(v.GammaText, "-0.500");
  EXPECT_TRUE(v.IdealOpAmp);
  EXPECT_EQ(v.PartsModeName, "WorstButton");
  EXPECT_EQ(v.RTolName, "OnePercentResistorButton");
  // The field holds 64 units, and all of them are read.
  EXPECT_EQ(v.CTolName, std::string(64, 'C'));

  r.SectionGain = 10;
  EXPECT_EQ(DesignControlValues(r).GainText, "20.000");
}

}  // namespace
