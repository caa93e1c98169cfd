// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the chart window does on its events, without the window: the load's
// view, the zoom buttons, "Center", mouse clicks, resizing and the timer's
// redraw. The window owns the ChartView, the surface and the timer and only
// forwards its events here; the link itself is opened by the window
// (view.LinkOpen holds the outcome).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "chart/ChartControls.h"
#include "chart/ChartSurface.h"
#include "chart/ChartView.h"
#include "session/AppState.h"
#include "session/Messages.h"
#include "simlink/IpcSystem.h"
#include "simlink/LiveAircraft.h"

namespace qmr {

// The chart's timer, switched off around every view change.
class ChartTimer {
public:
    virtual ~ChartTimer() = default;
    virtual void SetTimerEnabled(bool enabled) = 0;
};

// What the chart's link shows in its window beside the drawing: the
// altimeter label, the link's messages, in the user's locale.
class ChartWindowLabels {
public:
    virtual ~ChartWindowLabels() = default;
    virtual void ShowAltimeter(const std::string& caption) = 0;  // repainted at once
    virtual void ShowMessage(const UserMessage& message) = 0;    // modal, one OK button
    // The user's decimal separator (UTF-8) for the altimeter's number.
    virtual std::string DecimalSeparator() const { return "."; }
};

// For callers without a timer (the command-line tool, tests).
class NoTimer : public ChartTimer {
public:
    void SetTimerEnabled(bool) override {}
};

enum class MouseButton : uint8_t { Left, Right, Middle, Other };
enum class WindowShowState : uint8_t { Normal, Minimised, Maximised };

// The chart's keys, whatever key codes a face maps to them: + and - zoom,
// the arrows pan, Home centres on the airport, F switches follow mode.
enum class ChartKey : uint8_t { ZoomIn, ZoomOut, PanLeft, PanRight, PanUp, PanDown, Home, ToggleFollow };

// A press that moves no further than this (in pixels, either way) is a
// click; beyond it the press becomes a drag.
inline constexpr double kDragStartPx = 3;

// A picture of the window's view at a chosen size (an export): what the
// window shows, drawn finer (or coarser), scaled to fit the size; what the
// shape adds shows more of the chart around it. Sizes below one count as one.
struct ChartPicture {
    chart::ChartView View;  // in the window's pixels, over the picture's size divided by Ratio
    double Ratio = 1;       // the picture's pixels to one of the window's
    int32_t Width = 1, Height = 1;
};

class ChartController {
public:
    ChartController(AppState& state, chart::ChartView& view, chart::ChartSurface& surface,
                    const simlink::LiveAircraft& aircraft, ChartTimer& timer)
        : state_(state), view_(view), surface_(surface), aircraft_(aircraft), timer_(timer) {}

    // The simulator link for the window's life (the state's link): the
    // load's link step (reset, opened for the simulator version 6, its
    // message when that fails and the chart goes on without the aircraft);
    // false only without the system's calls.
    bool OpenLink(std::unique_ptr<simlink::IpcSystem> system, const simlink::LinkTimings& timings,
                  ChartWindowLabels& labels);
    // The timer's tick: the aircraft read, the altimeter shown, the chart
    // redrawn or recentred in follow mode.
    void Tick(ChartWindowLabels& labels);
    // The unload: the link closed (twice is once).
    void CloseLink();

    // Called when the chart set the display options itself (its load, the
    // follow key): an open options window shows them again.
    std::function<void()> OptionsChanged;
    // Load has run: the window's events act on the chart.
    bool Loaded() const { return loaded_; }

    // The load after the link step: clear, the outer size, the whole-world
    // view, centred on the airport, eight zoom steps to level 9, the six
    // display options on and inches of mercury, the surface cleared of the
    // centring's drawing, the timer on.
    void Load(int32_t outerWidthPx, int32_t outerHeightPx);

    // Clear, recentre on (x longitude, y latitude) at the same zoom, redraw,
    // draw the aircraft; the timer ends enabled.
    void Center_Airport(double x, double y);

    // The buttons: clear, zoom (nothing changes at the limit), redraw, aircraft.
    void ZoomInPressed();
    void ZoomOutPressed();
    // "Center": back on the current airport's reference point.
    void CenterPressed();
    // A left click recentres on the clicked point (client coordinates and
    // size); any other button does nothing.
    void MousePressed(MouseButton button, double clientX, double clientY, int32_t clientWidth, int32_t clientHeight);
    // Only a window in the normal state takes its new outer size; nothing is
    // redrawn (the next tick does). A minimised window keeps its timer off.
    void Resized(WindowShowState state, int32_t outerWidthPx, int32_t outerHeightPx);

