// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/LabelPlacer.h"

#include <algorithm>
#include <cmath>

namespace qmr::chart {

namespace {

// Keeps labels apart by testing each candidate quad against the quads already stored near it. A
// stored quad lives once in items_, and each grid cell under its bounding box holds its index; a
// test walks the cells under the candidate's bounding box and runs the exact separating-axis test
// on what it finds there. TryPlace stores a label only after Fits accepts it, so earlier labels
// win, and obstacles must be added before the labels that are to keep off them.
constexpr double kDegree = 3.14159265358979323846 / 180;
// Grids are kept to a sane number of cells whatever the picture's size.
constexpr int kMostCellsPerSide = 1024;

bool Finite(const Quad& q) {
    return std::all_of(q.Corners.begin(), q.Corners.end(),
                       [](PointF p) { return std::isfinite(p.X) && std::isfinite(p.Y); });
}

// Whether the edges' normals of `a` separate the two.
bool SeparatedByEdgesOf(const Quad& a, const Quad& b) {
    for (size_t i = 0; i < 4; ++i) {
        const PointF p = a.Corners[i], q = a.Corners[(i + 1) % 4];
        const double nx = q.Y - p.Y, ny = p.X - q.X;
        // Two equal corners give no direction: every projection would be 0, and the test below
        // would call the quads apart.
        if (nx == 0 && ny == 0) continue;
        double aMin = INFINITY, aMax = -INFINITY, bMin = INFINITY, bMax = -INFINITY;
        for (const PointF c : a.Corners) {
            const double d = c.X * nx + c.Y * ny;
            aMin = std::min(aMin, d);
            aMax = std::max(aMax, d);
        }
        for (const PointF c : b.Corners) {
            const double d = c.X * nx + c.Y * ny;
            bMin = std::min(bMin, d);
            bMax = std::max(bMax, d);
        }
        // A margin of a millionth of the projections' size: touching is apart.
        const double slack = 1e-9 * (std::fabs(aMax) + std::fabs(aMin) + std::fabs(bMax) + std::fabs(bMin));
        if (aMax <= bMin + slack || bMax <= aMin + slack) return true;
    }
    return false;
}

}  // namespace

Quad BoxQuad(PointF centre, double width, double height, double angleDeg) {
    const double c = std::cos(angleDeg * kDegree), s = std::sin(angleDeg * kDegree);
    const double hw = width / 2, hh = height / 2;
    const auto at = [&](double u, double v) { return PointF{centre.X + u * c - v * s, centre.Y + u * s + v * c}; };
    return {{at(-hw, -hh), at(hw, -hh), at(hw, hh), at(-hw, hh)}};
}

bool Overlap(const Quad& a, const Quad& b) {
    if (!Finite(a) || !Finite(b)) return false;
    // Both quads' edges must be tried, as the only separating axis may belong to either one.
    return !SeparatedByEdgesOf(a, b) && !SeparatedByEdgesOf(b, a);
}

LabelPlacer::LabelPlacer(double width, double height, double cellSize)
    : width_(std::isfinite(width) ? std::max(width, 0.0) : 0.0),
      height_(std::isfinite(height) ? std::max(height, 0.0) : 0.0),
      cell_(std::isfinite(cellSize) && cellSize > 0 ? cellSize : 32) {
    // Cells grow when the picture would need too many: a width of 65536 at 32 pixels asks for 2048
    // columns, so the cell becomes 64 and gives 1024.
    cell_ = std::max({cell_, width_ / kMostCellsPerSide, height_ / kMostCellsPerSide});
    columns_ = std::max(1, int(std::ceil(width_ / cell_)));
    rows_ = std::max(1, int(std::ceil(height_ / cell_)));
    cells_.resize(size_t(columns_) * size_t(rows_));
}

bool LabelPlacer::Range(const Quad& quad, CellRange& range) const {
    if (!Finite(quad)) return false;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const PointF p : quad.Corners) {
        x0 = std::min(x0, p.X);
        y0 = std::min(y0, p.Y);
        x1 = std::max(x1, p.X);
        y1 = std::max(y1, p.Y);
    }
    if (x1 < 0 || y1 < 0 || x0 > width_ || y0 > height_) return false;
    // The far border falls one past the last cell and is clamped: a width of 64 with 32-pixel
    // cells has columns 0 and 1, and x = 64 gives 2, held to 1.
    const auto cell = [this](double v, int count) { return std::clamp(int(std::floor(v / cell_)), 0, count - 1); };
    range = {cell(std::max(x0, 0.0), columns_), cell(std::max(y0, 0.0), rows_), cell(std::min(x1, width_), columns_),
             cell(std::min(y1, height_), rows_)};
    return true;
}

void LabelPlacer::Add(const Quad& quad, uint32_t kind) {
    CellRange r;
    if (!Range(quad, r)) return;
    const uint32_t index = uint32_t(items_.size());
    // items_ and seen_ grow together because Fits uses one index for both. A stamp of 0 means not
    // yet looked at, since query_ is never 0 during a scan.
    items_.push_back({quad, kind});
    seen_.push_back(0);
    for (int y = r.Y0; y <= r.Y1; ++y)
        for (int x = r.X0; x <= r.X1; ++x) cells_[size_t(y) * size_t(columns_) + size_t(x)].push_back(index);
}

void LabelPlacer::AddObstacle(const Quad& quad, uint32_t kind) { Add(quad, kind); }

bool LabelPlacer::Fits(const Quad& quad, uint32_t avoid) const {
    if (!Finite(quad)) return false;
    for (const PointF p : quad.Corners)
        if (p.X < 0 || p.Y < 0 || p.X > width_ || p.Y > height_) return false;
    CellRange r;
    if (!Range(quad, r)) return false;
    if (++query_ == 0) {  // the stamps wrapped: start them again
        std::fill(seen_.begin(), seen_.end(), 0);
        query_ = 1;
    }
    for (int y = r.Y0; y <= r.Y1; ++y)
        for (int x = r.X0; x <= r.X1; ++x)
            for (const uint32_t index : cells_[size_t(y) * size_t(columns_) + size_t(x)]) {
                // A quad is listed in each cell it spans; the stamp lets one query test it only
                // once.
                if (seen_[index] == query_) continue;
                seen_[index] = query_;
                const Item& item = items_[index];
                // Kind 0 counts whatever avoid holds; other kinds need a shared bit, so avoid 5
                // meets kinds 1 and 4 but passes over 2.
                if (item.Kind != 0 && (item.Kind & avoid) == 0) continue;
                if (Overlap(item.Shape, quad)) return false;
            }
    return true;
}

bool LabelPlacer::TryPlace(const Quad& quad, uint32_t avoid) {
    if (!Fits(quad, avoid)) return false;
    Add(quad, 0);
    placed_.push_back(quad);
    return true;
}

}  // namespace qmr::chart
