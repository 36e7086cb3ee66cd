// The plot of the main window: the curves of the current and the reference
// design over grid, labels, title and schematic, drawn off-screen into the
// picture of the BitMap image control, and the read-out strip above it.
//
// The window builds a TPlotView from its controls at drawing time, calls
// PlotDesign, applies the TPlotResult to its controls, then repaints BitMap.
//
//   TPlotView v = ...;                        // check boxes, menus, sizes
//   v.OverlayIndex = runIndex;
//   v.ReadScaleBox = [this](auto& lo, auto& def, auto& hi) {
//     return EditBoxToDouble(ScaleBox, lo, def, hi); };
//   TPlotResult r = PlotDesign(State, v, BitMap->Picture,
//                              SchematicBitmaps[State.Design.CircuitType]);
//   ... r onto ScaleBox, AutoScaleCheckBox, ReferenceLabel ...
//   ... PlotDesign(State, v, BitMap->Picture, schematic, PLOT_REFERENCE) ...
//   BitMap->repaint();                        // shows a worst-case run at once
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <functional>
#include <string>

#include "core/DesignState.h"
#include "plot/PlotGeometry.h"

// Which design PlotDesign draws.
enum class TPlotWhich {
  PLOT_CURRENT,    // prepares the curves, draws frame and traces
  PLOT_REFERENCE,  // draws the stored reference curves, dashed
};
using enum TPlotWhich;

// What the drawing reads from the main window's controls.
struct TPlotView {
  // The five plot check boxes, with the enabled states the drawing tests.
  bool PlotMag1dB = false;  // PlotMag1dBBox checked ("Mag   1 dB" / "Linear Mag")
  bool PlotMag = true;      // PlotMagBox checked ("Mag 10 dB")
  bool PlotPhase = false;   // PlotPhaseBox checked
  bool PlotPhaseEnabled = true;
  bool PlotGD = false;  // PlotGDBox checked
  bool PlotGDEnabled = true;
  bool PlotPulse = false;  // PlotPulseBox checked
  bool PlotPulseEnabled = true;
  // PlotNoiseBox: the output noise density of the current design on an axis
  // of its own at the right.
  bool PlotNoise = false;
  // PlotReferenceBox: the reference label shows only when both hold.
  bool PlotReference = false;
  bool PlotReferenceEnabled = false;

  // "Plot Options": the checked item of each radio pair.
  bool LinearMag = false;            // LinearMagMenu (else dBMagMenu)
  bool HilbertPhase = false;         // HilbertPhaseMenu (else PhaseMenu)
  bool GraphPositionReadOut = true;  // GraphPositionReadOutMenu (else value at frequency)

  // Group-delay scale: AutoScaleCheckBox, and the manual ScaleBox read with
  // EditBoxToDouble(ScaleBox, min, def, max) when Auto Scale is unchecked.
  // Without a reader the automatic scale is kept.
  bool AutoScale = true;
  std::function<double(const std::string& minText, const std::string& defText,
                       const std::string& maxText)>
      ReadScaleBox;
  int ScaleBoxHeight = 21;

  // Layout of the window (client coordinates).
  int ClientWidth = 0;
  int ClientHeight = 0;
  int MemoWidth = 130;                           // the listing column at the right
  QRect FreqAndSectionPanel{190, 110, 140, 95};  // plot top and schematic place
  QSize ScreenSize;  // the picture is this large (at least the client area)

  // Device pixels per picture pixel: 2 draws the same plot with twice the
  // pixels each way, for a high-density screen.
  double PixelRatio = 1.0;

  // 0 for a normal redraw; a later worst-case run number draws only the
  // current curves over the existing plot.
  int OverlayIndex = 0;
  // false on an overlay run before the last: only the curves shown are
  // derived. The last run derives them all, for the curves export.
  bool AllCurves = true;

  // What the last frame on this picture cleared (TPlotResult::ClearedSize);
  // empty: the frame clears the whole picture.
  QSize LastClearedSize;
};

// Control states the drawing decides and the window applies.
struct TPlotResult {
  bool Drawn = false;       // false: no buffers yet, nothing done
  bool FrameDrawn = false;  // a full frame was laid out (the fields below hold)

  // Group-delay scale controls (after a frame).
  bool AutoScaleVisible = false;
  bool ScaleBoxVisible = false;
  QRect ScaleBoxGeometry;
  // The automatic scale for ScaleBox, set on every current-design pass while
  // Auto Scale is checked.
  bool ScaleBoxTextSet = false;
  std::string ScaleBoxText;

  // The frame clears and draws only the picture's part from its top-left
  // corner that can be seen (the client area) or exported, with what the last
  // frame cleared; the rest stays background.
  QSize ClearedSize;

  // ReferenceLabel (after a frame).
  bool ReferenceLabelVisible = false;
  std::string ReferenceLabelText;
};

// Arial, 12-pixel characters (Liberation Sans here).
QFont PlotFont();

// Colours of the traces, current and reference design.
QColor TraceColour(TraceKind kind, bool reference);

// which PLOT_CURRENT: derives MagLin, MagDb, HilbertPhase, Phase, GroupDelay,
// PlotTopGd and (when wanted) Pulse from Response, and with PlotNoise on a
// full redraw NoiseDensity and PlotTopNoise; with OverlayIndex 0 lays
// out and draws the frame; then draws the enabled traces. PLOT_REFERENCE
// derives the reference curves from RefResponse (ReSimulateRefDesign first)
// and draws them dashed over the current ones; RefPulse is the stored copy.
TPlotResult PlotDesign(TDesignState& s, const TPlotView& view, QImage& canvas,
                       const QImage& schematic, TPlotWhich which = PLOT_CURRENT);

// The drawing part of PlotDesign on a canvas of its own, from the curves as
// they stand: with view.PixelRatio 2 the screen copy of the picture that a
// PlotDesign call at ratio 1 has just drawn.
TPlotResult DrawPlotLayers(TDesignState& s, const TPlotView& view, QImage& canvas,
                           const QImage& schematic, TPlotWhich which = PLOT_CURRENT);

// Plot rectangle, background, grid, labels, frame, title strip, schematic.
void DrawPlotFrame(TDesignState& s, const TPlotView& view, QImage& canvas, const QImage& schematic,
                   TPlotResult& result);

// values[firstPoint..count-1] as one polyline across the plot width, each
// point at the x of its grid index; dashed for the reference; phase and group
// delay leave gaps at NOT_PLOTTED.
void DrawTrace(const TDesignState& s, QImage& canvas, const double* values, int count, bool dashed,
               const QColor& colour, TraceKind kind, int firstPoint = 0);

// Redraws the read-out strip above the plot for the pointer at (x, y) in
// picture pixels: the title at the right, and the values when the pointer is
// inside the plot (a read-out that reaches the title takes its place; it ends
// at the strip's right edge). Returns the strip rectangle (to repaint).
QRect ShowReadOut(const TDesignState& s, const TPlotView& view, QImage& canvas, int x, int y);
