#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DesignFixture.h"
#include "SettingsGuard.h"
#include "core/Formatfunctions.h"
#include "synthesis/Valuecalculations.h"

namespace {

class PrepareSectionTest : public ::testing::Test {
 protected:
  void SetUp() override { ComponentSettingsGuard::Set(0.1, 8, 0.01, 1); }  // 10 % / 1 %
  ComponentSettingsGuard guard_;
};

// b = 1, c = 1, G = 1 puts the VCVS low-pass limit at C2 / 4; b = 2, c = 1,
// G = 1 puts the MFB one at C2 / 2: both exactly 1 nF here.
struct LimitCase {
  const char* name;
  int circuit;
  double b, C2;
};
const LimitCase LIMIT_CASES[] = {
    {"VCVS_LPF", VCVS_LPF, 1.0, 4e-9},
    {"MFB_LPF", MFB_LPF, 2.0, 2e-9},
};

TEST_F(PrepareSectionTest, C1AtTheLimitIsLoweredOneStepAndTurnsYellow) {
  for (const LimitCase& lc : LIMIT_CASES) {
    SCOPED_TRACE(lc.name);
    auto s = MakeDesign(lc.circuit, {{1, lc.b, 1}}, 1000, 1.0, 1e-9, lc.C2);
    CalcSectionValues(*s);
    EXPECT_NEAR(s->Parts.C1[0], 820e-12, 1e-22);  // 1 nF * 0.8 -> 0.82 nF of E12
    EXPECT_EQ(s->Design.C1Value[0], 1e-9);        // the user's choice stays
    EXPECT_TRUE(s->Hints.C1ValueBoxYellow);
    EXPECT_EQ(s->Hints.C1ValueLabelCaption, "Set < " + EngFormat(1e-9, 2, "F"));
    EXPECT_EQ(s->Hints.C1ValueLabelCaption, "Set < 1.00 nF");
    EXPECT_TRUE(s->Hints.C1ValueLabelVisible);
    EXPECT_TRUE(s->Hints.C2PanelVisible);
    EXPECT_EQ(s->Hints.C2LabelCaption, "~ 10.0 nF");  // suggested 1e-5 / F0
  }
}

TEST_F(PrepareSectionTest, C1JustBelowTheLimitIsKept) {
  for (const LimitCase& lc : LIMIT_CASES) {
    SCOPED_TRACE(lc.name);
    const double below = std::nextafter(1e-9, 0.0);
    auto s = MakeDesign(lc.circuit, {{1, lc.b, 1}}, 1000, 1.0, below, lc.C2);
    CalcSectionValues(*s);
    EXPECT_EQ(s->Parts.C1[0], below);
    EXPECT_FALSE(s->Hints.C1ValueBoxYellow);
  }
}

TEST_F(PrepareSectionTest, OnlyTheSelectedSectionSetsLimitTextAndColour) {
  // Section 1 has to be lowered, the selected section 0 does not. Limits:
  // 1.44 nF (b = 1.2) for section 0, 1 nF for the later sections, so the
  // caption tells which section wrote it.
  auto s = MakeDesign(VCVS_LPF, {{1, 1.2, 1}, {1, 1, 1}, {0, 1, 1}}, 1000, 1.0, 1e-9, 4e-9);
  s->Design.C1Value[0] = 470e-12;
  s->Hints.C1ValueBoxYellow = true;  // left from an earlier pass
  CalcSectionValues(*s);
  EXPECT_NEAR(s->Parts.C1[1], 820e-12, 1e-22);
  EXPECT_EQ(s->Parts.C1[0], 470e-12);
  EXPECT_FALSE(s->Hints.C1ValueBoxYellow);
  EXPECT_TRUE(s->Hints.C1ValueLabelVisible);
  EXPECT_EQ(s->Hints.C1ValueLabelCaption, "Set < 1.44 nF");

  // Selected section 1: its limit and its lowered C1.
  s->Design.SelectedSection = 1;
  CalcSectionValues(*s);
  EXPECT_EQ(s->Hints.C1ValueLabelCaption, "Set < 1.00 nF");
  EXPECT_TRUE(s->Hints.C1ValueLabelVisible);
  EXPECT_TRUE(s->Hints.C1ValueBoxYellow);

  // The first-order section: no limit shown, and C1 is never lowered there.
  s->Design.SelectedSection = 2;
  CalcSectionValues(*s);
  EXPECT_FALSE(s->Hints.C1ValueLabelVisible);
  EXPECT_FALSE(s->Hints.C1ValueBoxYellow);
  EXPECT_EQ(s->Parts.C1[2], 1e-9);
}

// With the IEC series, standard parts take the capacitors entered on another
// series onto it (4.7 nF is 4.64 nF in E48, 4.75 nF in E96; 22 nF 21.5 nF and
// 22.1 nF), and a C1 so
// moved down is no lowered one; exact parts and the classes' own series
// leave them as entered, and the entries stay.
TEST_F(PrepareSectionTest, TheIecSeriesTakesTheEnteredCapacitorsOntoIt) {
  const struct {
    bool iec;
    int capStep;
    const char* parts;
    double C1, C2;  // as built
  } cases[] = {
      {true, 2, "StdButton", 4.64e-9, 21.5e-9},   {true, 1, "StdButton", 4.75e-9, 22.1e-9},
      {true, 1, "WorstButton", 4.75e-9, 22.1e-9}, {true, 1, "ExactButton", 4.7e-9, 22e-9},
      {true, 4, "StdButton", 4.7e-9, 22e-9},      {false, 1, "StdButton", 4.7e-9, 22e-9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.iec << " " << c.capStep << " " << c.parts);
    ComponentSettingsGuard::Set(0.01, c.capStep, 0.01, 1);
    ComponentSettings().IecSeries = c.iec;
    auto s = MakeDesign(VCVS_LPF, {{1, 1.4, 1}}, 1000, 1.0, 4.7e-9, 22e-9);
    SetFieldTextUtf8(s->Design.PartsModeName, c.parts);
    CalcSectionValues(*s);
    EXPECT_NEAR(s->Parts.C1[0], c.C1, 1e-21);
    EXPECT_NEAR(s->Parts.C2[0], c.C2, 1e-21);
    EXPECT_EQ(s->Design.C1Value[0], 4.7e-9);
    EXPECT_FALSE(s->Hints.C1ValueBoxYellow);
  }
}

TEST_F(PrepareSectionTest, HighPassHidesC2AndBlanksTheLimit) {
  for (int circuit : {VCVS_HPF, MFB_HPF}) {
    auto s = MakeDesign(circuit, {{1, 1.4, 1}}, 1000, 2.0, 1e-9, 1e-9);
    s->Hints.C2PanelVisible = true;
    s->Hints.C1ValueLabelCaption = "Set < 1.00 nF";
    CalcSectionValues(*s);
    EXPECT_FALSE(s->Hints.C2PanelVisible);
    EXPECT_EQ(s->Hints.C1ValueLabelCaption, " ");
    EXPECT_FALSE(s->Hints.C1ValueBoxYellow);
  }
}

TEST_F(PrepareSectionTest, HighPassWorkingCapacitors) {
  // VCVS: C2 = C1 in the second-order section; the first-order one uses C2 = C1Value.
  auto v = MakeDesign(VCVS_HPF, {{1, 1.4, 1}, {0, 1, 1}}, 1000, 1.0, 3.3e-9, 1e-9);
  CalcSectionValues(*v);
  EXPECT_EQ(v->Parts.C2[0], 3.3e-9);
  EXPECT_EQ(v->Parts.C1[1], 1e50);
  EXPECT_EQ(v->Parts.C2[1], 3.3e-9);
  // MFB: C2 the standard value nearest C1 / G, not C1 / G itself.
  auto m = MakeDesign(MFB_HPF, {{1, 1.4, 1}}, 1000, 3.0, 10e-9, 1e-9);
  CalcSectionValues(*m);
  EXPECT_NEAR(m->Parts.C2[0], 3.3e-9, 1e-21);
}

TEST_F(PrepareSectionTest, LoweringStopsAt100Femtofarad) {
  // A limit of 2.5 fF cannot be reached: C1 ends near 0.1 pF and the
  // equations have no real solution.
  auto s = MakeDesign(VCVS_LPF, {{1, 1, 1}}, 1000, 1.0, 100e-12, 1e-14);
  CalcSectionValues(*s);
  EXPECT_LE(s->Parts.C1[0], 1.0000001e-13);
  EXPECT_GT(s->Parts.C1[0], 0.5e-13);
  EXPECT_EQ(s->Parts.R1[0], 1e12);
  EXPECT_EQ(s->Parts.R2[0], 1e12);
  EXPECT_TRUE(s->Hints.C1ValueBoxYellow);
}

TEST_F(PrepareSectionTest, LoweringEndsWhenAStepCannotLowerC1) {
  // 1 % tolerance on the E6 series: 1 nF * 0.98 rounds back to 1 nF.
  ComponentSettingsGuard::Set(0.01, 16, 0.01, 1);
  auto s = MakeDesign(VCVS_LPF, {{1, 1, 1}}, 1000, 1.0, 1e-9, 4e-9);
  CalcSectionValues(*s);
  EXPECT_NEAR(s->Parts.C1[0], 1e-9, 1e-21);

  // An infinite C1 cannot be stepped down either.
  ComponentSettingsGuard::Set(0.1, 8, 0.01, 1);
  s->Design.C1Value[0] = std::numeric_limits<double>::infinity();
  CalcSectionValues(*s);
  EXPECT_EQ(s->Parts.R1[0], 1e12);
}

TEST_F(PrepareSectionTest, WithoutComponentWindowC1StepsByTheBareFactor) {
  ComponentSettings().Exists = false;  // t = 0.1 still: 1 nF -> 0.8 nF, unrounded
  auto s = MakeDesign(VCVS_LPF, {{1, 1, 1}}, 1000, 1.0, 1e-9, 4e-9);
  CalcSectionValues(*s);
  EXPECT_DOUBLE_EQ(s->Parts.C1[0], 0.8e-9);
}

TEST(StoreSectionValues, StandardModeRoundsOnlyTheResistors) {
  ComponentSettingsGuard guard;
  ComponentSettingsGuard::Set(0.1, 8, 0.05, 4);  // E24 resistors
  for (int circuit : {VCVS_LPF, MFB_LPF, VCVS_HPF, MFB_HPF}) {
    SCOPED_TRACE(circuit);
    auto exact = MakeDesign(circuit, {{1, 0.7654, 1}, {0, 1, 0.9}}, 1234, 2.7, 1.5e-9, 10e-9);
    auto rounded = MakeDesign(circuit, {{1, 0.7654, 1}, {0, 1, 0.9}}, 1234, 2.7, 1.5e-9, 10e-9);
    SetFieldTextUtf8(rounded->Design.PartsModeName, "StdButton");
    CalcSectionValues(*exact);
    CalcSectionValues(*rounded);
    const TPartsArrays& e = exact->Parts;
    const TPartsArrays& r = rounded->Parts;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(r.R1[i], NearestStdValue(StdKind::Resistor, e.R1[i]));
      EXPECT_EQ(r.R2[i], NearestStdValue(StdKind::Resistor, e.R2[i]));
      EXPECT_EQ(r.R3[i], NearestStdValue(StdKind::Resistor, e.R3[i]));
      EXPECT_EQ(r.R4[i], NearestStdValue(StdKind::Resistor, e.R4[i]));
      EXPECT_EQ(r.C1[i], e.C1[i]);
      EXPECT_EQ(r.C2[i], e.C2[i]);
      for (double v : {e.R1[i], e.R2[i], e.R3[i], e.R4[i]}) {
        if (v <= 0 || v > 1e47) continue;                     // wires, markers
        EXPECT_NE(NearestStdValue(StdKind::Resistor, v), v);  // exact mode really is exact
      }
    }
    // Markers survive the rounding.
    if (circuit == MFB_HPF) {
      EXPECT_EQ(r.R3[0], -1e50);
    }
    if (circuit == VCVS_HPF) {
      EXPECT_GT(r.R1[1], 1e47);
    }
  }
}

