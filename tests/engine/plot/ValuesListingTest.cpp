/*
 * Checks the text lines that list the component values of each filter section. Each test sets the
 * section count and, where it matters, the parts in the fixture's state, then compares what
 * CircuitValuesListing makes of them. A block is a heading, one line per component present and an
 * empty line, so its length depends on the markers stored in the parts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/ValuesListing.h"

namespace {

const std::string OHM = "\u03A9";

class ValuesListingTest : public ::testing::Test {
 protected:
  void SetUp() override { state.OhmSign = OHM; }

  void SetSection(int s, double r1, double r2, double r3, double r4, double c1, double c2) {
    state.Parts.R1[s] = r1;
    state.Parts.R2[s] = r2;
    state.Parts.R3[s] = r3;
    state.Parts.R4[s] = r4;
    state.Parts.C1[s] = c1;
    state.Parts.C2[s] = c2;
  }

  TDesignState state;
};

TEST_F(ValuesListingTest, ThreeSectionsListEveryComponentThatTheCircuitHas) {
  state.Design.NumSections = 3;
  // A second-order VCVS low pass without gain resistors, an MFB section with all
  // four resistors (R4 a wire), and a first-order section without C2.
  SetSection(0, 10e3, 4.7e3, NOT_IN_CIRCUIT, NOT_IN_CIRCUIT, 1e-10, 1e-9);
  // NOT_USED_VALUE still gets a line, with words in place of a number, and 0.0 is a real value
  // that prints as 0.00; only NOT_IN_CIRCUIT drops the line.
  SetSection(1, 22e3, 1.5e3, NOT_USED_VALUE, 0.0, 2.2e-11, 4.7e-8);
  SetSection(2, 1e6, 330.0, NOT_IN_CIRCUIT, NOT_IN_CIRCUIT, 1e-10, NOT_IN_CIRCUIT);
  // Entries beyond NumSections are never listed.
  SetSection(3, 1, 1, 1, 1, 1, 1);

  const std::vector<std::string> expected = {
      "Section 0",
      "R1 = 10.0 k" + OHM,
      "R2 = 4.70 k" + OHM,
      "C1 = 100 pF",
      "C2 = 1.00 nF",
      "",
      "Section 1",
      "R1 = 22.0 k" + OHM,
      "R2 = 1.50 k" + OHM,
      "R3 = Not Used",
      "R4 = 0.00 " + OHM,
      "C1 = 22.0 pF",
      "C2 = 47.0 nF",
      "",
      "Section 2",
      "R1 = 1.00 M" + OHM,
      "R2 = 330 " + OHM,
      "C1 = 100 pF",
      "",
  };
  EXPECT_EQ(CircuitValuesListing(state), expected);
}

TEST_F(ValuesListingTest, SevenSectionsGiveSevenBlocksNumberedFromZero) {
  state.Design.NumSections = 7;
  for (int s = 0; s < 7; ++s) SetSection(s, 1e3, 1e3, -1, -1, 1e-9, -1);
  const std::vector<std::string> lines = CircuitValuesListing(state);
  // R3, R4 and C2 are negative and drop out, which leaves the heading, R1, R2, C1 and the empty
  // line.
  ASSERT_EQ(lines.size(), 7u * 5u);
  for (int s = 0; s < 7; ++s) {
    EXPECT_EQ(lines[s * 5], "Section " + std::to_string(s));
    EXPECT_EQ(lines[s * 5 + 4], "");
  }
}

TEST_F(ValuesListingTest, SectionCountOutsideTheArraysListsNoMoreThanTheArraysHold) {
  state.Design.NumSections = 0;
  EXPECT_TRUE(CircuitValuesListing(state).empty());
  state.Design.NumSections = -3;
  EXPECT_TRUE(CircuitValuesListing(state).empty());
  state.Design.NumSections = 1000;
  // The parts of a fresh state are all listed, so each block has 1 + 6 + 1 = 8 lines.
  EXPECT_EQ(CircuitValuesListing(state).size(), size_t(MAX_SECTIONS) * 8);
}

}  // namespace
