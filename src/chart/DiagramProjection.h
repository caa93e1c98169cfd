// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Diagram style's projection: places to pixels and back. It is the
// azimuthal equidistant projection of the sphere about the view's centre,
// true north up there: every distance and bearing from the centre is drawn
// exactly, and within 5 nm of it any other distance is off by less than
// 0.0001 % (the scale across the radius is c / sin c for the arc c), so
// one pixels-per-foot holds in every direction and circles stay round. It
// has no edge at the 180th meridian or near a pole; only the point
// opposite the centre has no one place on the chart.
//
// The earth is the sphere of the chart's other distances (PointAtDistance):
// a minute of arc is a nautical mile of 6080 feet.
//
// The scale: at zoom level N the Diagram draws as many pixels to a foot as
// the classic chart draws north-south in a window 600 pixels high (the
// Diagram's 800 x 600 design picture) at that level, that is
// 600 / (the view's height in degrees x 364,800 feet). The window's size
// and shape then change only how much is seen. The view's spans still
// carry the zoom (a view of other spans, such as a page fitted to the
// airport, draws at its own scale); its longitudes only give its centre.
#include "chart/ChartStyle.h"
#include "chart/ChartView.h"
#include "geo/GreatCircle.h"

namespace qmr::chart {

// Feet in one nautical mile, and in one degree of latitude (a nautical mile
// being a minute of arc).
inline constexpr double kFeetPerNm = 6080;
inline constexpr double kFeetPerDegree = 60 * kFeetPerNm;
// The classic window height whose north-south scale the Diagram takes.
inline constexpr double kDiagramScaleHeightPx = 600;

class DiagramProjection {
public:
    DiagramProjection() = default;
    // `centre` is drawn at `centrePx`, `pixelsPerFoot` in every direction
    // (a scale that is not a positive number draws everything at the centre).
    DiagramProjection(GeoPoint centre, PointF centrePx, double pixelsPerFoot);

    PointF ToPixel(double latitude, double longitude) const;
    // The place drawn at a pixel; its longitude is the centre's plus less
    // than a half turn either way (not brought into -180..180), so a place
    // beyond the 180th meridian stays beside the centre. Pixels beyond the
    // half of the globe's disc farthest away give the point opposite.
    GeoPoint ToPlace(PointF pixel) const;

    double PixelsPerFoot() const { return pixelsPerFoot_; }
    GeoPoint Centre() const { return centre_; }
    PointF CentrePixel() const { return centrePx_; }

    // The unit pixel vector of a true course (degrees clockwise from true
    // north) leaving a place, as the chart draws a short line along it.
    PointF Direction(double latitude, double longitude, double courseDeg) const;

private:
    GeoPoint centre_;
    PointF centrePx_;
    double pixelsPerFoot_ = 0;
    double sinLat_ = 0, cosLat_ = 1;
};

// The view's projection: about the view's centre, drawn at the centre of
// its outer size (where the classic chart draws it too), at the view's scale.
DiagramProjection DiagramProjectionOf(const ChartView& view);

// The Diagram's pixels per foot for a view's height in degrees.
double DiagramPixelsPerFoot(const ChartView& view);

// Where a style draws a place: the classic chart's GeoToPixelF, or the
// Diagram's projection (either variant).
PointF PlaceToPixel(const ChartView& view, ChartStyle style, double latitude, double longitude);
// The place a style draws at a pixel of the drawing: the inverse of
// PlaceToPixel (for the classic chart the outer size's mapping, not the
// designed mouse mapping, which the classic click keeps).
GeoPoint PixelToPlace(const ChartView& view, ChartStyle style, PointF pixel);

// The place `feet` from a place along a true course (degrees) on the
// chart's sphere, unrounded.
GeoPoint GroundDestination(double latitude, double longitude, double courseDeg, double feet);

}  // namespace qmr::chart
