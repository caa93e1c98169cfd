// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cmath>
#include <span>

#include "chart/DiagramGeometry.h"
#include "chart/DiagramLayers.h"
#include "chart/DiagramTexts.h"

namespace qmr::chart {

namespace {

// Lays out and paints three boxes over the chart: a title block at the top right, a north arrow
// with the variation at the bottom right, and a scale bar beside it. The constructor measures and
// places them in that order, because the later boxes must keep clear of the earlier ones, and a
// box that does not fit is left out. Those that remain are registered as obstacles for the label
// placer. Draw works from the stored blocks but repeats the constructor's paddings, gaps and row
// heights, so a change to the layout has to be made in both.
constexpr double kMargin = 8;     // from the picture's edges
constexpr double kPadding = 5;    // inside a block
constexpr double kColumnGap = 12;
constexpr double kBlockGap = 6;
constexpr double kArrowWidth = 12, kArrowHeight = 26;
constexpr double kBarHeight = 5;

// An empty text counts as exactly zero wide, which RowBlock takes as the sign that a row has no
// right column.
double WidthOf(const ChartSurface& surface, const std::string& text, const TextStyle& font) {
    return text.empty() ? 0 : surface.MeasureText(text, font).Width;
}

double HeightOf(const ChartSurface& surface, const TextStyle& font) { return surface.MeasureText("0", font).Height; }

// A block of rows sized to its texts, its right edge at `right` and its top at `top`.
DiagramFurniture::Block RowBlock(const ChartSurface& surface, std::vector<DiagramFurniture::Row> rows, double right,
                                 double top) {
    DiagramFurniture::Block block;
    double width = 0, height = 0;
    for (const DiagramFurniture::Row& row : rows) {
        // Hides the parameter of the same name inside the loop: this is the width of the row's
        // right-hand text, while the block's edge below uses the parameter.
        const double right = WidthOf(surface, row.Right, row.Font);
        // The widest row decides. Texts 40 and 50 wide need 40 + 12 + 50 = 102, and a lone text of
        // 110 needs no gap, so together they give 110, or 120 with the padding.
        width = std::max(width, WidthOf(surface, row.Left, row.Font) + (right > 0 ? kColumnGap + right : 0));
        height += HeightOf(surface, row.Font);
    }
    block.Width = width + 2 * kPadding;
    block.Height = height + 2 * kPadding;
    block.Left = right - block.Width;
    block.Top = top;
    block.Rows = std::move(rows);
    return block;
}

bool Within(const DiagramFurniture::Block& b, const PictureSize& area) {
    // The small allowance is for blocks placed by subtracting their size from the far edge: adding
    // the size back may overshoot the margin by a rounding error.
    return b.Left >= kMargin && b.Top >= kMargin && b.Left + b.Width <= area.Width - kMargin + 1e-9 &&
           b.Top + b.Height <= area.Height - kMargin + 1e-9;
}

// One separating side is enough, and blocks that merely touch count as apart.
bool Apart(const DiagramFurniture::Block& a, const DiagramFurniture::Block& b) {
    return a.Left + a.Width <= b.Left || b.Left + b.Width <= a.Left || a.Top + a.Height <= b.Top ||
           b.Top + b.Height <= a.Top;
}

// Whether a block keeps a gap from every control.
bool ClearOf(const DiagramFurniture::Block& b, std::span<const PixelRect> controls) {
    for (const PixelRect& c : controls)
        if (b.Left < c.Left + c.Width + kBlockGap && c.Left < b.Left + b.Width + kBlockGap &&
            b.Top < c.Top + c.Height + kBlockGap && c.Top < b.Top + b.Height + kBlockGap)
            return false;
    return true;
}

// Where the blocks go: inside the picture, apart from the blocks placed
// before, and clear of the controls.
struct Layout {
    const PictureSize& Area;
    std::span<const PixelRect> Controls;
    std::vector<DiagramFurniture::Block> Placed;

