// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/gdi/GdiSurface.h"

#include <algorithm>
#include <cwchar>
#include <cmath>
#include <limits>

#include "chart/SurfaceGeometry.h"
#include "common/Numbers.h"
#include "platform/FileSystem.h"

namespace qmr::chart {

namespace {

// Draws the chart's primitives with GDI into a 32-bit bitmap in memory whose pixels can be read
// back. The Paint methods that take coordinates scale them from logical to bitmap pixels by
// ratio_, drop or clip what lies outside, and then round to GDI's whole pixels. Both ways of
// resizing end in NewBitmap, which replaces the bitmap and, when the ratio changes, the standard
// fonts. Pens, brushes and fonts are made on first use, kept in maps and deleted by the
// destructor. The device context is shared, so a method must select its pen, brush or font before
// it draws.
COLORREF ToColorRef(Rgb rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Pens wider than this are drawn this wide (GDI's own limits are far above it).
constexpr int32_t kWidestPen = 1 << 12;

// Every coordinate that reaches here has been clipped or clamped to well
// inside 32 bits.
POINT Rounded(PointF p) { return {LONG(std::llround(p.X)), LONG(std::llround(p.Y))}; }

// Windows-1252 bytes as UTF-16, through the one conversion table of the program.
std::wstring WideFromWindows1252(const std::string& text) {
    const std::string utf8 = platform::Utf8FromWindows1252(text);
    if (utf8.empty()) return {};
    // The Windows call takes its length as an int, so longer text is cut to the largest int.
    const int length = int(std::min<size_t>(utf8.size(), std::numeric_limits<int>::max()));
    // Two passes: without a buffer the call only returns the number of UTF-16 units needed, and
    // the second call fills a string of that size. As the length is passed explicitly, no
    // terminator is counted.
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    std::wstring wide(size_t(std::max(count, 0)), L'\0');
    if (count > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), count);
    return wide;
}

// The message font of dialogs and message boxes, else the stock GUI font,
// at its size on a screen of 96 dots an inch (the system gives it at the
// system's density) times `ratio`: the chart's logical pixels are those.
HFONT StandardFont(bool antialias, double ratio) {
    LOGFONTW font{};
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        font = metrics.lfMessageFont;
    } else if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font) == 0) {
        return nullptr;
    }
    // Grey smoothing rather than ClearType: the picture may be saved to a file
    // and shown on another screen.
    font.lfQuality = antialias ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY;
    HDC screen = GetDC(nullptr);
    const int systemDpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    // Takes the system's density out and puts the chart's ratio in. A font height of -18 at 144
    // dots an inch is scaled by 96/144 to -12 for ratio 1, and by twice that to -24 for ratio 2.
    const double scale = ratio * 96.0 / (systemDpi > 0 ? systemDpi : 96);
    if (scale != 1.0) {
        font.lfHeight = LONG(std::lround(font.lfHeight * scale));
        font.lfWidth = LONG(std::lround(font.lfWidth * scale));
    }
    // The caller owns the font and must delete it; in this class fonts_ holds it.
    return CreateFontIndirectW(&font);
}

// Keeps the ratio usable as a factor and a divisor: NaN and infinity become 1, 0.5 is raised to 1,
// and values above kLargestRatio are lowered to it.
double HeldRatio(double ratio) {
    return std::isfinite(ratio) ? std::clamp(ratio, 1.0, GdiSurface::kLargestRatio) : 1.0;
}

}  // namespace

GdiSurface::GdiSurface(int width, int height, bool antialias, double devicePixelRatio) : ChartSurface(antialias) {
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_ != nullptr) {
        // The objects the context was born with are remembered, because GDI does not delete an
        // object that is still selected: they are selected again before one of ours is deleted.
        firstBitmap_ = GetCurrentObject(dc_, OBJ_BITMAP);
        firstPen_ = GetCurrentObject(dc_, OBJ_PEN);
        firstBrush_ = GetCurrentObject(dc_, OBJ_BRUSH);
        firstFont_ = GetCurrentObject(dc_, OBJ_FONT);
        fonts_[0] = StandardFont(false, 1.0);
        fonts_[1] = StandardFont(true, 1.0);
        SelectClassicFont();
        // Text leaves the pixels between its strokes as they are, instead of filling a box behind
        // the letters.
        SetBkMode(dc_, TRANSPARENT);
        // The point given to TextOutW is the text's top-left corner; PaintText and PaintTurnedText
        // both compute their positions for that.
        SetTextAlign(dc_, TA_TOP | TA_LEFT | TA_NOUPDATECP);
        // PaintArc passes the start of a sweep and then its end, with angles growing
        // counter-clockwise; the other direction would draw the rest of the ellipse instead.
        SetArcDirection(dc_, AD_COUNTERCLOCKWISE);
    }
    // Runs even when no context could be made, so the sizes and the ratio are set in any case.
    Resize(width, height, devicePixelRatio);
}

