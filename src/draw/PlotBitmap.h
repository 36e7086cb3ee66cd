// "Save Plot Bitmap": the plot with its labels and the program title, cut
// from the plot's picture onto a white background, as a 24-bit BMP file.
#pragma once

#include <QImage>
#include <functional>
#include <string>

#include "core/DesignState.h"

// The plot's picture (RGB888) with the title at the top left, the noise axis
// (noiseAxis) within it, the plot's grey background made white; a null image
// when there is no plot (its picture could not be allocated) or no memory.
QImage PlotBitmapOf(const TDesignState& s, const QImage& plot, bool noiseAxis);

// What bitmap() draws, encoded as BMP and written to path, the old file
// replaced only once the new one is whole. Returns why it failed, for the
// save's message ("the picture could not be made", "not enough memory", the
// file's reason), or "" when the file is written.
std::string WritePlotBitmapFile(const std::string& path, const std::function<QImage()>& bitmap);
