// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/ChartController.h"

#include <cmath>

#include "chart/AirportFit.h"
#include "chart/DiagramProjection.h"
#include "chart/DiagramStyle.h"
#include "chart/HitTest.h"
#include "chart/PictureView.h"
#include "chart/RedrawDiagram.h"
#include "session/AircraftTick.h"
#include "session/ChartDetails.h"
#include "session/ChartScene.h"
#include "session/ChartSnapshot.h"

namespace qmr {

using namespace chart;

// FollowAircraft is reset with the rest, so follow mode switched off by its key is on again after
// the next load.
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
               ChartSurface& surface, std::span<const PixelRect> controls) {
    // The state goes in twice through its base classes: first as the current airport's part, then
    // as the display options.
    ChartScene scene = SceneOf(state, state.MagVarGrid, state);
    // SceneOf leaves the controls empty, so they are set here, before either style draws.
    scene.Controls = controls;
    if (state.ChartStyle == ChartStyle::Classic) {
        RedrawChart(scene, view, surface);
        DrawOwnAircraft(MarkOf(aircraft), view, surface);
        return;
    }
    // The diagram is drawn smoothed, the aircraft over it too; the surface
    // keeps its own setting for the classic chart.
    const bool smooth = surface.Antialiasing();
    surface.SetAntialiasing(true);
    // The diagram gets the aircraft by address, so the mark is a local that lives until
    // RedrawDiagram returns; the classic chart draws its aircraft as a separate step.
    const AircraftMark mark = MarkOf(aircraft);
    RedrawDiagram(scene, state.ChartStyle, view, surface, &mark);
    surface.SetAntialiasing(smooth);
}

namespace {

// The tick's chart: the drawing is the controller's, the labels the window's.
class TickChart final : public AircraftChart {
public:
    // Made on the stack for one OpenLink or Tick call; it holds only references, so it must not
    // outlive the controller or the labels.
    TickChart(ChartController& chart, ChartWindowLabels& labels) : chart_(chart), labels_(labels) {}
    void ShowAltimeter(const std::string& caption) override { labels_.ShowAltimeter(caption); }
    // Goes through FollowTo and not straight to Center_Airport, so that a tick during a drag does
    // not pull the chart from under the pointer.
    void CenterOn(double longitude, double latitude) override { chart_.FollowTo(longitude, latitude); }
    void Redraw() override { chart_.Redraw(); }
    void ShowMessage(const UserMessage& message) override { labels_.ShowMessage(message); }
    std::string DecimalSeparator() const override { return labels_.DecimalSeparator(); }

private:
    ChartController& chart_;
    ChartWindowLabels& labels_;
};

}  // namespace

bool ChartController::OpenLink(std::unique_ptr<simlink::IpcSystem> system, const simlink::LinkTimings& timings,
                               ChartWindowLabels& labels) {
    // Stored before the test: with a null system ipc_ ends up null, and it is by ipc_ that Tick
    // and CloseLink know there is no link to work on.
    ipc_ = std::move(system);
    if (!ipc_) return false;
    state_.Link.Timings = timings;
    TickChart chart(*this, labels);
    Open_Chart_Link(state_.Link, *ipc_, view_.LinkOpen, chart);
    return true;
}

void ChartController::Tick(ChartWindowLabels& labels) {
    if (!ipc_) return;
    TickChart chart(*this, labels);
    Tick_Aircraft(state_, *ipc_, state_, view_.LinkOpen, chart);
}

void ChartController::CloseLink() {
    if (ipc_) simlink::Close_Link(state_.Link, *ipc_);
    // Set even when no system was ever given, so the view's flag reads off after every unload.
    view_.LinkOpen = kOff;
}

// Does not clear: each caller clears the surface first, or the new drawing would lie over the old
// one. The window's controls are passed here, while DrawOn passes none.
void ChartController::DrawAll() { DrawChart(state_, aircraft_, view_, surface_, kChartWindowControls); }

void ChartController::DrawOn(ChartSurface& surface, const ChartView& view) const {
    surface.Clear(BackgroundOf(state_.ChartStyle));
    DrawChart(state_, aircraft_, view, surface);
}

bool ChartController::CanFit() const { return state_.ChartStyle != ChartStyle::Classic; }

std::optional<ChartView> ChartController::FittedView(int32_t widthPx, int32_t heightPx) const {
    if (!CanFit()) return std::nullopt;
    const std::optional<GroundExtent> extent = AirportExtent(state_.CurrentAirport);
    if (!extent) return std::nullopt;
    // The chart:: is needed: inside the class the plain name finds this two-argument member, which
    // hides the free function.
    return chart::FittedView(*extent, widthPx, heightPx, view_);
}

