// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/ChartController.h"

#include "chart/DiagramStyle.h"
#include "chart/RedrawDiagram.h"
#include "session/ChartScene.h"

namespace qmr {

using namespace chart;

void ResetDisplayOptions(DisplayOptions& options) {
    options.FollowAircraft = kOn;
    options.ShowIls = kOn;
    options.ShowTaxiways = kOn;
    options.ShowTaxiwayIds = kOn;
    options.ShowParkings = kOn;
    options.ShowAirspace = kOn;
    options.AltimeterUnits = 1;
}

void DrawChart(const AppState& state, const simlink::LiveAircraft& aircraft, const ChartView& view,
               ChartSurface& surface) {
    const ChartScene scene = SceneOf(state, state.MagVarGrid, state);
    if (state.ChartStyle == ChartStyle::Classic) {
        RedrawChart(scene, view, surface);
        DrawOwnAircraft(MarkOf(aircraft), view, surface);
        return;
    }
    // The diagram is drawn smoothed, the aircraft over it too; the surface
    // keeps its own setting for the classic chart.
    const bool smooth = surface.Antialiasing();
    surface.SetAntialiasing(true);
    RedrawDiagram(scene, state.ChartStyle, view, surface);
    DrawOwnAircraft(MarkOf(aircraft), view, surface);
    surface.SetAntialiasing(smooth);
}

void ChartController::DrawAll() { DrawChart(state_, aircraft_, view_, surface_); }

void ChartController::DrawOn(ChartSurface& surface, const ChartView& view) const {
    surface.Clear(BackgroundOf(state_.ChartStyle));
    DrawChart(state_, aircraft_, view, surface);
}

void ChartController::Load(int32_t outerWidthPx, int32_t outerHeightPx) {
    surface_.Clear(BackgroundOf(state_.ChartStyle));
    view_.WindowWidthPx = outerWidthPx;
    view_.WindowHeightPx = outerHeightPx;
    ResetWorldView(view_);
    Center_Airport(state_.CurrentAirport.Longitude, state_.CurrentAirport.Latitude);
    for (int i = 0; i < kLoadZoom - 1; ++i) ZoomIn(view_);
    ResetDisplayOptions(state_);
    // The centring above drew at zoom level 1, unseen while the window was
    // not shown; none of it may show before the first tick draws the chart.
    surface_.Clear(BackgroundOf(state_.ChartStyle));
    timer_.SetTimerEnabled(true);
}

void ChartController::Center_Airport(double x, double y) {
    timer_.SetTimerEnabled(false);
    surface_.Clear(BackgroundOf(state_.ChartStyle));
    CenterView(view_, x, y);
    DrawAll();
    timer_.SetTimerEnabled(true);
}

void ChartController::ZoomInPressed() {
    timer_.SetTimerEnabled(false);
    surface_.Clear(BackgroundOf(state_.ChartStyle));
    ZoomIn(view_);
    DrawAll();
    timer_.SetTimerEnabled(true);
}

void ChartController::ZoomOutPressed() {
    timer_.SetTimerEnabled(false);
    surface_.Clear(BackgroundOf(state_.ChartStyle));
    ZoomOut(view_);
    DrawAll();
    timer_.SetTimerEnabled(true);
}

void ChartController::CenterPressed() {
    Center_Airport(state_.CurrentAirport.Longitude, state_.CurrentAirport.Latitude);
}

void ChartController::MousePressed(MouseButton button, double clientX, double clientY, int32_t clientWidth,
                                   int32_t clientHeight) {
    if (button != MouseButton::Left) return;
    const MouseGeo at = MouseToGeo(view_, clientX, clientY, clientWidth, clientHeight);
    Center_Airport(at.Longitude, at.Latitude);
}

void ChartController::Resized(WindowShowState state, int32_t outerWidthPx, int32_t outerHeightPx) {
    timer_.SetTimerEnabled(false);
    if (state == WindowShowState::Normal) {
        view_.WindowWidthPx = outerWidthPx;
        view_.WindowHeightPx = outerHeightPx;
        timer_.SetTimerEnabled(true);
    }
    if (state == WindowShowState::Minimised) timer_.SetTimerEnabled(false);
}

void ChartController::Redraw() {
    surface_.Clear(BackgroundOf(state_.ChartStyle));
    DrawAll();
}

}  // namespace qmr
