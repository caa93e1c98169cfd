// SPDX-License-Identifier: GPL-3.0-or-later
// qmr chart: its arguments, and the image it writes for a writer-made
// simulator folder, run as the user runs it.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QImage>
#include <QLibraryInfo>
#include <cstring>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "../SvgDrawing.h"
#include "../TempFolder.h"
#include "RunQmr.h"
#include "cli/ChartCommand.h"
#include "mkscenery/SceneryWriter.h"

namespace qmr {
namespace {

namespace fs = std::filesystem;

// Feeds argument lists straight to the parser, then starts the built program and judges it by exit
// code, error text and the files it leaves. The fixture writes a simulator folder with one airport
// and runs setup on it, and the later chart runs need that setup to have succeeded. Expected pixel
// positions are worked out from the degrees a zoom 13 view spans, so a change to the view's scale,
// the picture size or the fixture's runway moves them. Exit code 0 means a chart was written, 1
// that it could not be written, and 2 that the arguments or the item were refused.
TEST(ChartArguments, DefaultsAndEveryOption) {
    std::string error;
    const auto plain = cli::ParseChartArguments({"KSYR (SYRACUSE)", "--out", "a.png"}, error);
    // The result is dereferenced from here on, so a refusal has to end the test rather than be
    // counted and passed over.
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->Item, "KSYR (SYRACUSE)");
    EXPECT_EQ(plain->OutFile, "a.png");
    EXPECT_EQ(plain->Options.ZoomLevel, 9);
    EXPECT_EQ(plain->Options.WidthPx, 800);
    EXPECT_EQ(plain->Options.HeightPx, 600);
    EXPECT_FALSE(plain->Options.Aircraft);
    EXPECT_FALSE(plain->Options.Antialias);
    EXPECT_FALSE(plain->Options.HideAirspace || plain->Options.HideFollow || plain->Options.HideIls);

    // The item stands between options, so its place on the line is free. Zoom 20, width 100 and
    // height 8000 are accepted limits; the next test refuses 21, 99 and 8001.
    const auto full = cli::ParseChartArguments({"--zoom", "20", "--size", "100x8000", "X (Y)", "--aircraft",
                                                "43.1,-76.1,-90", "--hide", "airspace,ils,follow", "--antialias",
                                                "--out", "b.png"},
                                               error);
    ASSERT_TRUE(full) << error;
    EXPECT_EQ(full->Options.ZoomLevel, 20);
    EXPECT_EQ(full->Options.WidthPx, 100);
    EXPECT_EQ(full->Options.HeightPx, 8000);
    ASSERT_TRUE(full->Options.Aircraft);
    EXPECT_DOUBLE_EQ(full->Options.Aircraft->Latitude, 43.1);
    EXPECT_DOUBLE_EQ(full->Options.Aircraft->Longitude, -76.1);
    // The heading is kept as typed, -90, and not turned into 270.
    EXPECT_EQ(full->Options.Aircraft->Heading, -90);
    EXPECT_TRUE(full->Options.HideAirspace && full->Options.HideIls && full->Options.HideFollow);
    // Only the layers named after --hide may be switched off.
    EXPECT_FALSE(full->Options.HideParkings || full->Options.HideTaxiways || full->Options.HideTaxiwayIds);
    EXPECT_TRUE(full->Options.Antialias);
}

TEST(ChartArguments, BadArgumentsAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--out", "a.png"},
        {"A (B)"},
        {"A (B)", "--out"},
        {"A (B)", "C (D)", "--out", "a.png"},
        {"A (B)", "--out", "a.png", "--zoom", "0"},
        {"A (B)", "--out", "a.png", "--zoom", "21"},
        {"A (B)", "--out", "a.png", "--zoom", "9.5"},
        {"A (B)", "--out", "a.png", "--size", "99x600"},
        {"A (B)", "--out", "a.png", "--size", "800x8001"},
        {"A (B)", "--out", "a.png", "--size", "800"},
        {"A (B)", "--out", "a.png", "--size", "800x600x2"},
        {"A (B)", "--out", "a.png", "--aircraft", "43,-76"},
        {"A (B)", "--out", "a.png", "--aircraft", "91,0,0"},
        {"A (B)", "--out", "a.png", "--aircraft", "0,0,12.5"},
        {"A (B)", "--out", "a.png", "--aircraft", "nan,0,0"},
        {"A (B)", "--out", "a.png", "--hide", "runways"},
        {"A (B)", "--out", "a.png", "--hide", "ils,"},
        {"A (B)", "--out", "a.png", "--colour"},
        {"A (B)", "--out", "a.gif"},
        {"A (B)", "--out", "chart.jpeg"},
        {"A (B)", "--out", "chart.png.bak"},
        {"A (B)", "--out", "a.png", "--style", "fancy"},
        {"A (B)", "--out", "a.png", "--style", "Diagram"},
        {"A (B)", "--out", "a.pdf", "--page", "a3"},
        {"A (B)", "--out", "a.png", "--page", "a4"},
        {"A (B)", "--out", "-", "--page", "a4"},
        {"A (B)", "--out", "a.png", "--fit"},  // the classic chart has no fitted picture
    };
    for (const auto& args : cases) {
        std::string error;
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_FALSE(cli::ParseChartArguments(args, error)) << joined;
        EXPECT_FALSE(error.empty()) << joined;
    }
}