GdiSurface::~GdiSurface() {
    if (dc_ != nullptr) {
        // Puts the original objects back first, which frees the bitmap, pen, brush and font of
        // this class for the deletions below.
        SelectObject(dc_, firstBitmap_);
        SelectObject(dc_, firstPen_);
        SelectObject(dc_, firstBrush_);
        SelectObject(dc_, firstFont_);
        DeleteDC(dc_);
    }
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    for (HFONT font : fonts_)
        if (font != nullptr) DeleteObject(font);
    for (const auto& [key, font] : diagramFonts_) DeleteObject(font);
    for (const auto& [key, pen] : pens_) DeleteObject(pen);
    for (const auto& [key, pen] : strokePens_) DeleteObject(pen);
    for (const auto& [colour, brush] : brushes_) DeleteObject(brush);
}

// Keeps the present ratio; only the logical size changes.
void GdiSurface::Resize(int width, int height) { Resize(width, height, ratio_); }

void GdiSurface::Resize(int width, int height, double devicePixelRatio) {
    const double ratio = HeldRatio(devicePixelRatio);
    const int w = std::max(width, 1), h = std::max(height, 1);
    // Rounds up so that the bitmap covers the whole logical size, less a tiny amount for
    // floating-point noise: 100 * 1.1 comes out just above 110 and would otherwise give 111
    // pixels.
    NewBitmap(int(std::ceil(w * ratio - 1e-9)), int(std::ceil(h * ratio - 1e-9)), ratio);
    logicalWidth_ = w;
    logicalHeight_ = h;
}

void GdiSurface::ResizeDevice(int deviceWidth, int deviceHeight, double devicePixelRatio) {
    const double ratio = HeldRatio(devicePixelRatio);
    NewBitmap(deviceWidth, deviceHeight, ratio);
    // Derived from width_ and height_ as NewBitmap has limited them, so it must follow that call.
    // The logical size may be fractional: 1001 pixels at ratio 1.5 are about 667.33.
    logicalWidth_ = width_ / ratio;
    logicalHeight_ = height_ / ratio;
}

PixelPoint GdiSurface::Device(PixelPoint p) const {
    if (ratio_ == 1.0) return p;
    constexpr double kLimit = double(std::numeric_limits<int32_t>::max());
    // The product is clamped before it is rounded, since a large coordinate times the ratio can
    // leave the 32-bit range. Halves round away from zero: 10 at ratio 1.25 is 12.5 and becomes
    // 13.
    const auto scaled = [&](int32_t v) { return int32_t(std::llround(std::clamp(v * ratio_, -kLimit, kLimit))); };
    return {scaled(p.X), scaled(p.Y)};
}

void GdiSurface::NewBitmap(int deviceWidth, int deviceHeight, double ratio) {
    width_ = std::max(deviceWidth, 1);
    height_ = std::max(deviceHeight, 1);
    ratio_ = ratio;
    if (dc_ == nullptr) return;
    // Fonts are rebuilt only when the ratio differs from the one they were made for; a mere change
    // of size keeps them and the measured labels.
    if (ratio_ != fontsRatio_) {
        // The standard font at the new ratio; its labels were measured in the old one.
        SelectObject(dc_, firstFont_);
        for (HFONT& font : fonts_) {
            if (font != nullptr) DeleteObject(font);
            font = nullptr;
        }
        fonts_[0] = StandardFont(false, ratio_);
        fonts_[1] = StandardFont(true, ratio_);
        fontsRatio_ = ratio_;
        labels_.clear();
        SelectClassicFont();
    }
    // The old bitmap must leave the context before it can be deleted.
    SelectObject(dc_, firstBitmap_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    bitmap_ = nullptr;
    // Cleared together with bitmap_, so that no pointer into the deleted bitmap's memory survives
    // the early returns below.
    bits_ = nullptr;
    // Multiplied in 64 bits, because 50000 x 50000 is 2.5 billion and overflows an int. Above the
    // limit there is no bitmap, though width_ and height_ already hold the new size.
    if (int64_t(width_) * height_ > kLargestBitmap) return;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top-down: row 0 is the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap_ == nullptr || bits == nullptr) return;
    bits_ = static_cast<uint32_t*>(bits);
    SelectObject(dc_, bitmap_);
    // A new bitmap starts out white. It has to be selected by now, as the fill goes through the
    // context.
    PaintClear(kWhite);
}