void ChartController::Load(int32_t outerWidthPx, int32_t outerHeightPx) {
    surface_.Clear(BackgroundOf(state_.ChartStyle));
    view_.WindowWidthPx = outerWidthPx;
    view_.WindowHeightPx = outerHeightPx;
    // The world view comes before the centring and the zoom steps, since both work on the view as
    // it stands.
    ResetWorldView(view_);
    Center_Airport(state_.CurrentAirport.Longitude, state_.CurrentAirport.Latitude);
    // The world view is level 1, so reaching level 9 takes 9 - 1 = 8 steps. ZoomIn is called
    // directly because ZoomInPressed would clear and draw at each step.
    for (int i = 0; i < kLoadZoom - 1; ++i) ZoomIn(view_);
    ResetDisplayOptions(state_);
    // The centring above drew at zoom level 1, unseen while the window was
    // not shown; none of it may show before the first tick draws the chart.
    surface_.Clear(BackgroundOf(state_.ChartStyle));
    timer_.SetTimerEnabled(true);
    // Set before the callback, so that a handler asking Loaded() already gets true. The callback
    // is tested first because calling an empty std::function throws.
    loaded_ = true;
    if (OptionsChanged) OptionsChanged();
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
    // At the zoom limit the view stays as it was, but the chart is still cleared and drawn again.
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
    if (state_.ChartStyle != ChartStyle::Classic) {
        // The Diagram centres on the place its projection draws at the click.
        const GeoPoint at = DiagramProjectionOf(view_).ToPlace({clientX, clientY});
        Center_Airport(at.Longitude, at.Latitude);
        return;
    }
    // The client size is used only for the classic chart; the Diagram's projection works from the
    // view and the click alone.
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

// Leaves the timer alone, unlike the view changes: the tick itself calls this, and the view stays
// the same.
void ChartController::Redraw() {
    surface_.Clear(BackgroundOf(state_.ChartStyle));
    DrawAll();
}

std::string ChartController::DetailsAt(double clientX, double clientY) const {
    const ChartScene scene = SceneOf(state_, state_.MagVarGrid, state_);
    const auto feature = FeatureAt(scene, view_, state_.ChartStyle, clientX, clientY);
    // The feature is described from the same scene it was found in, so both steps see the same
    // airport and switches.
    return feature ? FeatureDetails(scene, *feature) : std::string();
}

void ChartController::PointerPressed(MouseButton button, double clientX, double clientY, int32_t clientWidth,
                                     int32_t clientHeight) {
    if (button != MouseButton::Left) {
        MousePressed(button, clientX, clientY, clientWidth, clientHeight);
        return;
    }
    // The last position starts at the press, so the first pan of a drag covers the whole way from
    // there. The client size is kept for the click that the release may turn out to be.
    gesture_ = {true, false, clientX, clientY, clientX, clientY, clientWidth, clientHeight};
}

void ChartController::PointerMoved(double clientX, double clientY) {
    if (!gesture_.Down) return;
    if (!gesture_.Dragging) {
        // Each axis is tested by itself: a move of 3 and 3 pixels is still a click, 4 on either
        // axis starts a drag. Once Dragging is set the test is skipped, so coming back to the
        // pressed point does not make it a click again.
        if (std::fabs(clientX - gesture_.PressX) <= kDragStartPx &&
            std::fabs(clientY - gesture_.PressY) <= kDragStartPx)
            return;
        gesture_.Dragging = true;
    }
    // Dragging the chart right shows what lies to the west.
    const double dx = gesture_.LastX - clientX, dy = gesture_.LastY - clientY;
    gesture_.LastX = clientX;
    gesture_.LastY = clientY;
    PanBy(dx, dy);
}

void ChartController::PointerReleased(MouseButton button, double clientX, double clientY) {
    if (button != MouseButton::Left || !gesture_.Down) return;
    // The release's own position ends a drag (or makes a last-moment one).
    PointerMoved(clientX, clientY);
    // The gesture is copied and reset before anything acts on it, so the recentring below runs
    // with no press or drag under way.
    const Gesture ended = gesture_;
    gesture_ = {};
    if (ended.Dragging) return;
    MousePressed(MouseButton::Left, ended.PressX, ended.PressY, ended.ClientWidth, ended.ClientHeight);
}

void ChartController::FollowTo(double longitude, double latitude) {
    if (gesture_.Dragging) {
        Redraw();
        return;
    }
    Center_Airport(longitude, latitude);
}

void ChartController::PanBy(double dxPx, double dyPx) {
    // Tested before the timer is touched, so a refused pan leaves everything as it was. A zero
    // size would divide by zero below, and a value that is not finite would spoil the view's
    // bounds for good.
    if (view_.WindowWidthPx <= 0 || view_.WindowHeightPx <= 0 || !std::isfinite(dxPx) || !std::isfinite(dyPx))
        return;
    timer_.SetTimerEnabled(false);
    surface_.Clear(BackgroundOf(state_.ChartStyle));
    if (state_.ChartStyle != ChartStyle::Classic) {
        // The place the projection draws that far from the centre becomes the centre.
        const DiagramProjection map = DiagramProjectionOf(view_);
        const GeoPoint to = map.ToPlace({map.CentrePixel().X + dxPx, map.CentrePixel().Y + dyPx});
        CenterView(view_, to.Longitude, to.Latitude);
        DrawAll();
        timer_.SetTimerEnabled(true);
        return;
    }
    const double lonPerPx = (view_.RightLon - view_.LeftLon) / view_.WindowWidthPx;
    const double latPerPx = (view_.TopLat - view_.BottomLat) / view_.WindowHeightPx;
    // With 2 degrees across 800 pixels a pixel is 0.0025 degrees, so dxPx = 200 moves the view 0.5
    // degrees east. Pixels count downwards and latitude upwards, hence the minus for dLat.
    const double dLon = dxPx * lonPerPx, dLat = -dyPx * latPerPx;
    // Opposite edges move by the same amount, which keeps the spans and so the zoom.
    view_.LeftLon += dLon;
    view_.RightLon += dLon;
    view_.TopLat += dLat;
    view_.BottomLat += dLat;
    DrawAll();
    timer_.SetTimerEnabled(true);
}

void ChartController::WheelTurned(int delta) {
    // A single delta of 300 zooms in twice and leaves 60. The rest counts against a turn the other
    // way: a following -120 gives -60 and no zoom, and another -60 then makes one step out.
    wheel_ += delta;
    while (wheel_ >= kWheelNotch) {
        wheel_ -= kWheelNotch;
        ZoomInPressed();
    }
    while (wheel_ <= -kWheelNotch) {
        wheel_ += kWheelNotch;
        ZoomOutPressed();
    }
}

ChartPicture PictureOfView(const ChartView& view, ChartStyle style, int32_t clientWidth, int32_t clientHeight,
                           int32_t width, int32_t height) {
    // At least one pixel each way, as both are divisors for the ratio.
    const int32_t cw = std::max<int32_t>(clientWidth, 1), ch = std::max<int32_t>(clientHeight, 1);
    ChartPicture picture;
    picture.Width = std::max<int32_t>(width, 1);
    picture.Height = std::max<int32_t>(height, 1);
    // The smaller ratio keeps the whole window in the picture. A window of 800 by 600 in a picture
    // of 1600 by 900 gives 2 and 1.5, so 1.5 is taken and the view becomes 1067 by 600: full
    // height, with more chart at the sides.
    picture.Ratio = std::min(double(picture.Width) / cw, double(picture.Height) / ch);
    picture.View = PictureView(view, style, cw, ch, int32_t(std::lround(picture.Width / picture.Ratio)),
                               int32_t(std::lround(picture.Height / picture.Ratio)));
    return picture;
}

ChartPicture ChartController::ExportPicture(int32_t clientWidth, int32_t clientHeight, int32_t width, int32_t height,
                                            bool fitAirport) const {
    // Made first because it is also the answer when the fit yields nothing, as for the classic
    // style or an airport without an extent.
    ChartPicture picture = PictureOfView(view_, state_.ChartStyle, clientWidth, clientHeight, width, height);
    if (!fitAirport) return picture;
    // Fitted to the airport, the window's view has no part.
    const ChartWindowSize own = WindowForPicture(state_.ChartStyle, picture.Width, picture.Height);
    if (const std::optional<ChartView> fitted = FittedView(own.WidthPx, own.HeightPx)) {
        // View and ratio are replaced together, since the ratio belongs to the window size the
        // view was fitted to. A Diagram picture of 1600 by 1200 is fitted as 800 by 600 at ratio
        // 2; one of 400 by 300 keeps its size at ratio 1.
        picture.View = *fitted;
        picture.Ratio = own.PixelRatio;
    }
    return picture;
}

bool ChartController::KeyPressed(ChartKey key) {
    // An arrow moves the view a quarter of its width or height.
    const double stepX = view_.WindowWidthPx / 4.0, stepY = view_.WindowHeightPx / 4.0;
    switch (key) {
        case ChartKey::ZoomIn: ZoomInPressed(); return true;
        case ChartKey::ZoomOut: ZoomOutPressed(); return true;
        // The sign is the way the view moves, not the chart's content: in a window 800 pixels wide
        // this is -200, towards the left edge.
        case ChartKey::PanLeft: PanBy(-stepX, 0); return true;
        case ChartKey::PanRight: PanBy(stepX, 0); return true;
        case ChartKey::PanUp: PanBy(0, -stepY); return true;
        case ChartKey::PanDown: PanBy(0, stepY); return true;
        case ChartKey::Home: CenterPressed(); return true;
        case ChartKey::ToggleFollow:
            // IsOn holds only for -1, so any other stored value counts as off and the key turns it
            // on.
            state_.FollowAircraft = IsOn(state_.FollowAircraft) ? kOff : kOn;
            if (OptionsChanged) OptionsChanged();
            return true;
    }
    // Reached only by a value outside the cases, as each of them returns.
    return false;
}

}  // namespace qmr
