// SPDX-License-Identifier: GPL-3.0-or-later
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

enum class Wanted { Both, Latitude, Longitude };

// The start point's and the course's values in radians with their sines and
// cosines, computed once however many destinations are taken from them.
struct Start {
    double Lat1, Lon1, SinLat1, CosLat1;
};
struct Course {
    double Tc, SinTc, CosTc;
};

Start StartAt(double latitude, double longitude) {
    const double lat1 = latitude * DegToRad;
    return {lat1, -longitude * DegToRad, std::sin(lat1), std::cos(lat1)};
}

Course CourseOf(int16_t course) {
    const double tc = course * DegToRad;
    return {tc, std::sin(tc), std::cos(tc)};
}

// The four compass courses the ground layout moves along.
const Course& CompassCourse(int16_t course) {
    static const Course compass[4] = {CourseOf(0), CourseOf(90), CourseOf(180), CourseOf(270)};
    return compass[course / 90];
}

// Destination after nm nautical miles on a true course, rounded to `places`.
// Inside, longitudes are west-positive. A caller that needs one coordinate
// only skips the other's work; the coordinate it gets is the same.
GeoPoint Destination(const Start& start, const Course& course, double nm, int places, Wanted wanted = Wanted::Both) {
    const double d = nm * RadPerNm;
    const double sinD = std::sin(d);
    const double lat2 = ArcSin(start.SinLat1 * std::cos(d) + start.CosLat1 * sinD * course.CosTc);
    GeoPoint result;
    if (wanted != Wanted::Longitude) result.Latitude = RoundToPlaces(lat2 * RadToDeg, places);
    if (wanted == Wanted::Latitude) return result;

    double lon2 = start.Lon1;
    const double cosLat2 = std::cos(lat2);
    if (cosLat2 != 0) {
        const double dlon = ArcSin(course.SinTc * sinD / cosLat2);
        lon2 = FMod(start.Lon1 - dlon + Pi, TwoPi) - Pi;
    }
    result.Longitude = RoundToPlaces(-lon2 * RadToDeg, places);
    return result;
}

GeoPoint Destination(double latitude, double longitude, int16_t course, double nm, int places) {
    return Destination(StartAt(latitude, longitude), CourseOf(course), nm, places);
}

bool IsCompassCourse(int16_t course) { return course == 0 || course == 90 || course == 180 || course == 270; }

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
        double q = (std::sin(c) - std::sin(a) * std::cos(d)) / (std::cos(a) * std::sin(d));
        // Rounding puts the quotient of an exact north or south course just
        // outside -1..1, where the inverse cosine gives 0: due south would
        // read north.
        if (q < -1) q = -1;
        if (q > 1) q = 1;
        tc = std::sin(d2 - b) < 0 ? ArcCos(q) : TwoPi - ArcCos(q);
    }
    return RoundTo<int16_t>(360 - std::floor(tc * RadToDeg));
}

double DistanceNmExact(double lat1, double lon1, double lat2, double lon2) {
    return CentralAngle(lat1, lon1, lat2, lon2) * NmPerRad;
}

