// What the File menu exports: the component listing as a text file and the plot
// as a bitmap with a white background.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/DesignState.h"

inline constexpr const char* SAVE_VALUES_TITLE = "Save Coefficients to File:";
inline constexpr const char* SAVE_VALUES_FILTER = "Text Files (*.txt)|*.txt";
inline constexpr const char* SAVE_VALUES_EXTENSION = "txt";
inline constexpr const char* SAVE_BITMAP_TITLE = "Save Bitmap to File:";
inline constexpr const char* SAVE_BITMAP_FILTER = "Bitmap File (*.bmp)|*.bmp";
inline constexpr const char* SAVE_BITMAP_EXTENSION = "bmp";
inline constexpr const char* EXPORT_FAILED_TEXT = "Save File operation failed.";
inline constexpr const char* EXPORT_FAILED_CAPTION = "Program Info";

// The two lines about the section order, then the listing line for line.
std::vector<std::string> CircuitValuesFileLines(const std::vector<std::string>& listing);
// Those lines, each ended by CR LF, UTF-8 (the Ohm sign survives).
std::string CircuitValuesFileText(const std::vector<std::string>& listing);
bool WriteCircuitValuesFile(const std::string& path, const std::vector<std::string>& listing);

// The part of the plot image that the bitmap export copies: the plot with its
// axis labels, PlotWidth + 130 by PlotHeight + 100 pixels, and extraRight
// pixels more for an axis right of the phase labels (the noise axis).
struct TExportRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
TExportRect PlotExportRect(const TDesignState& state, int extraRight = 0);

// The plot's background grey, exactly; any other colour stays.
constexpr uint8_t PLOT_BACKGROUND_GREY = 245;

// Turns every pixel of exactly RGB (245, 245, 245) white in a buffer of RGB
// triples (3 bytes a pixel, bytesPerLine bytes a row, rows may be padded).
void WhitenPlotBackground(uint8_t* rgb, int width, int height, int bytesPerLine);