TEST(CalcSectionValues, RunsTheRoutineForEachSectionOnly) {
  ComponentSettingsGuard guard;
  ComponentSettings().Exists = false;
  auto s = MakeDesign(VCVS_LPF, {{0, 1, 1}}, 1000, 1.0, 1e-9, 1e-9);  // one pole
  s->Parts.R1[1] = 123.0;
  CalcSectionValues(*s);
  EXPECT_NEAR(s->Parts.R1[0], 1 / (TWO_PI_TEST * 1000 * 1e-9), 1e-6);
  EXPECT_EQ(s->Parts.R1[1], 123.0);

  // A record with an impossible section count stays inside the arrays.
  s->Design.NumSections = 1000;
  CalcSectionValues(*s);
  s->Design.CircuitType = 42;
  CalcSectionValues(*s);
}

// The routine table covers every circuit and nothing beyond it: a record read
// from a file may carry any number.
TEST(CalcSectionValues, EveryCircuitHasARoutineAndNumbersOutsideHaveNone) {
  for (int type = 0; type < NUM_CIRCUIT_TYPES; ++type)
    EXPECT_NE(FindSectionValues(static_cast<CircuitType>(type)), nullptr) << type;
  for (int type : {-1, NUM_CIRCUIT_TYPES})
    EXPECT_EQ(FindSectionValues(static_cast<CircuitType>(type)), nullptr) << type;
}

}  // namespace
