// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/qt/ChartExport.h"

#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

#include "chart/png/PngFile.h"
#include "chart/qt/PainterSurface.h"

namespace qmr::chart {

namespace {

// Pictures are held to this many pixels a side, as `qmr chart` holds its sizes.
constexpr int32_t kLargestSide = 16000;
// A PDF page's pixels are 1/96 inch; its drawing is laid out finer than that.
constexpr double kPointsPerPixel = 72.0 / 96.0;
// Dots to the inch on a PDF page. A picture 800 pixels wide becomes 600 points, or 10000 dots, so
// at a pixel ratio of 1 each logical pixel spans 12.5 dots.
constexpr int kPdfResolution = 1200;

// These bounds come before any arithmetic: a ratio of at least 1 makes the division by it valid,
// and NaN or infinity is refused. The logical size may still fall below 1, as 1 pixel at ratio 16
// gives 1/16.
bool Sane(const ExportPicture& p) {
    return p.WidthPx >= 1 && p.HeightPx >= 1 && p.WidthPx <= kLargestSide && p.HeightPx <= kLargestSide &&
           std::isfinite(p.PixelRatio) && p.PixelRatio >= 1 && p.PixelRatio <= 16;
}

// The chart drawn as shapes on a painter that maps logical pixels onto the
// device by `scale`, from `origin`, cut to the picture.
void DrawShapes(QPainter& painter, QPointF origin, double scale, double width, double height,
                const DrawChartOn& draw) {
    // The shift, scale and clip set here must not outlast the call, since PrintChart passes in a
    // painter that belongs to its caller.
    painter.save();
    // The order matters: shifting before scaling keeps `origin` in the painter's incoming units,
    // and clipping after both lets the rectangle be given in logical pixels.
    painter.translate(origin);
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(0, 0, width, height));
    PainterSurface surface(painter, width, height);
    draw(surface);
    painter.restore();
}

}  // namespace

// `draw` runs at most once, before this returns, on a surface that is gone afterwards, so it must
// not keep a reference to it. A size out of range leaves `bytes` untouched; past that check its
// old content is cleared.
bool ExportChart(ExportFormat format, const ExportPicture& picture, const DrawChartOn& draw, const std::string& title,
                 QByteArray& bytes, std::string& error) {
    if (!Sane(picture)) {
        error = "the picture's size is out of range";
        return false;
    }
    // The logical size the chart is laid out in: 1600 pixels at ratio 2 are 800 logical pixels.
    const double width = picture.WidthPx / picture.PixelRatio, height = picture.HeightPx / picture.PixelRatio;
    bytes.clear();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
        case ExportFormat::Png: {
            PainterSurface surface =
                PainterSurface::OfDeviceSize(picture.WidthPx, picture.HeightPx, picture.PixelRatio, picture.Smooth);
            draw(surface);
            // Our own writer, as the Windows programs': Qt's (libpng) tries
            // every row filter on every row and searches hard for matches,
            // which made a PNG cost twice an SVG of the same chart. The rows
            // are taken one at a time (Qt's own conversion starts threads).
            const QImage& image = surface.Image();
            // One row's buffer serves the whole image, because EncodePngRows has finished with a
            // row before it asks for the next.
            std::vector<uint8_t> rgb(size_t(image.width()) * 3);
            // Within this case the name means bitmap pixels and hides the logical width above.
            const int width = image.width();
            const auto row = [&](uint32_t y) {
                // Reading through QRgb requires an image of 32-bit pixels. Alpha is dropped and
                // the colours are taken as they stand.
                const auto* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(int(y)));
                uint8_t* out = rgb.data();
                for (int x = 0; x < width; ++x, out += 3) {
                    out[0] = uint8_t(qRed(pixel[x]));
                    out[1] = uint8_t(qGreen(pixel[x]));
                    out[2] = uint8_t(qBlue(pixel[x]));
                }
                return static_cast<const uint8_t*>(rgb.data());
            };
            std::string why;
            const std::vector<uint8_t> file =
                EncodePngRows(uint32_t(image.width()), uint32_t(image.height()), PngChannels::Rgb, row, why);
            if (file.empty()) {
                error = "the image could not be encoded: " + why;
                return false;
            }
            bytes = QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
            return true;
        }
        case ExportFormat::Svg: {
            QSvgGenerator svg;
            svg.setOutputDevice(&buffer);
            // Size and view box are both in output pixels, so one SVG unit is one pixel and the
            // ratio enters only through the scale given to DrawShapes.
            svg.setSize(QSize(picture.WidthPx, picture.HeightPx));
            svg.setViewBox(QRect(0, 0, picture.WidthPx, picture.HeightPx));
            svg.setTitle(QString::fromStdString(title));
            svg.setResolution(96);
            QPainter painter;
            if (!painter.begin(&svg)) {
                error = "the drawing could not be started";
                return false;
            }
            DrawShapes(painter, {0, 0}, picture.PixelRatio, width, height, draw);
            // The generator completes the document when painting ends, so `bytes` is whole only
            // after this.
            painter.end();
            return true;
        }
        case ExportFormat::Pdf: {
            QPdfWriter pdf(&buffer);
            pdf.setTitle(QString::fromStdString(title));
            pdf.setCreator(QStringLiteral("Quillmere"));
            pdf.setResolution(kPdfResolution);
            // ExactMatch keeps the custom size from snapping to a similar standard paper. 800 x
            // 600 pixels give 600 x 450 points.
            const QPageSize size(QSizeF(picture.WidthPx * kPointsPerPixel, picture.HeightPx * kPointsPerPixel),
                                 QPageSize::Point, QString(), QPageSize::ExactMatch);
            // Portrait even for a wide picture: the size already has its width first, and
            // Landscape would turn it.
            pdf.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            QPainter painter;
            if (!painter.begin(&pdf)) {
                error = "the page could not be started";
                return false;
            }
            // Dots per logical pixel, taken from the real page width: 1600 pixels at ratio 2 make
            // 20000 dots over 800 logical pixels, a scale of 25.
            const double scale = double(pdf.width()) / width;
            DrawShapes(painter, {0, 0}, scale, width, height, draw);
            painter.end();
            return true;
        }
    }
    // Each case above returns, so only a value without a case gets here.
    error = "no such format";
    return false;
}

