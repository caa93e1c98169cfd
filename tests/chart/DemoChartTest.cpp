// SPDX-License-Identifier: GPL-3.0-or-later
// Demo airports charted on the recording surface give the same primitives
// on every platform: the demo world is written with the scenery writer,
// scanned and looked up as the program does it, and the chart's load, zoom
// and first tick are recorded and compared line by line with the lists in
// tests/chart/golden/, which were written on Linux. After a deliberate
// change of the drawing, write them again there with
//     QMR_WRITE_GOLDEN=1 build/tests/chart/chart_demo_tests
// and commit them with the change.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../TempFolder.h"
#include "chart/RecordingSurface.h"
#include "chart/ChartControls.h"
#include "chart/DiagramStyle.h"
#include "chart/TaxiwayRuns.h"
#include "DemoWorld.h"
#include "DiagramTestSupport.h"
#include "mkscenery/Json.h"
#include "mkscenery/WorldJson.h"
#include "session/ChartController.h"
#include "session/GetAirport.h"
#include "session/StartupScan.h"

namespace qmr::chart {
namespace {

namespace fs = std::filesystem;

// Keeps the airport list; every message is answered at once.
class QuietUi : public ScanUi {
public:
    void SetStatus(const std::string&) override {}
    void SetProgressRange(int32_t, int32_t) override {}
    void SetProgressValue(int32_t) override {}
    void ShowMessage(const std::string&, MessageIcon, const std::string&) override {}
    void SetControlsEnabled(bool) override {}
    void SetAirportList(std::vector<std::string> items) override { Items = std::move(items); }
    std::vector<std::string> Items;
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", unsigned(value));
    return text;
}

// One primitive a line: kind, coordinates, text (bytes outside printable
// ASCII, quotes and backslashes as \xHH) and the drawing state.
std::string Describe(const Primitive& p) {
    std::ostringstream out;
    const auto point = [&](PixelPoint q) { out << ' ' << q.X << ' ' << q.Y; };
    switch (p.Kind) {
        case PrimitiveKind::Clear: out << "Clear"; break;
        case PrimitiveKind::Move: out << "Move"; point(p.A); break;
        case PrimitiveKind::Line: out << "Line"; point(p.A); point(p.B); break;
        case PrimitiveKind::Ellipse: out << "Ellipse"; point(p.A); point(p.B); break;
        case PrimitiveKind::Arc:
            out << "Arc";
            for (PixelPoint q : {p.A, p.B, p.Start, p.End}) point(q);
            break;
        case PrimitiveKind::Text:
            out << "Text";
            point(p.A);
            out << " \"";
            for (const char c : p.Text) {
                const auto u = static_cast<unsigned char>(c);
                if (u < 0x20 || u > 0x7E || c == '"' || c == '\\') {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
                    out << escaped;
                } else {
                    out << c;
                }
            }
            out << '"';
            break;
        default: out << "Shape"; break;  // the Diagram style's shapes are not in these lists
    }
    out << " | line " << Hex(p.Pen.LineColour) << ' ' << p.Pen.LineWidth << ' '
        << (p.Pen.Style == LineStyle::Solid ? "solid" : "dashed") << " fill " << Hex(p.Pen.FillColour) << ' '
        << (p.Pen.Fill == FillStyle::Solid ? "solid" : "none");
    return out.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// An aircraft over the chart, or none (the link then counts as closed).
struct AircraftAt {
    double Latitude, Longitude;
    int16_t Heading;
};

struct Scene {
    const char* Ident;
    int16_t Zoom;
    std::optional<AircraftAt> Aircraft;
    const char* Golden;
};

// The window's load with an 800 x 600 outer size, the zoom buttons pressed
// up to the zoom, and the first tick, as the chart window does them.
std::vector<std::string> Chart(AppState& state, const Scene& scene) {
    ChartView view;
    view.LinkOpen = scene.Aircraft ? -1 : 0;
    simlink::LiveAircraft aircraft;
    if (scene.Aircraft) {
        aircraft.AircraftLat = scene.Aircraft->Latitude;
        aircraft.AircraftLon = scene.Aircraft->Longitude;
        aircraft.AircraftHeading = scene.Aircraft->Heading;
    }
    RecordingSurface surface;
    NoTimer timer;
    ChartController chart(state, view, surface, aircraft, timer);
    chart.Load(800, 600);
    for (int guard = 0; view.ZoomLevel < scene.Zoom && guard < kMaxZoom; ++guard) chart.ZoomInPressed();
    if (state.FollowAircraft == -1 && view.LinkOpen == -1) chart.Center_Airport(aircraft.AircraftLon, aircraft.AircraftLat);
    else chart.Redraw();
    std::vector<std::string> lines;
    for (const Primitive& p : surface.Drawn) lines.push_back(Describe(p));
    return lines;
}

TEST(DemoChart, PrimitivesAreTheOnesRecordedOnLinux) {
    const Scene scenes[] = {
        // The taxiways, parking spots, runways, ILS and the aircraft.
        {"KSYR", 13, AircraftAt{43.1112, -76.1063, 143}, "KSYR-zoom13.txt"},
        // The class B airspace's circles and arcs.
        {"KMIA", 10, std::nullopt, "KMIA-zoom10.txt"},
    };
    // The inputs are read before the test leaves the build folder.
    const mk::JsonResult world = mk::ParseJson(ReadText(fs::path(QMR_DEMO_DIR) / "world.json"));
    const mk::JsonResult grid = mk::ParseJson(ReadText(fs::path(QMR_DEMO_DIR) / "magvar_grid.json"));
    ASSERT_TRUE(world.Value && grid.Value) << world.Error << grid.Error;
    std::vector<std::string> golden;
    for (const Scene& scene : scenes) golden.push_back(ReadText(fs::path(QMR_GOLDEN_DIR) / scene.Golden));

    // The program's files go into the current folder: a folder of our own.
    qmr::test::TempFolder folder(/*enter=*/true);
#ifndef _WIN32
    ::setenv("WINEPREFIX", (folder.Path() / "no-prefix").c_str(), 1);  // no drives but the simulator's folder
#endif
    mk::SimFolder sim;
    std::string error;
    ASSERT_TRUE(mk::SimFolderFromWorld(*world.Value, &*grid.Value, mk::WorldOptions{}, sim, error)) << error;
    ASSERT_TRUE(mk::WriteSimFolder(folder.Path() / "FS2002", sim));

    for (size_t i = 0; i < std::size(scenes); ++i) {
        const Scene& scene = scenes[i];
        SCOPED_TRACE(scene.Golden);
        auto state = std::make_unique<AppState>();
        state->FsVersion = 1;
        state->FsPath = (folder.Path() / "FS2002").string();
        QuietUi ui;
        // No settings file here, so the airport count may not be saved: only the scenery must read.
        ASSERT_NE(Run_Startup_Scan(*state, ui), ScanOutcome::SceneryUnreadable);
        std::optional<std::string> item;
        for (const std::string& it : ui.Items)
            if (it.rfind(std::string(scene.Ident) + " (", 0) == 0) item = it;
        ASSERT_TRUE(item) << "the scan did not list " << scene.Ident;
        ASSERT_TRUE(Get_Airport(*state, ui, item).Found);

        const std::vector<std::string> drawn = Chart(*state, scene);
        ASSERT_GT(drawn.size(), 20u);
#ifndef _WIN32
        if (const char* write = std::getenv("QMR_WRITE_GOLDEN"); write != nullptr && *write == '1') {
            std::ofstream out(fs::path(QMR_GOLDEN_DIR) / scene.Golden, std::ios::binary);
            for (const std::string& line : drawn) out << line << '\n';
            ASSERT_TRUE(out.good());
            std::printf("wrote %s (%zu primitives)\n", scene.Golden, drawn.size());
            continue;
        }
#endif
        const std::vector<std::string> expected = Lines(golden[i]);
        ASSERT_FALSE(expected.empty()) << "no list in " << QMR_GOLDEN_DIR << "/" << scene.Golden;
        size_t at = 0;
        while (at < drawn.size() && at < expected.size() && drawn[at] == expected[at]) ++at;
        if (at < drawn.size() || at < expected.size()) {
            ADD_FAILURE() << drawn.size() << " primitives drawn, " << expected.size() << " in the list; the first "
                          << "difference is at line " << at + 1 << ":\n  drawn: "
                          << (at < drawn.size() ? drawn[at] : "(nothing)") << "\n  list:  "
                          << (at < expected.size() ? expected[at] : "(nothing)");
        }
    }
}

// Every demo airport in the Diagram style, light and dark, at the zooms a
// pilot uses: no two texts meet, none leaves the picture or reads upside
// down, parking spots carry their names only, and each taxiway run is
// named once at most.
TEST(DemoChart, DiagramLabelsNeverMeetOnTheDemoAirports) {
    const mk::JsonResult world = mk::ParseJson(ReadText(fs::path(QMR_DEMO_DIR) / "world.json"));
    const mk::JsonResult grid = mk::ParseJson(ReadText(fs::path(QMR_DEMO_DIR) / "magvar_grid.json"));
    ASSERT_TRUE(world.Value && grid.Value) << world.Error << grid.Error;
    qmr::test::TempFolder folder(/*enter=*/true);
#ifndef _WIN32
    ::setenv("WINEPREFIX", (folder.Path() / "no-prefix").c_str(), 1);
#endif
    mk::SimFolder sim;
    std::string error;
    ASSERT_TRUE(mk::SimFolderFromWorld(*world.Value, &*grid.Value, mk::WorldOptions{}, sim, error)) << error;
    ASSERT_TRUE(mk::WriteSimFolder(folder.Path() / "FS2002", sim));

    auto state = std::make_unique<AppState>();
    state->FsVersion = 1;
    state->FsPath = (folder.Path() / "FS2002").string();
    QuietUi ui;
    ASSERT_NE(Run_Startup_Scan(*state, ui), ScanOutcome::SceneryUnreadable);
    const std::vector<std::string> items = ui.Items;
    ASSERT_EQ(items.size(), 4u);
    int taxiwayLabels = 0, closeLabels = 0;
    for (const std::string& item : items) {
        ASSERT_NE(Run_Startup_Scan(*state, ui), ScanOutcome::SceneryUnreadable);
        ASSERT_TRUE(Get_Airport(*state, ui, item).Found) << item;
        const std::vector<TaxiwayRun> runs = FindTaxiwayRuns(state->CurrentAirport);
        for (const ChartStyle style : {ChartStyle::Diagram, ChartStyle::DiagramDark}) {
            state->ChartStyle = style;
            for (const int16_t zoom : {int16_t(9), int16_t(11), int16_t(13), int16_t(14), int16_t(15), int16_t(16),
                                       int16_t(17), int16_t(18)}) {
                ChartView view;
                RecordingSurface surface(PictureSize{800, 600});
                simlink::LiveAircraft aircraft;
                NoTimer timer;
                ChartController chart(*state, view, surface, aircraft, timer);
                chart.Load(800, 600);
                for (int guard = 0; view.ZoomLevel < zoom && guard < kMaxZoom; ++guard) ZoomIn(view);
                surface.Drawn.clear();  // only the tick's drawing
                chart.Redraw();
                const std::string where = item + " " + std::string(StyleName(style)) + " zoom " + std::to_string(zoom);
                test::ExpectTextsApartUprightAndInside(surface, 800, 600, where);
                for (const std::string& text : test::TextsOf(surface))
                    EXPECT_EQ(text.find("Position: "), std::string::npos) << where;
                const std::vector<std::string> texts = test::TextsIn(surface, kTaxiwayText);
                for (const TaxiwayRun& run : runs) {
                    if (run.Kind != 0 || run.Name.empty() || run.Name == " ") continue;
                    const int named = test::CountOf(texts, run.Name);
                    int runsOfName = 0;
                    for (const TaxiwayRun& other : runs) runsOfName += other.Kind == 0 && other.Name == run.Name;
                    EXPECT_LE(named, runsOfName) << where << ": " << run.Name;
                    if (style == ChartStyle::Diagram && zoom == 15) taxiwayLabels += named > 0;
                    if (style == ChartStyle::Diagram && zoom == 17) closeLabels += named > 0;
                }
            }
        }
    }
    EXPECT_GT(taxiwayLabels, 10) << "KSYR's taxiways are named at zoom 15";
    EXPECT_GE(closeLabels, 6) << "and still at zoom 17, where most runs are longer than the picture";
}

// The window's controls lie over its chart at fixed places: in every window
// from the design's 271 x 228 up, no text and no box of the Diagram's title
// block, scale bar, north arrow or labels lies under one. A picture of its
// own (an export) has no controls over it and keeps its corners.
TEST(DemoChart, TheDiagramKeepsClearOfTheWindowsControls) {
    const test::DemoWorld world;
    ASSERT_EQ(world.Error(), "");
    std::vector<Quad> controls;
    for (const PixelRect& c : kChartWindowControls)
        controls.push_back(BoxQuad({c.Left + c.Width / 2, c.Top + c.Height / 2}, c.Width, c.Height, 0));
    const struct {
        int32_t Width, Height;
    } sizes[] = {{271, 228}, {290, 240}, {330, 260}, {400, 300}, {480, 360}, {560, 420}, {640, 480},
                 {800, 600}, {271, 600}, {1000, 228}, {1280, 1024}};
    for (const char* ident : {"KSYR", "EGLL"}) {
        const std::unique_ptr<AppState> state = world.Current(ident);
        ASSERT_TRUE(state) << ident;
        state->ChartStyle = ChartStyle::Diagram;
        for (const auto& size : sizes)
            for (const int16_t zoom : {int16_t(9), int16_t(13), int16_t(15), int16_t(17)}) {
                const std::string where = std::string(ident) + " " + std::to_string(size.Width) + "x" +
                                          std::to_string(size.Height) + " zoom " + std::to_string(zoom);
                ChartView view;
                RecordingSurface surface(PictureSize{double(size.Width), double(size.Height)});
                simlink::LiveAircraft aircraft;
                NoTimer timer;
                ChartController chart(*state, view, surface, aircraft, timer);
                chart.Load(size.Width, size.Height);
                for (int guard = 0; view.ZoomLevel < zoom && guard < kMaxZoom; ++guard) ZoomIn(view);
                surface.Drawn.clear();
                chart.Redraw();
                const std::vector<test::DrawnText> texts = test::DrawnTexts(surface);
                for (const test::DrawnText& t : texts)
                    for (const Quad& c : controls) EXPECT_FALSE(Overlap(t.Box, c)) << where << ": " << t.Text;
                // The boxes under the labels and the furniture: filled with the paper's colour.
                for (const Primitive& p : surface.OfKind(PrimitiveKind::Polygon)) {
                    if (p.Colour != PaletteOf(ChartStyle::Diagram).Paper || p.Points.size() != 4) continue;
                    const Quad box{{p.Points[0], p.Points[1], p.Points[2], p.Points[3]}};
                    for (const Quad& c : controls) EXPECT_FALSE(Overlap(box, c)) << where << ": a box";
                }
                test::ExpectTextsApartUprightAndInside(surface, size.Width, size.Height, where);
                // The furniture is still there: the identifier, the north arrow and a scale.
                EXPECT_EQ(test::CountOf(test::TextsOf(surface), ident), 1) << where;
                EXPECT_EQ(test::CountOf(test::TextsIn(surface, kDesignatorText), "N"), 1) << where;
                int scales = 0;
                for (const test::DrawnText& t : texts) scales += t.Text.size() > 3 && t.Text.substr(t.Text.size() - 3) == " FT";
                EXPECT_GE(scales, 1) << where;

                // The same view exported: the arrow at the picture's bottom right,
                // where the window's buttons would be at the design's size.
                if (size.Width != 271 || size.Height != 228 || zoom != 13) continue;
                RecordingSurface picture(PictureSize{271, 228});
                chart.DrawOn(picture, view);
                for (const test::DrawnText& t : test::DrawnTexts(picture))
                    if (t.Text == "N" && t.Font == kDesignatorText) {
                        EXPECT_GT(t.Centre.Y, 180) << where;
                    }
            }
    }
}

}  // namespace
}  // namespace qmr::chart
