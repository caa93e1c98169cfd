// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Spherical geometry shared by the decoders and the chart drawers. Angles are
// degrees at the interface (north and east positive), radians inside; the
// shortened pi of common/Numbers.h is used everywhere, never a full-precision one.
#include <cstdint>

namespace qmr {

struct GeoPoint {
    double Latitude = 0;
    double Longitude = 0;
};

// Inverse sine and cosine that never fail: arguments outside -1..1 give 0.
double ArcSin(double x);
double ArcCos(double x);

// a - b * floor(a / b), brought once into 0..b for a positive b.
double FMod(double a, double b);

// Central angle between two points in radians (0..pi): haversine form when
// both raw differences are under one radian, law of cosines otherwise.
double CentralAngle(double lat1, double lon1, double lat2, double lon2);

// Distance in whole nautical miles (one minute of arc each).
int16_t DistanceNm(double lat1, double lon1, double lat2, double lon2);

// Distance in whole feet, 0..32767, both intermediate values rounded to 5 places.
int16_t DistanceFeet(double lat1, double lon1, double lat2, double lon2);

// Initial true course from point 1 to point 2, whole degrees 0..360 (the
// cosine quotient is clamped into -1..1, so due south reads 180).
int16_t TrueCourse(double lat1, double lon1, double lat2, double lon2);

// The same two unrounded, for lists and measurements that show tenths: the
// distance in nautical miles, and the initial true course in degrees
// 0..360 (360 excluded) by the arctangent form, which keeps its precision
// over short distances; 0 between equal points.
double DistanceNmExact(double lat1, double lon1, double lat2, double lon2);
double TrueCourseExact(double lat1, double lon1, double lat2, double lon2);

// Destination on the great circle after `distance` whole nautical miles on a
// true course; a negative distance counts as 0. Rounded to 5 places.
GeoPoint PointAtDistance(double latitude, double longitude, int16_t course, int16_t distance);

// The same with the distance in whole feet (6080 to the nautical mile).
GeoPoint PointAtDistanceFeet(double latitude, double longitude, int16_t course, int16_t distanceFt);

// The same with the distance in metres (its sign ignored, 1852 to the
// nautical mile) and the result rounded to 6 places.
GeoPoint Offset_Position(double latitude, double longitude, int16_t course, double distanceM);
// A start point for many Offset_Position moves (the ground layout's
// reference point), with its sine, cosine, secant and squared tangent
// computed once.
struct OffsetOrigin {
    OffsetOrigin(double latitude, double longitude);
    double Lat1, Lon1, SinLat1, CosLat1, SecLat1, TanSqLat1;
};
// One coordinate of Offset_Position from a prepared start point, for callers
// that use only that one; it is the same value Offset_Position gives.
double Offset_Latitude(const OffsetOrigin& origin, int16_t course, double distanceM);
double Offset_Longitude(const OffsetOrigin& origin, int16_t course, double distanceM);

}  // namespace qmr