Rgb GdiSurface::Pixel(int x, int y) const {
    if (!Ready() || x < 0 || y < 0 || x >= width_ || y >= height_) return kWhite;
    // GDI may hold drawing calls back in a batch; flushing it makes sure the memory read below
    // contains them.
    GdiFlush();
    // A 32-bit BI_RGB pixel is blue, green, red and an unused byte: 0x00RRGGBB.
    return bits_[size_t(y) * size_t(width_) + size_t(x)] & 0xFFFFFF;
}

std::vector<Rgb> GdiSurface::Pixels() const {
    if (!Ready()) return {};
    GdiFlush();
    // Rows of 32-bit pixels need no padding, so the whole bitmap is one run of width_ * height_
    // values, top row first.
    std::vector<Rgb> pixels(bits_, bits_ + size_t(width_) * size_t(height_));
    // Drops the unused fourth byte, so that the values compare equal to plain Rgb colours.
    for (Rgb& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

void GdiSurface::PaintClear(Rgb background) {
    if (!Ready()) return;
    const RECT all{0, 0, width_, height_};
    if (background == kWhite) {
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return;
    }
    HBRUSH brush = BrushOf(background);
    if (brush != nullptr) FillRect(dc_, &all, brush);
}

// Returns a brush that stays the map's property; callers select it but must not delete it. A
// failed creation returns null and is not stored, so the next call tries again.
HBRUSH GdiSurface::BrushOf(Rgb colour) {
    auto it = brushes_.find(colour);
    if (it == brushes_.end()) {
        HBRUSH brush = CreateSolidBrush(ToColorRef(colour));
        if (brush == nullptr) return nullptr;
        it = brushes_.emplace(colour, brush).first;
    }
    return it->second;
}

void GdiSurface::SelectClassicFont() {
    HFONT font = fonts_[Antialiasing() ? 1 : 0];
    // Falls back to the unsmoothed font when the smoothed one could not be made; with neither, the
    // context keeps the font it has.
    if (font == nullptr) font = fonts_[0];
    if (font != nullptr) SelectObject(dc_, font);
}

void GdiSurface::AntialiasingChanged() {
    if (dc_ != nullptr) SelectClassicFont();
}

int32_t GdiSurface::PenWidth() const {
    const int32_t logical = std::clamp(Pen().LineWidth, int32_t(1), kWidestPen);
    if (ratio_ == 1.0) return logical;
    // Scaled from the logical width and rounded: a pen of 2 at ratio 1.25 is 2.5 and becomes 3.
    // The second clamp is needed because scaling can pass the widest pen again.
    return std::clamp(int32_t(std::lround(logical * ratio_)), int32_t(1), kWidestPen);
}

void GdiSurface::SelectPen() {
    const int32_t width = PenWidth();
    // Colour in the upper 32 bits and width in the lower, so no two pairs share a key: colour
    // 0x00FF00 with width 4 gives 0x0000FF0000000004.
    const uint64_t key = (uint64_t(Pen().LineColour) << 32) | uint32_t(width);
    auto it = pens_.find(key);
    if (it == pens_.end()) {
        const COLORREF colour = ToColorRef(Pen().LineColour);
        HPEN pen;
        // A pen of one pixel is a plain one, whose lines leave out their end point; StrokeSolid
        // and StrokePiece set that pixel themselves.
        if (width == 1) {
            pen = CreatePen(PS_SOLID, 1, colour);
        } else {
            // Square caps and round joins, as the Qt surface strokes.
            const LOGBRUSH brush{BS_SOLID, colour, 0};
            pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_ROUND, DWORD(width), &brush, 0,
                               nullptr);
        }
        // The stock pen stands in for this one call and stays out of the map, because the
        // destructor deletes what the map holds.
        if (pen == nullptr) pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
        else it = pens_.emplace(key, pen).first;
        SelectObject(dc_, pen);
        return;
    }
    SelectObject(dc_, it->second);
}

void GdiSurface::SelectFill(bool filled) {
    if (!filled) {
        // With the null brush GDI draws the outline alone and leaves the inside as it was.
        SelectObject(dc_, GetStockObject(NULL_BRUSH));
        return;
    }
    HBRUSH brush = BrushOf(Pen().FillColour);
    SelectObject(dc_, brush != nullptr ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
}

void GdiSurface::PaintLine(PixelPoint from, PixelPoint to) {
    if (!Ready()) return;
    // StrokePath and the methods below it draw with whatever pen is selected, so each caller
    // selects it beforehand.
    SelectPen();
    StrokePath({Device(PointF{double(from.X), double(from.Y)}), Device(PointF{double(to.X), double(to.Y)})});
}

void GdiSurface::StrokePath(const std::vector<PointF>& points) {
    if (Pen().Style == LineStyle::Dashed) StrokeDashed(points);
    else StrokeSolid(points);
}

void GdiSurface::StrokeSolid(const std::vector<PointF>& points) {
    // Clipping can split one outline into several chains. The rectangle is larger than the bitmap
    // by the pen's margin, so the ends made by the cut are not seen.
    for (const PolylinePiece& piece : ClipPolyline(points, AroundPicture(width_, height_, PenMargin(PenWidth())))) {
        std::vector<POINT> chain;
        chain.reserve(piece.Points.size());
        for (const PointF& p : piece.Points) chain.push_back(Rounded(p));
        Polyline(dc_, chain.data(), int(chain.size()));
        // Polyline stops short of its last point with a one-pixel pen, so that pixel is set here;
        // wider pens need no such help.
        if (PenWidth() == 1) SetPixelV(dc_, chain.back().x, chain.back().y, ToColorRef(Pen().LineColour));
    }
}

void GdiSurface::StrokeDashed(const std::vector<PointF>& points) {
    StrokeDashes(points, PenWidth(), [this](PointF from, PointF to, bool last) { StrokePiece(from, to, last); });
}

void GdiSurface::StrokeDashes(const std::vector<PointF>& points, double width,
                              const std::function<void(PointF, PointF, bool)>& piece) {
    const ClipRect rect = AroundPicture(width_, height_, PenMargin(width));
    const double on = kDashOn * width, cycle = (kDashOn + kDashOff) * width;
    double walked = 0;  // along the outline, from its first point: where the pattern stands
    // Written as i + 1 < size, so an empty list does not wrap around below zero.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const PointF a = points[i], b = points[i + 1];
        const double length = std::hypot(b.X - a.X, b.Y - a.Y);
        const bool lastSegment = i + 2 == points.size();
        double t0, t1;
        // The length test comes first, as a segment between equal points would later divide by
        // zero.
        if (length > 0 && ClipSegment(a, b, rect, t0, t1)) {
            // Only the dashes of the visible part are walked through.
            const double s0 = t0 * length, s1 = t1 * length;
            // Starts at the dash that holds the visible part's beginning: if that lies 1000000
            // pixels along at width 1, k begins at 41666 and not at 0.
            for (double k = std::floor((walked + s0) / cycle);; ++k) {
                // Dash positions are relative to this segment, so they can be negative. With 10
                // pixels walked and a segment of 20 at width 1, the first dash runs from -10 to 8
                // and is cut to 0-8, the next from 14 to 32 and is cut to 14-20.
                const double dashStart = k * cycle - walked, dashEnd = dashStart + on;
                if (dashStart > s1) break;
                const double from = std::max(dashStart, s0), to = std::min(dashEnd, s1);
                // The outline's last point is drawn when the pattern is on there.
                const bool last = lastSegment && t1 == 1 && dashEnd > length;
                // A dash that begins exactly at the outline's end has no length but still owns the
                // last point: a line of 48 at width 1 gets it from the dash starting at 48.
                if (from < to || (last && from == to)) piece(Along(a, b, from / length), Along(a, b, to / length), last);
            }
        }
        // Counted for hidden and empty segments too, so the pattern is in step when the outline
        // comes back into the picture.
        walked += length;
    }
}

void GdiSurface::StrokePiece(PointF from, PointF to, bool last) {
    const POINT a = Rounded(from), b = Rounded(to);
    ::MoveToEx(dc_, a.x, a.y, nullptr);
    ::LineTo(dc_, b.x, b.y);
    // LineTo leaves out its end point with a one-pixel pen. Only the outline's last point needs
    // it; a dash that ends earlier stays without it.
    if (last && PenWidth() == 1) SetPixelV(dc_, b.x, b.y, ToColorRef(Pen().LineColour));
}

// Fills with the pen state's fill colour, from points already in bitmap pixels. It leaves the null
// pen selected, so a caller that strokes afterwards must select its pen again.
void GdiSurface::FillPolygon(const std::vector<PointF>& points) {
    const std::vector<PointF> inside = ClipPolygon(points, AroundPicture(width_, height_, 2.0));
    if (inside.size() < 3) return;
    std::vector<POINT> corners;
    corners.reserve(inside.size());
    for (const PointF& p : inside) corners.push_back(Rounded(p));
    SelectObject(dc_, GetStockObject(NULL_PEN));
    SelectFill(true);
    Polygon(dc_, corners.data(), int(corners.size()));
}

// Dashed outlines are refused whatever their size, because the pens here are solid and the dashes
// are cut by StrokeDashes.
bool GdiSurface::FitsGdi(const BoxF& box) const {
    return Pen().Style == LineStyle::Solid && box.Right - box.Left <= kLargestGdiEllipse &&
           box.Bottom - box.Top <= kLargestGdiEllipse;
}

void GdiSurface::PaintEllipse(PixelPoint corner1, PixelPoint corner2) {
    if (!Ready()) return;
    corner1 = Device(corner1);
    corner2 = Device(corner2);
    BoxF box;
    // Tested with the pen's margin, since a wide outline can reach into the picture from a box
    // outside it. The box comes back clamped, which keeps the int conversions below in range.
    if (!VisibleBox(corner1, corner2, AroundPicture(width_, height_, PenMargin(PenWidth())), box)) return;
    const bool filled = Pen().Fill == FillStyle::Solid;
    if (FitsGdi(box)) {
        SelectPen();
        SelectFill(filled);
        // GDI leaves the box's right and bottom edges out; the chart's boxes hold them.
        ::Ellipse(dc_, int(box.Left), int(box.Top), int(box.Right) + 1, int(box.Bottom) + 1);
        return;
    }
    // Drawn clockwise from the right-hand end, as QPainter traces an ellipse, so
    // the dashes fall alike.
    const std::vector<PointF> outline = EllipsePoints(box, 0, -360);
    if (filled) FillPolygon(outline);
    // Must come after FillPolygon, which selects the null pen; the outline would be invisible
    // otherwise.
    SelectPen();
    StrokePath(outline);
}

void GdiSurface::PaintArc(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay) {
    if (!Ready()) return;
    corner1 = Device(corner1);
    corner2 = Device(corner2);
    startRay = Device(startRay);
    endRay = Device(endRay);
    // Takes the angles from the unclamped corners, before VisibleBox may alter the box; start and
    // sweep go to EllipsePoints as they are.
    const ArcSweep arc = ArcParameters(corner1, corner2, startRay, endRay);
    if (arc.Empty) return;
    BoxF box;
    if (!VisibleBox(corner1, corner2, AroundPicture(width_, height_, PenMargin(PenWidth())), box)) return;
    SelectPen();
    if (!FitsGdi(box)) {
        StrokePath(EllipsePoints(box, arc.StartDeg, arc.SweepDeg));
        return;
    }
    // GDI's arc runs between the rays through two points; points far out along
    // the directions of the sweep's two ends on GDI's box keep them exact
    // to a millionth of a radian.
    const int left = int(box.Left), top = int(box.Top), right = int(box.Right) + 1, bottom = int(box.Bottom) + 1;
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    const auto rayPoint = [&](double deg) {
        const double t = deg * Pi / 180;
        // Follows the ellipse's parameter, not the plain angle: for radii 100 and 50 at 45 degrees
        // the direction is (70.7, -35.4), through the ellipse's own point. The minus is there
        // because y grows downwards.
        const double dx = rx * std::cos(t), dy = -ry * std::sin(t);
        const double scale = double(1 << 20) / std::max(std::hypot(dx, dy), 1e-9);
        return Rounded({cx + dx * scale, cy + dy * scale});
    };
    const POINT start = rayPoint(arc.StartDeg), end = rayPoint(arc.StartDeg + arc.SweepDeg);
    // Equal points would make GDI draw the whole ellipse: right only for a full sweep.
    if (start.x == end.x && start.y == end.y && arc.SweepDeg < 180) return;
    ::Arc(dc_, left, top, right, bottom, start.x, start.y, end.x, end.y);
}

// Converts and measures a text once and keeps both under its original bytes. The measurement uses
// the selected font, so the classic font must be selected before the call.
const GdiSurface::Label& GdiSurface::LabelOf(const std::string& text) {
    auto it = labels_.find(text);
    if (it == labels_.end()) {
        Label label{WideFromWindows1252(text), {0, 0}};
        if (!label.Text.empty()) GetTextExtentPoint32W(dc_, label.Text.data(), int(label.Text.size()), &label.Extent);
        it = labels_.emplace(text, std::move(label)).first;
    }
    return it->second;
}

void GdiSurface::PaintText(PixelPoint topLeft, const std::string& text) {
    if (!Ready() || text.empty()) return;
    topLeft = Device(topLeft);
    SelectClassicFont();
    // Text that starts beyond the right or bottom edge leaves before it is converted, measured and
    // stored.
    if (topLeft.X > width_ || topLeft.Y > height_) return;
    const Label& label = LabelOf(text);
    if (label.Text.empty()) return;
    // Entirely left of or above the bitmap (with room for overhanging glyphs): nothing to draw.
    constexpr int64_t kOverhang = 4;
    if (int64_t(topLeft.X) + label.Extent.cx + kOverhang < 0 || int64_t(topLeft.Y) + label.Extent.cy + kOverhang < 0)
        return;
    // Classic text has no colour of its own; it takes the line colour.
    SetTextColor(dc_, ToColorRef(Pen().LineColour));
    TextOutW(dc_, topLeft.X, topLeft.Y, label.Text.data(), int(label.Text.size()));
}

HPEN GdiSurface::StrokePen(const Stroke& stroke) {
    // Limited from above before the conversion to an integer, which a huge width would overflow. A
    // width of 0.4 rounds to 0 and is raised to 1.
    const int32_t width = std::clamp(int32_t(std::lround(std::min(stroke.Width, double(kWidestPen)))), int32_t(1),
                                     kWidestPen);
    // Bit 31 tells round ends from flat ones. The width stays at or below 4096, so it never
    // reaches that bit.
    const uint64_t key = (uint64_t(stroke.Colour) << 32) | (uint64_t(stroke.RoundEnds) << 31) | uint32_t(width);
    auto it = strokePens_.find(key);
    if (it != strokePens_.end()) return it->second;
    const LOGBRUSH brush{BS_SOLID, ToColorRef(stroke.Colour), 0};
    const DWORD ends = stroke.RoundEnds ? PS_ENDCAP_ROUND : PS_ENDCAP_FLAT;
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | ends | PS_JOIN_ROUND, DWORD(width), &brush, 0, nullptr);
    if (pen == nullptr) return static_cast<HPEN>(GetStockObject(BLACK_PEN));
    strokePens_.emplace(key, pen);
    return pen;
}

