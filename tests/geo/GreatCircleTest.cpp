// SPDX-License-Identifier: GPL-3.0-or-later
#include "geo/GreatCircle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/Numbers.h"

namespace qmr {
namespace {

std::vector<double> Values(double x) { return {x}; }
std::vector<double> Values(int16_t x) { return {static_cast<double>(x)}; }
std::vector<double> Values(GeoPoint p) { return {p.Latitude, p.Longitude}; }

struct Row {
    std::string call;
    std::vector<double> actual;
    std::vector<double> expected;
};

#define ROW(call, ...) Row{#call, Values(call), {__VA_ARGS__}}

// Every result is compared exactly: the rounded outputs must be the very
// doubles nearest to the decimals written here (0 and -0 count as equal).
TEST(GreatCircle, KnownResults) {
    const Row rows[] = {
        // Inverse functions that never fail.
        ROW(ArcSin(2), 0),
        ROW(ArcSin(-1.5), 0),
        ROW(ArcSin(0.5), 0.5235987755982988),
        ROW(ArcSin(1), 2 * std::atan(1.0)),
        ROW(ArcSin(-1), -2 * std::atan(1.0)),
        ROW(ArcCos(0), 2 * std::atan(1.0)),
        ROW(ArcCos(-1), 3.14159265358979),
        ROW(ArcCos(1), 0),
        ROW(ArcCos(1.0000001), 0),
        ROW(ArcCos(-1.0000001), 0),

        // Remainder brought into 0..2pi.
        ROW(FMod(-1, TwoPi), TwoPi - 1),
        ROW(FMod(7, TwoPi), 7 - TwoPi),
        ROW(FMod(0, TwoPi), 0),

        // Whole nautical miles; haversine under one radian, law of cosines beyond.
        ROW(DistanceNm(0, 0, 0, 1), 60),
        ROW(DistanceNm(0, 0, 1, 1), 85),
        ROW(DistanceNm(50, 0, 51, 1), 71),
        ROW(DistanceNm(0, 0, 60, 0), 3600),
        ROW(DistanceNm(12.5, -7.25, 12.5, -7.25), 0),
        ROW(DistanceNm(0, 179.5, 0, -179.5), 60),

        // Whole feet, capped.
        ROW(DistanceFeet(0, 0, 1.0 / 60, 0), 6080),
        ROW(DistanceFeet(50, 10, 50, 10.01), 2345),
        ROW(DistanceFeet(0, 0, 0.1, 0), 32767),
        ROW(DistanceFeet(0, 0, 60, 0), 32767),
        ROW(DistanceFeet(50, 10, 50, 10), 0),

        // Initial true course; the shortened pi puts exact east at 91.
        ROW(TrueCourse(0, 0, 1, 0), 0),
        ROW(TrueCourse(0, 0, -1, 0), 180),
        ROW(TrueCourse(0, 0, 0, -1), 270),
        ROW(TrueCourse(0, 0, 0, 1), 91),
        ROW(TrueCourse(0, 0, 1, 1), 45),
        ROW(TrueCourse(50, 0, 51, 1), 33),
        ROW(TrueCourse(50, 10, 50, 10.01), 90),
        ROW(TrueCourse(20, 30, 20, 30), 360),
        // Due south, also where the cosine quotient rounds to just below -1.
        ROW(TrueCourse(-35.5, 150.25, -43.83333, 150.25), 180),
        ROW(TrueCourse(10, 20, 9, 20), 180),
        ROW(TrueCourse(51.5, -0.5, 51.49, -0.5), 180),
        ROW(TrueCourse(0.5, 179.9, -20, 179.9), 180),
        ROW(TrueCourse(89, 0, -89, 0), 180),

        // Destination in nautical miles, 5 places.
        ROW(PointAtDistance(0, 0, 90, 60), 0, 1),
        ROW(PointAtDistance(0, 0, 0, 60), 1, 0),
        ROW(PointAtDistance(0, 0, 180, 60), -1, 0),
        ROW(PointAtDistance(0, 0, 270, 60), 0, -1),
        ROW(PointAtDistance(0, 0, 315, 10), 0.11785, -0.11785),
        ROW(PointAtDistance(0, 0, 135, 10), -0.11785, 0.11785),
        ROW(PointAtDistance(0, 0, 90, -5), 0, 0),
        ROW(PointAtDistance(0, 179.5, 90, 60), 0, -179.5),
        ROW(PointAtDistance(50, 10, 45, 100), 51.16362, 11.87938),
        ROW(PointAtDistance(89.5, 0, 0, 60), 89.5, 0),

        // Destination in feet, 5 places.
        ROW(PointAtDistanceFeet(0, 0, 0, 6080), 0.01667, 0),
        ROW(PointAtDistanceFeet(50, 10, 90, 1172), 50, 10.005),
        ROW(PointAtDistanceFeet(50, 10, 90, -100), 50, 10),

        // Destination in metres, sign ignored, 6 places.
        ROW(Offset_Position(0, 0, 90, 1852), 0, 0.016667),
        ROW(Offset_Position(0, 0, 90, -1852), 0, 0.016667),
        ROW(Offset_Position(0, 0, 0, -1852), 0.016667, 0),
        ROW(Offset_Position(0, 0, 270, 0), 0, 0),
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        ASSERT_EQ(row.actual.size(), row.expected.size());
        for (size_t i = 0; i < row.actual.size(); ++i) EXPECT_EQ(row.actual[i], row.expected[i]) << "value " << i;
    }
}

#undef ROW

// Going out on a course and measuring back gives the distance, and the
// course again or the next degree up (the mirrored floor rounds upward).
// Kept short of the poles and of a quarter turn in longitude, where the
// arcsine longitude step folds back.
TEST(GreatCircle, DestinationMeasuresBack) {
    struct Start {
        double lat, lon;
    };
    const Start starts[] = {{10, 20}, {-35.5, 150.25}, {51.5, -0.5}, {0, 179.9}};
    const int16_t courses[] = {0, 45, 90, 135, 180, 225, 270, 315, 359};
    const int16_t distances[] = {1, 60, 500, 1500};
    for (const Start& s : starts) {
        for (int16_t course : courses) {
            for (int16_t nm : distances) {
                SCOPED_TRACE(testing::Message() << "from " << s.lat << "," << s.lon << " course " << course << " nm " << nm);
                const GeoPoint p = PointAtDistance(s.lat, s.lon, course, nm);
                EXPECT_EQ(DistanceNm(s.lat, s.lon, p.Latitude, p.Longitude), nm);
                const int back = TrueCourse(s.lat, s.lon, p.Latitude, p.Longitude);
                const int diff = ((back - course) % 360 + 360) % 360;
                EXPECT_TRUE(diff == 0 || diff == 1) << "course back " << back;
            }
        }
    }
}

// Results stay within -180..180 when a move crosses the 180 meridian either way.
TEST(GreatCircle, LongitudeWrapsAcross180) {
    EXPECT_EQ(PointAtDistance(0, -179.5, 270, 60).Longitude, 179.5);
    EXPECT_EQ(PointAtDistanceFeet(0, 179.99, 90, 6080).Longitude, -179.99333);
    EXPECT_EQ(Offset_Position(0, -179.99, 270, 3704).Longitude, 179.976667);
    for (double lon : {-180.0, -179.9, 179.9, 180.0}) {
        for (int16_t course : {int16_t{45}, int16_t{90}, int16_t{135}, int16_t{225}, int16_t{270}, int16_t{315}}) {
            SCOPED_TRACE(testing::Message() << "lon " << lon << " course " << course);
            const GeoPoint p = PointAtDistance(30, lon, course, 300);
            EXPECT_GE(p.Longitude, -180);
            EXPECT_LE(p.Longitude, 180);
            EXPECT_EQ(DistanceNm(30, lon, p.Latitude, p.Longitude), 300);
        }
    }
}

// Poles, huge values and not-a-number never make the integer results leave
// their ranges, and the inverse functions never yield not-a-number.
TEST(GreatCircle, ExtremeInputsStayDefined) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : {nan, inf, -inf, 1.0000000000000002, -1.0000000000000002, 1e300}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(ArcSin(x), 0);
        EXPECT_EQ(ArcCos(x), 0);
    }

