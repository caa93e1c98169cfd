// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/qt/PainterSurface.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <optional>

#include "chart/SurfaceGeometry.h"
#include "platform/FileSystem.h"

namespace qmr::chart {

namespace {

// Unpacks red from bits 16 to 23, green from 8 to 15 and blue from the low byte, so 0xFF8000
// becomes (255, 128, 0). Higher bits are dropped and the colour is opaque; PaintRoundLine relies
// on that when its shapes overlap.
QColor ToColour(Rgb rgb) { return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)); }

// The chart's standard font: the application's sans-serif face at 11 pixels.
QFont StandardFont(bool antialias) {
    QFont font;
    // Sized in pixels, not points, so text keeps its proportion to the painter's coordinates
    // whatever the device's dots per inch.
    font.setPixelSize(11);
    if (!antialias) font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The Diagram style's one family. Without hinting its advances grow in
// proportion to the size, so a label that fits on the screen fits on paper.
QFont DiagramFontOf(const TextStyle& style) {
    QFont font(QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                           QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    // setPixelSize takes whole pixels above zero: 10.6 becomes 11, and 0.3, which rounds to 0, is
    // raised to 1.
    font.setPixelSize(std::clamp(int(std::lround(style.SizePx)), 1, 4096));
    font.setBold(style.Bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Rounds the size as DiagramFontOf does, so 10.6 and 11.2 share the entries of size 11. Bold "09L"
// at 11 gives "11b:09L"; the weight letter and colon keep the size's digits apart from a text that
// starts with digits.
std::string StyleKey(const TextStyle& style, const std::string& text) {
    return std::to_string(std::lround(style.SizePx)) + (style.Bold ? "b:" : "n:") + text;
}

// The caches are keyed on the unconverted bytes, so this runs only when a layout or an extent is
// not cached yet.
QString FromWindows1252(const std::string& text) {
    return QString::fromStdString(platform::Utf8FromWindows1252(text));
}

// Both image paths clamp the device pixel ratio to 1..16; NaN or infinity counts as 1.
constexpr double kLargestRatio = 16;
// From this width (logical pixels) a smoothed round line is drawn in pieces.
constexpr double kWideLine = 3;
// Wider ones (no chart draws them) are left to QPainter whole.
constexpr double kWidestRoundLine = 4096;

}  // namespace

// onImage_ keeps its default of true, so Resize makes the image and opens the painter. The classic
// fonts are built first because ApplyHints hands one of them to that painter.
PainterSurface::PainterSurface(int width, int height, bool antialias, double devicePixelRatio)
    : ChartSurface(antialias), classicFonts_{StandardFont(false), StandardFont(true)} {
    Resize(width, height, devicePixelRatio);
}

// Keeps only a pointer: the caller's painter must stay alive and active for as long as this
// surface draws. own_ and image_ stay empty and ratio_ stays 1. A size that is not finite, or is
// below 1, becomes 1.
PainterSurface::PainterSurface(QPainter& painter, double width, double height, bool antialias)
    : ChartSurface(antialias), painter_(&painter), onImage_(false), classicFonts_{StandardFont(false), StandardFont(true)} {
    width_ = std::isfinite(width) ? std::max(width, 1.0) : 1.0;
    height_ = std::isfinite(height) ? std::max(height, 1.0) : 1.0;
    ApplyHints();
    painter_->setBackgroundMode(Qt::TransparentMode);
}

// Ends only the painter that Begin made, while its image still exists. A caller's painter is never
// held in own_, so it is left active.
PainterSurface::~PainterSurface() {
    if (own_) own_->end();
}

void PainterSurface::Resize(int width, int height) { Resize(width, height, ratio_); }

// The device size is given and the logical size is derived, the reverse of Resize: 1001 device
// pixels at ratio 2 are 500.5 logical ones. DeviceSize also keeps this constructor apart from the
// public one that takes logical sizes.
PainterSurface::PainterSurface(DeviceSize size, double devicePixelRatio, bool antialias)
    : ChartSurface(antialias), classicFonts_{StandardFont(false), StandardFont(true)} {
    const double ratio = std::isfinite(devicePixelRatio) ? std::clamp(devicePixelRatio, 1.0, kLargestRatio) : 1.0;
    const int width = std::max(size.Width, 1), height = std::max(size.Height, 1);
    width_ = width / ratio;
    height_ = height / ratio;
    NewImage(width, height, ratio);
}

PainterSurface PainterSurface::OfDeviceSize(int width, int height, double devicePixelRatio, bool antialias) {
    return PainterSurface(DeviceSize{width, height}, devicePixelRatio, antialias);
}

void PainterSurface::Resize(int width, int height, double devicePixelRatio) {
    if (!onImage_) return;
    const double ratio = std::isfinite(devicePixelRatio) ? std::clamp(devicePixelRatio, 1.0, kLargestRatio) : 1.0;
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // Rounds up so that a fractional last pixel is still covered: 101 at 1.5 is 151.5, hence 152.
    // The small subtraction absorbs floating-point noise: 100 * 1.1 comes out just above 110 and
    // would otherwise give 111.
    NewImage(int(std::ceil(width_ * ratio - 1e-9)), int(std::ceil(height_ * ratio - 1e-9)), ratio);
}

void PainterSurface::NewImage(int deviceWidth, int deviceHeight, double ratio) {
    // The old painter has to let go of image_ before the image is replaced, since a QPainter must
    // not stay active on a device that goes away. painter_ is null until Begin sets it again.
    if (own_) own_->end();
    own_.reset();
    painter_ = nullptr;
    ratio_ = ratio;
    image_ = QImage(deviceWidth, deviceHeight, QImage::Format_RGB32);
    // Set before Begin opens the painter, so QPainter scales logical coordinates to device pixels
    // by itself. The fill is needed because a new QImage holds uninitialised pixels.
    image_.setDevicePixelRatio(ratio_);
    image_.fill(Qt::white);
    Begin();
}

void PainterSurface::Begin() {
    own_ = std::make_unique<QPainter>(&image_);
    painter_ = own_.get();
    ApplyHints();
    painter_->setBackgroundMode(Qt::TransparentMode);
}

// Brings a new painter, or one whose smoothing changed, in line with the surface. Its pen and
// brush may not match the drawing state, so penApplied_ is cleared and the next ApplyPen sets
// both.
void PainterSurface::ApplyHints() {
    painter_->setRenderHint(QPainter::Antialiasing, Antialiasing());
    painter_->setRenderHint(QPainter::TextAntialiasing, Antialiasing());
    painter_->setFont(ClassicFont());
    penApplied_ = false;
}

// No cache needs clearing: the keys of stamps and classic layouts include the smoothing setting.
void PainterSurface::AntialiasingChanged() { ApplyHints(); }

QPen PainterSurface::CurrentPen() const {
    const PenState& pen = Pen();
    QPen q(ToColour(pen.LineColour));
    // A width of 0 would be a cosmetic pen in Qt, one device pixel wide at any scale, so the least
    // is 1 logical pixel.
    q.setWidth(std::max(pen.LineWidth, 1));
    q.setCapStyle(Qt::SquareCap);
    q.setJoinStyle(Qt::RoundJoin);
    if (pen.Style == LineStyle::Dashed) q.setDashPattern({kDashOn, kDashOff});
    return q;
}

// Skips the painter calls while the state is unchanged. A method that sets the painter's pen or
// brush directly must clear penApplied_ afterwards, or the next shape could be drawn with the
// wrong ones.
void PainterSurface::ApplyPen() {
    if (penApplied_ && applied_ == Pen()) return;
    painter_->setPen(CurrentPen());
    if (Pen().Fill == FillStyle::Solid) painter_->setBrush(ToColour(Pen().FillColour));
    else painter_->setBrush(Qt::NoBrush);
    applied_ = Pen();
    penApplied_ = true;
}

// Through the painter, so the painter keeps drawing into the same pixels.
void PainterSurface::PaintClear(Rgb background) {
    // fillRect takes its own colour and leaves pen and brush alone, so penApplied_ stays valid.
    painter_->fillRect(QRectF(0, 0, width_, height_), ToColour(background));
}

void PainterSurface::PaintLine(PixelPoint from, PixelPoint to) {
    // Only the part of the line near the picture is handed on, so QPainter
    // never sees coordinates in the billions.
    double t0, t1;
    // Converted to double before subtracting, so end points billions of pixels apart cannot
    // overflow.
    const double x0 = from.X, y0 = from.Y, x1 = to.X, y1 = to.Y;
    if (!ClipSegment({x0, y0}, {x1, y1}, AroundPicture(width_, height_, PenMargin(Pen().LineWidth)), t0, t1)) return;
    ApplyPen();
    const double dx = x1 - x0, dy = y1 - y0;
    // t0 and t1 are fractions of the whole line: with x from 0 to 400, t0 = 0.25 starts the drawn
    // part at x = 100.
    const QPointF a(x0 + t0 * dx, y0 + t0 * dy), b(x0 + t1 * dx, y0 + t1 * dy);
    if (Pen().Style == LineStyle::Dashed && t0 > 0) {
        // Keep the dashes where they would be on the whole line.
        QPen pen = CurrentPen();
        // The cycle is in pixels while Qt counts dash offsets in pen widths, hence the division on
        // the next line. Were a cycle 4 widths long and the pen 2 wide, it would be 8 pixels: 21
        // pixels cut off leave 5, an offset of 2.5.
        const double cycle = (kDashOn + kDashOff) * std::max(Pen().LineWidth, 1);
        pen.setDashOffset(std::fmod(t0 * std::hypot(dx, dy), cycle) / std::max(Pen().LineWidth, 1));
        painter_->setPen(pen);
        painter_->drawLine(a, b);
        // The painter now holds a pen with this line's dash offset, which the next shape must not
        // inherit.
        penApplied_ = false;
        return;
    }
    painter_->drawLine(a, b);
}

bool PainterSurface::VisibleBox(PixelPoint corner1, PixelPoint corner2, QRectF& box) const {
    BoxF visible;
    // The qualified name is needed: inside the class, plain VisibleBox finds this member and not
    // the namespace's function.
    if (!chart::VisibleBox(corner1, corner2, AroundPicture(width_, height_, PenMargin(Pen().LineWidth)), visible))
        return false;
    box = QRectF(QPointF(visible.Left, visible.Top), QPointF(visible.Right, visible.Bottom));
    return true;
}

namespace {

constexpr int kLargestStamp = 128;

// Each number takes eight raw bytes, so neighbouring fields cannot run together: 1 then 12 differs
// from 11 then 2. Keys may therefore contain zero bytes.
void AppendWord(std::string& key, int64_t word) { key.append(reinterpret_cast<const char*>(&word), sizeof word); }

// A transparent picture with the surface's rendering settings.
QImage TransparentPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    return picture;
}

}  // namespace

void PainterSurface::PaintEllipse(PixelPoint corner1, PixelPoint corner2) {
    QRectF box;
    if (!VisibleBox(corner1, corner2, box)) return;
    ApplyPen();
    const int64_t width = box.width(), height = box.height();
    // Stamps are copied pixel for pixel: only into the image at its own scale.
    if (!onImage_ || ratio_ != 1.0 || Pen().Style != LineStyle::Solid || width > kLargestStamp ||
        height > kLargestStamp) {
        painter_->drawEllipse(box);
        return;
    }
    // The same pixels as drawing in place: the stamp is drawn at an integer offset.
    std::string key = Antialiasing() ? "e" : "E";
    // The key holds what decides the stamp's pixels and leaves the position out, so equal ellipses
    // share one picture. The letter in front also keeps them apart from text stamps, which live in
    // the same map.
    for (int64_t word : {width, height, int64_t(Pen().LineColour), int64_t(Pen().LineWidth),
                         int64_t(Pen().FillColour), int64_t(Pen().Fill)})
        AppendWord(key, word);
    auto it = stamps_.find(key);
    if (it == stamps_.end()) {
        // Leaves room for the outline outside the box. A 20 x 10 ellipse with a pen 3 wide gets a
        // margin of 5, a 31 x 21 picture and the offset (-5, -5); for a corner at (100, 40) the
        // picture goes to (95, 35), which puts the ellipse back at (100, 40).
        const int margin = std::max(Pen().LineWidth, 1) + 2;
        Stamp stamp{TransparentPicture(int(width) + 2 * margin + 1, int(height) + 2 * margin + 1), {-margin, -margin}};
        QPainter painter(&stamp.Picture);
        painter.setRenderHint(QPainter::Antialiasing, Antialiasing());
        // ApplyPen has just brought painter_ up to date, so its pen and brush are the ones the
        // stamp needs.
        painter.setPen(painter_->pen());
        painter.setBrush(painter_->brush());
        painter.drawEllipse(QRectF(margin, margin, double(width), double(height)));
        // Must end before the stamp is moved into the map, because the painter is still working on
        // stamp.Picture.
        painter.end();
        it = stamps_.emplace(std::move(key), std::move(stamp)).first;
    }
    painter_->drawImage(QPoint(int(box.left()) + it->second.Offset.x(), int(box.top()) + it->second.Offset.y()),
                        it->second.Picture);
}

void PainterSurface::PaintArc(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay) {
    // The angles come from the corners as given, before VisibleBox may clamp the box.
    const ArcSweep arc = ArcParameters(corner1, corner2, startRay, endRay);
    if (arc.Empty) return;
    QRectF box;
    if (!VisibleBox(corner1, corner2, box)) return;
    ApplyPen();
    // QPainterPath's arc angles are the ellipse's parameter, counter-clockwise.
    QPainterPath path;
    // Starts the path on the arc itself; without it arcTo would first draw a line from the origin.
    path.arcMoveTo(box, arc.StartDeg);
    path.arcTo(box, arc.StartDeg, arc.SweepDeg);
    painter_->strokePath(path, painter_->pen());
}

// Smoothing is part of the key because the two classic fonts differ. The returned reference
// survives later insertions, as an unordered_map does not move its elements.
const QStaticText& PainterSurface::Layout(const std::string& text) {
    const std::string key = (Antialiasing() ? "1" : "0") + text;
    auto it = layouts_.find(key);
    if (it == layouts_.end()) {
        QStaticText layout(FromWindows1252(text));
        // Left to detect the format, QStaticText could take a label with angle brackets for rich
        // text.
        layout.setTextFormat(Qt::PlainText);
        layout.setPerformanceHint(QStaticText::AggressiveCaching);
        layout.prepare(QTransform(), ClassicFont());
        it = layouts_.emplace(key, std::move(layout)).first;
    }
    return it->second;
}

void PainterSurface::PaintText(PixelPoint topLeft, const std::string& text) {
    if (text.empty()) return;
    // Text runs right and down from its corner, so these two sides can be tested before any
    // layout. The left and top sides need the text's size and are tested further down.
    if (topLeft.X > width_ || topLeft.Y > height_) return;
    if (!onImage_ || ratio_ != 1.0) {
        const QStaticText& layout = Layout(text);
        if (topLeft.X + layout.size().width() + 4 < 0 || topLeft.Y + layout.size().height() + 4 < 0) return;
        painter_->setPen(ToColour(Pen().LineColour));
        painter_->drawStaticText(QPointF(topLeft.X, topLeft.Y), layout);
        penApplied_ = false;
        return;
    }
    std::string key = Antialiasing() ? "t" : "T";
    // Of the pen only the colour affects text, so a change of line width or fill reuses the same
    // stamp.
    AppendWord(key, Pen().LineColour);
    key += text;
    auto it = stamps_.find(key);
    if (it == stamps_.end()) {
        const QStaticText& layout = Layout(text);
        constexpr int kMargin = 4;  // room for glyphs reaching past the layout's box
        Stamp stamp{TransparentPicture(int(std::ceil(layout.size().width())) + 2 * kMargin,
                                       int(std::ceil(layout.size().height())) + 2 * kMargin),
                    {-kMargin, -kMargin}};
        QPainter painter(&stamp.Picture);
        painter.setRenderHint(QPainter::TextAntialiasing, Antialiasing());
        // A new painter starts with the default font; this sets the one the layout was prepared
        // with.
        painter.setFont(ClassicFont());
        painter.setPen(ToColour(Pen().LineColour));
        painter.drawStaticText(QPointF(kMargin, kMargin), layout);
        painter.end();
        it = stamps_.emplace(std::move(key), std::move(stamp)).first;
    }
    const Stamp& stamp = it->second;
    // Entirely left of or above the image: nothing to draw.
    if (int64_t(topLeft.X) + stamp.Offset.x() + stamp.Picture.width() < 0 ||
        int64_t(topLeft.Y) + stamp.Offset.y() + stamp.Picture.height() < 0)
        return;
    painter_->drawImage(QPoint(topLeft.X + stamp.Offset.x(), topLeft.Y + stamp.Offset.y()), stamp.Picture);
}

namespace {

// A rectangle, turned or not, as the line along its middle and its width
// across: the line runs along the longer sides.
struct Band {
    PointF From, To;
    double Width = 0;
};

// Expects the corners in order round the shape and returns nothing unless they form a rectangle
// with area. The caller then fills them as a polygon.
std::optional<Band> BandOf(const std::vector<PointF>& c) {
    if (c.size() != 4) return std::nullopt;
    const double ux = c[1].X - c[0].X, uy = c[1].Y - c[0].Y;  // one side
    const double vx = c[3].X - c[0].X, vy = c[3].Y - c[0].Y;  // the next one round the other way
    const double u = std::hypot(ux, uy), v = std::hypot(vx, vy);
    // Written as a negation so that NaN is turned away as well as zero.
    if (!(u > 0) || !(v > 0)) return std::nullopt;
    // The fourth corner completes a parallelogram, and the sides meet square.
    const double slack = 1e-9 * std::max(u, v);
    if (std::fabs(c[0].X + ux + vx - c[2].X) > slack || std::fabs(c[0].Y + uy + vy - c[2].Y) > slack) return std::nullopt;
    // The dot product over u * v is the cosine of the corner's angle, so the tolerance does not
    // depend on the rectangle's size.
    if (std::fabs(ux * vx + uy * vy) > 1e-9 * u * v) return std::nullopt;
    const auto middle = [](PointF a, PointF b) { return PointF{(a.X + b.X) / 2, (a.Y + b.Y) / 2}; };
    // Joins the middles of the two shorter sides. Corners (0, 0), (100, 0), (100, 20), (0, 20)
    // give u = 100 and v = 20: a line from (0, 10) to (100, 10), 20 wide.
    if (u >= v) return Band{middle(c[0], c[3]), middle(c[1], c[2]), v};
    return Band{middle(c[0], c[1]), middle(c[3], c[2]), u};
}

}  // namespace

void PainterSurface::PaintPolygon(const std::vector<PointF>& corners, Rgb fill) {
    // A smoothed rectangle into the image (a runway, a label's box) is drawn
    // as a flat-ended line of its width: the same shape, which QPainter
    // smooths many times faster than a polygon.
    constexpr double kWidestBand = 8192;
    const std::optional<Band> band = onImage_ && Antialiasing() ? BandOf(corners) : std::nullopt;
    if (band && band->Width <= kWidestBand) {
        double t0, t1;
        const double dx = band->To.X - band->From.X, dy = band->To.Y - band->From.Y;
        // Half the width plus 2 as margin keeps a cut end out of sight: the corners of its flat
        // end reach back by at most half the width, even when the band is turned.
        if (!ClipSegment(band->From, band->To, AroundPicture(width_, height_, band->Width / 2 + 2), t0, t1)) return;
        QPen pen(ToColour(fill));
        pen.setWidthF(band->Width);
        // Another cap would lengthen the rectangle by half its width at both ends.
        pen.setCapStyle(Qt::FlatCap);
        painter_->setPen(pen);
        painter_->drawLine(QPointF(band->From.X + t0 * dx, band->From.Y + t0 * dy),
                           QPointF(band->From.X + t1 * dx, band->From.Y + t1 * dy));
        penApplied_ = false;
        return;
    }
    const std::vector<PointF> inside = ClipPolygon(corners, AroundPicture(width_, height_, 2.0));
    if (inside.size() < 3) return;
    QPolygonF polygon;
    polygon.reserve(qsizetype(inside.size()));
    for (const PointF& p : inside) polygon.append(QPointF(p.X, p.Y));
    // No outline, so the shape ends exactly at its corners and the edges made by clipping stay
    // outside the picture.
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(ToColour(fill));
    painter_->drawPolygon(polygon);
    penApplied_ = false;
}

namespace {

// Whether the line turns at b enough for its round join to reach past the
// two segments' flat ends by a visible fraction of a device pixel (the
// join's bulge beyond them is r (1 - cos(turn / 2)) for a half width r).
bool Turns(PointF a, PointF b, PointF c, double deviceRadius) {
    const double ux = b.X - a.X, uy = b.Y - a.Y, vx = c.X - b.X, vy = c.Y - b.Y;
    const double lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
    // A segment without length has no direction to compare, so the corner counts as turning and
    // gets its disk.
    if (!(lengths > 0)) return true;
    const double cosTurn = std::clamp((ux * vx + uy * vy) / lengths, -1.0, 1.0);
    // Uses cos(turn / 2) = sqrt((1 + cos turn) / 2). With a radius of 4 device pixels, a right
    // angle bulges by about 1.17 and needs a disk; a turn of 5 degrees bulges by about 0.004,
    // below 1/128, and needs none.
    return deviceRadius * (1 - std::sqrt((1 + cosTurn) / 2)) > 1.0 / 128;
}

}  // namespace

// A wide line with round joins and ends is the union of its segments with
// flat ends and a disk of its width at every corner. Smoothed, QPainter
// fills that union as one stroke several times slower than it draws the
// segments and the disks, so into the image it is drawn as those.
void PainterSurface::PaintRoundLine(const std::vector<PolylinePiece>& pieces, QPen pen) {
    // The disks form the round ends, so the segments themselves must stop flat at their points.
    pen.setCapStyle(Qt::FlatCap);
    const double radius = pen.widthF() / 2;
    const QColor colour = pen.color();
    for (const PolylinePiece& piece : pieces) {
        painter_->setPen(pen);
        painter_->setBrush(Qt::NoBrush);
        for (size_t i = 0; i + 1 < piece.Points.size(); ++i) {
            const PointF a = piece.Points[i], b = piece.Points[i + 1];
            // A repeated point has no segment to draw, but Turns still gives it a disk.
            if (a.X != b.X || a.Y != b.Y) painter_->drawLine(QPointF(a.X, a.Y), QPointF(b.X, b.Y));
        }
        painter_->setPen(Qt::NoPen);
        painter_->setBrush(colour);
        const std::vector<PointF>& points = piece.Points;
        for (size_t i = 0; i < points.size(); ++i) {
            // Only inner points may go without a disk; a piece's first and last point always get
            // one. ratio_ turns the radius into device pixels, the unit Turns expects.
            if (i > 0 && i + 1 < points.size() && !Turns(points[i - 1], points[i], points[i + 1], radius * ratio_))
                continue;
            painter_->drawEllipse(QPointF(points[i].X, points[i].Y), radius, radius);
        }
    }
    penApplied_ = false;
}

void PainterSurface::PaintPolyline(const std::vector<PointF>& points, const Stroke& stroke, bool closed) {
    std::vector<PointF> path = points;
    // The first point is repeated before clipping, so the closing side is cut like the others. A
    // closed outline must therefore have at least one point.
    if (closed) path.push_back(points.front());
    const double width = std::min(stroke.Width, kCoordinateLimit);
    QPen pen(ToColour(stroke.Colour));
    pen.setWidthF(width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(stroke.RoundEnds ? Qt::RoundCap : Qt::FlatCap);
    if (stroke.Dashed) pen.setDashPattern({kDashOn, kDashOff});
    painter_->setBrush(Qt::NoBrush);
    const std::vector<PolylinePiece> pieces = ClipPolyline(path, AroundPicture(width_, height_, PenMargin(width)));
    // Dashed and flat-ended lines are kept out because PaintRoundLine draws neither gaps nor flat
    // ends.
    if (onImage_ && Antialiasing() && !stroke.Dashed && stroke.RoundEnds && width >= kWideLine &&
        width <= kWidestRoundLine) {
        PaintRoundLine(pieces, pen);
        return;
    }
    // A closed outline wholly inside is one shape, so its first corner is joined too.
    const bool whole = closed && pieces.size() == 1 && pieces[0].Points.size() == path.size();
    for (const PolylinePiece& piece : pieces) {
        QPolygonF line;
        line.reserve(qsizetype(piece.Points.size()));
        for (const PointF& p : piece.Points) line.append(QPointF(p.X, p.Y));
        // Continues the dashes from where this piece starts along the whole path. Both terms are
        // in pen widths: a start 30 pixels along at width 3 is 10 widths.
        if (stroke.Dashed) pen.setDashOffset(std::fmod(piece.StartLength / width, kDashOn + kDashOff));
        painter_->setPen(pen);
        if (whole) {
            // drawPolygon closes the shape itself, so the repeated first point would only add a
            // side of no length.
            line.removeLast();
            painter_->drawPolygon(line);
        } else {
            painter_->drawPolyline(line);
        }
    }
    penApplied_ = false;
}

void PainterSurface::PaintFilledEllipse(PointF centre, double radiusX, double radiusY, Rgb fill) {
    const BoxF box{centre.X - radiusX, centre.Y - radiusY, centre.X + radiusX, centre.Y + radiusY};
    const ClipRect rect = AroundPicture(width_, height_, 2.0);
    if (box.Right < rect.Left || box.Bottom < rect.Top || box.Left > rect.Right || box.Top > rect.Bottom) return;
    painter_->setPen(Qt::NoPen);
    painter_->setBrush(ToColour(fill));
    // Cleared here, before the paths split, so it holds for both the direct ellipse and the
    // clipped polygon.
    penApplied_ = false;
    constexpr double kLargestEllipse = 4096;
    if (radiusX <= kLargestEllipse && radiusY <= kLargestEllipse) {
        painter_->drawEllipse(QPointF(centre.X, centre.Y), radiusX, radiusY);
        return;
    }
    // A huge ellipse is flattened and cut to the picture first.
    const BoxF clamped{std::max(box.Left, -kCoordinateLimit), std::max(box.Top, -kCoordinateLimit),
                       std::min(box.Right, kCoordinateLimit), std::min(box.Bottom, kCoordinateLimit)};
    const std::vector<PointF> inside = ClipPolygon(EllipsePoints(clamped, 0, 360), rect);
    if (inside.size() < 3) return;
    QPolygonF polygon;
    for (const PointF& p : inside) polygon.append(QPointF(p.X, p.Y));
    painter_->drawPolygon(polygon);
}

// The text part of the key is left empty, so all texts of one size and weight share a font. The
// cache is mutable so that the const MeasureText can fill it.
const QFont& PainterSurface::DiagramFont(const TextStyle& style) const {
    const std::string key = StyleKey(style, {});
    auto it = diagramFonts_.find(key);
    if (it == diagramFonts_.end()) it = diagramFonts_.emplace(key, DiagramFontOf(style)).first;
    return it->second;
}

TextExtent PainterSurface::MeasureText(const std::string& text, const TextStyle& style) const {
    const std::string key = StyleKey(style, text);
    auto it = extents_.find(key);
    if (it == extents_.end()) {
        const QFontMetricsF metrics(DiagramFont(style));
        // The width is the advance, not the inked extent, and the height is the font's ascent plus
        // descent, so it is the same for any text of a style.
        it = extents_.emplace(key, TextExtent{metrics.horizontalAdvance(FromWindows1252(text)), metrics.height()}).first;
    }
    return it->second;
}

const QStaticText& PainterSurface::DiagramLayout(const std::string& text, const TextStyle& style) {
    const std::string key = StyleKey(style, text);
    auto it = diagramLayouts_.find(key);
    if (it == diagramLayouts_.end()) {
        QStaticText layout(FromWindows1252(text));
        layout.setTextFormat(Qt::PlainText);
        layout.prepare(QTransform(), DiagramFont(style));
        it = diagramLayouts_.emplace(key, std::move(layout)).first;
    }
    return it->second;
}

void PainterSurface::PaintTurnedText(PointF centre, double angleDeg, const std::string& text, const TextStyle& style,
                                     Rgb colour) {
    const TextExtent extent = MeasureText(text, style);
    // Width plus height exceeds half the text's diagonal, so the test holds at any angle: 60 x 14
    // reaches about 31 from its centre, against a limit of 74.
    const double reach = extent.Width + extent.Height;
    if (centre.X < -reach || centre.Y < -reach || centre.X > width_ + reach || centre.Y > height_ + reach) return;
    // Restoring brings back the transform and also the classic font, which the classic text drawn
    // straight to the painter takes from there and does not set itself.
    painter_->save();
    // Moved first and turned second, so the text turns about its own centre and not about the
    // picture's corner.
    painter_->translate(centre.X, centre.Y);
    if (angleDeg != 0) painter_->rotate(angleDeg);
    painter_->setFont(DiagramFont(style));
    painter_->setPen(ToColour(colour));
    // Half the measured size back from the origin puts the text's middle on the centre.
    painter_->drawStaticText(QPointF(-extent.Width / 2, -extent.Height / 2), DiagramLayout(text, style));
    painter_->restore();
    penApplied_ = false;
}

}  // namespace qmr::chart