TEST(ChartArguments, StyleFormatAndPage) {
    // The rows fix how the format is chosen. A.SVG gives Svg, so the case of the extension does
    // not matter, and "-" gives Png. In out.d/.chart neither the dot in the folder's name nor the
    // leading dot of the file's name starts an extension, so the format stays Png.
    const struct {
        std::vector<std::string> Args;
        chart::ChartStyle Style;
        chart::ExportFormat Format;
        std::optional<chart::PaperSize> Page;
    } cases[] = {
        {{"A (B)", "--out", "a.png"}, chart::ChartStyle::Classic, chart::ExportFormat::Png, std::nullopt},
        {{"A (B)", "--out", "A.SVG", "--style", "diagram"}, chart::ChartStyle::Diagram, chart::ExportFormat::Svg, std::nullopt},
        {{"A (B)", "--out", "c.pdf", "--style", "diagram-dark"}, chart::ChartStyle::DiagramDark, chart::ExportFormat::Pdf,
         std::nullopt},
        {{"A (B)", "--out", "c.pdf", "--page", "letter"}, chart::ChartStyle::Classic, chart::ExportFormat::Pdf,
         chart::PaperSize::Letter},
        {{"A (B)", "--out", "-", "--style", "classic"}, chart::ChartStyle::Classic, chart::ExportFormat::Png, std::nullopt},
        // A name without an extension gets a PNG image, as it always did.
        {{"A (B)", "--out", "chart"}, chart::ChartStyle::Classic, chart::ExportFormat::Png, std::nullopt},
        {{"A (B)", "--out", "out.d/.chart"}, chart::ChartStyle::Classic, chart::ExportFormat::Png, std::nullopt},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto args = cli::ParseChartArguments(c.Args, error);
        ASSERT_TRUE(args) << error;
        EXPECT_EQ(args->Options.Style, c.Style);
        EXPECT_EQ(args->Format, c.Format);
        // An empty optional equals only another empty one, so the PDF row without --page also
        // proves that no paper size is filled in by default.
        EXPECT_EQ(args->Page, c.Page);
    }
}

using test::Outcome;
using test::Qmr;

// One airport on the equator with an east-west runway 6000 feet long
// through its reference point; no magnetic variation file.
class ChartCommand : public testing::Test {
protected:
    // Runs before each test of the fixture. WINEPREFIX is pointed at a folder that is not created
    // here, so the programs started later inherit that path instead of the user's own setting. A
    // failed ASSERT in here keeps the test's body from running.
    void SetUp() override {
        cwd_ = std::make_unique<test::TempFolder>(/*enter=*/true);
        ::setenv("WINEPREFIX", (cwd_->Path() / "no-prefix").c_str(), 1);
        const fs::path sim = cwd_->Path() / "FS2002";
        mk::Airport a;
        a.Ident = "KTST";
        a.Records.push_back(mk::ReferencePointRecord(0.0, 10.0));
        a.Records.push_back(mk::NameRecord("TEST FIELD"));
        mk::RunwaySpec runway;
        runway.Latitude = 0.0;
        runway.Longitude = 10.0;
        // Due east, which keeps the runway on a single pixel row of the chart and lets the tests
        // look for it at fixed heights.
        runway.TrueHeading = 90;
        runway.LengthFt = 6000;
        runway.WidthFt = 150;
        runway.Number = 9;
        a.Records.push_back(mk::RunwayRecord(runway));
        mk::Facility facility;
        facility.Blocks.push_back({});
        // The block has to be pushed first, as indexing does not create one.
        facility.Blocks[0].Airports = {a};
        mk::Area area;
        area.Title = "Airport and Facilities Data";
        area.Local = "Scenery\\Demo";
        area.Files = {{"AP.BGL", mk::WriteFacility(facility)}};
        mk::SimFolder folder;
        folder.Areas = {area};
        ASSERT_TRUE(mk::WriteSimFolder(sim, folder));
        // The chart runs name the airport by its list item, so the folder must be set up before
        // any of them.
        ASSERT_EQ(Qmr("setup '" + sim.string() + "'").Exit, 0);
    }
    // Held for the whole test: names such as plain.png are relative to this folder, and the
    // simulator folder lies inside it.
    std::unique_ptr<test::TempFolder> cwd_;
};

