// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing surface that paints nothing and keeps every primitive with its
// pixel coordinates and the drawing state it was drawn with; for tests.
#include <string>
#include <vector>

#include "chart/ChartSurface.h"

namespace qmr::chart {

enum class PrimitiveKind : uint8_t { Clear, Move, Line, Ellipse, Arc, Text, Polygon, Polyline, FilledEllipse, TurnedText };

struct Primitive {
    PrimitiveKind Kind = PrimitiveKind::Clear;
    PixelPoint A, B;            // line from/to, move target in A, the box's corners, text position in A
    PixelPoint Start, End;      // the arc's rays
    std::string Text;
    PenState Pen;
    // The Diagram shapes: corners or points (a filled ellipse's and a turned
    // text's centre as the one point), the colour, the stroke, the ellipse's
    // radii or the text's angle, style and extent (by the surface's metric).
    std::vector<PointF> Points{};
    Rgb Colour = 0;             // also the background of a Clear
    Stroke Line{};
    bool Closed = false;
    double RadiusX = 0, RadiusY = 0;
    double AngleDeg = 0;
    TextStyle Font{};
    TextExtent Extent{};
    bool Antialiased = false;
    bool operator==(const Primitive&) const = default;
};

class RecordingSurface : public ChartSurface {
public:
    RecordingSurface() = default;
    explicit RecordingSurface(PictureSize size) : size_(size) {}

    std::vector<Primitive> Drawn;

    // The primitives of one kind, in drawing order.
    std::vector<Primitive> OfKind(PrimitiveKind kind) const;
    PictureSize Size() const override { return size_; }

protected:
    void PaintClear(Rgb background) override;
    void PaintLine(PixelPoint from, PixelPoint to) override;
    void PaintEllipse(PixelPoint corner1, PixelPoint corner2) override;
    void PaintArc(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay) override;
    void PaintText(PixelPoint topLeft, const std::string& text) override;
    void NoteMove(PixelPoint to) override;
    void PaintPolygon(const std::vector<PointF>& corners, Rgb fill) override;
    void PaintPolyline(const std::vector<PointF>& points, const Stroke& stroke, bool closed) override;
    void PaintFilledEllipse(PointF centre, double radiusX, double radiusY, Rgb fill) override;
    void PaintTurnedText(PointF centre, double angleDeg, const std::string& text, const TextStyle& style,
                         Rgb colour) override;

private:
    Primitive Shape(PrimitiveKind kind) const;
    PictureSize size_;
};

}  // namespace qmr::chart