void PrintChart(QPainter& painter, const QRectF& page, double logicalWidth, double logicalHeight,
                const DrawChartOn& draw) {
    // Written as a negation so that NaN, which fails every comparison, also returns without
    // drawing. Infinity passes this test and is caught by the next.
    if (!(logicalWidth >= 1 && logicalHeight >= 1 && page.width() > 0 && page.height() > 0)) return;
    if (!std::isfinite(logicalWidth) || !std::isfinite(logicalHeight)) return;
    // The smaller scale lets both sides fit. A picture of 800 x 600 on a page of 1000 x 1000 gets
    // 1.25, not 1.67, and is drawn 1000 x 750 with 125 left free above and below.
    const double scale = std::min(page.width() / logicalWidth, page.height() / logicalHeight);
    const QPointF origin(page.left() + (page.width() - logicalWidth * scale) / 2,
                         page.top() + (page.height() - logicalHeight * scale) / 2);
    DrawShapes(painter, origin, scale, logicalWidth, logicalHeight, draw);
}

bool PrintChartToPdf(PaperSize paper, double logicalWidth, double logicalHeight, const DrawChartOn& draw,
                     const std::string& title, QByteArray& bytes, std::string& error) {
    bytes.clear();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setTitle(QString::fromStdString(title));
    pdf.setCreator(QStringLiteral("Quillmere"));
    pdf.setResolution(kPdfResolution);
    // A square picture stays upright.
    const QPageLayout::Orientation turn =
        logicalWidth > logicalHeight ? QPageLayout::Landscape : QPageLayout::Portrait;
    // The unit is named because QPageLayout otherwise takes margins in points.
    pdf.setPageLayout(QPageLayout(QPageSize(paper == PaperSize::A4 ? QPageSize::A4 : QPageSize::Letter), turn,
                                  QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&pdf)) {
        error = "the page could not be started";
        return false;
    }
    // The painter's origin is the paint rectangle's corner, inside the margins.
    PrintChart(painter, QRectF(0, 0, pdf.width(), pdf.height()), logicalWidth, logicalHeight, draw);
    painter.end();
    return true;
}

}  // namespace qmr::chart
