// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's drawing surface over QPainter: everything is drawn into a
// persistent image of the client area's size, which the window only shows,
// or onto a painter the caller holds (an SVG or PDF generator, a printer).
// Coordinates far outside the picture are clipped or clamped here, before
// they reach QPainter.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "chart/ChartSurface.h"

namespace qmr::chart {

struct PolylinePiece;

class PainterSurface : public ChartSurface {
public:
    // A white image of the client area's size (at least 1 x 1) in logical
    // pixels, each `devicePixelRatio` device pixels wide and high (1 to 16).
    PainterSurface(int width, int height, bool antialias = false, double devicePixelRatio = 1.0);
    // An image of exactly width x height device pixels at that ratio (its
    // logical size then has fractions).
    static PainterSurface OfDeviceSize(int width, int height, double devicePixelRatio, bool antialias = false);
    // Draws on `painter`, whose transform the caller has set so that the
    // picture's width x height logical pixels land where it wants them.
    // Nothing is stamped: a vector device gets every shape as a shape.
    PainterSurface(QPainter& painter, double width, double height, bool antialias = false);
    ~PainterSurface() override;
    PainterSurface(const PainterSurface&) = delete;
    PainterSurface& operator=(const PainterSurface&) = delete;

    // A new, white image for a new client size (and pixel ratio); the drawing
    // state stays. Nothing for a surface on the caller's painter.
    void Resize(int width, int height);
    void Resize(int width, int height, double devicePixelRatio);
    // In device pixels, with the device pixel ratio set; empty for a surface
    // on the caller's painter.
    const QImage& Image() const { return image_; }
    // A deep copy that later drawing does not change.
    QImage Snapshot() const { return image_.copy(); }

    double DevicePixelRatio() const override { return ratio_; }
    PictureSize Size() const override { return {width_, height_}; }
    TextExtent MeasureText(const std::string& text, const TextStyle& style) const override;

protected:
    void PaintClear(Rgb background) override;
    void PaintLine(PixelPoint from, PixelPoint to) override;
    void PaintEllipse(PixelPoint corner1, PixelPoint corner2) override;
    void PaintArc(PixelPoint corner1, PixelPoint corner2, PixelPoint startRay, PixelPoint endRay) override;
    void PaintText(PixelPoint topLeft, const std::string& text) override;
    void PaintPolygon(const std::vector<PointF>& corners, Rgb fill) override;
    void PaintPolyline(const std::vector<PointF>& points, const Stroke& stroke, bool closed) override;
    void PaintFilledEllipse(PointF centre, double radiusX, double radiusY, Rgb fill) override;
    void PaintTurnedText(PointF centre, double angleDeg, const std::string& text, const TextStyle& style,
                         Rgb colour) override;
    void AntialiasingChanged() override;

private:
    struct DeviceSize {
        int Width, Height;
    };
    PainterSurface(DeviceSize size, double devicePixelRatio, bool antialias);
    // A new image of that many device pixels; the logical size is set by the caller.
    void NewImage(int deviceWidth, int deviceHeight, double ratio);
    void Begin();
    void PaintRoundLine(const std::vector<PolylinePiece>& pieces, QPen pen);
    void ApplyHints();
    QPen CurrentPen() const;
    void ApplyPen();
    // The ellipse's box clamped, or nothing when it cannot touch the picture.
    bool VisibleBox(PixelPoint corner1, PixelPoint corner2, QRectF& box) const;
    const QFont& ClassicFont() const { return classicFonts_[Antialiasing() ? 1 : 0]; }
    const QStaticText& Layout(const std::string& text);
    const QFont& DiagramFont(const TextStyle& style) const;
    const QStaticText& DiagramLayout(const std::string& text, const TextStyle& style);
    // A small picture drawn once and copied for every later identical use:
    // the image and where its top-left corner lies from the drawing's origin.
    struct Stamp {
        QImage Picture;
        QPoint Offset;
    };

    // Small ellipses of a solid pen (parking spots, the aircraft) and text
    // labels are stamped when drawing into the image at one device pixel
    // per pixel: QPainter's wide-pen stroking and glyph drawing are the bulk
    // of a classic redraw, and the chart repeats them once a second.
    std::unordered_map<std::string, Stamp> stamps_;

    QImage image_;
    std::unique_ptr<QPainter> own_;
    QPainter* painter_ = nullptr;
    bool onImage_ = true;
    double ratio_ = 1.0;
    double width_ = 1, height_ = 1;  // logical pixels
    std::array<QFont, 2> classicFonts_;  // without and with smoothing
    PenState applied_;
    bool penApplied_ = false;
    // Text layouts by smoothing and text: the same label is laid out once.
    std::unordered_map<std::string, QStaticText> layouts_;
    // The Diagram style's fonts, layouts and extents by size, weight and text.
    mutable std::unordered_map<std::string, QFont> diagramFonts_;
    std::unordered_map<std::string, QStaticText> diagramLayouts_;
    mutable std::unordered_map<std::string, TextExtent> extents_;
};

}  // namespace qmr::chart
