// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where labels may go: a label is a box, turned or not, placed only where it
// lies inside the picture and meets no label placed before it and no
// obstacle it must avoid. A grid of cells over the picture holds what was
// placed, so each test looks only at its neighbours: thousands of labels
// are placed in time that grows with their number.
#include <array>
#include <cstdint>
#include <vector>

#include "chart/ChartView.h"

namespace qmr::chart {

// A convex four-cornered shape, corners in order around it.
struct Quad {
    std::array<PointF, 4> Corners;
};

// The box of width x height centred on `centre`, turned by `angleDeg`
// clockwise on the screen.
Quad BoxQuad(PointF centre, double width, double height, double angleDeg);

// Whether two quads share inner points (by separating axes: touching edges
// do not count). A quad with a corner that is not a number meets nothing.
bool Overlap(const Quad& a, const Quad& b);

// Kinds of obstacles, as bits: a label names the kinds it must keep off.
enum ObstacleKind : uint32_t {
    kRunwayObstacle = 1,
    kParkingObstacle = 2,
    kFurnitureObstacle = 4,
    kControlObstacle = 8,  // a window's control over the chart: every label keeps off
};

class LabelPlacer {
public:
    // The picture's size in pixels, and the side of a grid cell.
    LabelPlacer(double width, double height, double cellSize = 32);

    void AddObstacle(const Quad& quad, uint32_t kind);
    // True, and the quad kept, when it lies inside the picture and meets no
    // placed label and no obstacle of the kinds in `avoid`.
    bool TryPlace(const Quad& quad, uint32_t avoid);
    bool Fits(const Quad& quad, uint32_t avoid) const;
    const std::vector<Quad>& Placed() const { return placed_; }

private:
    struct Item {
        Quad Shape;
        uint32_t Kind;  // 0 for a placed label
    };
    struct CellRange {
        int X0, Y0, X1, Y1;
    };
    bool Range(const Quad& quad, CellRange& range) const;
    void Add(const Quad& quad, uint32_t kind);

    double width_, height_, cell_;
    int columns_, rows_;
    std::vector<Item> items_;
    std::vector<std::vector<uint32_t>> cells_;
    std::vector<Quad> placed_;
    mutable std::vector<uint32_t> seen_;  // the last query that looked at each item
    mutable uint32_t query_ = 0;
};

}  // namespace qmr::chart
