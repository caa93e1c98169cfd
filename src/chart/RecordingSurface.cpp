// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/RecordingSurface.h"

namespace qmr::chart {

std::vector<Primitive> RecordingSurface::OfKind(PrimitiveKind kind) const {
    std::vector<Primitive> out;
    for (const Primitive& p : Drawn)
        if (p.Kind == kind) out.push_back(p);
    return out;
}

void RecordingSurface::PaintClear() { Drawn.push_back({PrimitiveKind::Clear, {}, {}, {}, {}, {}, Pen()}); }

void RecordingSurface::PaintLine(PixelPoint from, PixelPoint to) {
    Drawn.push_back({PrimitiveKind::Line, from, to, {}, {}, {}, Pen()});
}

void RecordingSurface::PaintEllipse(PixelPoint corner1, PixelPoint corner2) {
    Drawn.push_back({PrimitiveKind::Ellipse, corner1, corner2, {}, {}, {}, Pen()});
}

void RecordingSurface::PaintArc(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay) {
    Drawn.push_back({PrimitiveKind::Arc, corner1, corner2, startRay, endRay, {}, Pen()});
}

void RecordingSurface::PaintText(PixelPoint topLeft, const std::string& text) {
    Drawn.push_back({PrimitiveKind::Text, topLeft, {}, {}, {}, text, Pen()});
}

void RecordingSurface::NoteMove(PixelPoint to) { Drawn.push_back({PrimitiveKind::Move, to, {}, {}, {}, {}, Pen()}); }

}  // namespace qmr::chart