// The single quotes are meant for the shell. Without them the space would split the item in two
// and the parentheses would be read as shell syntax.
constexpr const char* kItem = "'KTST (TEST FIELD)'";
constexpr QRgb kGreen = 0x00C000;

// Drops the alpha byte, so an opaque 0xFF00C000 compares equal to kGreen.
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// Looks at rows y - 1 to y + 1 of one column, which allows for rounding when a latitude becomes a
// row. The point must be at least one row away from the top and bottom edges.
bool GreenNear(const QImage& image, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        if (At(image, x, y + dy) == kGreen) return true;
    return false;
}

TEST_F(ChartCommand, DrawsTheRunwayAndTheAircraftWhereTheWindowWould) {
    // Zoom 13: 359.9998 / 4096 degrees over 400 pixels; the 6000-foot runway
    // (0.0274 degree) spans about 125 pixels around the centre (200, 150).
    Outcome run = Qmr("chart " + std::string(kItem) + " --out plain.png --zoom 13 --size 400x300");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    QImage plain("plain.png");
    // A picture that failed to load has no pixels to read, so the test stops here.
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain.width(), 400);
    EXPECT_EQ(plain.height(), 300);
    // Columns 170 and 230 are 30 pixels either side of the centre, well inside the runway's half
    // length of about 62. Row 100 further down is 50 rows above it and must be clear.
    EXPECT_TRUE(GreenNear(plain, 170, 150));
    EXPECT_TRUE(GreenNear(plain, 230, 150));
    EXPECT_FALSE(GreenNear(plain, 200, 100));
    EXPECT_EQ(At(plain, 5, 5), 0xFFFFFFu);
    // Samples 43 rows by 134 columns instead of all 120000 pixels. A blended edge would show up as
    // a colour outside the four allowed ones.
    for (int y = 0; y < 300; y += 7)  // no antialiasing: only the chart's own colours
        for (int x = 0; x < 400; x += 3) {
            const QRgb c = At(plain, x, y);
            EXPECT_TRUE(c == 0xFFFFFF || c == kGreen || c == 0x000000 || c == 0xFFFF00) << x << "," << y;
        }

    // The aircraft 0.01 degree north, follow on: the chart centres on it,
    // the runway moves down by 0.01 / (179.9998 / 4096) x 300 = 68 pixels.
    run = Qmr("chart " + std::string(kItem) + " --out follow.png --zoom 13 --size 400x300 --aircraft 0.01,10,90");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    QImage follow("follow.png");
    EXPECT_EQ(At(follow, 200, 150), kGreen);  // the aircraft's disk
    EXPECT_EQ(At(follow, 198, 148), kGreen);
    // 150 + 68 = 218 is the runway's new row; its old row must now be empty.
    EXPECT_TRUE(GreenNear(follow, 170, 218));
    EXPECT_FALSE(GreenNear(follow, 170, 150));

    // Follow hidden: the view stays on the airport, the aircraft above it.
    run = Qmr("chart " + std::string(kItem) + " --out still.png --zoom 13 --size 400x300 --aircraft 0.01,10,90 --hide follow");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    QImage still("still.png");
    EXPECT_TRUE(GreenNear(still, 170, 150));
    // The same 68 pixels, now counted upwards from the centre: 150 - 68 = 82.
    EXPECT_EQ(At(still, 200, 82), kGreen);

    // Below zoom 9 no runway is drawn.
    run = Qmr("chart " + std::string(kItem) + " --out wide.png --zoom 8 --size 400x300");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    QImage wide("wide.png");
    EXPECT_FALSE(GreenNear(wide, 200, 150));
    EXPECT_FALSE(GreenNear(wide, 201, 150));
}

