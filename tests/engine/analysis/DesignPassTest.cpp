// The pass without a window: the design boxes applied under their entry rules
// (the value stored, the text shown, the silver box), the arrow steps, and the
// runs with their callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/DesignPass.h"
#include "core/Formatfunctions.h"
#include "core/Initializevars.h"

namespace {

// The start-up design and the texts its boxes hold.
class DesignPass : public ::testing::Test {
 protected:
  void SetUp() override {
    // The box texts below and the expected texts are written with a point, so the separator is
    // fixed before anything is read or formatted, whatever the machine's locale.
    SetDecimalSeparatorForTesting('.');
    InitDesignDefaults(t.s);
    in.Text(TDesignBox::NumPoles) = "3";
    in.Text(TDesignBox::Ripple) = "0.200";
    in.Text(TDesignBox::F0) = "5.000";
    in.Text(TDesignBox::BandWidth) = "1.000";
    in.Text(TDesignBox::FilterGain) = "0.000";
    in.Text(TDesignBox::Gamma) = "0.00";
    in.Text(TDesignBox::Section) = "0";
    in.Text(TDesignBox::Test) = "1.000";
    in.PartsMode = TPartsMode::Exact;
  }
  // The separator is set outside the fixture's own members, so it has to be put back or the point
  // would stay fixed for later tests.
  void TearDown() override { SetDecimalSeparatorForTesting(0); }

  // Applies the boxes to the state once. Tests call it repeatedly on the same in and t.s, so
  // whatever an earlier call stored is still there when the next one starts.
  TAppliedInputs Apply() { return ApplyDesignInputs(in, t.s); }
  // A reference into the state, not a copy: tests set the circuit and response type through it
  // before Apply, and read the stored values through it afterwards.
  FILT_STRUCT& D() { return t.s.Design; }

