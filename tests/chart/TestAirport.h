// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An airport with one element of each layer around (40, -74), a class B
// circle around it, views of it at each zoom level, and which layers a
// recording shows, for the chart's tests and the session's.
#include <set>
#include <string>

#include "airspace/AirspaceRecords.h"
#include "bgl/AirportRecords.h"
#include "chart/ChartLayers.h"
#include "chart/ChartView.h"
#include "chart/RecordingSurface.h"

namespace qmr::chart::test {

inline AirportEntry OneOfEachLayer() {
    AirportEntry a;
    a.Ident = "KTST";
    a.Name = "TEST FIELD";
    a.Latitude = 40.0;
    a.Longitude = -74.0;
    RunwayRecord r;
    r.PrimaryDesignator = "9";
    r.SecondaryDesignator = "27";
    r.PrimaryLat = 40.0;
    r.PrimaryLon = -74.01;
    r.SecondaryLat = 40.0;
    r.SecondaryLon = -73.99;
    a.Runways = {r, {}};
    a.RunwayCount = 1;
    a.IlsList = {{"I9", 40.0, -74.01, 90, "110.30"}, {}};
    a.IlsCount = 1;
    a.TaxiPoints = {{0, 40.001, -74.005}, {0, 40.001, -73.995}};
    a.TaxiPointCount = 2;
    a.Parkings = {{"GATE 1", 40.002, -74.0, 50}};
    a.ParkingCount = 1;
    a.TaxiPaths = {{0, 0, 1, "A"}};
    a.TaxiPathCount = 1;
    return a;
}

inline AirspaceRecord ClassBCircle() {
    AirspaceRecord b;
    b.ClassName = kClassB;
    b.Points = {{1, 40.0, -74.0, 0}, {2, 0, 0, 10}};
    b.PointCount = 2;
    return b;
}

inline ChartView ViewAt(int16_t zoom) {
    ChartView v;
    ResetWorldView(v);
    v.WindowWidthPx = 800;
    v.WindowHeightPx = 600;
    CenterView(v, -74.0, 40.0);
    for (int i = 1; i < zoom; ++i) ZoomIn(v);
    return v;
}

// Which layers drew, recognised by their colours.
inline std::set<std::string> Layers(const RecordingSurface& s) {
    std::set<std::string> out;
    for (const Primitive& p : s.Drawn) {
        if (p.Kind == PrimitiveKind::Arc || p.Kind == PrimitiveKind::Ellipse) {
            if (p.Pen.LineColour == kClassBColour) out.insert("airspace");
            if (p.Pen.LineColour == kParkingColour) out.insert("parking");
        }
        if (p.Kind == PrimitiveKind::Line && p.Pen.LineColour == kTaxiwayColour) out.insert("taxiway");
        if (p.Kind == PrimitiveKind::Line && p.Pen.LineColour == kChartGreen) out.insert("runway");
        if (p.Kind == PrimitiveKind::Line && p.Pen.LineColour == kIlsColour) out.insert("ils");
        if (p.Kind == PrimitiveKind::Text && p.Text == "A") out.insert("taxiway-id");
    }
    return out;
}

}  // namespace qmr::chart::test