// Takes brightness instead of an exact colour, because smoothed edges mix shades. It covers five
// rows, y - 2 to y + 2, and so needs two rows of room above and below.
bool DarkNear(const QImage& image, int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
        if (qGray(image.pixel(x, y + dy)) < 64) return true;
    return false;
}

// The Diagram style in every format: the same picture as a PNG file and on
// standard output, an SVG drawing and a PDF page, and a larger picture
// drawn finer.
TEST_F(ChartCommand, TheDiagramInEveryFormat) {
    const std::string chart = "chart " + std::string(kItem) + " --zoom 13 --size 400x300 --style diagram ";
    Outcome run = Qmr(chart + "--out d.png");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    const QImage png("d.png");
    ASSERT_EQ(png.size(), QSize(400, 300));
    EXPECT_TRUE(DarkNear(png, 170, 150)) << "the runway's band";
    EXPECT_FALSE(DarkNear(png, 200, 120));
    EXPECT_EQ(qGray(png.pixel(5, 150)), 255) << "white paper";

    run = Qmr(chart + "--out -");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    const auto file = test::ReadBytes("d.png");
    EXPECT_EQ(run.Out, std::string(file.begin(), file.end())) << "the same PNG on standard output";

    run = Qmr(chart + "--out d.svg");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    const auto svg = test::ReadBytes("d.svg");
    EXPECT_EQ(std::string(svg.begin(), svg.begin() + 5), "<?xml");
    run = Qmr(chart + "--out d.pdf");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    const auto pdf = test::ReadBytes("d.pdf");
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");
    run = Qmr(chart + "--out page.pdf --page a4");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    run = Qmr("chart " + std::string(kItem) + " --style diagram --fit --out page.pdf --page letter");
    ASSERT_EQ(run.Exit, 0) << run.Err;

    // Fitted: the 6000-foot runway runs from side to side below the title
    // block's band, whatever the zoom level.
    run = Qmr("chart " + std::string(kItem) + " --zoom 9 --style diagram --fit --out fit.png");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    const QImage fit("fit.png");
    ASSERT_EQ(fit.size(), QSize(800, 600));
    for (const int x : {30, 400, 770}) {
        int dark = 0;
        for (int y = 300; y <= 390; ++y) dark += qGray(fit.pixel(x, y)) < 80;
        EXPECT_GE(dark, 2) << "the runway at x " << x;
    }

    run = Qmr("chart " + std::string(kItem) + " --zoom 13 --size 1600x1200 --style diagram-dark --out big.png");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    const QImage big("big.png");
    ASSERT_EQ(big.size(), QSize(1600, 1200));
    EXPECT_LT(qGray(big.pixel(10, 600)), 40) << "dark paper";
    // 800 x 600 drawn at twice the pixels: the band's place doubles.
    int light = 0;
    for (int y = 590; y <= 610; ++y) light += qGray(big.pixel(680, y)) > 200;
    EXPECT_GE(light, 4) << "the bright runway across the middle";

    // Only the files asked for, no staging file behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::current_path())) names.push_back(entry.path().filename().string());
    for (const std::string& name : names) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;

    // Standard output that cannot take it all.
    const Outcome full = test::RunProgram(QMR_BINARY, chart + "--out - >/dev/full");
    EXPECT_EQ(full.Exit, 1);
    EXPECT_NE(full.Err.find("standard output could not be written"), std::string::npos) << full.Err;
}

// The file holds the one drawing the window shows after its first tick:
// none of the load's and zoom steps' redraws, each cleared by the next in
// the window, is written under it.
TEST_F(ChartCommand, AnSvgHoldsOneDrawing) {
    for (const char* style : {"classic", "diagram"})
        for (const char* zoom : {"9", "11", "13"}) {
            SCOPED_TRACE(std::string(style) + " zoom " + zoom);
            const Outcome run = Qmr("chart " + std::string(kItem) + " --size 400x300 --out one.svg --style " + style +
                                    " --zoom " + zoom);
            ASSERT_EQ(run.Exit, 0) << run.Err;
            const auto bytes = test::ReadBytes("one.svg");
            const test::SvgDrawing svg = test::ReadSvgDrawing(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                                         qsizetype(bytes.size())));
            ASSERT_TRUE(svg.Read);
            EXPECT_EQ(svg.CanvasClears, 1);
            ASSERT_FALSE(svg.Texts.empty());
            for (const auto& [text, count] : svg.Texts) EXPECT_EQ(count, 1) << text;
            EXPECT_EQ(svg.Texts.count("9"), 1u);
            EXPECT_EQ(svg.Texts.count("27"), 1u);
        }
}

