// SPDX-License-Identifier: GPL-3.0-or-later
// The chart written as PNG, SVG and PDF and printed on a page, read back:
// the SVG through an XML reader and Qt's SVG renderer, the PDFs through
// poppler's pdftoppm, pdftotext and pdfinfo (the PDF tests are skipped
// where poppler-utils is not installed).
#include "chart/qt/ChartExport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <tuple>

#include "../DemoWorld.h"
#include "ImageCompare.h"
#include "session/ChartController.h"
#include "RenderChart.h"
#include "chart/qt/PainterSurface.h"

namespace qmr::chart {
namespace {

namespace fs = std::filesystem;

// Keeps one OffscreenGui alive from before the first test until after the last, and drops it in
// TearDown instead of leaving it to the destruction of statics.
class GuiEnvironment : public testing::Environment {
public:
    void SetUp() override { gui_ = std::make_unique<OffscreenGui>(); }
    void TearDown() override { gui_.reset(); }

private:
    std::unique_ptr<OffscreenGui> gui_;
};
// The initialiser registers the environment before the tests run. GoogleTest takes ownership of
// it, so it must not be deleted here.
testing::Environment* const kGui = testing::AddGlobalTestEnvironment(new GuiEnvironment);

TEST(ExportFormat, TheExtensionNamesTheFormat) {
    // Case does not matter, and only the last extension of the file name counts: a dot in a
    // folder's name, a format followed by .bak and a bare "png" name no format.
    const std::pair<const char*, std::optional<ExportFormat>> cases[] = {
        {"a.png", ExportFormat::Png},  {"A.PNG", ExportFormat::Png}, {"x/y.Svg", ExportFormat::Svg},
        {"chart.pdf", ExportFormat::Pdf}, {"a.gif", std::nullopt},   {"png", std::nullopt},
        {"a.png/", std::nullopt},       {"dir.pdf/chart", std::nullopt}, {"a.", std::nullopt},
        {"a.pdf.bak", std::nullopt},    {"", std::nullopt}};
    for (const auto& [name, format] : cases) EXPECT_EQ(ExportFormatOf(name), format) << name;
    EXPECT_EQ(PaperFromName("a4"), PaperSize::A4);
    EXPECT_EQ(PaperFromName("letter"), PaperSize::Letter);
    EXPECT_EQ(PaperFromName("A3"), std::nullopt);
}

// KSYR at zoom 13 in a window of 800 x 600, as a face holds it.
class KsyrChart : public testing::Test {
protected:
    // The steps are asserted because later ones build on them, state_ being dereferenced at once;
    // a fatal failure here also keeps the test body from running. The zoom is asserted since the
    // expectations of the tests hold for this one view.
    void SetUp() override {
        ASSERT_EQ(world_.Error(), "");
        state_ = world_.Current("KSYR");
        ASSERT_TRUE(state_);
        state_->ChartStyle = ChartStyle::Diagram;
        controller_ = std::make_unique<ChartController>(*state_, view_, window_, aircraft_, timer_);
        controller_->Load(800, 600);
        for (int i = 0; i < 4; ++i) controller_->ZoomInPressed();
        ASSERT_EQ(view_.ZoomLevel, 13);
    }
    // The function captures the fixture and draws the state and view as they are when it is
    // called, not when it was made. It must not outlive the test.
    DrawChartOn Draw() {
        return [this](ChartSurface& surface) {
            ++drawings_;
            controller_->DrawOn(surface, view_);
        };
    }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. After a failure
    // the image is null and the caller's comparison runs on.
    QImage Png(const ExportPicture& picture) {
        QByteArray bytes;
        std::string error;
        EXPECT_TRUE(ExportChart(ExportFormat::Png, picture, Draw(), "KSYR", bytes, error)) << error;
        QImage image;
        EXPECT_TRUE(image.loadFromData(bytes, "PNG"));
        return image;
    }
    // A second file of the same name replaces the first, as happens with page.pdf for the two
    // paper sizes.
    fs::path Write(const QByteArray& bytes, const char* name) {
        const fs::path path = world_.Folder() / name;
        QFile file(QString::fromStdString(path.string()));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    test::DemoWorld world_;
    std::unique_ptr<AppState> state_;
    ChartView view_;
    PainterSurface window_{800, 600};
    simlink::LiveAircraft aircraft_;
    NoTimer timer_;
    // Declared after everything it is given, so it is destroyed before the state, view, window,
    // aircraft and timer it was built on.
    std::unique_ptr<ChartController> controller_;
    int drawings_ = 0;
};

// Both tools must be found; the shell's exit status is the answer, and the redirections keep the
// lookup out of the test output.
bool Poppler() { return std::system("command -v pdftoppm >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") == 0; }

// Collects what the command prints until the pipe runs dry. A command that cannot be started gives
// an empty string, so failures show up in the caller's checks of the text.
std::string OutputOf(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

TEST_F(KsyrChart, APngIsTheWindowsPictureAtItsSize) {
    const QImage png = Png({800, 600, 1});
    EXPECT_EQ(png.size(), QSize(800, 600));
    // Checked before the further exports below, each of which adds to the count.
    EXPECT_EQ(drawings_, 1);
    // The window's own picture, drawn by its last redraw, is the same.
    QImage shown = window_.Snapshot();
    // Changes no pixel, only the relation of pixels to logical size, so that both images are
    // compared on the same terms.
    shown.setDevicePixelRatio(1);
    EXPECT_EQ(test::CompareImages(png, shown, 0).Mismatched, 0);
    // Twice the pixels: the same chart, finer.
    EXPECT_EQ(Png({1600, 1200, 2}).size(), QSize(1600, 1200));

    QByteArray bytes;
    std::string error;
    // Each picture has one thing wrong: no width, a scale below 1, too great a height, a scale
    // that is not a number. The last needs its own case because NaN makes every ordering
    // comparison false, so a plain "less than 1" does not catch it.
    for (const ExportPicture bad : {ExportPicture{0, 600, 1}, ExportPicture{800, 600, 0.5}, ExportPicture{800, 99999, 1},
                                    ExportPicture{800, 600, std::nan("")}}) {
        EXPECT_FALSE(ExportChart(ExportFormat::Png, bad, Draw(), "KSYR", bytes, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(KsyrChart, AnSvgHoldsTheChartsShapesAndTexts) {
    QByteArray svg;
    std::string error;
    ASSERT_TRUE(ExportChart(ExportFormat::Svg, {800, 600, 1}, Draw(), "KSYR Chart", svg, error)) << error;
    QXmlStreamReader xml(svg);
    std::set<std::string> texts;
    QString viewBox, title;
    int shapes = 0;
    while (!xml.atEnd()) {
        // The readElementText calls below move past the end of their element and raise an error if
        // it has child elements. An error also ends the loop, which is why hasError is asked
        // afterwards.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("svg")) viewBox = xml.attributes().value("viewBox").toString();
        else if (xml.name() == QLatin1String("title")) title = xml.readElementText();
        else if (xml.name() == QLatin1String("text")) texts.insert(xml.readElementText().trimmed().toStdString());
        else if (xml.name() == QLatin1String("path") || xml.name() == QLatin1String("polyline")) ++shapes;
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(viewBox, "0 0 800 600");
    EXPECT_EQ(title, "KSYR Chart");
    EXPECT_GT(shapes, 100);
    // The two escaped bytes are the multiplication sign in UTF-8, the encoding toStdString gives.
    // The space after them also ends the hex escape, which would otherwise swallow the digits of
    // 150.
    for (const char* text : {"KSYR", "10", "28", "15", "33", "ISYR 109.9", "9,013 \xC3\x97 150 ft", "GATE 1"})
        EXPECT_TRUE(texts.count(text)) << text;

    // Qt's own SVG renderer draws it back as the PNG, but for the smoothing.
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage back(800, 600, QImage::Format_RGB32);
    back.fill(Qt::white);
    QPainter painter(&back);
    renderer.render(&painter);
    // The painter has to finish before the image it draws on is read.
    painter.end();
    const test::ImageDifference d = test::CompareImages(back, Png({800, 600, 1}), 96);
    EXPECT_LT(d.Fraction(), 0.02) << d.Mismatched << " pixels differ";
}

TEST_F(KsyrChart, APdfPageHoldsTheChartAsVectorsAndText) {
    if (!Poppler()) GTEST_SKIP() << "pdftoppm and pdftotext (poppler-utils) are not installed";
    QByteArray pdf;
    std::string error;
    ASSERT_TRUE(ExportChart(ExportFormat::Pdf, {800, 600, 1}, Draw(), "KSYR Chart", pdf, error)) << error;
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    const fs::path file = Write(pdf, "chart.pdf");
    // The dash sends the text to standard output, where OutputOf reads it. Finding the words shows
    // that the labels are stored as text and not just as outlines.
    const std::string text = OutputOf("pdftotext '" + file.string() + "' -");
    for (const char* t : {"KSYR", "ISYR 109.9", "GATE 1", "ELEV 410 FT"}) EXPECT_NE(text.find(t), std::string::npos) << t;
    // At 96 dots to the inch the page is the picture's 800 x 600 pixels.
    ASSERT_EQ(std::system(("pdftoppm -r 96 -singlefile -png '" + file.string() + "' '" +
                           (world_.Folder() / "page").string() + "'").c_str()),
              0);
    // With -singlefile pdftoppm adds only the extension to the name it is given, without a page
    // number. A page of 800 x 600 pixels at 96 dots to the inch measures 600 x 450 points.
    const QImage page(QString::fromStdString((world_.Folder() / "page.png").string()));
    ASSERT_EQ(page.size(), QSize(800, 600));
    const test::ImageDifference d = test::CompareImages(page, Png({800, 600, 1}), 96);
    EXPECT_LT(d.Fraction(), 0.02) << d.Mismatched << " pixels differ";
}

TEST_F(KsyrChart, APrintedPageFitsTheChartInsideItsMargins) {
    if (!Poppler()) GTEST_SKIP() << "pdftoppm and pdfinfo (poppler-utils) are not installed";
    // Landscape, as the chart is wider than high: A4 is 842 x 595 points, Letter 792 x 612.
    for (const auto& [paper, width, height] : {std::tuple{PaperSize::A4, 842.0, 595.0}, std::tuple{PaperSize::Letter, 792.0, 612.0}}) {
        QByteArray pdf;
        std::string error;
        ASSERT_TRUE(PrintChartToPdf(paper, 800, 600, Draw(), "KSYR Chart", pdf, error)) << error;
        const fs::path file = Write(pdf, "page.pdf");
        const std::string info = OutputOf("pdfinfo '" + file.string() + "'");
        double w = 0, h = 0;
        const size_t at = info.find("Page size:");
        // Must stop the test when nothing is found, since the position is added to a pointer in
        // the next check.
        ASSERT_NE(at, std::string::npos) << info;
        ASSERT_EQ(std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h), 2) << info;
        // One point of leeway, because paper sizes in points are not whole: A4 is 841.89 x 595.28.
        EXPECT_NEAR(w, width, 1) << info;
        EXPECT_NEAR(h, height, 1) << info;
        // At 72 dots to the inch a margin of 10 mm is 28 pixels: nothing is drawn there.
        ASSERT_EQ(std::system(("pdftoppm -r 72 -singlefile -png '" + file.string() + "' '" +
                               (world_.Folder() / "printed").string() + "'").c_str()),
                  0);
        const QImage page = QImage(QString::fromStdString((world_.Folder() / "printed.png").string()))
                                .convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull());
        // The bounds start inside out, so the first dark pixel sets all four. On a blank page they
        // stay that way: the four margin checks pass, but the check that the chart fills the page
        // fails, as both extents are negative.
        int left = page.width(), right = 0, top = page.height(), bottom = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 200) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // 10 mm is 28.35 points, and 27 leaves a pixel for smoothed edges. On A4 the room between
        // the margins is about 786 x 539, so a 4:3 chart is limited by its height: some 539 high
        // and 719 wide. It passes the last check by height, which asks for more than 499, and not
        // by width, which asks for more than 746.
        EXPECT_GE(left, 27);
        EXPECT_GE(top, 27);
        EXPECT_LE(right, page.width() - 28);
        EXPECT_LE(bottom, page.height() - 28);
        // The chart fills the page's width or its height between the margins.
        EXPECT_TRUE(right - left > page.width() - 2 * 28 - 40 || bottom - top > page.height() - 2 * 28 - 40)
            << left << ".." << right << ", " << top << ".." << bottom;
    }
}

// The classic chart exports too, as shapes: its labels are the classic ones.
TEST_F(KsyrChart, TheClassicChartExportsAsItIsDrawn) {
    // Set after the chart was loaded and without loading it again: the controller was built on
    // this same state, so the next drawing has to follow the change.
    state_->ChartStyle = ChartStyle::Classic;
    QByteArray svg;
    std::string error;
    ASSERT_TRUE(ExportChart(ExportFormat::Svg, {800, 600, 1}, Draw(), "KSYR", svg, error)) << error;
    // Searched in the raw bytes, so the label must be written in one piece. The runway length
    // belongs to the diagram style, where the SVG test expects it; its absence here shows that the
    // styles do not mix.
    EXPECT_TRUE(svg.contains("Position: GATE 1"));
    EXPECT_FALSE(svg.contains("9,013"));
}

}  // namespace
}  // namespace qmr::chart