    // The timer's redraw: clear, the layers, the aircraft (while the view's link is open).
    void Redraw();

    // The same picture on another surface and view (an export, a printed
    // page): cleared to the style's background, the layers, the aircraft.
    void DrawOn(chart::ChartSurface& surface, const chart::ChartView& view) const;

    // "Printed to fit": the view of a picture (an export, a printed page) of
    // this logical size with the current airport's runways, taxiways and
    // parking fitted in it, clear of the title block and scale bar. Only
    // the Diagram styles fit (CanFit); nothing otherwise, or for an airport
    // with nothing to fit.
    bool CanFit() const;
    std::optional<chart::ChartView> FittedView(int32_t widthPx, int32_t heightPx) const;
    // Export...'s picture of a chosen size: the window's view (PictureOfView
    // in the state's style), or, fitted to the airport where the style fits,
    // the chart of the picture's own size as qmr chart --fit draws it.
    ChartPicture ExportPicture(int32_t clientWidth, int32_t clientHeight, int32_t width, int32_t height,
                               bool fitAirport) const;

    // ---- Beyond the designed events: hover, drag and keys.

    // The tooltip text for the feature drawn under a client pixel, empty
    // where there is none. The drawing's pixels are the client area's.
    std::string DetailsAt(double clientX, double clientY) const;

    // The left button's gesture. A press starts it; moves past
    // kDragStartPx make it a drag that pans the chart under the pointer; a
    // release that never dragged is the designed click and centres on the
    // pressed point (so the click now acts on release, where it can be
    // told from a drag). Other buttons go to MousePressed as before.
    void PointerPressed(MouseButton button, double clientX, double clientY, int32_t clientWidth,
                        int32_t clientHeight);
    void PointerMoved(double clientX, double clientY);
    void PointerReleased(MouseButton button, double clientX, double clientY);
    bool Dragging() const { return gesture_.Dragging; }

    // Follow mode's recentring on the aircraft; while a drag is under way
    // it only redraws, so the chart stays under the pointer, and the next
    // tick after the release recentres again.
    void FollowTo(double longitude, double latitude);

    // Moves the view by a number of the drawing's pixels (the chart's
    // content moves the other way) and redraws.
    void PanBy(double dxPx, double dyPx);

    // A key: false for none the chart knows. ToggleFollow changes the
    // stored option, which the face's options window may show.
    bool KeyPressed(ChartKey key);

    // The wheel, in its units of 120 a notch (finer wheels add up to whole
    // notches): a notch away from the user is one press of "Zoom in", one
    // toward the user one of "Zoom out".
    void WheelTurned(int delta);

private:
    void DrawAll();

    struct Gesture {
        bool Down = false;
        bool Dragging = false;
        double PressX = 0, PressY = 0;
        double LastX = 0, LastY = 0;
        int32_t ClientWidth = 0, ClientHeight = 0;
    };
    Gesture gesture_;
    int wheel_ = 0;  // the part of a notch turned so far
    bool loaded_ = false;

    std::unique_ptr<simlink::IpcSystem> ipc_;
    AppState& state_;
    chart::ChartView& view_;
    chart::ChartSurface& surface_;
    const simlink::LiveAircraft& aircraft_;
    ChartTimer& timer_;
};

// One notch of the wheel.
inline constexpr int kWheelNotch = 120;

ChartPicture PictureOfView(const chart::ChartView& view, chart::ChartStyle style, int32_t clientWidth,
                           int32_t clientHeight, int32_t width, int32_t height);

// A printed chart's page is turned to landscape for a window wider than it is high.
inline bool PrintsLandscape(int32_t clientWidth, int32_t clientHeight) { return clientWidth > clientHeight; }

// Sets the six display options on and the altimeter units to inches, as every chart load does.
void ResetDisplayOptions(DisplayOptions& options);

// The chart in the state's style and the aircraft over it, without
// clearing: the classic redraw, or the diagram drawn smoothed. The window's
// own picture keeps the diagram's furniture and labels from under its
// controls (`controls`); a picture of its own (an export, a printed page,
// qmr chart's file) has none over it.
void DrawChart(const AppState& state, const simlink::LiveAircraft& aircraft, const chart::ChartView& view,
               chart::ChartSurface& surface, std::span<const chart::PixelRect> controls = {});

}  // namespace qmr