// The names in the current folder but the runner's err.txt.
std::vector<std::string> FolderNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
        if (entry.path().filename() != "err.txt") names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order; sorting lets two listings be compared with ==.
    std::sort(names.begin(), names.end());
    return names;
}

// A chart that cannot be written in full leaves the older chart as it was,
// no staging file behind, and exits 1 with the reason.
TEST_F(ChartCommand, AChartNotWrittenInFullLeavesTheOlderOneAndExitsOne) {
    const std::string chart = "chart " + std::string(kItem) + " --zoom 13 --size 800x600 --antialias --out ";
    ASSERT_EQ(Qmr(chart + "old.png").Exit, 0);
    const auto old = test::ReadBytes("old.png");
    ASSERT_GT(old.size(), 2048u);  // more than the limit below lets through
    const auto names = FolderNames();

    // A disk that fills up after 1 KiB: the size limit's error is a failed write.
    const Outcome full = test::RunUnderFileSizeLimit(QMR_BINARY, 2, chart + "old.png");
    EXPECT_EQ(full.Exit, 1) << full.Out;
    EXPECT_NE(full.Out.find("old.png could not be written: File too large"), std::string::npos) << full.Out;
    EXPECT_EQ(test::ReadBytes("old.png"), old);
    EXPECT_EQ(FolderNames(), names);

    const struct {
        std::string Out;
        const char* Reason;
    } refused[] = {
        {"/dev/full", "not a regular file"},
        {".", "not a regular file"},
        {"no-such-folder/a.png", "No such file or directory"},
    };
    for (const auto& c : refused) {
        const Outcome run = Qmr(chart + c.Out);
        EXPECT_EQ(run.Exit, 1) << c.Out;
        EXPECT_NE(run.Err.find(c.Out + " could not be written: " + c.Reason), std::string::npos) << run.Err;
        EXPECT_EQ(FolderNames(), names) << c.Out;
    }
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    // A link planted at the path is replaced, its target left alone.
    fs::create_symlink("old.png", "link.png");
    ASSERT_EQ(Qmr(chart + "link.png").Exit, 0);
    EXPECT_FALSE(fs::is_symlink("link.png"));
    EXPECT_EQ(test::ReadBytes("old.png"), old);
    EXPECT_FALSE(QImage("link.png").isNull());
}

