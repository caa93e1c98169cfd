// SPDX-License-Identifier: GPL-3.0-or-later
// The flight map on a recording surface: the airports drawn at each scale,
// the crowding rule, the symbols, the detailed drawing of each airport in
// view, the track and the aircraft.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "chart/DiagramStyle.h"
#include "chart/LabelPlacer.h"
#include "chart/MapDrawing.h"
#include "chart/RecordingSurface.h"

namespace qmr::chart {
namespace {

std::vector<const Primitive*> OfKind(const RecordingSurface& s, PrimitiveKind kind) {
    std::vector<const Primitive*> found;
    for (const Primitive& p : s.Drawn)
        if (p.Kind == kind) found.push_back(&p);
    return found;
}

std::vector<std::string> Texts(const RecordingSurface& s) {
    std::vector<std::string> texts;
    for (const Primitive* p : OfKind(s, PrimitiveKind::TurnedText)) texts.push_back(p->Text);
    return texts;
}

Quad TextBox(const Primitive& p) {
    return BoxQuad(p.Points.at(0), p.Extent.Width, p.Extent.Height, p.AngleDeg);
}

std::shared_ptr<const AirportEntry> RecordWithRunway(const std::string& ident, double lat, double lon) {
    auto e = std::make_shared<AirportEntry>();
    e->Ident = ident;
    e->Latitude = lat;
    e->Longitude = lon;
    RunwayRecord r;
    r.PrimaryDesignator = "9";
    r.SecondaryDesignator = "27";
    r.PrimaryLat = r.SecondaryLat = lat;
    r.PrimaryLon = lon - 0.015;
    r.SecondaryLon = lon + 0.015;
    r.LengthFt = 10000;
    r.WidthFt = 150;
    e->Runways = {r, RunwayRecord{}};
    e->RunwayCount = 1;
    return e;
}

MapAirport At(const std::string& ident, double lat, double lon, int32_t runwayFt,
              std::shared_ptr<const AirportEntry> record = nullptr) {
    return {ident, lat, lon, runwayFt, std::move(record)};
}

TEST(MapDrawing, ScaleIsTheDiagramsAtEveryZoomLevel) {
    // Level 1: 179.9998 degrees in 600 pixels; each level doubles it.
    EXPECT_NEAR(MapPixelsPerNm(1), 600 / (179.9998 * 60), 1e-9);
    for (int16_t z = 2; z <= 20; ++z) EXPECT_NEAR(MapPixelsPerNm(z) / MapPixelsPerNm(z - 1), 2, 1e-12);
    EXPECT_EQ(MapDetailOf(7), MapDetail::Symbols);
    EXPECT_EQ(MapDetailOf(8), MapDetail::Runways);
    EXPECT_EQ(MapDetailOf(12), MapDetail::Diagrams);
}

// Airports crowded at one place: the larger claim room first, the smaller
// give way, and no two identifiers or symbols overprint.
TEST(MapDrawing, CrowdedAirportsGiveWayToTheLarger) {
    const MapView view{{40, -75}, 5, 800, 600};
    MapScene scene;
    scene.Airports = {At("BIG", 40, -75, 12000), At("MID", 40.5, -75.5, 6000)};
    for (int i = 0; i < 30; ++i) scene.Airports.push_back(At("S" + std::to_string(i), 40 + i * 0.003, -75 + i * 0.003, 2000));
    RecordingSurface s(PictureSize{800, 600});
    const MapDrawn drawn = RedrawMap(scene, view, s);
    const auto texts = Texts(s);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "BIG");
    EXPECT_LT(texts.size(), scene.Airports.size());
    EXPECT_EQ(drawn.Airports.size(), texts.size());
    EXPECT_EQ(drawn.Airports[0].SceneIndex, 0u);
    const auto labels = OfKind(s, PrimitiveKind::TurnedText);
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(Overlap(TextBox(*labels[i]), TextBox(*labels[j]))) << labels[i]->Text << " " << labels[j]->Text;
    // Symbols do not overlap either (outer disks only).
    std::vector<const Primitive*> disks;
    for (const Primitive* p : OfKind(s, PrimitiveKind::FilledEllipse))
        if (p->Colour == PaletteOf(ChartStyle::Diagram).Runway) disks.push_back(p);
    EXPECT_EQ(disks.size(), texts.size());
    for (size_t i = 0; i < disks.size(); ++i)
        for (size_t j = i + 1; j < disks.size(); ++j) {
            const double d = std::hypot(disks[i]->Points[0].X - disks[j]->Points[0].X,
                                        disks[i]->Points[0].Y - disks[j]->Points[0].Y);
            EXPECT_GE(d, disks[i]->RadiusX + disks[j]->RadiusX);
        }
}

// A filled disk for an airport with a long runway, a ring without one, and
// larger with a longer runway; airports off the picture are not drawn.
TEST(MapDrawing, SymbolsByLongestRunway) {
    const MapView view{{0, 0}, 6, 800, 600};
    MapScene scene;
    scene.Airports = {At("LONG", 0, 0, 9000), At("SHRT", 0.5, 0.5, 3000), At("NONE", -0.5, -0.5, 0),
                      At("AWAY", 30, 30, 9000)};
    RecordingSurface s(PictureSize{800, 600});
    const MapDrawn drawn = RedrawMap(scene, view, s);
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"LONG", "SHRT", "NONE"}));
    ASSERT_EQ(drawn.Airports.size(), 3u);
    const auto disks = OfKind(s, PrimitiveKind::FilledEllipse);
    const Rgb ink = PaletteOf(ChartStyle::Diagram).Runway, paper = PaletteOf(ChartStyle::Diagram).Paper;
    // LONG: one filled disk of 5; SHRT and NONE: a disk of 3 with paper inside.
    ASSERT_EQ(disks.size(), 5u);
    EXPECT_EQ(disks[0]->Colour, ink);
    EXPECT_EQ(disks[0]->RadiusX, 5);
    EXPECT_EQ(disks[1]->Colour, ink);
    EXPECT_EQ(disks[1]->RadiusX, 3);
    EXPECT_EQ(disks[2]->Colour, paper);
    // The centre is drawn at the picture's centre.
    EXPECT_NEAR(drawn.Airports[0].Pixel.X, 400, 1e-9);
    EXPECT_NEAR(drawn.Airports[0].Pixel.Y, 300, 1e-9);
}

