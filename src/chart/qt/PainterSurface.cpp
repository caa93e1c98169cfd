// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/qt/PainterSurface.h"

#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "chart/SurfaceGeometry.h"
#include "platform/FileSystem.h"

namespace qmr::chart {

namespace {

QColor ToColour(Rgb rgb) { return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)); }

// The chart's standard font: the application's sans-serif face at 11 pixels.
QFont StandardFont(bool antialias) {
    QFont font;
    font.setPixelSize(11);
    if (!antialias) font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace

PainterSurface::PainterSurface(int width, int height, bool antialias)
    : antialias_(antialias), font_(StandardFont(antialias)) {
    Resize(width, height);
}

PainterSurface::~PainterSurface() {
    if (painter_) painter_->end();
}

void PainterSurface::Resize(int width, int height) {
    if (painter_) painter_->end();
    painter_.reset();
    image_ = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image_.fill(Qt::white);
    Begin();
}

void PainterSurface::Begin() {
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing, antialias_);
    painter_->setRenderHint(QPainter::TextAntialiasing, antialias_);
    painter_->setFont(font_);
    painter_->setBackgroundMode(Qt::TransparentMode);
    penApplied_ = false;
}

QPen PainterSurface::CurrentPen() const {
    const PenState& pen = Pen();
    QPen q(ToColour(pen.LineColour));
    q.setWidth(std::max(pen.LineWidth, 1));
    q.setCapStyle(Qt::SquareCap);
    q.setJoinStyle(Qt::RoundJoin);
    if (pen.Style == LineStyle::Dashed) q.setDashPattern({kDashOn, kDashOff});
    return q;
}

void PainterSurface::ApplyPen() {
    if (penApplied_ && applied_ == Pen()) return;
    painter_->setPen(CurrentPen());
    if (Pen().Fill == FillStyle::Solid) painter_->setBrush(ToColour(Pen().FillColour));
    else painter_->setBrush(Qt::NoBrush);
    applied_ = Pen();
    penApplied_ = true;
}

// Through the painter, so the painter keeps drawing into the same pixels.
void PainterSurface::PaintClear() { painter_->fillRect(image_.rect(), Qt::white); }

void PainterSurface::PaintLine(PixelPoint from, PixelPoint to) {
    // Only the part of the line near the image is handed on, so QPainter
    // never sees coordinates in the billions.
    double t0, t1;
    const double x0 = from.X, y0 = from.Y, x1 = to.X, y1 = to.Y;
    if (!ClipSegment({x0, y0}, {x1, y1}, AroundPicture(image_.width(), image_.height(), PenMargin(Pen().LineWidth)), t0,
                     t1))
        return;
    ApplyPen();
    const double dx = x1 - x0, dy = y1 - y0;
    const QPointF a(x0 + t0 * dx, y0 + t0 * dy), b(x0 + t1 * dx, y0 + t1 * dy);
    if (Pen().Style == LineStyle::Dashed && t0 > 0) {
        // Keep the dashes where they would be on the whole line.
        QPen pen = CurrentPen();
        const double cycle = (kDashOn + kDashOff) * std::max(Pen().LineWidth, 1);
        pen.setDashOffset(std::fmod(t0 * std::hypot(dx, dy), cycle) / std::max(Pen().LineWidth, 1));
        painter_->setPen(pen);
        painter_->drawLine(a, b);
        penApplied_ = false;
        return;
    }
    painter_->drawLine(a, b);
}

bool PainterSurface::VisibleBox(PixelPoint corner1, PixelPoint corner2, QRectF& box) const {
    BoxF visible;
    if (!chart::VisibleBox(corner1, corner2, AroundPicture(image_.width(), image_.height(), PenMargin(Pen().LineWidth)),
                           visible))
        return false;
    box = QRectF(QPointF(visible.Left, visible.Top), QPointF(visible.Right, visible.Bottom));
    return true;
}

namespace {

constexpr int kLargestStamp = 128;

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
    if (Pen().Style != LineStyle::Solid || width > kLargestStamp || height > kLargestStamp) {
        painter_->drawEllipse(box);
        return;
    }
    // The same pixels as drawing in place: the stamp is drawn at an integer offset.
    std::string key = "E";
    for (int64_t word : {width, height, int64_t(Pen().LineColour), int64_t(Pen().LineWidth),
                         int64_t(Pen().FillColour), int64_t(Pen().Fill)})
        AppendWord(key, word);
    auto it = stamps_.find(key);
    if (it == stamps_.end()) {
        const int margin = std::max(Pen().LineWidth, 1) + 2;
        Stamp stamp{TransparentPicture(int(width) + 2 * margin + 1, int(height) + 2 * margin + 1), {-margin, -margin}};
        QPainter painter(&stamp.Picture);
        painter.setRenderHint(QPainter::Antialiasing, antialias_);
        painter.setPen(painter_->pen());
        painter.setBrush(painter_->brush());
        painter.drawEllipse(QRectF(margin, margin, double(width), double(height)));
        painter.end();
        it = stamps_.emplace(std::move(key), std::move(stamp)).first;
    }
    painter_->drawImage(QPoint(int(box.left()) + it->second.Offset.x(), int(box.top()) + it->second.Offset.y()),
                        it->second.Picture);
}

void PainterSurface::PaintArc(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay) {
    const ArcSweep arc = ArcParameters(corner1, corner2, startRay, endRay);
    if (arc.Empty) return;
    QRectF box;
    if (!VisibleBox(corner1, corner2, box)) return;
    ApplyPen();
    // QPainterPath's arc angles are the ellipse's parameter, counter-clockwise.
    QPainterPath path;
    path.arcMoveTo(box, arc.StartDeg);
    path.arcTo(box, arc.StartDeg, arc.SweepDeg);
    painter_->strokePath(path, painter_->pen());
}

const QStaticText& PainterSurface::Layout(const std::string& text) {
    auto it = layouts_.find(text);
    if (it == layouts_.end()) {
        QStaticText layout(QString::fromStdString(platform::Utf8FromWindows1252(text)));
        layout.setTextFormat(Qt::PlainText);
        layout.setPerformanceHint(QStaticText::AggressiveCaching);
        layout.prepare(QTransform(), font_);
        it = layouts_.emplace(text, std::move(layout)).first;
    }
    return it->second;
}

void PainterSurface::PaintText(PixelPoint topLeft, const std::string& text) {
    if (text.empty()) return;
    if (topLeft.X > image_.width() || topLeft.Y > image_.height()) return;
    std::string key = "T";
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
        painter.setRenderHint(QPainter::TextAntialiasing, antialias_);
        painter.setFont(font_);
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

}  // namespace qmr::chart