// What a run ended in the middle of its write left beside the chart (its
// staging files, new names and the old one) goes at the next chart there;
// other files that look alike stay.
TEST_F(ChartCommand, StagingFilesLeftBesideTheChartAreRemoved) {
    const std::vector<std::string> left = {"c.png.0123456789abcdef.tmp", "C.PNG.fedcba9876543210.tmp", "c.png.tmp"};
    const std::vector<std::string> kept = {"c.png.0123456789ABCDEF.tmp", "c.png.01234.tmp", "d.png.0123456789abcdef.tmp"};
    for (const auto& name : left) test::WriteBytes(name, {1, 2, 3});
    for (const auto& name : kept) test::WriteBytes(name, {1, 2, 3});
    const Outcome run = Qmr("chart " + std::string(kItem) + " --out c.png --zoom 13 --size 400x300");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    for (const auto& name : left) EXPECT_FALSE(fs::exists(name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(name)) << name;
    EXPECT_FALSE(QImage("c.png").isNull());
}

// The airport's identifier alone draws the same chart as its list item.
TEST_F(ChartCommand, ABareIdentifierNamesTheAirport) {
    ASSERT_EQ(Qmr("chart " + std::string(kItem) + " --out item.png --zoom 13 --size 400x300").Exit, 0);
    // Lower case on purpose: the ident in the facility is KTST, so the lookup must ignore case.
    const Outcome run = Qmr("chart ktst --out bare.png --zoom 13 --size 400x300");
    ASSERT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(test::ReadBytes("bare.png"), test::ReadBytes("item.png"));
}

TEST_F(ChartCommand, UnknownItemsAndBadArgumentsExitTwo) {
    // An unknown item gets the same exit code as a malformed option. In the second row the
    // expected text stops before the three UTF-8 bytes, so the check does not depend on how they
    // are printed.
    const struct {
        std::string Args;
        std::string InError;
    } cases[] = {
        {"'KXXX (NOWHERE)' --out a.png", "KXXX (NOWHERE)"},
        {"'KTST (TEST \xe6\x97\xa5)' --out a.png", "KTST (TEST"},
        {std::string(kItem) + " --out a.png --zoom 21", "zoom"},
        {std::string(kItem) + " --out a.png --size 50x50", "size"},
        {std::string(kItem), "--out"},
        {std::string(kItem) + " --out a.gif", "a.gif"},
        {std::string(kItem) + " --out a.png --style fancy", "fancy"},
        {std::string(kItem) + " --out a.png --page a4", "--page"},
    };
    for (const auto& c : cases) {
        const Outcome run = Qmr("chart " + c.Args);
        EXPECT_EQ(run.Exit, 2) << c.Args;
        EXPECT_NE(run.Err.find(c.InError), std::string::npos) << c.Args << ": " << run.Err;
        // The rows share one folder, so a chart left by any earlier row would be seen here too.
        EXPECT_FALSE(fs::exists("a.png"));
    }
}

// qmr draws its files with a module it loads only for them, from beside
// itself or its library folder: a copy of qmr without it still runs every
// other command and says why it draws nothing; the module is never taken
// from the current folder.
TEST_F(ChartCommand, WithoutItsModuleQmrSaysWhyAndRunsTheOtherCommands) {
    fs::create_directory("alone");
    fs::copy_file(QMR_BINARY, "alone/qmr");
    fs::copy_file(QMR_CHART_MODULE, fs::path(QMR_CHART_MODULE).filename());
    const std::string qmr = (fs::current_path() / "alone/qmr").string();

    Outcome run = test::RunProgram(qmr, "chart " + std::string(kItem) + " --out a.png");
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find("qmr chart: a.png could not be written: the chart drawing module is missing"),
              std::string::npos)
        << run.Err;
    EXPECT_FALSE(fs::exists("a.png"));
    run = test::RunProgram(qmr, "list");
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_NE(run.Out.find("KTST (TEST FIELD)"), std::string::npos) << run.Out;

    // Something else under the module's name.
    std::FILE* file = std::fopen("alone/qmr-chart-image.so", "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a module\n", file);
    std::fclose(file);
    run = test::RunProgram(qmr, "chart " + std::string(kItem) + " --out a.png");
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find("the chart drawing module could not be loaded: "), std::string::npos) << run.Err;
    EXPECT_FALSE(fs::exists("a.png"));
}

// A copy of qmr in a folder of its own, beside a stripped copy of its module
// (as a package installs it) that each case may spoil.
class ChartModuleCopy : public ChartCommand {
protected:
    void SetUp() override {
        ChartCommand::SetUp();
        fs::create_directory("alone");
        fs::copy_file(QMR_BINARY, "alone/qmr");
        qmr_ = (fs::current_path() / "alone/qmr").string();
        module_ = (fs::current_path() / "alone/qmr-chart-image.so").string();
        ASSERT_EQ(std::system(("strip --strip-unneeded -o '" + module_ + "' '" + QMR_CHART_MODULE + "'").c_str()), 0);
        stripped_ = test::ReadBytes(module_);
    }
    Outcome Chart() { return test::RunProgram(qmr_, "chart " + std::string(kItem) + " --out a.png"); }
    std::string qmr_, module_;
    std::vector<uint8_t> stripped_;
};

