// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/ChartSnapshot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chart/AirportFit.h"
#include "session/ChartController.h"

namespace qmr {

namespace {

// Draws the chart without a window by taking a ChartController through the window's steps: load,
// hidden layers, zoom presses, first tick. The caller's state is changed on the way: its style and
// display options stay as this drawing set them.
constexpr double kDesignWidth = 800, kDesignHeight = 600;

// The load's and the zoom steps' redraws, which the window shows only until
// the next one clears them, go nowhere: a file holds the last drawing only.
// Text is measured as the picture's surface measures it.
class UnseenSurface : public chart::ChartSurface {
public:
    explicit UnseenSurface(const chart::ChartSurface& picture)
        : chart::ChartSurface(picture.Antialiasing()), picture_(picture) {}
    chart::TextExtent MeasureText(const std::string& text, const chart::TextStyle& style) const override {
        return picture_.MeasureText(text, style);
    }
    double DevicePixelRatio() const override { return picture_.DevicePixelRatio(); }
    chart::PictureSize Size() const override { return picture_.Size(); }

protected:
    void PaintClear(chart::Rgb) override {}
    void PaintLine(chart::PixelPoint, chart::PixelPoint) override {}
    void PaintEllipse(chart::PixelPoint, chart::PixelPoint) override {}
    void PaintArc(chart::PixelPoint, chart::PixelPoint, chart::PixelPoint, chart::PixelPoint) override {}
    void PaintText(chart::PixelPoint, const std::string&) override {}
    void PaintPolygon(const std::vector<chart::PointF>&, chart::Rgb) override {}
    void PaintPolyline(const std::vector<chart::PointF>&, const chart::Stroke&, bool) override {}
    void PaintFilledEllipse(chart::PointF, double, double, chart::Rgb) override {}
    void PaintTurnedText(chart::PointF, double, const std::string&, const chart::TextStyle&, chart::Rgb) override {}

private:
    const chart::ChartSurface& picture_;
};

}  // namespace

ChartWindowSize WindowForPicture(chart::ChartStyle style, int32_t pictureWidth, int32_t pictureHeight) {
    const int32_t width = std::max(pictureWidth, 1), height = std::max(pictureHeight, 1);
    if (style == chart::ChartStyle::Classic) return {width, height, 1};
    // For 1600 x 900 the ratios are 2 and 1.5; the smaller gives a window of 1067 x 600. For 400 x
    // 300 the ratio of 0.5 is raised to 1 and the window keeps the picture's size.
    const double ratio = std::max(1.0, std::min(width / kDesignWidth, height / kDesignHeight));
    return {std::max(1, int32_t(std::lround(width / ratio))), std::max(1, int32_t(std::lround(height / ratio))), ratio};
}

void DrawChartAsShown(AppState& state, const ChartImageOptions& options, chart::ChartSurface& surface) {
    DrawChartAsShown(state, options, {options.WidthPx, options.HeightPx, 1}, surface);
}

void DrawChartAsShown(AppState& state, const ChartImageOptions& options, const ChartWindowSize& window,
                      chart::ChartSurface& surface) {
    chart::ChartView view;
    view.LinkOpen = options.Aircraft ? kOn : kOff;
    simlink::LiveAircraft aircraft;
    if (options.Aircraft) {
        aircraft.AircraftLat = options.Aircraft->Latitude;
        aircraft.AircraftLon = options.Aircraft->Longitude;
        aircraft.AircraftHeading = options.Aircraft->Heading;
    }
    state.ChartStyle = options.Style;
    NoTimer timer;
    UnseenSurface unseen(surface);
    ChartController chart(state, view, unseen, aircraft, timer);
    chart.Load(window.WidthPx, window.HeightPx);

    // The load has set every option on; the hides are the user's choices after it.
    if (options.HideAirspace) state.ShowAirspace = kOff;
    if (options.HideParkings) state.ShowParkings = kOff;
    if (options.HideTaxiways) state.ShowTaxiways = kOff;
    if (options.HideTaxiwayIds) state.ShowTaxiwayIds = kOff;
    if (options.HideIls) state.ShowIls = kOff;
    if (options.HideFollow) state.FollowAircraft = kOff;

    for (int guard = 0; view.ZoomLevel < options.ZoomLevel && guard < chart::kMaxZoom; ++guard) chart.ZoomInPressed();
    for (int guard = 0; view.ZoomLevel > options.ZoomLevel && guard < chart::kMaxZoom; ++guard) chart.ZoomOutPressed();

    // The first tick, with the aircraft already read: its view, and its
    // drawing (a clear and the chart) the one drawing on the picture.
    if (options.FitAirport && options.Style != chart::ChartStyle::Classic) {
        // The airport's picture: follow mode does not move it off the airport.
        if (const auto extent = chart::AirportExtent(state.CurrentAirport))
            view = chart::FittedView(*extent, window.WidthPx, window.HeightPx, view);
        else if (IsOn(state.FollowAircraft) && IsOn(view.LinkOpen))
            chart::CenterView(view, aircraft.AircraftLon, aircraft.AircraftLat);
    } else if (IsOn(state.FollowAircraft) && IsOn(view.LinkOpen)) {
        chart::CenterView(view, aircraft.AircraftLon, aircraft.AircraftLat);
    }
    chart.DrawOn(surface, view);
}

}  // namespace qmr
