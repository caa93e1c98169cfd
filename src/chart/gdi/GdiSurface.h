// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's drawing surface over GDI: everything is drawn into a
// persistent 32-bit top-down DIB section of the client area's size, selected
// into a memory DC, which the window's WM_PAINT only copies with BitBlt.
//
// The pixels follow the Qt surface's: the same clipping and clamping of far
// coordinates, the same long dashes (laid out here along the line, the
// ellipse or the arc, since GDI's dashed wide pens take time in proportion
// to the square of a circle's size), boxes that include their right and
// bottom edges, and lines of width 1 that include their last pixel. Very
// large ellipses and arcs are flattened here and only their visible part is
// handed to GDI.
//
// A device pixel ratio above 1 draws the same logical picture finer: the
// bitmap has ratio x the pixels each way, every coordinate, width, radius
// and font size is scaled into it here, and Size() and MeasureText stay in
// logical pixels (at 1 nothing is scaled: the pixels are the chart's own).
//
// Text is drawn in the system's message font (SPI_GETNONCLIENTMETRICS), the
// font of the user's dialogs and message boxes at the user's size (as on a
// screen of 96 dots an inch, in logical pixels), falling back to
// DEFAULT_GUI_FONT when the call fails.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "chart/ChartSurface.h"
#include "chart/SurfaceGeometry.h"

namespace qmr::chart {

class GdiSurface : public ChartSurface {
public:
    // A white bitmap of the client area's size (at least 1 x 1) in logical
    // pixels, each `devicePixelRatio` bitmap pixels wide and high (1 to 16).
    // `antialias` smooths the text; GDI draws lines and ellipses without smoothing.
    GdiSurface(int width, int height, bool antialias = false, double devicePixelRatio = 1.0);
    ~GdiSurface() override;
    GdiSurface(const GdiSurface&) = delete;
    GdiSurface& operator=(const GdiSurface&) = delete;

    // A new, white bitmap for a new client size (and pixel ratio); the
    // drawing state stays.
    void Resize(int width, int height);
    void Resize(int width, int height, double devicePixelRatio);
    // A bitmap of exactly that many pixels at that ratio (its logical size
    // then has fractions).
    void ResizeDevice(int deviceWidth, int deviceHeight, double devicePixelRatio);
    // False when the bitmap is larger than kLargestBitmap pixels or the
    // system could not make it: nothing is drawn and there are no pixels.
    bool Ready() const { return bits_ != nullptr; }
    // The bitmap's size in its own pixels.
    int Width() const { return Ready() ? width_ : 0; }
    int Height() const { return Ready() ? height_ : 0; }

    // The memory DC that holds the bitmap, for BitBlt.
    HDC Dc() const { return dc_; }
    // One pixel as 0xRRGGBB; white outside the bitmap.
    Rgb Pixel(int x, int y) const;
    // Every pixel as 0xRRGGBB, rows top to bottom; empty when not ready.
    std::vector<Rgb> Pixels() const;

    PictureSize Size() const override { return Ready() ? PictureSize{logicalWidth_, logicalHeight_} : PictureSize{}; }
    double DevicePixelRatio() const override { return ratio_; }
    TextExtent MeasureText(const std::string& text, const TextStyle& style) const override;

    // 512 MiB of pixels, twice the largest chart the command line draws.
    static constexpr int64_t kLargestBitmap = int64_t(1) << 27;
    // Solid ellipses and arcs up to this size are GDI's own; larger ones,
    // and every dashed one, are flattened here.
    static constexpr double kLargestGdiEllipse = 4096;
    static constexpr double kLargestRatio = 16;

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
    struct Label {
        std::wstring Text;
        SIZE Extent;
    };

    void NewBitmap(int deviceWidth, int deviceHeight, double ratio);
    // A logical point in the bitmap's pixels.
    PointF Device(PointF p) const { return {p.X * ratio_, p.Y * ratio_}; }
    PixelPoint Device(PixelPoint p) const;
    int32_t PenWidth() const;
    HBRUSH BrushOf(Rgb colour);
    HPEN StrokePen(const Stroke& stroke);
    void SelectClassicFont();
    // The Diagram style's font at a size, weight and turn (tenths of a
    // degree counter-clockwise, as GDI counts).
    HFONT DiagramFont(const TextStyle& style, int tenthsOfDegree);
    void SelectPen();
    void SelectFill(bool filled);
    bool FitsGdi(const BoxF& box) const;
    // The outline through `points` in the current pen: solid, or dashed from
    // the first point on. Only the parts near the bitmap reach GDI.
    void StrokePath(const std::vector<PointF>& points);
    void StrokeSolid(const std::vector<PointF>& points);
    void StrokeDashed(const std::vector<PointF>& points);
    // The dashes of the outline through `points` for a pen of `width`, each
    // handed to `piece` (`last` when it ends the outline); only the visible
    // part of the outline is walked through.
    void StrokeDashes(const std::vector<PointF>& points, double width,
                      const std::function<void(PointF, PointF, bool)>& piece);
    // A straight piece of the current pen, `last` when it ends the outline
    // (a 1-pixel pen then draws its end pixel too).
    void StrokePiece(PointF from, PointF to, bool last);
    void FillPolygon(const std::vector<PointF>& points);
    const Label& LabelOf(const std::string& text);

    int width_ = 0, height_ = 0;  // the bitmap's pixels
    double logicalWidth_ = 0, logicalHeight_ = 0;
    double ratio_ = 1.0;
    double fontsRatio_ = 1.0;  // the ratio the standard fonts were made for
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ firstBitmap_ = nullptr, firstPen_ = nullptr, firstBrush_ = nullptr, firstFont_ = nullptr;
    uint32_t* bits_ = nullptr;
    HFONT fonts_[2] = {nullptr, nullptr};  // the standard font without and with smoothing
    // Pens by colour and width, brushes by colour: made once, kept until the end.
    std::unordered_map<uint64_t, HPEN> pens_;
    std::unordered_map<Rgb, HBRUSH> brushes_;
    std::unordered_map<std::string, Label> labels_;
    std::unordered_map<uint64_t, HPEN> strokePens_;
    std::unordered_map<std::string, HFONT> diagramFonts_;
    mutable std::unordered_map<std::string, TextExtent> extents_;
};

}  // namespace qmr::chart
