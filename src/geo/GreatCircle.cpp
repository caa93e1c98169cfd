#include "geo/GreatCircle.h"

#include <cmath>

#include "common/Numbers.h"

namespace qmr {

namespace {

// Factors formed once per use, quotient first, so every helper multiplies by
// the same doubles.
constexpr double DegToRad = Pi / 180;
constexpr double RadToDeg = 180 / Pi;
constexpr double RadPerNm = Pi / 10800;
constexpr double NmPerRad = 10800 / Pi;

constexpr double FeetPerNm = 6080;
constexpr double MetresPerNm = 1852;

// Destination after nm nautical miles on a true course, rounded to `places`.
// Inside, longitudes are west-positive.
GeoPoint Destination(double latitude, double longitude, int16_t course, double nm, int places) {
    const double lat1 = latitude * DegToRad;
    const double lon1 = -longitude * DegToRad;
    const double tc = course * DegToRad;
    const double d = nm * RadPerNm;

    const double lat2 = ArcSin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(tc));
    double lon2 = lon1;
    const double cosLat2 = std::cos(lat2);
    if (cosLat2 != 0) {
        const double dlon = ArcSin(std::sin(tc) * std::sin(d) / cosLat2);
        lon2 = FMod(lon1 - dlon + Pi, TwoPi) - Pi;
    }

    GeoPoint result;
    result.Latitude = RoundToPlaces(lat2 * RadToDeg, places);
    result.Longitude = RoundToPlaces(-lon2 * RadToDeg, places);
    return result;
}

}  // namespace

double ArcSin(double x) {
    // The negated test also sends NaN to 0.
    if (!(x >= -1 && x <= 1)) return 0;
    return 2 * std::atan(x / (1 + std::sqrt(1 - x * x)));
}

double ArcCos(double x) {
    if (!(x >= -1 && x <= 1)) return 0;
    if (x >= 0) return 2 * std::atan(std::sqrt((1 - x) / (1 + x)));
    return Pi - 2 * std::atan(std::sqrt((1 + x) / (1 - x)));
}

double FMod(double a, double b) {
    double r = a - b * std::floor(a / b);
    if (r < 0) r = r + b;
    return r;
}

double CentralAngle(double lat1, double lon1, double lat2, double lon2) {
    const double a = lat1 * DegToRad;
    const double b = lon1 * DegToRad;
    const double c = lat2 * DegToRad;
    const double d = lon2 * DegToRad;
    // Haversine only while both raw differences are under one radian; the law
    // of cosines covers the rest, including pairs across the 180 meridian.
    if (std::trunc(a - c) == 0 && std::trunc(d - b) == 0) {
        const double sinLat = std::sin((a - c) / 2);
        const double sinLon = std::sin((b - d) / 2);
        return 2 * ArcSin(std::sqrt(sinLat * sinLat + std::cos(c) * std::cos(a) * (sinLon * sinLon)));
    }
    return ArcCos(std::cos(c) * std::cos(a) * std::cos(b - d) + std::sin(c) * std::sin(a));
}

int16_t DistanceNm(double lat1, double lon1, double lat2, double lon2) {
    return RoundTo<int16_t>(CentralAngle(lat1, lon1, lat2, lon2) * NmPerRad);
}

int16_t DistanceFeet(double lat1, double lon1, double lat2, double lon2) {
    const double nm = RoundToPlaces(CentralAngle(lat1, lon1, lat2, lon2) * NmPerRad, 5);
    double ft = RoundToPlaces(nm * FeetPerNm, 5);
    if (ft > 32767) ft = 32767;
    return RoundTo<int16_t>(ft);
}

int16_t TrueCourse(double lat1, double lon1, double lat2, double lon2) {
    const double a = lat1 * DegToRad;
    const double b = lon1 * DegToRad;
    const double c = lat2 * DegToRad;
    const double d2 = lon2 * DegToRad;
    const double d = CentralAngle(lat1, lon1, lat2, lon2);
    // Counter-clockwise from north here; mirrored into a clockwise course below.
    double tc = 0;
    if (d != 0) {
        const double q = (std::sin(c) - std::sin(a) * std::cos(d)) / (std::cos(a) * std::sin(d));
        tc = std::sin(d2 - b) < 0 ? ArcCos(q) : TwoPi - ArcCos(q);
    }
    return RoundTo<int16_t>(360 - std::floor(tc * RadToDeg));
}

GeoPoint PointAtDistance(double latitude, double longitude, int16_t course, int16_t distance) {
    const double nm = distance < 0 ? 0 : distance;
    return Destination(latitude, longitude, course, nm, 5);
}

GeoPoint PointAtDistanceFeet(double latitude, double longitude, int16_t course, int16_t distanceFt) {
    const double feet = distanceFt < 0 ? 0 : distanceFt;
    return Destination(latitude, longitude, course, feet / FeetPerNm, 5);
}

GeoPoint Offset_Position(double latitude, double longitude, int16_t course, double distanceM) {
    return Destination(latitude, longitude, course, std::fabs(distanceM) / MetresPerNm, 6);
}

}  // namespace qmr