void GdiSurface::PaintPolygon(const std::vector<PointF>& logical, Rgb fill) {
    if (!Ready()) return;
    std::vector<PointF> corners;
    corners.reserve(logical.size());
    for (const PointF& p : logical) corners.push_back(Device(p));
    // The two spare pixels keep the edges made by clipping outside the bitmap.
    const std::vector<PointF> inside = ClipPolygon(corners, AroundPicture(width_, height_, 2.0));
    if (inside.size() < 3) return;
    std::vector<POINT> points;
    points.reserve(inside.size());
    for (const PointF& p : inside) points.push_back(Rounded(p));
    HBRUSH brush = BrushOf(fill);
    if (brush == nullptr) return;
    // Without a pen, no outline in some earlier colour is drawn around the filled shape.
    SelectObject(dc_, GetStockObject(NULL_PEN));
    SelectObject(dc_, brush);
    Polygon(dc_, points.data(), int(points.size()));
}

void GdiSurface::PaintPolyline(const std::vector<PointF>& points, const Stroke& logical, bool closed) {
    if (!Ready()) return;
    std::vector<PointF> path;
    path.reserve(points.size() + 1);
    for (const PointF& p : points) path.push_back(Device(p));
    // Repeating the first point strokes the closing edge like the others, and a dash pattern runs
    // on through it.
    if (closed) path.push_back(path.front());
    Stroke stroke = logical;
    // Scaled on a copy before the pen is made: the pen, the dashes and the clipping margin all
    // need the width in bitmap pixels.
    stroke.Width *= ratio_;
    SelectObject(dc_, StrokePen(stroke));
    // Kept fractional for dashes and margin while the pen itself is rounded: a width of 1.5 gets a
    // pen of 2 and dashes 27 long in a cycle of 36.
    const double width = std::clamp(stroke.Width, 1.0, double(kWidestPen));
    if (stroke.Dashed) {
        StrokeDashes(path, width, [this](PointF from, PointF to, bool) {
            const POINT a = Rounded(from), b = Rounded(to);
            ::MoveToEx(dc_, a.x, a.y, nullptr);
            ::LineTo(dc_, b.x, b.y);
        });
        return;
    }
    for (const PolylinePiece& piece : ClipPolyline(path, AroundPicture(width_, height_, PenMargin(width)))) {
        std::vector<POINT> chain;
        chain.reserve(piece.Points.size());
        for (const PointF& p : piece.Points) chain.push_back(Rounded(p));
        Polyline(dc_, chain.data(), int(chain.size()));
    }
}

