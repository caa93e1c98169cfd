// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's drawing surface over QPainter: everything is drawn into a
// persistent image of the client area's size, which the window only shows.
// Coordinates far outside the image are clipped or clamped here, before
// they reach QPainter.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <memory>
#include <string>
#include <unordered_map>

#include "chart/ChartSurface.h"

namespace qmr::chart {

class PainterSurface : public ChartSurface {
public:
    // A white image of the client area's size (at least 1 x 1).
    PainterSurface(int width, int height, bool antialias = false);
    ~PainterSurface() override;
    PainterSurface(const PainterSurface&) = delete;
    PainterSurface& operator=(const PainterSurface&) = delete;

    // A new, white image for a new client size; the drawing state stays.
    void Resize(int width, int height);
    const QImage& Image() const { return image_; }
    // A deep copy that later drawing does not change.
    QImage Snapshot() const { return image_.copy(); }

protected:
    void PaintClear() override;
    void PaintLine(PixelPoint from, PixelPoint to) override;
    void PaintEllipse(PixelPoint corner1, PixelPoint corner2) override;
    void PaintArc(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay) override;
    void PaintText(PixelPoint topLeft, const std::string& text) override;

private:
    void Begin();
    QPen CurrentPen() const;
    void ApplyPen();
    // The ellipse's box clamped, or nothing when it cannot touch the image.
    bool VisibleBox(PixelPoint corner1, PixelPoint corner2, QRectF& box) const;
    const QStaticText& Layout(const std::string& text);
    // A small picture drawn once and copied for every later identical use:
    // the image and where its top-left corner lies from the drawing's origin.
    struct Stamp {
        QImage Picture;
        QPoint Offset;
    };

    // Small ellipses of a solid pen (parking spots, the aircraft) and text
    // labels are stamped: QPainter's wide-pen stroking and glyph drawing are
    // the bulk of a redraw, and the chart repeats them once a second.
    std::unordered_map<std::string, Stamp> stamps_;

    QImage image_;
    std::unique_ptr<QPainter> painter_;
    bool antialias_;
    QFont font_;
    PenState applied_;
    bool penApplied_ = false;
    // Text layouts by text: the same label is laid out once.
    std::unordered_map<std::string, QStaticText> layouts_;
};

}  // namespace qmr::chart