// Closer in, each airport's runways, and its identifier where it fits.
TEST(MapDrawing, RunwaysCloserIn) {
    const MapView view{{26, -80}, 9, 800, 600};
    MapScene scene;
    scene.Airports = {At("KONE", 26, -80, 10000, RecordWithRunway("KONE", 26, -80)),
                      At("KTWO", 26.1, -80.1, 10000, RecordWithRunway("KTWO", 26.1, -80.1)),
                      At("KSYM", 25.9, -79.9, 3000)};
    RecordingSurface s(PictureSize{800, 600});
    RedrawMap(scene, view, s);
    size_t bands = 0;
    for (const Primitive* p : OfKind(s, PrimitiveKind::Polyline))
        if (p->Line.Colour == PaletteOf(ChartStyle::Diagram).Runway) ++bands;
    EXPECT_EQ(bands, 2u);
    const auto texts = Texts(s);
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()), (std::set<std::string>{"KONE", "KTWO", "KSYM"}));
}

// At airport scales every airport in view is drawn as the Diagram draws it
// (its runways with their designators), and all their labels are placed
// together, none over another.
TEST(MapDrawing, DiagramsOfEveryAirportInView) {
    const MapView view{{26, -80}, 12, 1000, 800};
    MapScene scene;
    scene.Airports = {At("KONE", 26, -80, 10000, RecordWithRunway("KONE", 26, -80)),
                      At("KTWO", 26.04, -80.02, 10000, RecordWithRunway("KTWO", 26.04, -80.02)),
                      At("KNOR", 26.02, -79.97, 0)};
    RecordingSurface s(PictureSize{1000, 800});
    const MapDrawn drawn = RedrawMap(scene, view, s);
    const auto texts = Texts(s);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "9"), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "27"), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "KONE"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "KTWO"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "KNOR"), 1);
    EXPECT_EQ(drawn.Airports.size(), 3u);
    const auto labels = OfKind(s, PrimitiveKind::TurnedText);
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(Overlap(TextBox(*labels[i]), TextBox(*labels[j]))) << labels[i]->Text << " " << labels[j]->Text;
}

// The track from its oldest point to the aircraft, and the aircraft's arrow
// pointing along its heading, drawn last.
TEST(MapDrawing, TrackAndAircraftAlongItsHeading) {
    const MapView view{{0, 0}, 10, 800, 600};
    MapScene scene;
    scene.Track = {{0, -0.1}, {0, -0.05}};
    scene.Aircraft = MapAircraft{0, 0, 90, false};
    RecordingSurface s(PictureSize{800, 600});
    RedrawMap(scene, view, s);
    const auto lines = OfKind(s, PrimitiveKind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Points.size(), 3u);
    EXPECT_NEAR(lines[0]->Points.back().X, 400, 1e-9);
    ASSERT_FALSE(s.Drawn.empty());
    const Primitive& arrow = s.Drawn.back();
    ASSERT_EQ(arrow.Kind, PrimitiveKind::Polygon);
    EXPECT_EQ(arrow.Colour, kMapAircraftColour);
    // The tip lies east of the aircraft.
    EXPECT_NEAR(arrow.Points[0].X, 413, 1e-6);
    EXPECT_NEAR(arrow.Points[0].Y, 300, 1e-6);
    // On the ground the arrow is hollow.
    scene.Aircraft->OnGround = true;
    RecordingSurface ground(PictureSize{800, 600});
    RedrawMap(scene, view, ground);
    EXPECT_EQ(OfKind(ground, PrimitiveKind::Polygon).size(), 2u);
}

// Across the 180th meridian the map is one piece: an airport just east of
// it is drawn right of a centre just west of it.
TEST(MapDrawing, AcrossTheAntimeridian) {
    const MapView view{{0, 179.95}, 8, 800, 600};
    MapScene scene;
    scene.Airports = {At("EAST", 0, -179.95, 9000)};
    RecordingSurface s(PictureSize{800, 600});
    const MapDrawn drawn = RedrawMap(scene, view, s);
    ASSERT_EQ(drawn.Airports.size(), 1u);
    EXPECT_GT(drawn.Airports[0].Pixel.X, 400);
    EXPECT_NEAR(drawn.Airports[0].Pixel.X - 400, 6 * MapPixelsPerNm(8), 0.01);
}

}  // namespace
}  // namespace qmr::chart