    const double lats[] = {90, -90, 89.999999, nan};
    const double lons[] = {0, 180, -180, 1e300, -1e300, 1e15, nan};
    for (double lat : lats) {
        for (double lon : lons) {
            SCOPED_TRACE(testing::Message() << "lat " << lat << " lon " << lon);
            const double angle = CentralAngle(lat, lon, -lat, -lon);
            EXPECT_FALSE(std::isnan(angle));
            EXPECT_GE(angle, 0);
            EXPECT_LE(angle, Pi);
            const int16_t nm = DistanceNm(lat, lon, 0, 0);
            EXPECT_GE(nm, 0);
            EXPECT_LE(nm, 10800);
            const int16_t ft = DistanceFeet(0, 0, lat, lon);
            EXPECT_GE(ft, 0);
            EXPECT_LE(ft, 32767);
            const int16_t tc = TrueCourse(lat, lon, 10, 10);
            EXPECT_GE(tc, 0);
            EXPECT_LE(tc, 360);

            for (int16_t nmOut : {int16_t{0}, int16_t{60}, int16_t{32767}}) {
                const GeoPoint p = PointAtDistance(lat, lon, 90, nmOut);
                EXPECT_TRUE(std::isfinite(p.Latitude));
                EXPECT_GE(p.Latitude, -90);
                EXPECT_LE(p.Latitude, 90);
                // A finite start longitude gives a finite result.
                if (!std::isnan(lon)) {
                    EXPECT_TRUE(std::isfinite(p.Longitude)) << p.Longitude;
                }
            }
        }
    }
    // Distances beyond 16 bits are measured as the cap, never wrapped.
    EXPECT_EQ(DistanceFeet(0, 0, 0, 180), 32767);
    EXPECT_EQ(DistanceNm(0, 0, 0, 180), 10800);
    EXPECT_TRUE(std::isfinite(Offset_Position(45, 45, 90, 1e300).Latitude));
    EXPECT_TRUE(std::isfinite(Offset_Position(45, 45, 90, nan).Latitude));
}

