// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/RecordingSurface.h"

namespace qmr::chart {

// Turns each paint call into a Primitive appended to Drawn, so that a drawing can be examined
// afterwards in call order. The hooks start from Shape, which notes the kind with the pen and
// antialiasing then in force, and fill in the fields their kind uses; the rest keep their
// defaults, so whole primitives can be compared for equality. OfKind returns copies, and changing
// them leaves Drawn as it is.
std::vector<Primitive> RecordingSurface::OfKind(PrimitiveKind kind) const {
    std::vector<Primitive> out;
    for (const Primitive& p : Drawn)
        if (p.Kind == kind) out.push_back(p);
    return out;
}

// The state is copied at the time of the call, so later changes to the surface do not alter what
// is already recorded.
Primitive RecordingSurface::Shape(PrimitiveKind kind) const {
    Primitive p;
    p.Kind = kind;
    p.Pen = Pen();
    p.Antialiased = Antialiasing();
    return p;
}

void RecordingSurface::PaintClear(Rgb background) {
    Primitive p = Shape(PrimitiveKind::Clear);
    p.Colour = background;
    Drawn.push_back(std::move(p));
}

void RecordingSurface::PaintLine(PixelPoint from, PixelPoint to) {
    Primitive p = Shape(PrimitiveKind::Line);
    p.A = from;
    p.B = to;
    Drawn.push_back(std::move(p));
}

void RecordingSurface::PaintEllipse(PixelPoint corner1, PixelPoint corner2) {
    Primitive p = Shape(PrimitiveKind::Ellipse);
    // The corners are kept as given, not sorted, so the same box named from its other corners
    // compares as different.
    p.A = corner1;
    p.B = corner2;
    Drawn.push_back(std::move(p));
}

void RecordingSurface::PaintArc(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay) {
    Primitive p = Shape(PrimitiveKind::Arc);
    p.A = corner1;
    p.B = corner2;
    p.Start = startRay;
    p.End = endRay;
    Drawn.push_back(std::move(p));
}

void RecordingSurface::PaintText(PixelPoint topLeft, const std::string& text) {
    Primitive p = Shape(PrimitiveKind::Text);
    p.A = topLeft;
    p.Text = text;
    Drawn.push_back(std::move(p));
}

void RecordingSurface::NoteMove(PixelPoint to) {
    Primitive p = Shape(PrimitiveKind::Move);
    p.A = to;
    Drawn.push_back(std::move(p));
}

void RecordingSurface::PaintPolygon(const std::vector<PointF>& corners, Rgb fill) {
    Primitive p = Shape(PrimitiveKind::Polygon);
    p.Points = corners;
    p.Colour = fill;
    Drawn.push_back(std::move(p));
}

void RecordingSurface::PaintPolyline(const std::vector<PointF>& points, const Stroke& stroke, bool closed) {
    Primitive p = Shape(PrimitiveKind::Polyline);
    p.Points = points;
    // The stroke's colour is also put in Colour, where the filled shapes and turned text keep
    // theirs.
    p.Colour = stroke.Colour;
    p.Line = stroke;
    p.Closed = closed;
    Drawn.push_back(std::move(p));
}

void RecordingSurface::PaintFilledEllipse(PointF centre, double radiusX, double radiusY, Rgb fill) {
    Primitive p = Shape(PrimitiveKind::FilledEllipse);
    p.Points = {centre};
    p.RadiusX = radiusX;
    p.RadiusY = radiusY;
    p.Colour = fill;
    Drawn.push_back(std::move(p));
}

void RecordingSurface::PaintTurnedText(PointF centre, double angleDeg, const std::string& text,
                                       const TextStyle& style, Rgb colour) {
    Primitive p = Shape(PrimitiveKind::TurnedText);
    p.Points = {centre};
    p.AngleDeg = angleDeg;
    p.Text = text;
    p.Font = style;
    p.Colour = colour;
    // Measured with the same text and style as recorded, so a label's box can be worked out from
    // the primitive alone.
    p.Extent = MeasureText(text, style);
    Drawn.push_back(std::move(p));
}

}  // namespace qmr::chart
