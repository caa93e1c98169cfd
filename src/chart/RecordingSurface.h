// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing surface that paints nothing and keeps every primitive with its
// pixel coordinates and the drawing state it was drawn with; for tests.
#include <string>
#include <vector>

#include "chart/ChartSurface.h"

namespace qmr::chart {

enum class PrimitiveKind : uint8_t { Clear, Move, Line, Ellipse, Arc, Text };

struct Primitive {
    PrimitiveKind Kind = PrimitiveKind::Clear;
    PixelPoint A, B;            // line from/to, move target in A, the box's corners, text position in A
    PixelPoint Start, End;      // the arc's rays
    std::string Text;
    PenState Pen;
    bool operator==(const Primitive&) const = default;
};

class RecordingSurface : public ChartSurface {
public:
    std::vector<Primitive> Drawn;

    // The primitives of one kind, in drawing order.
    std::vector<Primitive> OfKind(PrimitiveKind kind) const;

protected:
    void PaintClear() override;
    void PaintLine(PixelPoint from, PixelPoint to) override;
    void PaintEllipse(PixelPoint corner1, PixelPoint corner2) override;
    void PaintArc(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay) override;
    void PaintText(PixelPoint topLeft, const std::string& text) override;
    void NoteMove(PixelPoint to) override;
};

}  // namespace qmr::chart
