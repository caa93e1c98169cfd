// SPDX-License-Identifier: GPL-3.0-or-later
// The airport information panel's rows and the chart's tooltip texts: what
// each names, which ILS belongs to which runway end, and lists whose counts
// do not match them.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>

#include "../chart/TestAirport.h"
#include "session/AirportInformation.h"
#include "session/ChartDetails.h"

namespace qmr {
namespace {

using chart::ChartFeature;
using K = chart::FeatureKind;

// The chart tests' field with a length, width and headings, frequencies,
// a second runway without ILS and a second gate and ramp.
AirportEntry Field() {
    AirportEntry a = chart::test::OneOfEachLayer();
    a.FreqTower = "118.3";
    a.FreqAtis = "127.05";
    a.FreqGround = "121.9";
    a.Runways[0].LengthFt = 8000;
    a.Runways[0].WidthFt = 150;
    a.Runways[0].PrimaryMagHeading = 90;
    a.Runways[0].SecondaryMagHeading = 270;
    RunwayRecord r;
    r.PrimaryDesignator = "18";
    r.SecondaryDesignator = "36";
    r.PrimaryLat = 40.01;
    r.PrimaryLon = -74.0;
    r.SecondaryLat = 39.99;
    r.SecondaryLon = -74.0;
    r.PrimaryMagHeading = 180;
    r.SecondaryMagHeading = 0;
    r.LengthFt = 12500;
    r.WidthFt = 200;
    a.Runways = {a.Runways[0], r, {}};
    a.RunwayCount = 2;
    a.Parkings = {{"GATE 1", 40.002, -74.0, 50}, {"gate 2", 40.002, -74.001, 50}, {"RAMP 3", 40.003, -74.0, 30}};
    a.ParkingCount = 3;
    a.TaxiPaths = {{0, 0, 1, "A"}, {0, 1, 0, "A"}, {0, 0, 1, "B"}, {0, 0, 1, " "}, {1, 0, 1, "Runway 9"},
                   {2, 0, 2, "2"}};
    a.TaxiPathCount = 6;
    return a;
}

TEST(AirportInformation, NumbersAreGroupedByThousandsWithTheirSign) {
    const std::pair<long long, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {-1000, "-1,000"}, {-999, "-999"}, {123456789, "123,456,789"},
        {std::numeric_limits<long long>::min(), "-9,223,372,036,854,775,808"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(GroupedNumber(value), text) << value;
}

TEST(AirportInformation, FrequenciesRunwaysWithTheirIlsAndGroundCounts) {
    const std::vector<InformationRow> expected = {
        {"KTST", "TEST FIELD", false},
        {"Frequencies", "", true},
        {"ATIS", "127.05", false},
        {"Ground", "121.9", false},
        {"Tower", "118.3", false},
        {"Runways", "", true},
        {"Runway 9/27", "8,000 \xD7 150 ft, Headings 090\xB0 / 270\xB0 magnetic", false},
        {"ILS 9", "I9 110.30", false},
        {"Runway 18/36", "12,500 \xD7 200 ft, Headings 180\xB0 / 360\xB0 magnetic", false},
        {"Ground", "", true},
        {"Gates", "2", false},
        {"Other parking", "1", false},
        {"Taxiways", "2", false},  // A and B; the blank name and the other kinds are no taxiway
    };
    EXPECT_EQ(AirportInformation(Field()), expected);
}

TEST(AirportInformation, AnEmptyAirportAndCountsBeyondTheLists) {
    AirportEntry a;
    a.Ident = "XXXX";
    a.RunwayCount = 5;
    a.ParkingCount = 7;
    a.TaxiPathCount = -1;
    a.IlsCount = 3;
    const std::vector<InformationRow> expected = {
        {"XXXX", "", false},   {"Frequencies", "", true}, {"None", "", false},  {"Runways", "", true},
        {"None", "", false},   {"Ground", "", true},      {"Gates", "0", false}, {"Other parking", "0", false},
        {"Taxiways", "0", false},
    };
    EXPECT_EQ(AirportInformation(a), expected);
}

// An ILS serves the runway end whose heading it shares (within 10 degrees)
// when its antenna is within a nautical mile of the runway.
TEST(AirportInformation, WhichRunwayEndAnIlsServes) {
    const struct {
        int16_t Heading;
        double Lat, Lon;
        bool Served;
        int End;
    } cases[] = {
        {90, 40.0, -74.01, true, 0},     // at the threshold of 9
        {99, 40.0, -73.985, true, 0},    // beyond the far end, 9 degrees off
        {270, 40.0, -73.99, true, 1},    // runway 27
        {450, 40.0, -74.0, true, 0},     // a heading past 360
        {101, 40.0, -74.0, false, 0},    // 11 degrees off
        {90, 40.0, -73.96, false, 0},    // 1.2 nm beyond the far end
        {0, 40.0, -74.0, true, 1},       // 36, not 9/27: the runway whose heading fits
    };
    for (const auto& c : cases) {
        AirportEntry a = Field();
        a.IlsList[0] = {"IX", c.Lat, c.Lon, c.Heading, "109.9"};
        const auto served = RunwayOfIls(a, 0);
        ASSERT_EQ(served.has_value(), c.Served) << c.Heading << " " << c.Lat << " " << c.Lon;
        if (!c.Served) continue;
        const size_t runway = c.Heading == 0 ? 1 : 0;
        EXPECT_EQ(served->Runway, runway) << c.Heading;
        EXPECT_EQ(served->End, c.End) << c.Heading;
        EXPECT_EQ(IlsOfRunwayEnd(a, runway, c.End), std::optional<size_t>(0));
    }
    EXPECT_FALSE(RunwayOfIls(Field(), 1));  // the spare element is no ILS
}

TEST(ChartDetails, EachFeatureTellsWhatAPilotLooksFor) {
    const AirportEntry field = Field();
    AirspaceRecord b = chart::test::ClassBCircle();
    b.LowerLimit = 0;
    b.UpperLimit = 10000;
    AirspaceRecord c = b;
    c.ClassName = chart::kClassC;
    c.LowerLimit = 1200;
    c.UpperLimit = 4000;
    c.Frequencies = "124.2 Mhz  ";
    const std::vector<AirspaceRecord> airspaces = {b, c};
    const auto grid = std::make_unique<MagVarGrid>();
    const chart::ChartScene scene{field, airspaces, 2, *grid, {}};
    const struct {
        ChartFeature Feature;
        const char* Text;
    } cases[] = {
        {{K::Runway, 0}, "Runway 9/27\n8,000 \xD7 150 ft\nHeadings 090\xB0 / 270\xB0 magnetic\nILS 9: I9 110.30"},
        {{K::Runway, 1}, "Runway 18/36\n12,500 \xD7 200 ft\nHeadings 180\xB0 / 360\xB0 magnetic"},
        {{K::Ils, 0}, "ILS I9 110.30\nCourse 090\xB0 magnetic\nRunway 9"},
        {{K::Parking, 2}, "RAMP 3\nRadius 30 ft"},
        {{K::Taxiway, 0}, "Taxiway A"},
        {{K::Taxiway, 3}, "Taxiway"},
        {{K::Taxiway, 4}, "Taxi path on the runway (Runway 9)"},
        {{K::Taxiway, 5}, "Taxi path to RAMP 3"},
        {{K::Airspace, 0}, "Class B\nSFC \x96 10,000 ft"},
        {{K::Airspace, 1}, "Class C\n1,200 \x96 4,000 ft\n124.2 Mhz"},
        // Indices beyond the lists' valid elements give no text.
        {{K::Runway, 2}, ""},
        {{K::Ils, 1}, ""},
        {{K::Parking, 3}, ""},
        {{K::Taxiway, 6}, ""},
        {{K::Airspace, 2}, ""},
    };
    for (const auto& k : cases)
        EXPECT_EQ(FeatureDetails(scene, k.Feature), k.Text) << int(k.Feature.Kind) << " " << k.Feature.Index;
}

}  // namespace
}  // namespace qmr