// Moves from a prepared origin take shortcuts near the ground; every result
// must still be the full move's, bit for bit: random ground-layout offsets
// (singles, as the files store them) from everywhere, including the polar
// caps and the 180 meridian, long distances, and offsets aimed at a value
// half-way between two 6-place decimals.
TEST(GreatCircle, PreparedOriginMovesEqualTheFullMove) {
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    int checked = 0;
    const auto check = [&](double lat, double lon, int16_t course, double metres) {
        const OffsetOrigin origin(lat, lon);
        const GeoPoint full = Offset_Position(lat, lon, course, metres);
        const double latitude = Offset_Latitude(origin, course, metres);
        const double longitude = Offset_Longitude(origin, course, metres);
        ++checked;
        return same(latitude, full.Latitude) && same(longitude, full.Longitude);
    };
    const auto trace = [](double lat, double lon, int16_t course, double metres) {
        return testing::Message() << std::hexfloat << "from " << lat << ", " << lon << " course " << course << " "
                                  << metres << " m";
    };
    const int16_t courses[] = {0, 90, 180, 270};
    std::mt19937_64 random(20270104);
    std::uniform_real_distribution<double> latitudes(-90, 90), longitudes(-180, 180), near(-20000, 20000);
    std::uniform_real_distribution<double> far(-3e7, 3e7);
    for (int i = 0; i < 200000; ++i) {
        // Damaged files give reference points beyond the poles and the 180 meridian too.
        const double beyond = i % 50 == 1 ? 3 : 1;
        const double lat = latitudes(random) * beyond, lon = longitudes(random) * beyond;
        const double metres = static_cast<float>(i % 10 == 0 ? far(random) : near(random));
        const int16_t course = courses[i % 4];
        ASSERT_TRUE(check(lat, lon, course, metres)) << trace(lat, lon, course, metres);
    }

    // The edges of the shortcuts' region, where their series err the most:
    // high latitudes and long moves.
    std::uniform_real_distribution<double> high(75, 81), longMoves(-70000, 70000);
    for (int i = 0; i < 100000; ++i) {
        const double lat = i % 2 == 0 ? high(random) : -high(random), lon = longitudes(random);
        const double metres = static_cast<float>(longMoves(random));
        const int16_t course = courses[i % 4];
        ASSERT_TRUE(check(lat, lon, course, metres)) << trace(lat, lon, course, metres);
    }

    // Metres that put the result (nearly) half-way between two 6-place
    // values, then the neighbouring distances a few ulps around them.
    constexpr double MetresPerRadian = 10800 / Pi * 1852;
    for (int i = 0; i < 20000; ++i) {
        const double lat = std::round(latitudes(random) * 1e4) / 1e4, lon = std::round(longitudes(random) * 1e4) / 1e4;
        const int16_t course = courses[i % 4];
        const double move = (std::round(near(random)) + 0.5) * 1e-6;  // degrees, to a half-way point of the 6th place
        double metres = 0;
        if (course == 0 || course == 180) {
            const double target = std::round(lat * 1e6) / 1e6 + (course == 0 ? std::fabs(move) : -std::fabs(move));
            metres = std::fabs(target * (Pi / 180) - lat * (Pi / 180)) * MetresPerRadian;
        } else {
            const double target = std::round(lon * 1e6) / 1e6 + (course == 90 ? std::fabs(move) : -std::fabs(move));
            // Starting east or west: sin d = sin dlon cos lat / sqrt(1 - sin^2 dlon sin^2 lat).
            const double sinDlon = std::sin((target - lon) * (Pi / 180)), sinLat = std::sin(lat * (Pi / 180));
            const double sinD = sinDlon * std::cos(lat * (Pi / 180)) / std::sqrt(1 - sinDlon * sinDlon * sinLat * sinLat);
            metres = std::fabs(std::asin(sinD)) * MetresPerRadian;
        }
        for (int k = -8; k <= 8; ++k) {
            const double nearby = metres * (1 + k * 0x1p-45);
            ASSERT_TRUE(check(lat, lon, course, nearby)) << trace(lat, lon, course, nearby);
        }
    }
    EXPECT_EQ(checked, 200000 + 100000 + 20000 * 17);
}

}  // namespace
}  // namespace qmr
