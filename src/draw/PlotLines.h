// Solid 1-pixel traces written straight into the picture: a trace of a
// thousand short lines costs a few pixel writes each instead of the painter's
// per-line set-up.
#pragma once

#include <QImage>
#include <QLine>
#include <QRgb>

// Draws lines[0..count-1] in colour, each with flat caps, the pixels exactly
// those of QPainter::drawLines with a solid 1-pixel flat-capped pen and no
// antialiasing on an RGB32 picture at pixel ratio 1:
// - a line steps along its longer axis, one pixel per row (or column), from
//   its upper (left) end to just before its lower (right) end, whichever way
//   it runs; the other coordinate follows in 16.16 fixed point, truncated,
//   from half a step in where it rises and from the end point where it falls;
// - a line that turns back on the one before along the same axis also
//   covers its own start pixel, so a spike has no gap at its tip;
// - a line of no length is its one pixel.
// Any other picture (another format or ratio, an end point outside it) goes
// to the painter, with the same pixels.
void DrawSolidLines(QImage& canvas, const QLine* lines, int count, QRgb colour);