void GdiSurface::PaintFilledEllipse(PointF centre, double radiusX, double radiusY, Rgb fill) {
    if (!Ready()) return;
    centre = Device(centre);
    radiusX *= ratio_;
    radiusY *= ratio_;
    const BoxF box{centre.X - radiusX, centre.Y - radiusY, centre.X + radiusX, centre.Y + radiusY};
    const ClipRect rect = AroundPicture(width_, height_, 2.0);
    // Ellipses wholly outside leave here, before a brush is made or selected for them.
    if (box.Right < rect.Left || box.Bottom < rect.Top || box.Left > rect.Right || box.Top > rect.Bottom) return;
    HBRUSH brush = BrushOf(fill);
    if (brush == nullptr) return;
    SelectObject(dc_, GetStockObject(NULL_PEN));
    SelectObject(dc_, brush);
    if (radiusX <= kLargestGdiEllipse && radiusY <= kLargestGdiEllipse) {
        // Without a pen GDI fills up to, not including, the box's right and bottom edges.
        ::Ellipse(dc_, int(std::lround(box.Left)), int(std::lround(box.Top)), int(std::lround(box.Right)) + 1,
                  int(std::lround(box.Bottom)) + 1);
        return;
    }
    // Larger ellipses are traced as a polygon from a box held within the coordinate limit, then
    // clipped to the picture, so GDI receives only small coordinates.
    const BoxF clamped{std::max(box.Left, -kCoordinateLimit), std::max(box.Top, -kCoordinateLimit),
                       std::min(box.Right, kCoordinateLimit), std::min(box.Bottom, kCoordinateLimit)};
    const std::vector<PointF> inside = ClipPolygon(EllipsePoints(clamped, 0, 360), rect);
    if (inside.size() < 3) return;
    std::vector<POINT> points;
    for (const PointF& p : inside) points.push_back(Rounded(p));
    Polygon(dc_, points.data(), int(points.size()));
}

