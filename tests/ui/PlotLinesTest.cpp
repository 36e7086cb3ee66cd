// The trace line writer: its pixels, and the painter's for the same lines.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "draw/PlotLines.h"

namespace {

const QRgb PAPER = 0xFFF5F5F5;
const QRgb INK = 0xFF006000;

QImage Paper(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(PAPER);
  return image;
}

QImage ByPainter(QImage image, const std::vector<QLine>& lines) {
  QPainter p(&image);
  p.setPen(QPen(QColor(INK), 1, Qt::SolidLine, Qt::FlatCap));
  p.drawLines(lines.data(), int(lines.size()));
  p.end();
  return image;
}

QImage ByWriter(QImage image, const std::vector<QLine>& lines) {
  DrawSolidLines(image, lines.data(), int(lines.size()), INK);
  return image;
}

std::set<std::pair<int, int>> Inked(const QImage& image) {
  std::set<std::pair<int, int>> pixels;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == INK) pixels.insert({x, y});
  return pixels;
}

// The rule on lines small enough to count by hand.
TEST(SolidLines, PixelsOfShortLines) {
  using P = std::set<std::pair<int, int>>;
  struct Case {
    const char* name;
    std::vector<QLine> lines;
    P want;
  };
  const Case cases[] = {
      {"rightwards, end left out", {QLine(1, 1, 4, 1)}, {{1, 1}, {2, 1}, {3, 1}}},
      {"leftwards, start left out", {QLine(4, 1, 1, 1)}, {{1, 1}, {2, 1}, {3, 1}}},
      {"downwards", {QLine(2, 0, 2, 3)}, {{2, 0}, {2, 1}, {2, 2}}},
      {"upwards", {QLine(2, 3, 2, 0)}, {{2, 0}, {2, 1}, {2, 2}}},
      {"rising slope starts half a step in", {QLine(0, 0, 4, 2)}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"falling slope from its end point", {QLine(0, 2, 4, 0)}, {{0, 2}, {1, 1}, {2, 1}, {3, 0}}},
      {"steep line", {QLine(0, 0, 2, 4)}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {"a spike keeps its tip",
       {QLine(1, 0, 1, 3), QLine(1, 3, 1, 0)},
       {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
      {"across a turn of the other axis nothing is added",
       {QLine(0, 1, 3, 1), QLine(3, 1, 3, 4)},
       {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}}},
      {"a line of no length is its pixel", {QLine(3, 3, 3, 3)}, {{3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Inked(ByWriter(Paper(6, 6), c.lines)), c.want);
  }
}

// Random traces of short and long lines in every direction, with turns
// back and jumps, come out exactly as the painter draws them.
TEST(SolidLines, SamePixelsAsThePainter) {
  std::mt19937 rng(18);
  for (int maxStep : {2, 12, 150}) {
    for (int trial = 0; trial < 300; ++trial) {
      std::vector<QLine> lines;
      int x = int(rng() % 200), y = int(rng() % 200);
      const int n = 1 + int(rng() % 24);
      for (int k = 0; k < n; ++k) {
        const int step = 2 * maxStep + 1;
        int nx = std::clamp(x + int(rng() % step) - maxStep, 0, 199);
        const int ny = std::clamp(y + int(rng() % step) - maxStep, 0, 199);
        if (rng() % 4 == 0) nx = x;  // straight up or down, as steep traces run
        if (rng() % 5 == 0) x = int(rng() % 200), y = int(rng() % 200);
        lines.emplace_back(x, y, nx, ny);
        x = nx, y = ny;
      }
      const QImage want = ByPainter(Paper(200, 200), lines);
      const QImage got = ByWriter(Paper(200, 200), lines);
      if (got != want) {
        ADD_FAILURE() << "step " << maxStep << ", trial " << trial << ": " << (Inked(got).size())
                      << " pixels, the painter " << Inked(want).size();
        return;
      }
    }
  }
}

// Pictures the writer does not cover itself still get the painter's pixels:
// a line running out of the picture is clipped, and a high-density picture
// is drawn in picture pixels.
TEST(SolidLines, OtherPicturesGoToThePainter) {
  for (const QLine& outside :
       {QLine(5, 5, 40, 12), QLine(3, 2, 12, 35), QLine(-6, 4, 10, 10), QLine(8, -3, 12, 10)}) {
    const std::vector<QLine> lines = {QLine(2, 2, 5, 5), outside};
    EXPECT_EQ(ByWriter(Paper(20, 20), lines), ByPainter(Paper(20, 20), lines));
  }

  QImage dense = Paper(40, 40);
  dense.setDevicePixelRatio(2.0);
  const std::vector<QLine> lines = {QLine(1, 1, 15, 9), QLine(15, 9, 15, 2)};
  const QImage got = ByWriter(dense, lines);
  const QImage want = ByPainter(dense, lines);
  EXPECT_EQ(got, want);
  EXPECT_GT(Inked(got).size(), 2 * 20u);  // two device pixels wide
}

}  // namespace