  TestDesignState t;
  TDesignInputs in;
};

// One typed entry against the text shown after the pass and its colour.
struct TEntryCase {
  const char* name;
  int circuit;
  int response;
  TDesignBox box;
  const char* typed;
  const char* shown;
  // True when the entry had to be replaced. A text that is merely reformatted, such as 1.5 shown
  // as 1.500, does not count.
  bool silver;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages instead of the struct's raw bytes.
void PrintTo(const TEntryCase& c, std::ostream* os) { *os << c.name; }

// DesignPass already derives from ::testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DesignEntry : public DesignPass, public ::testing::WithParamInterface<TEntryCase> {};

TEST_P(DesignEntry, ReadsAndCorrectsTheBox) {
  const TEntryCase& c = GetParam();
  // The limits depend on the circuit and the family, so both have to be in the design before
  // Apply: 15 poles become 10 for a band pass, while a low pass takes up to 20.
  D().CircuitType = c.circuit;
  D().ResponseType = c.response;
  // The other boxes keep their start-up texts, which must stay valid for the row's design. A
  // 20-pole Chebyshev row would also turn the ripple box silver, since its 0.200 is above the
  // 0.100 allowed there, and the loop below would fail.
  in.Text(c.box) = c.typed;
  const TAppliedInputs r = Apply();
  EXPECT_EQ(r.Text(c.box), c.shown);
  EXPECT_EQ(r.IsSilver(c.box), c.silver);
  // Only the box typed into changes colour.
  for (int i = 0; i < NUM_DESIGN_BOXES; ++i) {
    // The typed box was checked above; the rest must not have been touched by its correction.
    if (static_cast<TDesignBox>(i) != c.box) {
      EXPECT_FALSE(r.Silver[i]) << i;
    }
  }
}

// An entry out of range goes to the nearest limit, but a text that is no number goes to the box's
// default: F0 typed as 0 becomes 0.001 (kHz, so 1 Hz), while abc becomes 1.000. The last argument
// turns each case name into part of the test name, so names must be unique and hold letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(
    Limits, DesignEntry,
    ::testing::Values(
        TEntryCase{"TwentyOnePolesBackToTwenty", VCVS_LPF, BUTTERWORTH, TDesignBox::NumPoles, "21",
                   "20", true},
        TEntryCase{"TwentyPolesKept", VCVS_LPF, BUTTERWORTH, TDesignBox::NumPoles, "20", "20",
                   false},
        TEntryCase{"BandPassLimitsFifteenToTen", VCVS_BPF, BUTTERWORTH, TDesignBox::NumPoles, "15",
                   "10", true},
        TEntryCase{"NotchLimitsElevenToTen", NOTCH, BUTTERWORTH, TDesignBox::NumPoles, "11", "10",
                   true},
        TEntryCase{"ValidPolesKeepWindowColour", VCVS_LPF, BUTTERWORTH, TDesignBox::NumPoles, "7",
                   "7", false},
        TEntryCase{"NoPolesBecomeOne", VCVS_LPF, BUTTERWORTH, TDesignBox::NumPoles, "0", "1", true},
        TEntryCase{"ChebyshevLowOrderRippleMaxOne", VCVS_LPF, CHEBYSHEV, TDesignBox::Ripple, "1.5",
                   "1.000", true},
        TEntryCase{"ButterworthAcceptsRippleToTwo", VCVS_LPF, BUTTERWORTH, TDesignBox::Ripple,
                   "1.5", "1.500", false},
        TEntryCase{"RippleZeroAccepted", VCVS_LPF, CHEBYSHEV, TDesignBox::Ripple, "0", "0.000",
                   false},
        TEntryCase{"F0ZeroBecomesOneHertz", VCVS_LPF, BUTTERWORTH, TDesignBox::F0, "0", "0.001",
                   true},
        TEntryCase{"F0NotANumberBecomesDefault", VCVS_LPF, BUTTERWORTH, TDesignBox::F0, "abc",
                   "1.000", true},
        TEntryCase{"BandWidthBelowTenHertz", VCVS_BPF, BUTTERWORTH, TDesignBox::BandWidth, "0.009",
                   "0.010", true},
        TEntryCase{"MfbAcceptsMinusTwentyDb", MFB_LPF, BUTTERWORTH, TDesignBox::FilterGain, "-20",
                   "-20.000", false},
        TEntryCase{"MfbPutsMinusTwentyOneBackToMinusTwenty", MFB_HPF, BUTTERWORTH,
                   TDesignBox::FilterGain, "-20.1", "-20.000", true},
        TEntryCase{"VcvsPutsMinusTwentyBackToZero", VCVS_LPF, BUTTERWORTH, TDesignBox::FilterGain,
                   "-20", "0.000", true},
        TEntryCase{"GainAboveTwentyDb", VCVS_HPF, BUTTERWORTH, TDesignBox::FilterGain, "20.5",
                   "20.000", true},
        TEntryCase{"GammaAboveOne", VCVS_LPF, ADJ_GAUSS, TDesignBox::Gamma, "1.5", "1.00", true},
        TEntryCase{"GammaBelowMinusOne", VCVS_LPF, ADJ_GAUSS, TDesignBox::Gamma, "-1.01", "-1.00",
                   true},
        TEntryCase{"SectionPastTheLastOfThreePoles", VCVS_LPF, BUTTERWORTH, TDesignBox::Section,
                   "2", "1", true},
        TEntryCase{"TestBoxAboveItsRange", VCVS_LPF, BUTTERWORTH, TDesignBox::Test, "101",
                   "100.000", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Every correction in words, each rule just either side of its edge: an entry
// at the limit stands, one just beyond it is said with the box, the text, the
// limit (and what it depends on) and the value used.
struct TCorrectionCase {
  const char* name;
  int circuit;
  int response;
  // The text of the pole box for this row. The ripple and section limits follow from it, so it is
  // set even when another box is under test; rows that test the pole box repeat it in typed.
  const char* poles;
  TDesignBox box;
  const char* typed;
  const char* said;  // "" when the entry stands
};
void PrintTo(const TCorrectionCase& c, std::ostream* os) { *os << c.name; }

class DesignCorrection : public DesignPass,
                         public ::testing::WithParamInterface<TCorrectionCase> {};

// Compares the complete list of corrections, so a second, unexpected one fails the row as surely
// as a missing one.
TEST_P(DesignCorrection, SaysWhatWasUsedInstead) {
  const TCorrectionCase& c = GetParam();
  D().CircuitType = c.circuit;
  D().ResponseType = c.response;
  in.Text(TDesignBox::NumPoles) = c.poles;
  // With the start-up 0.200, a 20-pole Chebyshev row typing into some other box would get a ripple
  // correction as well, because the limit there is 0.100.
  in.Text(TDesignBox::Ripple) = "0.050";  // within every family's limit
  // Comes after the poles and the ripple so that the row's own text wins when one of those two is
  // the box under test.
  in.Text(c.box) = c.typed;
  const TAppliedInputs r = Apply();
  std::vector<std::string> said;
  for (const TEntryCorrection& e : r.Corrections) said.push_back(CorrectionText(e));
  if (*c.said == 0) {
    // The message is evaluated only when the check fails, and then the list has an element, so
    // front() is never called on an empty list.
    EXPECT_TRUE(said.empty()) << said.front();
  } else {
    EXPECT_EQ(said, std::vector<std::string>{c.said});
  }
  // A box is said exactly when it turns silver, with the text it shows.
  for (int i = 0; i < NUM_DESIGN_BOXES; ++i) {
    const auto box = static_cast<TDesignBox>(i);
    // Corrections carry the box's name and not its enum value, so the match goes through
    // DesignBoxName.
    const auto found =
        std::find_if(r.Corrections.begin(), r.Corrections.end(),
                     [&](const TEntryCorrection& e) { return e.Box == DesignBoxName(box); });
    // Holds in both directions: a silver box without a correction fails, and so does a correction
    // without a silver box.
    EXPECT_EQ(found != r.Corrections.end(), r.IsSilver(box)) << DesignBoxName(box);
    if (found != r.Corrections.end()) {
      // The value named in the sentence has to be the text the box now shows, to the same number
      // of decimals.
      EXPECT_EQ(found->Used, r.Text(box));
    }
  }
}

// Sentences quote the entry as typed but give the limit in the box's own format: a ripple of 2 is
// above 0.100, not above 0.1. Frequencies are in kHz, so .001 is 1 Hz and 1.0E5 is 100 MHz.
// Sections count from 0: three poles make two sections, so 1 is the last valid entry and 2 is put
// back to 1.
INSTANTIATE_TEST_SUITE_P(
    Edges, DesignCorrection,
    ::testing::Values(
        TCorrectionCase{"TwentyPolesStand", VCVS_LPF, BUTTERWORTH, "20", TDesignBox::NumPoles, "20",
                        ""},
        TCorrectionCase{"TwentyOnePoles", VCVS_LPF, BUTTERWORTH, "21", TDesignBox::NumPoles, "21",
                        "NumPolesBox: 21 is above 20 for the VCVS Low Pass; 20 used"},
        TCorrectionCase{"TenBandPassPolesStand", VCVS_BPF, BUTTERWORTH, "10", TDesignBox::NumPoles,
                        "10", ""},
        TCorrectionCase{"ElevenNotchPoles", NOTCH, BUTTERWORTH, "11", TDesignBox::NumPoles, "11",
                        "NumPolesBox: 11 is above 10 for the VCVS Notch; 10 used"},
        TCorrectionCase{"OnePoleStands", VCVS_LPF, BUTTERWORTH, "1", TDesignBox::NumPoles, "1", ""},
        TCorrectionCase{"NoPoles", VCVS_LPF, BUTTERWORTH, "0", TDesignBox::NumPoles, "0",
                        "NumPolesBox: 0 is below 1; 1 used"},
        TCorrectionCase{"PolesNotANumber", VCVS_LPF, BUTTERWORTH, "x", TDesignBox::NumPoles, "x",
                        "NumPolesBox: x is not a number; 3 used"},
        TCorrectionCase{"ChebyshevRippleAtTwentyPolesStands", VCVS_LPF, CHEBYSHEV, "20",
                        TDesignBox::Ripple, "0.1", ""},
        TCorrectionCase{"ChebyshevRippleAboveItsTwentyPoleLimit", VCVS_LPF, CHEBYSHEV, "20",
                        TDesignBox::Ripple, "0.101",
                        "RippleBox: 0.101 is above 0.100 at 20 poles; 0.100 used"},
        TCorrectionCase{"ChebyshevTwoDbAtTwentyPoles", MFB_LPF, CHEBYSHEV, "20", TDesignBox::Ripple,
                        "2", "RippleBox: 2 is above 0.100 at 20 poles; 0.100 used"},
        TCorrectionCase{"ChebyshevRippleOneDbAtFifteenPolesStands", VCVS_LPF, CHEBYSHEV, "15",
                        TDesignBox::Ripple, "1.0", ""},
        TCorrectionCase{"ChebyshevRippleAboveOneDbAtOnePole", VCVS_LPF, CHEBYSHEV, "1",
                        TDesignBox::Ripple, "1.001",
                        "RippleBox: 1.001 is above 1.000 at 1 pole; 1.000 used"},
        TCorrectionCase{"ButterworthRippleTwoDbStands", VCVS_LPF, BUTTERWORTH, "20",
                        TDesignBox::Ripple, "2", ""},
        TCorrectionCase{"ButterworthRippleAboveTwoDb", VCVS_LPF, BUTTERWORTH, "20",
                        TDesignBox::Ripple, "2.001", "RippleBox: 2.001 is above 2.000; 2.000 used"},
        TCorrectionCase{"RippleZeroStands", VCVS_LPF, CHEBYSHEV, "3", TDesignBox::Ripple, "0", ""},
        TCorrectionCase{"RippleBelowZero", VCVS_LPF, CHEBYSHEV, "3", TDesignBox::Ripple, "-0.001",
                        "RippleBox: -0.001 is below 0.000; 0.000 used"},
        TCorrectionCase{"F0OneHertzStands", VCVS_LPF, BUTTERWORTH, "3", TDesignBox::F0, ".001", ""},
        TCorrectionCase{"F0BelowOneHertz", VCVS_LPF, BUTTERWORTH, "3", TDesignBox::F0, "0.0009",
                        "F0Box: 0.0009 is below 0.001; 0.001 used"},
        TCorrectionCase{"F0HundredMegahertzStands", VCVS_LPF, BUTTERWORTH, "3", TDesignBox::F0,
                        "1.0E5", ""},
        TCorrectionCase{"F0AboveHundredMegahertz", VCVS_LPF, BUTTERWORTH, "3", TDesignBox::F0,
                        "100000.1", "F0Box: 100000.1 is above 100000.000; 100000.000 used"},
        TCorrectionCase{"BandWidthTenHertzStands", VCVS_BPF, BUTTERWORTH, "3",
                        TDesignBox::BandWidth, "0.01", ""},
        TCorrectionCase{"BandWidthTwoHertz", VCVS_BPF, BUTTERWORTH, "3", TDesignBox::BandWidth,
                        "0.002", "BandWidthBox: 0.002 is below 0.010; 0.010 used"},
        TCorrectionCase{"MfbGainMinusTwentyStands", MFB_HPF, BUTTERWORTH, "3",
                        TDesignBox::FilterGain, "-20", ""},
        TCorrectionCase{"MfbGainBelowMinusTwenty", MFB_LPF, BUTTERWORTH, "3",
                        TDesignBox::FilterGain, "-20.01",
                        "FilterGainBox: -20.01 is below -20.000 for the MFB Low Pass; -20.000 "
                        "used"},
        TCorrectionCase{"VcvsGainZeroStands", VCVS_LPF, BUTTERWORTH, "3", TDesignBox::FilterGain,
                        "0", ""},
        TCorrectionCase{"MfbBandPassGainBelowZero", MFB_BPF, BUTTERWORTH, "3",
                        TDesignBox::FilterGain, "-0.01",
                        "FilterGainBox: -0.01 is below 0.000 for the MFB Band Pass; 0.000 used"},
        TCorrectionCase{"GainTwentyStands", VCVS_HPF, BUTTERWORTH, "3", TDesignBox::FilterGain,
                        "20", ""},
        TCorrectionCase{"GainAboveTwenty", VCVS_HPF, BUTTERWORTH, "3", TDesignBox::FilterGain,
                        "20.01", "FilterGainBox: 20.01 is above 20.000; 20.000 used"},
        TCorrectionCase{"GammaMinusOneStands", VCVS_LPF, ADJ_GAUSS, "3", TDesignBox::Gamma, "-1",
                        ""},
        TCorrectionCase{"GammaBelowMinusOne", VCVS_LPF, ADJ_GAUSS, "3", TDesignBox::Gamma, "-1.01",
                        "GammaBox: -1.01 is below -1.00; -1.00 used"},
        TCorrectionCase{"GammaAboveOne", VCVS_LPF, ADJ_GAUSS, "3", TDesignBox::Gamma, "1.01",
                        "GammaBox: 1.01 is above 1.00; 1.00 used"},
        TCorrectionCase{"LastOfTwoSectionsStands", VCVS_LPF, BUTTERWORTH, "3", TDesignBox::Section,
                        "1", ""},
        TCorrectionCase{"PastTheLastOfTwoSections", VCVS_LPF, BUTTERWORTH, "3", TDesignBox::Section,
                        "2", "SectionBox: 2 is above 1 with 2 sections; 1 used"},
        TCorrectionCase{"PastTheOnlySection", VCVS_LPF, BUTTERWORTH, "1", TDesignBox::Section, "1",
                        "SectionBox: 1 is above 0 with 1 section; 0 used"},
        TCorrectionCase{"SectionBelowZero", VCVS_LPF, BUTTERWORTH, "3", TDesignBox::Section, "-1",
                        "SectionBox: -1 is below 0; 0 used"},
        // The default (1) is past the only section: the entry was still no number.
        TCorrectionCase{"SectionNotANumberWithOneSection", VCVS_LPF, BUTTERWORTH, "1",
                        TDesignBox::Section, "abc", "SectionBox: abc is not a number; 0 used"},
        TCorrectionCase{"EmptyBox", VCVS_LPF, BUTTERWORTH, "3", TDesignBox::F0, "",
                        "F0Box: nothing entered; 1.000 used"}),
    [](const auto& info) { return std::string(info.param.name); });

// The options window's threshold box, either side of its two limits; its
// sign is not a correction (the stored threshold is never above 0 dB).
TEST_F(DesignPass, ThresholdCorrectionsAreSaid) {
  // The limits apply to the size of the number, so 200 and -200 both stand. A correction keeps the
  // sign that was typed, as -200.1 becoming -200.0 shows, and a text that is no number falls back
  // to 20.0.
  const struct {
    const char* typed;
    const char* said;
  } cases[] = {{"200", ""},
               {"-200", ""},
               {"200.1", "GDPhaseThresholdBox: 200.1 is above 200.0; 200.0 used"},
               {"-200.1", "GDPhaseThresholdBox: -200.1 is below -200.0; -200.0 used"},
               {"dB", "GDPhaseThresholdBox: dB is not a number; 20.0 used"}};
  for (const auto& c : cases) {
    in.ThresholdText = c.typed;
    const TAppliedInputs r = Apply();
    std::vector<std::string> said;
    for (const TEntryCorrection& e : r.Corrections) said.push_back(CorrectionText(e));
    // An empty said stands for no correction at all, so it is turned into an empty list and not
    // into a list holding one empty string.
    EXPECT_EQ(said, *c.said ? std::vector<std::string>{c.said} : std::vector<std::string>{})
        << c.typed;
    // The threshold box has its own flag and text in the result, apart from the Silver array of
    // the design boxes.
    EXPECT_EQ(r.ThresholdSilver, *c.said != 0) << c.typed;
  }
}

// The limits that depend on the design use the poles and sections read in the
// same pass, before the boxes that need them.
TEST_F(DesignPass, LimitsFollowThePolesReadInTheSamePass) {
  // Butterworth takes a ripple of up to 2 dB at any of these orders, so the pole-dependent limits
  // would not show without this.
  D().ResponseType = CHEBYSHEV;
  const struct {
    const char* poles;
    const char* shown;
    double limit;
  } cases[] = {{"15", "1.000", 1.0},  {"16", "0.500", 0.5},   {"17", "0.400", 0.4},
               {"18", "0.250", 0.25}, {"19", "0.125", 0.125}, {"20", "0.100", 0.1}};
  // 1.5 is above every limit in the table, so each row ends exactly at its own limit. As the poles
  // rise from row to row, a pass that still used the previous count would be caught: 16 poles
  // would show the 1.000 of 15 poles instead of 0.500.
  for (const auto& c : cases) {
    in.Text(TDesignBox::NumPoles) = c.poles;
    in.Text(TDesignBox::Ripple) = "1.5";
    const TAppliedInputs r = Apply();
    EXPECT_EQ(r.Text(TDesignBox::Ripple), c.shown) << c.poles;
    EXPECT_DOUBLE_EQ(D().Ripple, c.limit) << c.poles;
  }
  // A ripple of 0 is shown as typed but the prototype gets 0.001 dB.
  in.Text(TDesignBox::Ripple) = "0";
  Apply();
  EXPECT_DOUBLE_EQ(D().Ripple, 0.001);

  // Eight poles make four sections: the fourth is the last one selectable.
  in.Text(TDesignBox::NumPoles) = "8";
  in.Text(TDesignBox::Section) = "4";
  // The state still holds the ten sections of the 20-pole design when this call starts. Checked
  // against that old count, section 4 would stand; checked against the four sections just read, it
  // goes back to index 3.
  const TAppliedInputs r = Apply();
  EXPECT_EQ(D().NumSections, 4);
  EXPECT_EQ(D().SelectedSection, 3);
  EXPECT_EQ(r.Text(TDesignBox::Section), "3");
}

TEST_F(DesignPass, ValuesAreStoredInTheirUnits) {
  in.Text(TDesignBox::F0) = "2.5";
  in.Text(TDesignBox::BandWidth) = "0.75";
  in.Text(TDesignBox::Test) = "-3.25";
  Apply();
  // The frequency boxes are read in kHz and stored in Hz, so 2.5 becomes 2500. The test value has
  // no such factor.
  EXPECT_DOUBLE_EQ(D().F0, 2500.0);
  EXPECT_DOUBLE_EQ(D().BandWidth, 750.0);
  EXPECT_EQ(t.s.TestValue, -3.25);
  in.Text(TDesignBox::F0) = "0";
  Apply();
  EXPECT_DOUBLE_EQ(D().F0, 1.0);  // the lowest entry, 0.001 kHz

  // A VCVS low pass would put -20 dB back to 0, so the circuit has to change before this entry is
  // applied.
  D().CircuitType = MFB_LPF;
  in.Text(TDesignBox::FilterGain) = "-20";
  Apply();
  // The box holds the gain of one section as dB and the design stores it as a ratio: 10^(-20/20) =
  // 0.1. The three poles here make two sections, yet the gain is not divided between them.
  EXPECT_NEAR(D().SectionGain, 0.1, 1e-15);

  // 3 sections at 6 dB: (3 * 6 + 7) / 10 = 2.5, integer part 2, so 30 dB at
  // the top; 4 sections: 3.1, so 40 dB; 1 section: 1.3, so 20 dB.
  D().CircuitType = VCVS_LPF;
  in.Text(TDesignBox::FilterGain) = "6";
  // An odd pole count rounds up to a further section: 6 poles make 3, 7 make 4 and 1 makes 1. The
  // top is ten times one more than the integer part, so 2.5 gives (2 + 1) * 10 = 30. The first
  // element is spelled std::pair because the type of the list is deduced from it.
  for (auto [poles, top] : {std::pair{"6", 30.0}, {"7", 40.0}, {"1", 20.0}}) {
    in.Text(TDesignBox::NumPoles) = poles;
    Apply();
    EXPECT_DOUBLE_EQ(t.s.PlotTopDb, top) << poles;
  }
  // The last row of the loop, one pole, is what the state still holds.
  EXPECT_EQ(D().NumSections, 1);
}

TEST_F(DesignPass, GammaLabelAndSelectedCapacitorsAreShown) {
  in.Text(TDesignBox::Gamma) = "-0.7";
  EXPECT_EQ(Apply().GammaLabel, "~ Bessel");
  // The gamma text is still -0.7 here, so the label changes through this flag alone.
  in.GammaEnabled = false;  // every other family
  EXPECT_EQ(Apply().GammaLabel, "Adj Gauss");

  // Just the second section gets values, and the section box picks it with 1, which is valid
  // because the start-up three poles make two sections. Applying the boxes must leave these values
  // alone, since they are what the texts show, to three significant digits.
  D().C1Value[1] = 2.2e-9;
  D().C2Value[1] = 47e-9;
  in.Text(TDesignBox::Section) = "1";
  const TAppliedInputs r = Apply();
  EXPECT_EQ(r.C1ValueText, "2.20 nF");
  EXPECT_EQ(r.C2ValueText, "47.0 nF");
}

TEST_F(DesignPass, ChoicesThresholdAndCaption) {
  in.IdealOpAmp = true;
  in.SinglePoleOpAmp = true;
  in.PartsMode = TPartsMode::WorstCase;
  in.ResistorTolerance = TToleranceClass::FivePercent;
  in.ThresholdText = "45";
  t.s.DesignFileName = "hp.kv_opamp";
  TAppliedInputs r = Apply();
  EXPECT_EQ(D().IdealOpAmp, 1);
  EXPECT_TRUE(t.s.SinglePoleOpAmp);
  // The choice is stored as the name of its button, so these strings are part of what the design
  // holds and must match exactly.
  EXPECT_EQ(FieldTextUtf8(D().PartsModeName), "WorstButton");
  EXPECT_EQ(FieldTextUtf8(D().RTolName), "FivePercentResistorButton");
  EXPECT_DOUBLE_EQ(t.s.GdPhaseThresholdDb, -45.0);  // never above 0 dB
  EXPECT_FALSE(r.ThresholdSilver);
  // The caption joins the title, the version and the design's file name, while the Title field
  // checked next holds the title alone.
  EXPECT_EQ(r.Caption, "Corvella Veltrane  Version 2.2   hp.kv_opamp");
  EXPECT_EQ(FieldTextUtf8(D().Title), "Corvella Veltrane");

  // No button checked and no window: the names stay; a threshold outside its
  // range is corrected in its box.
  in.PartsMode.reset();
  in.ResistorTolerance.reset();
  in.ThresholdText = "250";
  r = Apply();
  EXPECT_EQ(FieldTextUtf8(D().PartsModeName), "WorstButton");
  EXPECT_EQ(FieldTextUtf8(D().RTolName), "FivePercentResistorButton");
  EXPECT_TRUE(r.ThresholdSilver);
  // The box shows the corrected limit with the sign of the entry, while the design stores it as a
  // negative level: 250 is shown as 200.0 and kept as -200.
  EXPECT_EQ(r.ThresholdText, "200.0");
  EXPECT_DOUBLE_EQ(t.s.GdPhaseThresholdDb, -200.0);
  // Without a threshold text there is nothing to read, so the -200 stored by the pass before must
  // remain and not fall back to the default.
  in.ThresholdText.reset();
  Apply();
  EXPECT_DOUBLE_EQ(t.s.GdPhaseThresholdDb, -200.0);
}

// Every arrow's step and its step with Ctrl held.
TEST_F(DesignPass, EveryBoxHasItsStepAndItsCoarseStep) {
  // The ordinary and the coarse step differ by a factor of ten for the ripple, the two
  // frequencies, the gain and gamma (0.05 and 0.50), by a hundred for the test box, and not at all
  // for the poles. The section box is left to the next test, as its step depends on the design's
  // section count.
  const struct {
    TDesignBox box;
    const char* text;
    const char* up;
    const char* coarseUp;
    const char* down;
  } cases[] = {
      {TDesignBox::NumPoles, "5", "6", "6", "4"},
      {TDesignBox::Ripple, "0.200", "0.210", "0.300", "0.190"},
      {TDesignBox::F0, "5.000", "5.100", "6.000", "4.900"},
      {TDesignBox::BandWidth, "2.000", "2.100", "3.000", "1.900"},
      {TDesignBox::FilterGain, "2.000", "2.100", "3.000", "1.900"},
      {TDesignBox::Gamma, "0.00", "0.05", "0.50", "-0.05"},
      {TDesignBox::Test, "1.000", "1.010", "2.000", "0.990"},
  };
  D().ResponseType = CHEBYSHEV;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The first flag picks the direction and the second the coarse step. The new text keeps the
    // decimals of its box, so 0.200 goes to 0.210 and not to 0.21.
    EXPECT_EQ(StepDesignBox(c.box, c.text, true, false, t.s).Text, c.up);
    EXPECT_EQ(StepDesignBox(c.box, c.text, true, true, t.s).Text, c.coarseUp);
    EXPECT_EQ(StepDesignBox(c.box, c.text, false, false, t.s).Text, c.down);
  }
}

// A step reads the box first (a corrected text turns it silver), may pass a
// limit (the pass's read clamps it), except the section, which stays within
// the design's sections.
TEST_F(DesignPass, StepsPastALimitAreClampedByThePass) {
  D().NumSections = 10;
  // 20 is itself a valid entry, so reading it corrects nothing and the box is not silver, although
  // the text that comes out is past the limit.
  TBoxStep step = StepDesignBox(TDesignBox::NumPoles, "20", true, false, t.s);
  EXPECT_EQ(step.Text, "21");
  EXPECT_FALSE(step.Silver);
  // Typing the stepped text into the box and applying it is what brings the value back: 21 is read
  // as 20 and turns the box silver in the pass, not in the step.
  in.Text(TDesignBox::NumPoles) = step.Text;
  TAppliedInputs r = Apply();
  EXPECT_EQ(r.Text(TDesignBox::NumPoles), "20");
  EXPECT_TRUE(r.IsSilver(TDesignBox::NumPoles));
  EXPECT_EQ(D().NumPoles, 20);
  EXPECT_EQ(D().NumSections, 10);

  // Still the first step: its starting text was taken as it stood, so there is nothing to say.
  EXPECT_FALSE(step.Correction);

  // The step starts from the limit, and says the text it could not take.
  step = StepDesignBox(TDesignBox::NumPoles, "25", true, false, t.s);
  // 25 is first read as 20 and then stepped, giving 21 and not 26.
  EXPECT_EQ(step.Text, "21");
  EXPECT_TRUE(step.Silver);
  // Has to be an ASSERT, because the next check dereferences the optional.
  ASSERT_TRUE(step.Correction);
  EXPECT_EQ(CorrectionText(*step.Correction),
            "NumPolesBox: 25 is above 20 for the VCVS Low Pass; 20 used");

  // The section count is taken from the state, not from the pole box. With two sections the
  // indexes are 0 and 1, so a step up from 1 and a step down from 0 both leave the text as it was.
  D().NumSections = 2;
  EXPECT_EQ(StepDesignBox(TDesignBox::Section, "0", true, false, t.s).Text, "1");
  EXPECT_EQ(StepDesignBox(TDesignBox::Section, "1", true, false, t.s).Text, "1");
  EXPECT_EQ(StepDesignBox(TDesignBox::Section, "1", false, false, t.s).Text, "0");
  EXPECT_EQ(StepDesignBox(TDesignBox::Section, "0", false, false, t.s).Text, "0");
}

// The runs of a pass: the callback after each run, false stops them; the
// hints are shown after the section values and before the grid is built.
TEST_F(DesignPass, RunsCallBackAfterEachRunAndStopOnFalse) {
  Apply();
  // Zero serves as a mark: as long as FStart is 0 the grid has not been built, which is what the
  // AfterValues callback looks at.
  t.s.FStart = 0;
  bool valuesBeforeGrid = false;
  std::vector<int> seen;
  TPassRuns pass;
  pass.Runs = 50;
  // Both halves are needed: a positive R1 shows that the section values are already worked out,
  // and the zero FStart that the grid is still to come.
  pass.AfterValues = [&] { valuesBeforeGrid = t.s.FStart == 0 && t.s.Parts.R1[0] > 0; };
  pass.AfterRun = [&](int run) {
    // The run is recorded before the answer is given, so the run that stops the pass is in the
    // list too: runs 0 and 1 return true, run 2 returns false, and the other 47 of the 50 never
    // start.
    seen.push_back(run);
    return run < 2;
  };
  RunDesignPass(t.s, pass);
  EXPECT_TRUE(valuesBeforeGrid);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  // No longer 0, so the grid was built after the callback; 500 Hz is a tenth of the 5.000 kHz in
  // the F0 box.
  EXPECT_EQ(t.s.FStart, 500.0);

  // The whole pass from the inputs: the same design as by the stages.
  TestDesignState other;
  InitDesignDefaults(other.s);
  // Reads the same boxes into a fresh state and runs the pass in one call, where t.s went through
  // Apply and RunDesignPass separately.
  DesignFromInputs(in, other.s);
  // Runs t.s again without callbacks, because its earlier pass was stopped part way. The exact
  // comparisons below therefore also require that a state which has already been through a pass
  // gives the same result as a fresh one.
  RunDesignPass(t.s, {});
  for (int k : {0, 100, 1023}) EXPECT_EQ(other.s.Response[k], t.s.Response[k]) << k;
  // Index 1 is the second of the two sections that the three start-up poles make.
  EXPECT_EQ(other.s.Parts.R2[1], t.s.Parts.R2[1]);
}

}  // namespace
