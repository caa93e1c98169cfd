// SPDX-License-Identifier: GPL-3.0-or-later
// The Diagram style of the demo airports rendered as `qmr chart` renders it
// and compared with the reference images in tests/chart/qt/reference, with
// a tolerance for the font's smoothing. After a deliberate change of the
// drawing, write them again with
//     QMR_WRITE_REFERENCE=1 build/tests/chart/chart_render_tests --gtest_filter='DiagramRender.*'
// look at them, and commit them with the change. A failed comparison leaves
// the image drawn and a picture of the differences (in red) beside the
// test program, in diagram-render-out/.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "../DemoWorld.h"
#include "ImageCompare.h"
#include "RenderChart.h"

namespace qmr::chart {
namespace {

namespace fs = std::filesystem;

class GuiEnvironment : public testing::Environment {
public:
    void SetUp() override { gui_ = std::make_unique<OffscreenGui>(); }
    void TearDown() override { gui_.reset(); }

private:
    std::unique_ptr<OffscreenGui> gui_;
};
testing::Environment* const kGui = testing::AddGlobalTestEnvironment(new GuiEnvironment);

// A channel may differ this much (the smoothing of glyph edges), and this
// share of the pixels may differ more.
constexpr int kTolerance = 48;
constexpr double kMostMismatched = 0.004;

struct Reference {
    const char* Ident;
    int16_t Zoom;
    ChartStyle Style;
    std::optional<AircraftAt> Aircraft;
    const char* File;
};

bool Writing() {
    const char* write = std::getenv("QMR_WRITE_REFERENCE");
    return write != nullptr && *write == '1';
}

TEST(DiagramRender, TheDemoAirportsMatchTheirReferenceImages) {
    const Reference references[] = {
        {"KSYR", 13, ChartStyle::Diagram, AircraftAt{43.1112, -76.1063, 143}, "KSYR-diagram-13.png"},
        {"KSYR", 15, ChartStyle::Diagram, std::nullopt, "KSYR-diagram-15.png"},
        {"KSYR", 14, ChartStyle::DiagramDark, AircraftAt{43.1112, -76.1063, 143}, "KSYR-diagram-dark-14.png"},
        {"KMIA", 10, ChartStyle::Diagram, std::nullopt, "KMIA-diagram-10.png"},
        {"KMIA", 13, ChartStyle::DiagramDark, std::nullopt, "KMIA-diagram-dark-13.png"},
        {"KPBI", 12, ChartStyle::Diagram, std::nullopt, "KPBI-diagram-12.png"},
        {"EGLL", 13, ChartStyle::Diagram, std::nullopt, "EGLL-diagram-13.png"},
    };
    const fs::path out = fs::current_path() / "diagram-render-out";  // before the world's folder is entered
    const test::DemoWorld world;
    ASSERT_EQ(world.Error(), "");
    for (const Reference& r : references) {
        SCOPED_TRACE(r.File);
        const auto state = world.Current(r.Ident);
        ASSERT_TRUE(state);
        ChartImageOptions options;
        options.ZoomLevel = r.Zoom;
        options.Style = r.Style;
        options.Aircraft = r.Aircraft;
        const QImage drawn = test::RenderChartImage(*state, options);
        const fs::path reference = fs::path(QMR_REFERENCE_DIR) / r.File;
        if (Writing()) {
            ASSERT_TRUE(drawn.save(QString::fromStdString(reference.string()), "PNG"));
            std::printf("wrote %s\n", reference.string().c_str());
            continue;
        }
        const QImage expected(QString::fromStdString(reference.string()));
        ASSERT_FALSE(expected.isNull()) << "no reference image " << reference;
        const test::ImageDifference d = test::CompareImages(drawn, expected, kTolerance);
        EXPECT_TRUE(d.SameSize) << drawn.width() << "x" << drawn.height();
        if (!d.SameSize || d.Fraction() > kMostMismatched) {
            fs::create_directories(out);
            drawn.save(QString::fromStdString((out / r.File).string()));
            test::DifferenceImage(drawn, expected, kTolerance)
                .save(QString::fromStdString((out / (std::string("difference-") + r.File)).string()));
            ADD_FAILURE() << d.Mismatched << " of " << d.Pixels << " pixels differ by more than " << kTolerance
                          << "; the drawing and its differences are in " << out;
        }
    }
}

// A picture twice the size is the same chart drawn finer: scaled down, it
// is the smaller picture but for the smoothing of its edges.
TEST(DiagramRender, ALargerPictureIsTheSameChartDrawnFiner) {
    const test::DemoWorld world;
    ASSERT_EQ(world.Error(), "");
    ChartImageOptions options;
    options.ZoomLevel = 13;
    options.Style = ChartStyle::Diagram;
    auto state = world.Current("KSYR");
    ASSERT_TRUE(state);
    const QImage small = test::RenderChartImage(*state, options);
    options.WidthPx = 1600;
    options.HeightPx = 1200;
    state = world.Current("KSYR");
    const QImage large = test::RenderChartImage(*state, options);
    ASSERT_EQ(large.size(), QSize(1600, 1200));
    const QImage down = large.scaled(800, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const test::ImageDifference d = test::CompareImages(down, small, 96);
    EXPECT_LT(d.Fraction(), 0.01) << d.Mismatched << " pixels differ";
    // And not merely the small one enlarged: the large one has pixels the
    // small one's enlargement has not (finer edges and glyphs).
    const QImage up = small.scaled(1600, 1200, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    EXPECT_GT(test::CompareImages(up, large, 96).Mismatched, 2000);
}

}  // namespace
}  // namespace qmr::chart
