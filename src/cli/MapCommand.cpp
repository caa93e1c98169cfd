// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MapCommand.h"

#include <iostream>
#include <memory>

#include "chart/ChartExportFormat.h"
#include "chart/MapDrawing.h"
#include "cli/ArgumentText.h"
#include "cli/ChartImage.h"
#include "cli/JsonWriter.h"
#include "cli/ScanCommand.h"
#include "session/AppState.h"
#include "platform/FileSystem.h"
#include "session/MapScene.h"
#include "session/NearestAirports.h"

namespace qmr::cli {

namespace {

// LAT,LON in degrees.
bool ParsePlace(const std::string& text, double& latitude, double& longitude) {
    const auto parts = Split(text, ',');
    // Exactly two parts are needed: "47.5,8.5" passes this test, "47.5" and "1,2,3" do not. When
    // the longitude fails, the latitude may already have been written, so callers must not use
    // either after false.
    return parts.size() == 2 && ParseNumber(parts[0], -90, 90, latitude) && ParseNumber(parts[1], -180, 180, longitude);
}

// The scan, quietly, leaving the position index made.
int ScanForIndex(AppState& state, int& scanCode) {
    ConsoleScanUi ui(std::cout, std::cerr, /*quiet=*/true, false);
    ScanOutcome outcome = ScanOutcome::Done;
    // Two codes come out of here. A nonzero return means the caller must stop with it; scanCode is
    // for a scan that let the command go on, and the caller returns it once its own work is done.
    if (const int code = LoadSettingsAndScan(state, ui, outcome)) return code;
    scanCode = ScanExitCode(outcome);
    return 0;
}

// The values as typed, checked only in RunNearest. CountOption tells a count that was given from
// one left out.
struct NearestTexts {
    std::string Place;
    std::string Count;
    CLI::Option* CountOption = nullptr;
};

// Checks the arguments before the state is made and the scan is run, so a mistyped value is told
// at once.
int RunNearest(const CLI::App& command, const NearestTexts& t) {
    double latitude = 0, longitude = 0;
    if (!ParsePlace(t.Place, latitude, longitude))
        return TellMistake(command, "the place '" + t.Place + "' is not LAT,LON (degrees)", std::cerr);
    // The default stands unless --count was given; ParseWhole then puts the given number in its
    // place.
    long count = static_cast<long>(kNearestShown);
    if (t.CountOption->count() && !ParseWhole(t.Count, 1, 1000, count))
        return TellMistake(command, "the count '" + t.Count + "' is not a whole number from 1 to 1000", std::cerr);
    auto state = std::make_unique<AppState>();
    int scanCode = 0;
    if (const int code = ScanForIndex(*state, scanCode)) return code;
    AirportRecordCache records;
    const auto nearest = NearestAirports(state->AirportIndex, records, state->MagVarGrid, latitude, longitude,
                                         static_cast<size_t>(count));
    // Begin and End calls must pair up, since the writer places commas but does not check the
    // nesting. A number that is not finite is written as null.
    JsonWriter json(std::cout);
    json.BeginObject();
    json.Number("Latitude", latitude);
    json.Number("Longitude", longitude);
    json.BeginArray("Nearest");
    for (const NearestAirport& a : nearest) {
        json.BeginObject();
        json.Text("Ident", a.Ident);
        json.Text("Name", a.Name);
        json.Number("DistanceNm", a.DistanceNm);
        json.Number("MagneticBearing", a.MagneticBearing);
        json.Number("TrueBearing", a.TrueBearing);
        json.Integer("LongestRunwayFt", a.LongestRunwayFt);
        json.Number("Latitude", a.Latitude);
        json.Number("Longitude", a.Longitude);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    std::cout << '\n';
    // Output that could not be written outweighs the scan's result: the code is then 1.
    return std::cout.good() ? scanCode : 1;
}

// Center and Out need no option pointer because the parser requires them; the other three may be
// absent.
struct MapTexts {
    std::string Center, Zoom, Size, Aircraft, Out;
    CLI::Option *ZoomOption = nullptr, *SizeOption = nullptr, *AircraftOption = nullptr;
};

// Everything typed is checked first, down to the file's format, then comes the scan, then the
// drawing, and the file is written last. A mistake in the arguments therefore costs no scan and
// touches no file.
int RunMap(const CLI::App& command, const MapTexts& t) {
    chart::MapView view;
    if (!ParsePlace(t.Center, view.Centre.Latitude, view.Centre.Longitude))
        return TellMistake(command, "the centre '" + t.Center + "' is not LAT,LON (degrees)", std::cerr);
    // Starts from the view's own default, which stays when --zoom is absent. The limits come from
    // the chart's constants but the message spells out 1 and 20, so they have to be changed
    // together.
    long zoom = view.ZoomLevel;
    if (t.ZoomOption->count() && !ParseWhole(t.Zoom, chart::kMapMinZoom, chart::kMapMaxZoom, zoom))
        return TellMistake(command, "the zoom level '" + t.Zoom + "' is not a whole number from 1 to 20", std::cerr);
    // Fits in 16 bits, as a given level has passed the range check above.
    view.ZoomLevel = static_cast<int16_t>(zoom);
    if (t.SizeOption->count()) {
        // "800x600" splits at the first x into 800 and 600. The npos test must stay in front:
        // without an x, x + 1 would wrap to 0 and the whole text would be read as the height.
        const auto x = t.Size.find('x');
        long w = 0, h = 0;
        if (x == std::string::npos || !ParseWhole(t.Size.substr(0, x), 100, 8000, w) ||
            !ParseWhole(t.Size.substr(x + 1), 100, 8000, h))
            return TellMistake(command, "the size '" + t.Size + "' is not WxH, each 100 to 8000", std::cerr);
        view.WidthPx = static_cast<int32_t>(w);
        view.HeightPx = static_cast<int32_t>(h);
    }
    // Stays empty without --aircraft, and is set only once all three parts have been read:
    // "47.5,8.5,270" is a place and a true heading.
    std::optional<chart::MapAircraft> aircraft;
    if (t.AircraftOption->count()) {
        const auto parts = Split(t.Aircraft, ',');
        chart::MapAircraft a;
        if (parts.size() != 3 || !ParseNumber(parts[0], -90, 90, a.Latitude) ||
            !ParseNumber(parts[1], -180, 180, a.Longitude) || !ParseNumber(parts[2], -360, 360, a.HeadingTrue))
            return TellMistake(command, "the aircraft '" + t.Aircraft + "' is not LAT,LON,HEADING (degrees, true)",
                               std::cerr);
        aircraft = a;
    }
    // The file's extension chooses the format; a name that gives none is refused together with an
    // empty one.
    const auto format = chart::ExportFormatOf(t.Out);
    if (t.Out.empty() || !format)
        return TellMistake(command, "--out FILE is needed: a .png, .svg or .pdf file", std::cerr);
    // Asked here as well as before drawing, so that a format this system cannot write is refused
    // before the scan. A map has no paper size, hence false.
    if (std::string refused = ChartFormatRefusal(*format, false); !refused.empty())
        return TellMistake(command, refused, std::cerr);

    auto state = std::make_unique<AppState>();
    int scanCode = 0;
    if (const int code = ScanForIndex(*state, scanCode)) return code;
    AirportRecordCache records;
    // The scene is made for this view, and RedrawMap below must be given the same one.
    const chart::MapScene scene = MapSceneOf(state->AirportIndex, records, state->MagVarGrid, view, nullptr, aircraft);
    std::vector<uint8_t> bytes;
    std::string reason;
    // The drawing refers to scene and view on this stack and is called while DrawPictureFile runs.
    const bool made = DrawPictureFile(
        *format, view.WidthPx, view.HeightPx, "Quillmere Map",
        [&](chart::ChartSurface& surface) {
            surface.SetAntialiasing(true);
            chart::RedrawMap(scene, view, surface);
        },
        bytes, reason);
    // The order matters: when no picture was made, the write is not tried and reason still holds
    // the drawing's failure. Otherwise reason comes from the write.
    if (!made || !platform::WriteHostFileAtomically(t.Out, bytes, reason)) {
        std::cerr << "qmr map: " << t.Out << " could not be written: " << reason << '\n';
        return 1;
    }
    // The map is written by now; the code still tells how the scan ended.
    return scanCode;
}

}  // namespace

Command AddMapCommand(CLI::App& qmr) {
    CLI::App* app = qmr.add_subcommand("map", "Draw the flight map around a place, every airport of the database in "
                                              "view by scale, true north up, into a PNG, SVG or PDF file");
    // Shared with the returned Command, which keeps the texts alive for the parser to fill and for
    // RunMap to read.
    auto t = std::make_shared<MapTexts>();
    app->add_option("--center", t->Center, "the map's centre, LAT,LON in degrees")->required()->type_name("LAT,LON");
    // The default named in the help is not set here: RunMap takes it from a fresh MapView. The
    // same holds for the size.
    t->ZoomOption = app->add_option("--zoom", t->Zoom, "the zoom level, 1 (the world) to 20 (default 9); runways "
                                                       "from 8, airport diagrams from 12")->type_name("N");
    t->SizeOption =
        app->add_option("--size", t->Size, "the picture's size, each 100 to 8000 (default 800x600)")->type_name("WxH");
    t->AircraftOption = app->add_option("--aircraft", t->Aircraft, "the aircraft at LAT,LON heading HEADING "
                                                                   "(degrees true)")->type_name("LAT,LON,HEADING");
    app->add_option("--out", t->Out, "the file to write: a PNG image, an SVG drawing or a PDF page by its extension")
        ->required()
        ->type_name("FILE");
    // app is captured too, because RunMap needs the command itself to tell a mistake with its name
    // and usage.
    return {app, [app, t] { return RunMap(*app, *t); }};
}

Command AddNearestCommand(CLI::App& qmr) {
    CLI::App* app = qmr.add_subcommand("nearest", "Print the airports of the database nearest to a place as JSON, "
                                                  "nearest first, with their distance (nm), bearing (magnetic and "
                                                  "true) and longest runway (ft)");
    auto texts = std::make_shared<NearestTexts>();
    app->add_option("PLACE", texts->Place, "the place, LAT,LON in degrees")->required()->type_name("LAT,LON");
    // The option is kept beside its text so that RunNearest can ask whether it was given; the
    // default is applied there.
    texts->CountOption =
        app->add_option("--count", texts->Count, "how many airports, 1 to 1000 (default 10)")->type_name("N");
    return {app, [app, texts] { return RunNearest(*app, *texts); }};
}

}  // namespace qmr::cli
