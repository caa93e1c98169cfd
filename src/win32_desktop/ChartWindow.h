// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart window: the GDI surface's persistent bitmap shown by WM_PAINT,
// the altimeter label, the zoom and centre buttons and the menus over it,
// the one-second timer of the live aircraft, and the simulator link held
// while it is loaded. Its messages are forwarded to the chart's controller.
#include <memory>
#include <string>

#include "chart/ChartView.h"
#include "chart/gdi/GdiSurface.h"
#include "session/AircraftTick.h"
#include "session/ChartController.h"
#include "simlink/IpcSystem.h"
#include "win32_desktop/InformationWindow.h"
#include "win32_desktop/Window.h"

namespace qmr::win32_desktop {

class Program;

class ChartWindow : public Window, public ChartWindowLabels, public ChartTimer {
public:
    enum : int {
        kLabel1 = 101, kCommand2, kCommand3, kCommand4, kAirptPlace, kPref1, kQmrAbot2,
        // The chart's own menu.
        kAirportInformation, kChartExport, kChartPrint, kRebuildDb
    };
    static constexpr UINT_PTR kTimer1 = 1;
    // The pointer's rest before a tooltip shows (the tooltip control's initial delay).
    static constexpr UINT_PTR kHoverTimer = 2;

    explicit ChartWindow(Program& program);
    ~ChartWindow() override;

    // The load sequence: placement, the link, the caption, the view at zoom
    // level 9 on the airport, the display options on, the timer on. Any
    // failure shows the critical message and ends the program (false).
    bool Load();
    // The timer's tick: the aircraft read through the link and the chart redrawn.
    void Tick();
    // Unload: the link closed (also at the program's end).
    void Unload();

    void Redraw() { controller_.Redraw(); }
    // ChartWindowLabels
    void ShowAltimeter(const std::string& caption) override;
    void ShowMessage(const UserMessage& message) override;
    std::string DecimalSeparator() const override;
    // ChartTimer
    void SetTimerEnabled(bool enabled) override;
    bool TimerOn() const { return timerOn_; }

    const chart::ChartView& View() const { return view_; }
    ChartController& Controller() { return controller_; }
    const chart::GdiSurface& Surface() const { return surface_; }
    // The outer size (border, caption and menu included) and the client
    // area, in the screen's pixels.
    SIZE OuterSize() const;
    SIZE ClientSize() const;
    // The chart is drawn in logical pixels, at the screen's density over 96
    // dots an inch: finer on a denser screen, the same chart. GeoToPixel
    // scales by the outer size in logical pixels.
    double Ratio() const { return Dpi() / 96.0; }
    SIZE LogicalSize(SIZE pixels) const;

    // The chart's keys wherever the focus is in the window (a focused
    // button would take the arrows): the message loop offers each key
    // message here first. False for a message that is not the chart's.
    bool TakeKey(const MSG& message) override;
    // The tooltip of the feature under the pointer as the control shows it
    // (UTF-8), empty while none is shown. It shows once the pointer has
    // rested for the control's delay, then follows it from feature to feature.
    std::string TooltipText() const;
    HWND Tooltip() const { return tooltip_; }

    // "Export...": the file and size asked for, the PNG picture written there.
    void ExportChart();
    // "Print...": the printer asked for, the chart fitted to its page.
    void PrintChart();

    // "Airport information": the panel opened, or filled anew and raised.
    void ShowInformation();
    // The panel while it is open.
    InformationWindow* Information() const;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Shown();  // the bitmap changed: show it
    void Resized(WPARAM kind);
    void Paint();
    void MakeTooltip();
    // The tooltip for the client pixel, shown beside the pointer or hidden
    // where no feature is drawn.
    void UpdateTooltip(int x, int y);
    void HideTooltip();
    bool ChartKeyPressed(ChartKey key);

    Program& program_;
    chart::ChartView view_;
    chart::GdiSurface surface_;
    ChartController controller_;
    HBRUSH labelBrush_ = nullptr;
    bool timerOn_ = false;
    bool placeKept_ = false;  // the client area was kept as the window closed
    HWND tooltip_ = nullptr;
    std::string tipText_;  // UTF-8, what the tooltip shows; empty when hidden
    bool leaveTracked_ = false;
    POINT hover_{};  // where the pointer rests, client pixels
    struct {
        double x = 0, y = 0;
    } lastPointer_;  // logical pixels, the last drag position
    std::unique_ptr<InformationWindow> information_;
};

}  // namespace qmr::win32_desktop
