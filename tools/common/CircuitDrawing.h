// Drawing primitives shared by the build-time picture tools: wires, nodes,
// resistors, capacitors, ground and the op-amp triangle. Each tool gives its
// own sizes (a small schematic beside the panels, a larger help picture) and
// adds its own terminals and text on top.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QString>

struct TCircuitSizes {
  double pen;  // wire width
  int fontPixels;
  QColor wire;
  QColor name;       // component names
  double dotRadius;  // a joined node
  // Resistor: a zigzag of six points over 2 * resistorHalf.
  double resistorHalf;
  double zigFirst;  // first point's offset from the middle
  double zigStep;
  double zigAmplitude;
  // Capacitor: two plates 2 * plateGap apart, each 2 * plateHalf long.
  double plateGap;
  double plateHalf;
  double platePen;
  double nameAbove;         // baseline of a horizontal part's name above the wire
  double nameGapResistor;   // a vertical part's name beside the zigzag
  double nameGapCapacitor;  // ... or beside the plates
  // Ground: a stem, then three bars of falling width.
  double groundStem;
  double groundHalf[3];
  double groundDown[3];
  // Op amp: inputs inputSpacing apart, the triangle 2 * opAmpHalf high.
  double inputSpacing;
  double opAmpHalf;
  double opAmpLength;
  double signFrom;  // the + and - marks from the left edge
  double signTo;
  double plusBarX;
  double plusBarHalf;
};

class CircuitSheet {
 public:
  CircuitSheet(QPainter& p, const TCircuitSizes& sizes) : p_(p), z_(sizes) {
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setPen(QPen(z_.wire, z_.pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(z_.fontPixels);
    p_.setFont(f);
  }

  void Wire(double x1, double y1, double x2, double y2) {
    p_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  }

  void Dot(double x, double y) {
    p_.save();
    p_.setBrush(z_.wire);
    p_.drawEllipse(QPointF(x, y), z_.dotRadius, z_.dotRadius);
    p_.restore();
  }

  // A resistor or a capacitor between (x1, y) and (x2, y); its name above.
  void Horizontal(bool resistor, const char* name, double x1, double x2, double y) {
    const double cx = (x1 + x2) / 2;
    const double half = resistor ? z_.resistorHalf : z_.plateGap;
    Wire(x1, y, cx - half, y);
    Wire(cx + half, y, x2, y);
    if (resistor) {
      QPolygonF zig;
      zig << QPointF(cx - z_.resistorHalf, y);
      for (int i = 0; i < 6; ++i)
        zig << QPointF(cx - z_.zigFirst + z_.zigStep * i,
                       y + (i % 2 ? z_.zigAmplitude : -z_.zigAmplitude));
      zig << QPointF(cx + z_.resistorHalf, y);
      p_.drawPolyline(zig);
    } else {
      Plate(cx - z_.plateGap, y, true);
      Plate(cx + z_.plateGap, y, true);
    }
    Text(name, cx, y - z_.nameAbove, Qt::AlignHCenter, z_.name);
  }

  // The same between (x, y1) and (x, y2); its name at the side.
  void Vertical(bool resistor, const char* name, double x, double y1, double y2, bool nameLeft) {
    const double cy = (y1 + y2) / 2;
    const double half = resistor ? z_.resistorHalf : z_.plateGap;
    Wire(x, y1, x, cy - half);
    Wire(x, cy + half, x, y2);
    if (resistor) {
      QPolygonF zig;
      zig << QPointF(x, cy - z_.resistorHalf);
      for (int i = 0; i < 6; ++i)
        zig << QPointF(x + (i % 2 ? z_.zigAmplitude : -z_.zigAmplitude),
                       cy - z_.zigFirst + z_.zigStep * i);
      zig << QPointF(x, cy + z_.resistorHalf);
      p_.drawPolyline(zig);
    } else {
      Plate(x, cy - z_.plateGap, false);
      Plate(x, cy + z_.plateGap, false);
    }
    const double gap = resistor ? z_.nameGapResistor : z_.nameGapCapacitor;
    Text(name, nameLeft ? x - gap : x + gap, cy + 4, nameLeft ? Qt::AlignRight : Qt::AlignLeft,
         z_.name);
  }

  // Ground below (x, y).
  void Ground(double x, double y) {
    Wire(x, y, x, y + z_.groundStem);
    for (int i = 0; i < 3; ++i)
      Wire(x - z_.groundHalf[i], y + z_.groundDown[i], x + z_.groundHalf[i], y + z_.groundDown[i]);
  }

  // Op amp with its left edge at x and its inputs at topY and topY +
  // inputSpacing; the top input is inverting when minusTop. Returns the output pin.
  QPointF OpAmp(double x, double topY, bool minusTop) {
    const double cy = topY + z_.inputSpacing / 2;
    QPolygonF tri;
    tri << QPointF(x, cy - z_.opAmpHalf) << QPointF(x, cy + z_.opAmpHalf)
        << QPointF(x + z_.opAmpLength, cy) << QPointF(x, cy - z_.opAmpHalf);
    p_.drawPolyline(tri);
    const double minusY = minusTop ? topY : topY + z_.inputSpacing;
    const double plusY = minusTop ? topY + z_.inputSpacing : topY;
    Wire(x + z_.signFrom, minusY, x + z_.signTo, minusY);
    Wire(x + z_.signFrom, plusY, x + z_.signTo, plusY);
    Wire(x + z_.plusBarX, plusY - z_.plusBarHalf, x + z_.plusBarX, plusY + z_.plusBarHalf);
    return {x + z_.opAmpLength, cy};
  }

  // Text whose baseline is at y, aligned on x.
  void Text(const char* text, double x, double y, Qt::Alignment align, const QColor& colour) {
    const QString s = QString::fromUtf8(text);
    const double w = p_.fontMetrics().horizontalAdvance(s);
    double left = x;
    if (align & Qt::AlignHCenter) left = x - w / 2;
    if (align & Qt::AlignRight) left = x - w;
    p_.save();
    p_.setPen(colour);
    p_.drawText(QPointF(left, y), s);
    p_.restore();
  }

 protected:
  QPainter& Painter() { return p_; }

 private:
  void Plate(double x, double y, bool vertical) {
    p_.save();
    p_.setPen(QPen(z_.wire, z_.platePen, Qt::SolidLine, Qt::FlatCap));
    if (vertical)
      p_.drawLine(QPointF(x, y - z_.plateHalf), QPointF(x, y + z_.plateHalf));
    else
      p_.drawLine(QPointF(x - z_.plateHalf, y), QPointF(x + z_.plateHalf, y));
    p_.restore();
  }

  QPainter& p_;
  const TCircuitSizes z_;
};
