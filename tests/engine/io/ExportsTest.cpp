/*
 * Checks the circuit values text and the plot bitmap that the program exports. The listing is
 * built from a filled design state, joined into one text and written to disk, and the tests
 * compare exact bytes, so wording, units and CR LF line ends all count. For the bitmap, hand-made
 * pixels go through the background whitening, and the exported rectangle is worked out from the
 * plot's edges.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "io/Exports.h"
#include "plot/ValuesListing.h"

namespace fs = std::filesystem;

namespace {

TEST(CircuitValuesExport, ThreeSectionsFollowTheTwoFixedLines) {
  TDesignState state;
  state.OhmSign = "\u03A9";
  state.Design.NumSections = 3;
  for (int s = 0; s < 3; ++s) {
    state.Parts.R1[s] = 1e3 * (s + 1);
    state.Parts.R2[s] = 2.2e3;
    // A part set to NOT_IN_CIRCUIT gets no line: R3 and R4 appear in no section, and C2 is absent
    // from section 2 only.
    state.Parts.R3[s] = NOT_IN_CIRCUIT;
    state.Parts.R4[s] = NOT_IN_CIRCUIT;
    state.Parts.C1[s] = 1e-10;
    state.Parts.C2[s] = s == 2 ? NOT_IN_CIRCUIT : 1e-9;
  }
  const std::string ohm = "\xCE\xA9";  // UTF-8 of the Ohm sign
  EXPECT_EQ(CircuitValuesFileText(CircuitValuesListing(state)),
            "Sections are listed in order of highest damping factor to lowest.\r\n"
            "The highest damping factors will have the least overshoot.\r\n"
            "Section 0\r\nR1 = 1.00 k" +
                ohm + "\r\nR2 = 2.20 k" + ohm +
                "\r\nC1 = 100 pF\r\nC2 = 1.00 nF\r\n\r\n"
                "Section 1\r\nR1 = 2.00 k" +
                ohm + "\r\nR2 = 2.20 k" + ohm +
                "\r\nC1 = 100 pF\r\nC2 = 1.00 nF\r\n\r\n"
                "Section 2\r\nR1 = 3.00 k" +
                ohm + "\r\nR2 = 2.20 k" + ohm + "\r\nC1 = 100 pF\r\n\r\n");
}

TEST(CircuitValuesExport, FileIsReplacedWhole) {
  char pattern[] = "/tmp/veltrane-export-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/values.txt";
  // The old content is far longer than the listing, so any of it left behind would show in the
  // comparison.
  std::ofstream(path) << std::string(5000, 'x');
  const std::vector<std::string> listing = {"Section 0", "R1 = 1.00 k\u03A9", ""};
  ASSERT_TRUE(WriteCircuitValuesFile(path, listing));
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            CircuitValuesFileText(listing));
  EXPECT_FALSE(WriteCircuitValuesFile(std::string(pattern) + "/missing/values.txt", listing));
  fs::remove_all(pattern);
}

TEST(PlotBitmapExport, OnlyTheExactBackgroundGreyTurnsWhite) {
  // Two rows of five pixels, each row padded to 16 bytes with grey bytes that
  // belong to no pixel.
  const int width = 5, height = 2, stride = 16;
  // Five pixels take 15 bytes, so byte 15 of each row is padding. It starts as 245 like the
  // background and must stay so, which catches whitening that runs over the stride instead of the
  // width.
  std::vector<uint8_t> rgb(static_cast<size_t>(stride) * height, 245);
  const uint8_t pixels[2][5][3] = {
      {{245, 245, 245}, {245, 245, 246}, {246, 245, 245}, {245, 244, 245}, {0, 0, 0}},
      {{255, 255, 255}, {245, 245, 245}, {10, 245, 245}, {245, 245, 245}, {244, 244, 244}},
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) rgb[y * stride + x * 3 + c] = pixels[y][x][c];

  WhitenPlotBackground(rgb.data(), width, height, stride);

  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* in = pixels[y][x];
      const bool grey = in[0] == 245 && in[1] == 245 && in[2] == 245;
      for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(rgb[y * stride + x * 3 + c], grey ? 255 : in[c]) << x << "," << y;
      }
    }
    EXPECT_EQ(rgb[y * stride + 15], 245) << "padding of row " << y;
  }
}

TEST(PlotBitmapExport, RectangleHoldsThePlotWithItsLabels) {
  TDesignState state;
  state.PlotLeft = 100;
  state.PlotTop = 150;
  state.PlotRight = 500;
  state.PlotBottom = 450;
  state.PlotWidth = 400;
  state.PlotHeight = 300;
  const TExportRect r = PlotExportRect(state);
  // The margin is 80 on the left and 50 on the other sides: 100 - 80 = 20, 150 - 50 = 100, 400 +
  // 80 + 50 = 530 and 300 + 50 + 50 = 400.
  EXPECT_EQ(r.Left, 20);
  EXPECT_EQ(r.Top, 100);
  EXPECT_EQ(r.Width, 530);
  EXPECT_EQ(r.Height, 400);
  EXPECT_EQ(r.Left + r.Width, state.PlotRight + 50);
  EXPECT_EQ(r.Top + r.Height, state.PlotBottom + 50);
}

}  // namespace