HFONT GdiSurface::DiagramFont(const TextStyle& style, int tenthsOfDegree) {
    const int size = std::clamp(int(std::lround(style.SizePx)), 1, 4096);
    // Holds all that tells one font from another here: "14bs900" is 14 pixels, bold, smoothed,
    // turned by 90 degrees. The map owns the font, and each angle in use adds one.
    const std::string key = std::to_string(size) + (style.Bold ? "b" : "n") + (Antialiasing() ? "s" : "h") +
                            std::to_string(tenthsOfDegree);
    auto it = diagramFonts_.find(key);
    if (it != diagramFonts_.end()) return it->second;
    LOGFONTW font{};
    font.lfHeight = -size;  // the em's height in pixels, as a pixel size is elsewhere
    // Both angles get the same value, so the letters turn together with their line.
    font.lfEscapement = tenthsOfDegree;
    font.lfOrientation = tenthsOfDegree;
    font.lfWeight = style.Bold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;  // an outline font, which turns
    font.lfQuality = Antialiasing() ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    wcscpy(font.lfFaceName, L"Arial");
    HFONT made = CreateFontIndirectW(&font);
    if (made == nullptr) return nullptr;
    diagramFonts_.emplace(key, made);
    return made;
}

TextExtent GdiSurface::MeasureText(const std::string& text, const TextStyle& style) const {
    // The colon ends the style part, so the text may begin with anything. Sizes that round alike
    // share an entry: 12.2 and 12.4 are both measured as 12.
    const std::string key = std::to_string(std::lround(style.SizePx)) + (style.Bold ? "b:" : "n:") + text;
    auto it = extents_.find(key);
    if (it != extents_.end()) return it->second;
    auto& self = const_cast<GdiSurface&>(*this);
    HFONT font = dc_ != nullptr ? self.DiagramFont(style, 0) : nullptr;
    // Without a context or font the base class measures instead, and that result is not stored.
    if (font == nullptr) return ChartSurface::MeasureText(text, style);
    SelectObject(dc_, font);
    const std::wstring wide = WideFromWindows1252(text);
    SIZE extent{0, 0};
    // The height is the font's own, not the text's, so an empty text has no width but still a
    // line's height.
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    if (!wide.empty()) GetTextExtentPoint32W(dc_, wide.data(), int(wide.size()), &extent);
    // Puts the classic font back, since measuring changes the context's font although the method
    // is const.
    self.SelectClassicFont();
    const TextExtent measured{double(extent.cx), double(metrics.tmHeight)};
    extents_.emplace(key, measured);
    return measured;
}

