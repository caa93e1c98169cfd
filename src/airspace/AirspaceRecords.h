// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The airspaces collected around the current airport: each a boundary of
// points, lines, arcs and circles, its vertical limits and its radio
// frequencies, classified after the collection.
#include <cstdint>
#include <string>
#include <vector>

#include "bgl/AirportRecords.h"

namespace qmr {

struct BoundaryPoint {
    uint8_t Kind = 0;       // 0 boundary start, 1 centre, 2 circle, 3 clockwise arc end, 4 counter-clockwise arc end, 5 line end
    double Latitude = 0;    // degrees; 0 for a circle
    double Longitude = 0;   // degrees; 0 for a circle
    int32_t RadiusNm = 0;   // whole nautical miles; 0 for every kind but the circle
    bool operator==(const BoundaryPoint&) const = default;
};

struct AirspaceRecord {
    std::vector<BoundaryPoint> Points;
    int32_t PointCount = 0;
    int32_t LowerLimit = 0;
    int32_t UpperLimit = 0;
    std::string Frequencies;   // each frequency's text, " Mhz" and two blanks
    std::string ClassName;     // set by the classification
    std::string FacilityName;
    bool operator==(const AirspaceRecord&) const = default;
};

// Their fields in order, as VisitFields of bgl/AirportRecords.h lists the
// airport's (the JSON writer follows them).
template <RecordOf<BoundaryPoint> Point, class Fields>
void VisitFields(Point& p, Fields& fields) {
    fields.Field("Kind", p.Kind);
    fields.Field("Latitude", p.Latitude);
    fields.Field("Longitude", p.Longitude);
    fields.Field("RadiusNm", p.RadiusNm);
}

template <RecordOf<AirspaceRecord> Airspace, class Fields>
void VisitFields(Airspace& a, Fields& fields) {
    fields.List("Points", a.Points, a.PointCount);
    fields.Field("PointCount", a.PointCount);
    fields.Field("LowerLimit", a.LowerLimit);
    fields.Field("UpperLimit", a.UpperLimit);
    fields.Field("Frequencies", a.Frequencies);
    fields.Field("ClassName", a.ClassName);
    fields.Field("FacilityName", a.FacilityName);
}

}  // namespace qmr
