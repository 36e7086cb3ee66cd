// Sections whose listed parts cannot be built: which are named, and why.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "synthesis/SectionChecks.h"

namespace {

// Cases fill this by position, so the member order must match the brace lists in kCases.
struct Parts {
  double R1, R2, R3, R4, C1, C2;
};

struct CheckCase {
  const char* name;
  Parts parts;
  const char* text;  // "" when the section can be built
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CheckCase.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Bare comparisons would take 1e50 for a resistor above 1e12 and -1e50 for a negative one; the
// cases expect neither to be named.
constexpr double NOT_USED = 1e50, ABSENT = -1e50;
// NaN fails every ordered comparison, yet NoValueAtAll expects it to be named with the resistors
// of 1 TΩ or more.
const double NaN = std::numeric_limits<double>::quiet_NaN();

class SectionChecksTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(SectionChecksTest, NamesTheSectionAndWhy) {
  const CheckCase& c = GetParam();
  TDesignState state;
  state.Design.NumSections = 2;
  // Section 0 is always buildable; the case is section 1.
  const Parts good{1e3, 2e3, 3e3, 4e3, 1e-9, 1e-8};
  for (int s = 0; s < 2; ++s) {
    const Parts& p = s == 0 ? good : c.parts;
    state.Parts.R1[s] = p.R1;
    state.Parts.R2[s] = p.R2;
    state.Parts.R3[s] = p.R3;
    state.Parts.R4[s] = p.R4;
    state.Parts.C1[s] = p.C1;
    state.Parts.C2[s] = p.C2;
  }
  // The texts count sections from zero, so the case's parts at index 1 must come back as "Section
  // 1".
  const std::vector<std::string> texts = UnbuildableSectionTexts(state);
  if (std::string(c.text).empty()) {
    // The streamed front() is evaluated only when the expectation fails, that is, when there is a
    // first text.
    EXPECT_TRUE(texts.empty()) << texts.front();
  } else {
    // Exactly one text also proves that section 0 added none; the assertion ends the test before
    // texts[0] could be read from an empty vector.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], c.text);
  }
}

// The limits are tested from both sides: 1e12 ohm is named and 0.999e12 is not, while 1e-12 F
// passes and 0.999e-12 is named.
const CheckCase kCases[] = {
    {"Buildable", {10e3, 22e3, 47e3, 1e5, 1e-9, 2.2e-9}, ""},
    {"MarkersAreNoParts", {1e3, 0, NOT_USED, ABSENT, 1e-9, 0}, ""},
    {"NegativeResistorOfAWideBand",
     {1e3, -32.8e3, 5e3, 1e4, 1e-9, ABSENT},
     "Section 1 cannot be built: R2 negative (the bandwidth is too wide for the centre "
     "frequency)."},
    {"NoRealSolutionAndATinyCapacitor",
     {1e12, 1e12, 1e12, ABSENT, 82e-15, 1e-9},
     "Section 1 cannot be built: R1, R2, R3 of 1 T\u03A9 or more, C1 below 1 pF (choose other "
     "capacitors)."},
    {"JustBelowATeraOhm", {0.999e12, 1e3, 1e3, 1e3, 1e-9, 1e-9}, ""},
    {"ATeraOhm",
     {1e12, 1e3, 1e3, 1e3, 1e-9, 1e-9},
     "Section 1 cannot be built: R1 of 1 T\u03A9 or more (choose other capacitors)."},
    {"OnePicofarad", {1e3, 1e3, 1e3, 1e3, 1e-12, 1e-9}, ""},
    {"JustBelowOnePicofarad",
     {1e3, 1e3, 1e3, 1e3, 1e-9, 0.999e-12},
     "Section 1 cannot be built: C2 below 1 pF (choose other capacitors)."},
    {"NoValueAtAll",
     {NaN, 1e3, 1e3, 1e3, 1e-9, 1e-9},
     "Section 1 cannot be built: R1 of 1 T\u03A9 or more (choose other capacitors)."},
    {"BothReasons",
     {-5e3, 2e12, 1e3, ABSENT, 1e-9, 1e-9},
     "Section 1 cannot be built: R1 negative (the bandwidth is too wide for the centre "
     "frequency); R2 of 1 T\u03A9 or more (choose other capacitors)."},
};

// The names become test name suffixes, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, SectionChecksTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SectionChecks, OnlyTheSectionsOfTheDesignAreRead) {
  TDesignState state;
  state.Design.NumSections = 1;
  state.Parts.R1[0] = state.Parts.R2[0] = 1e3;
  state.Parts.C1[0] = 1e-9;
  // A negative R1 would be named if NumSections did not end the reading at section 0.
  state.Parts.R1[1] = -1;  // left from an earlier, longer design
  EXPECT_TRUE(UnbuildableSectionTexts(state).empty());
}

}  // namespace