void GdiSurface::PaintTurnedText(PointF logicalCentre, double angleDeg, const std::string& text,
                                 const TextStyle& logicalStyle, Rgb colour) {
    if (!Ready()) return;
    // Laid out in the bitmap's pixels: the font at the finer size.
    const PointF centre = Device(logicalCentre);
    TextStyle style = logicalStyle;
    style.SizePx *= ratio_;
    const TextExtent extent = MeasureText(text, style);
    // Width plus height exceeds the distance from the centre to any corner, so a text is dropped
    // only when no angle could bring it into the picture.
    const double reach = extent.Width + extent.Height;
    if (centre.X < -reach || centre.Y < -reach || centre.X > width_ + reach || centre.Y > height_ + reach) return;
    // GDI turns text counter-clockwise in tenths of a degree, about its reference point.
    const int tenths = int(std::lround(std::fmod(-angleDeg * 10, 3600.0)));
    HFONT font = DiagramFont(style, tenths);
    if (font == nullptr) return;
    const std::wstring wide = WideFromWindows1252(text);
    if (wide.empty()) return;
    const double t = angleDeg * Pi / 180, c = std::cos(t), s = std::sin(t);
    const double dx = -extent.Width / 2, dy = -extent.Height / 2;  // the top-left corner before turning
    // Turns the corner about the centre to find where TextOutW must begin. For a text of 40 x 10
    // at 90 degrees the offset (-20, -5) becomes (5, -20): it starts above the centre and runs
    // down.
    const POINT at = Rounded({centre.X + dx * c - dy * s, centre.Y + dx * s + dy * c});
    SelectObject(dc_, font);
    SetTextColor(dc_, ToColorRef(colour));
    TextOutW(dc_, at.x, at.y, wide.data(), int(wide.size()));
    SelectClassicFont();
}

}  // namespace qmr::chart