double TrueCourseExact(double lat1, double lon1, double lat2, double lon2) {
    const double a = lat1 * DegToRad;
    const double c = lat2 * DegToRad;
    const double dLon = (lon2 - lon1) * DegToRad;
    const double y = std::sin(dLon) * std::cos(c);
    const double x = std::cos(a) * std::sin(c) - std::sin(a) * std::cos(c) * std::cos(dLon);
    if (x == 0 && y == 0) return 0;
    double course = std::atan2(y, x) * RadToDeg;
    if (course < 0) course += 360;
    return course >= 360 ? 0 : course;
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

OffsetOrigin::OffsetOrigin(double latitude, double longitude) {
    const Start start = StartAt(latitude, longitude);
    Lat1 = start.Lat1;
    Lon1 = start.Lon1;
    SinLat1 = start.SinLat1;
    CosLat1 = start.CosLat1;
    SecLat1 = 1 / CosLat1;
    TanSqLat1 = SinLat1 * SinLat1 / (CosLat1 * CosLat1);
}

namespace {

// Ground layouts move a few kilometres along compass courses, away from the
// poles and the 180 meridian. There the moves are nearly plane arithmetic:
// the latitude is lat1 +- d, the longitude comes from short series. Those
// values lie within some 1e-14 rad of what the full formulas compute, so
// when one is farther than kTieMargin (in units of the sixth place) from a
// half-way point it rounds to the same 6-place decimal as theirs. Anything
// closer, or outside these bounds, goes through the full formulas.
constexpr double kNearMaxDistance = 0.01;   // radians, about 60 km
constexpr double kNearMaxLatitude = 1.4;    // radians, about 80 degrees
constexpr double kNearMaxLongitude = 3.0;   // radians, off the 180 meridian by 8 degrees
constexpr double kNearMaxSine = 0.01;       // of the longitude change
constexpr double kTieMargin = 1e-3;
constexpr double RadPerMetre = RadPerNm / MetresPerNm;

// `degrees` rounded to 6 places exactly as RoundToPlaces does, when it is
// clear of half-way points and of zero (whose sign could differ).
bool RoundClearOfTies(double degrees, double& rounded) {
    const double scaled = degrees * 1e6;
    const double magnitude = std::fabs(scaled);
    if (!(magnitude >= 1 && magnitude < 0x1p52)) return false;
    const double whole = static_cast<double>(static_cast<int64_t>(magnitude));
    const double fraction = magnitude - whole;  // exact below 2^52
    if (std::fabs(fraction - 0.5) <= kTieMargin) return false;
    rounded = std::copysign(fraction > 0.5 ? whole + 1 : whole, scaled) / 1e6;
    return true;
}

// Latitude after a move due north or south (CosTc is exactly 1 or -1):
// sin(lat1) cos(d) +- cos(lat1) sin(d) is sin(lat1 +- d).
bool NearLatitude(const Start& start, const Course& course, double d, double& latitude) {
    if (!(d <= kNearMaxDistance)) return false;
    const double lat2 = course.CosTc > 0 ? start.Lat1 + d : start.Lat1 - d;
    if (!(std::fabs(lat2) <= kNearMaxLatitude)) return false;
    return RoundClearOfTies(lat2 * RadToDeg, latitude);
}

// Longitude after a short move east or west: the same formulas with
// sin(d), 1 - cos(d) and the inverse sine as series (their first omitted
// terms are below 1e-19), and 1 / cos(lat2) from the origin's secant: with
// sin(lat2) = sin(lat1) cos(d), cos^2(lat2) = cos^2(lat1) (1 + e) for
// e = tan^2(lat1) (2u - u^2), u = 1 - cos(d), at most 3.3e-3 here; the
// series of (1 + e)^-1/2 stops at e^4 (relative error below 1e-13). The
// course's cosine, some 1e-15, is left out of sin(lat2). In these bounds the
// wrap into -pi..pi takes nothing off, so it is left out too.
bool NearLongitude(const OffsetOrigin& origin, const Course& course, double d, double& longitude) {
    if (!(d <= kNearMaxDistance && std::fabs(origin.Lat1) <= kNearMaxLatitude &&
          std::fabs(origin.Lon1) <= kNearMaxLongitude))
        return false;
    // The coefficients as products (a division costs several
    // multiplications) and the terms summed in pairs (a shorter chain of
    // dependent operations); their last-bit differences are far inside the margin.
    const double d2 = d * d, d4 = d2 * d2;
    const double sinD = d + d * d2 * ((-1.0 / 6 + d2 * (1.0 / 120)) - d4 * (1.0 / 5040));
    const double u = d2 * 0.5 - d4 * (1.0 / 24 - d2 * (1.0 / 720));
    const double e = origin.TanSqLat1 * (u * (2 - u)), e2 = e * e;
    const double secLat2 = origin.SecLat1 * ((1 - e * 0.5) + e2 * ((0.375 - e * 0.3125) + e2 * (35.0 / 128)));
    const double s = course.SinTc * sinD * secLat2;
    if (!(std::fabs(s) <= kNearMaxSine)) return false;
    const double s2 = s * s, s4 = s2 * s2;
    const double dlon = s + s * s2 * ((1.0 / 6 + s2 * 0.075) + s4 * (5.0 / 112));
    const double lon2 = origin.Lon1 - dlon + Pi - Pi;
    return RoundClearOfTies(-lon2 * RadToDeg, longitude);
}

GeoPoint OffsetFrom(const OffsetOrigin& origin, int16_t course, double distanceM, Wanted wanted) {
    const Start start{origin.Lat1, origin.Lon1, origin.SinLat1, origin.CosLat1};
    if (!IsCompassCourse(course)) return Destination(start, CourseOf(course), std::fabs(distanceM) / MetresPerNm, 6, wanted);
    const Course& compass = CompassCourse(course);
    // The shortcuts may take the distance in radians one multiplication
    // away from the full formulas' two steps.
    const double d = std::fabs(distanceM) * RadPerMetre;
    GeoPoint near;
    if (wanted == Wanted::Latitude && (course == 0 || course == 180) && NearLatitude(start, compass, d, near.Latitude))
        return near;
    if (wanted == Wanted::Longitude && (course == 90 || course == 270) && NearLongitude(origin, compass, d, near.Longitude))
        return near;
    return Destination(start, compass, std::fabs(distanceM) / MetresPerNm, 6, wanted);
}

}  // namespace

double Offset_Latitude(const OffsetOrigin& origin, int16_t course, double distanceM) {
    return OffsetFrom(origin, course, distanceM, Wanted::Latitude).Latitude;
}

double Offset_Longitude(const OffsetOrigin& origin, int16_t course, double distanceM) {
    return OffsetFrom(origin, course, distanceM, Wanted::Longitude).Longitude;
}

}  // namespace qmr