// A module cut short anywhere (its ELF header, its program headers, inside
// each segment it loads, its section headers) or built for another
// processor is refused before it is mapped: exit 1 with the reason, never a
// crash, nothing written.
TEST_F(ChartModuleCopy, ADamagedModuleIsRefusedBeforeItIsMapped) {
    ASSERT_EQ(Chart().Exit, 0) << test::ErrText();
    ASSERT_FALSE(QImage("a.png").isNull());
    fs::remove("a.png");

    ElfW(Ehdr) header;
    ASSERT_GE(stripped_.size(), sizeof header);
    std::memcpy(&header, stripped_.data(), sizeof header);
    std::vector<size_t> cuts = {0, 3, 10, 40, header.e_phoff + sizeof(ElfW(Phdr)) / 2, stripped_.size() - 1};
    for (size_t i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        std::memcpy(&segment, stripped_.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type != PT_LOAD || segment.p_filesz == 0) continue;
        cuts.push_back(segment.p_offset + segment.p_filesz / 2);   // inside it
        cuts.push_back(segment.p_offset + segment.p_filesz - 1);   // its last byte missing
    }
    ASSERT_GE(cuts.size(), 10u);
    for (const size_t cut : cuts) {
        SCOPED_TRACE(cut);
        test::WriteBytes(module_, {stripped_.begin(), stripped_.begin() + static_cast<std::ptrdiff_t>(cut)});
        const Outcome run = Chart();
        EXPECT_EQ(run.Exit, 1) << run.Err;
        const std::string said = "qmr chart: a.png could not be written: the chart drawing module could not be "
                                 "loaded: " + module_ + ": ";
        EXPECT_NE(run.Err.find(said + (cut < 4 ? "it is not an ELF file" : "it is cut short (" + std::to_string(cut) +
                                                                               " bytes; its ")),
                  std::string::npos)
            << run.Err;
        EXPECT_FALSE(fs::exists("a.png"));
    }

    std::vector<uint8_t> other = stripped_;
    const uint16_t machine = header.e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
    std::memcpy(other.data() + offsetof(ElfW(Ehdr), e_machine), &machine, sizeof machine);
    test::WriteBytes(module_, other);
    Outcome run = Chart();
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find(module_ + ": it is an ELF file for another kind of processor"), std::string::npos) << run.Err;

    other = stripped_;
    other[EI_CLASS] = other[EI_CLASS] == ELFCLASS64 ? ELFCLASS32 : ELFCLASS64;
    test::WriteBytes(module_, other);
    run = Chart();
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Err.find(module_ + ": it is an ELF file of another kind of system"), std::string::npos) << run.Err;
    EXPECT_FALSE(fs::exists("a.png"));
}

// A module of another build is loaded but never called: one of an older
// interface, and one from before modules told theirs.
TEST_F(ChartModuleCopy, AModuleOfAnotherBuildIsNotCalled) {
    const struct {
        const char* Module;
        const char* Said;
    } cases[] = {{QMR_FOREIGN_MODULE_OLDER_INTERFACE, " is not the one of this qmr (interface 1, "},
                 {QMR_FOREIGN_MODULE_UNTOLD, " is not the one of this qmr\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Module);
        fs::copy_file(c.Module, module_, fs::copy_options::overwrite_existing);
        const Outcome run = Chart();
        EXPECT_EQ(run.Exit, 1) << run.Err;
        EXPECT_NE(run.Err.find("qmr chart: a.png could not be written: the chart drawing module " + module_ + c.Said),
                  std::string::npos)
            << run.Err;
        EXPECT_FALSE(fs::exists("a.png"));
    }
}

// Qt in qmr chart takes no plugin from where the environment points
// (here: a real platform plugin in the current folder), only from its own
// installation; the chart is drawn all the same.
TEST_F(ChartCommand, QtPluginsAreNotSearchedWhereTheEnvironmentSays) {
    const fs::path plugins = fs::current_path() / "plugins";
    fs::create_directories(plugins / "platforms");
    const fs::path offscreen =
        fs::path(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString()) / "platforms" / "libqoffscreen.so";
    ASSERT_TRUE(fs::exists(offscreen)) << offscreen;
    fs::copy_file(offscreen, plugins / "platforms" / "libqoffscreen.so");
    const std::string chart = "chart " + std::string(kItem) + " --out a.png";
    for (const std::string& variable : {"QT_PLUGIN_PATH=" + plugins.string(),
                                        "QT_QPA_PLATFORM_PLUGIN_PATH=" + (plugins / "platforms").string()}) {
        SCOPED_TRACE(variable);
        const Outcome run = test::RunProgram("env QT_DEBUG_PLUGINS=1 " + variable + " " + QMR_BINARY, chart);
        EXPECT_EQ(run.Exit, 0) << run.Err;
        EXPECT_EQ(run.Err.find(plugins.string()), std::string::npos) << run.Err;
        EXPECT_FALSE(QImage("a.png").isNull());
        fs::remove("a.png");
    }
}

}  // namespace
}  // namespace qmr