    bool Fits(const DiagramFurniture::Block& b) const {
        if (!Within(b, Area) || !ClearOf(b, Controls)) return false;
        for (const DiagramFurniture::Block& p : Placed)
            if (!Apart(b, p)) return false;
        return true;
    }
    // The block where it stands, or moved up above each control it would
    // lie under, until it fits or leaves the picture's top.
    bool RaiseToFit(DiagramFurniture::Block& b) const {
        for (size_t step = 0; step <= Controls.size(); ++step) {
            if (Fits(b)) return true;
            double top = b.Top;
            for (const PixelRect& c : Controls) {
                if (ClearOf(b, std::span<const PixelRect>(&c, 1))) continue;
                top = std::min(top, c.Top - kBlockGap - b.Height);
            }
            if (top >= b.Top) return false;  // nothing to move above: something else is in the way
            b.Top = top;
        }
        return Fits(b);
    }
};

std::vector<PointF> Corners(double left, double top, double width, double height) {
    return {{left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}};
}

Quad QuadOf(const DiagramFurniture::Block& b) {
    return {{PointF{b.Left, b.Top}, PointF{b.Left + b.Width, b.Top}, PointF{b.Left + b.Width, b.Top + b.Height},
             PointF{b.Left, b.Top + b.Height}}};
}

// The largest of 1, 2, 5 times a power of ten, from `smallest` on, that is
// at most `most` pixels long at `perUnit` pixels a unit.
double RoundLength(double perUnit, double smallest, double most) {
    // Candidates rise steadily, so the last one that fits is the largest. At 0.02 pixels a unit
    // and at most 150 pixels, 5000 takes 100 and fits, while 10000 would take 200, so the result
    // is 5000. It stays 0 when even the smallest is too long.
    double best = 0;
    for (double decade = smallest; decade < 1e9; decade *= 10)
        for (const double m : {1.0, 2.0, 5.0})
            if (m * decade * perUnit <= most) best = m * decade;
    return best;
}

}  // namespace

DiagramFurniture::DiagramFurniture(const AirportEntry& airport, const MagVarGrid& grid, bool allFrequencies,
                                   DiagramFrame& frame) {
    const ChartSurface& surface = frame.Surface;
    const PictureSize area = frame.Area;

    // The title block, as much of it as fits: ident, name and elevation, and
    // the frequencies one a line.
    const double nameWidth = std::clamp(0.45 * area.Width - 2 * kPadding, 80.0, 220.0);
    std::vector<Row> head{{airport.Ident, {}, kTitleText}};
    for (const std::string& line : WrapWords(airport.Name, nameWidth,
                                             [&](const std::string& t) { return WidthOf(surface, t, kLabelText); }))
        head.push_back({line, {}, kLabelText});
    if (const std::string elevation = ElevationText(airport); !elevation.empty())
        head.push_back({elevation, {}, kLabelText});
    std::vector<Row> full = head;
    for (const auto& [service, frequency] : FrequencyRows(airport, allFrequencies))
        full.push_back({service, frequency, kLabelText});
    const double right = area.Width - kMargin;
    Layout layout{area, frame.Controls, {}};
    // The identifier's place is kept first; the arrow and the scale come
    // next, and the title grows into what they leave.
    std::optional<Block> ident;
    if (!airport.Ident.empty()) {
        Block block = RowBlock(surface, {head.front()}, right, kMargin);
        if (layout.Fits(block)) {
            ident = block;
            layout.Placed.push_back(block);
        }
    }

    // The north arrow and the variation at the airport's reference point, bottom right.
    {
        const std::string variation = VariationText(Variation(grid, airport.Latitude, airport.Longitude));
        Block block;
        block.Rows = {{"N", {}, kDesignatorText}, {variation, {}, kLabelText}};
        const double north = HeightOf(surface, kDesignatorText);
        block.Width = 2 * kPadding + WidthOf(surface, variation, kLabelText) + kBlockGap + kArrowWidth;
        block.Height = 2 * kPadding + north + kArrowHeight;
        block.Left = area.Width - kMargin - block.Width;
        block.Top = area.Height - kMargin - block.Height;
        if (layout.RaiseToFit(block)) {
            north_ = std::move(block);
            layout.Placed.push_back(*north_);
        }
    }

    // The scale bar, feet above nautical miles: the projection's one scale,
    // the same in every direction.
    const FeetScale scale = FeetToPixels(frame.Map);
    const double most = std::clamp(0.2 * area.Width, 50.0, 150.0);
    if (std::isfinite(scale.XPerFoot) && scale.XPerFoot > 0) {
        const double feet = RoundLength(scale.XPerFoot, 1, most);
        const double nm = RoundLength(scale.XPerFoot * kFeetPerNm, 0.001, most);
        if (feet > 0) bars_.push_back({feet * scale.XPerFoot, GroupThousands(int64_t(feet)) + " FT"});
        if (nm > 0) bars_.push_back({nm * kFeetPerNm * scale.XPerFoot, ShortDecimal(nm) + " NM"});
    }
    if (!bars_.empty()) {
        Block block;
        double width = 0;
        for (const ScaleBar& bar : bars_) width = std::max(width, bar.Length + kBlockGap + WidthOf(surface, bar.Caption, kLabelText));
        block.Width = width + 2 * kPadding;
        block.Height = 2 * kPadding + double(bars_.size()) * HeightOf(surface, kLabelText);
        // Beside the arrow (raised as far as the controls make it), else
        // right above it.
        Block beside = block;
        beside.Left = (north_ ? north_->Left - kBlockGap : area.Width - kMargin) - block.Width;
        beside.Top = (north_ ? north_->Top + north_->Height : area.Height - kMargin) - block.Height;
        Block above = block;
        above.Left = area.Width - kMargin - block.Width;
        above.Top = (north_ ? north_->Top - kBlockGap : area.Height - kMargin) - block.Height;
        if (layout.RaiseToFit(beside)) scale_ = std::move(beside);
        else if (layout.RaiseToFit(above)) scale_ = std::move(above);
        if (scale_) layout.Placed.push_back(*scale_);
    }

    // Where the controls leave little room, the north arrow and the scale
    // keep theirs and the title gives up its frequencies, then all but the
    // identifier.
    if (ident) layout.Placed.erase(layout.Placed.begin());
    for (const std::vector<Row>* rows : {&full, &head}) {
        Block block = RowBlock(surface, *rows, right, kMargin);
        if (layout.Fits(block) && block.Width <= 0.5 * area.Width && block.Height <= 0.6 * area.Height) {
            title_ = std::move(block);
            break;
        }
    }
    if (!title_) title_ = std::move(ident);

    for (const std::optional<Block>* block : {&title_, &north_, &scale_})
        if (*block) frame.Placer.AddObstacle(QuadOf(**block), kFurnitureObstacle);
}

void DiagramFurniture::Draw(DiagramFrame& frame) const {
    ChartSurface& surface = frame.Surface;
    const DiagramPalette& palette = frame.Palette;
    const auto box = [&](const Block& b) {
        const std::vector<PointF> corners = Corners(b.Left, b.Top, b.Width, b.Height);
        surface.FillPolygon(corners, palette.Paper);
        surface.StrokePolyline(corners, {palette.Frame, 1, false, false}, true);
    };
    // A text with its left edge at x and its line's top at y.
    const auto text = [&](const std::string& t, const TextStyle& font, double x, double y) {
        // TurnedText centres its text on the point given, so half the measured box is added to the
        // top-left corner.
        const TextExtent e = surface.MeasureText(t, font);
        surface.TurnedText({x + e.Width / 2, y + e.Height / 2}, 0, t, font, palette.RunwayText);
    };

    if (title_) {
        box(*title_);
        double y = title_->Top + kPadding;
        for (const Row& row : title_->Rows) {
            text(row.Left, row.Font, title_->Left + kPadding, y);
            // The right column is flush with the inner right edge, so its start is found by
            // subtracting the text's own width.
            if (!row.Right.empty())
                text(row.Right, row.Font,
                     title_->Left + title_->Width - kPadding - surface.MeasureText(row.Right, row.Font).Width, y);
            y += HeightOf(surface, row.Font);
        }
    }

    if (north_) {
        box(*north_);
        const double arrowLeft = north_->Left + north_->Width - kPadding - kArrowWidth;
        const double cx = arrowLeft + kArrowWidth / 2;
        const double letter = HeightOf(surface, kDesignatorText);
        const double top = north_->Top + kPadding + letter;
        surface.TurnedText({cx, north_->Top + kPadding + letter / 2}, 0, "N", kDesignatorText, palette.RunwayText);
        // A north arrow: the left half filled, the right half outlined.
        const PointF tip{cx, top}, notch{cx, top + kArrowHeight * 0.72};
        // The notch lies 26 x 0.72 = 18.72 pixels below the tip and the base corners the full 26,
        // which cuts a V into the arrow's tail. The fill takes the side from the centre line to
        // the left corner; the outline runs round both halves.
        const PointF left{arrowLeft, top + kArrowHeight}, right{arrowLeft + kArrowWidth, top + kArrowHeight};
        surface.FillPolygon({tip, notch, left}, palette.RunwayText);
        surface.StrokePolyline({tip, right, notch, left}, {palette.RunwayText, 1, false, false}, true);
        const std::string& variation = north_->Rows[1].Left;
        const TextExtent v = surface.MeasureText(variation, kLabelText);
        // The variation is centred on the arrow's height, not on the whole block, which also holds
        // the letter above.
        text(variation, kLabelText, north_->Left + kPadding, top + kArrowHeight / 2 - v.Height / 2);
    }

    if (scale_) {
        box(*scale_);
        const double rowHeight = HeightOf(surface, kLabelText);
        double y = scale_->Top + kPadding;
        for (const ScaleBar& bar : bars_) {
            // The bar is thinner than its caption's line, so it is centred in the row.
            const double x = scale_->Left + kPadding, barTop = y + (rowHeight - kBarHeight) / 2;
            // Four segments, the first and third filled.
            for (int k = 0; k < 4; k += 2)
                surface.FillPolygon(Corners(x + bar.Length * k / 4, barTop, bar.Length / 4, kBarHeight), palette.Frame);
            // The outline also bounds the two unfilled quarters: on a 100 pixel bar the fills
            // cover 0..25 and 50..75.
            surface.StrokePolyline(Corners(x, barTop, bar.Length, kBarHeight), {palette.Frame, 1, false, false}, true);
            text(bar.Caption, kLabelText, x + bar.Length + kBlockGap, y);
            y += rowHeight;
        }
    }
}

}  // namespace qmr::chart
