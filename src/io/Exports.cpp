/*
 * Builds the text of the component listing, saves it, and supplies the rectangle and pixel pass
 * for the plot bitmap. The listing goes from lines to CR LF text to one atomic write, whose result
 * is passed back unchanged.
 */
#include "io/Exports.h"

#include "io/AtomicFile.h"

std::vector<std::string> CircuitValuesFileLines(const std::vector<std::string>& listing) {
  std::vector<std::string> lines;
  lines.reserve(listing.size() + 2);
  lines.push_back("Sections are listed in order of highest damping factor to lowest.");
  lines.push_back("The highest damping factors will have the least overshoot.");
  lines.insert(lines.end(), listing.begin(), listing.end());
  return lines;
}

std::string CircuitValuesFileText(const std::vector<std::string>& listing) {
  std::string text;
  for (const std::string& line : CircuitValuesFileLines(listing)) text += line + "\r\n";
  return text;
}

bool WriteCircuitValuesFile(const std::string& path, const std::vector<std::string>& listing) {
  return WriteFileAtomically(path, CircuitValuesFileText(listing));
}

TExportRect PlotExportRect(const TDesignState& state, int extraRight) {
  TExportRect r;
  // The margins are 80 pixels left and 50 on the other sides: PlotLeft 100 and PlotWidth 600 give
  // 20 to 750, before extraRight.
  r.Left = state.PlotLeft - 80;
  r.Top = state.PlotTop - 50;
  r.Width = state.PlotWidth + 130 + extraRight;
  r.Height = state.PlotHeight + 100;
  return r;
}

void WhitenPlotBackground(uint8_t* rgb, int width, int height, int bytesPerLine) {
  if (rgb == nullptr || width <= 0 || height <= 0) return;
  for (int y = 0; y < height; ++y) {
    // Each row starts from bytesPerLine, not where the last ended, so padding is skipped.
    uint8_t* p = rgb + static_cast<size_t>(y) * bytesPerLine;
    for (int x = 0; x < width; ++x, p += 3) {
      if (p[0] == PLOT_BACKGROUND_GREY && p[1] == PLOT_BACKGROUND_GREY &&
          p[2] == PLOT_BACKGROUND_GREY) {
        p[0] = p[1] = p[2] = 255;
      }
    }
  }
}
