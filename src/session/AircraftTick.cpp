// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/AircraftTick.h"

#include "simlink/LiveAircraft.h"

namespace qmr {

using namespace simlink;

bool Open_Chart_Link(FsuipcLink& link, IpcSystem& system, int16_t& linkOpen, AircraftChart& chart) {
    Reset_Link(link);
    LinkResult code;
    linkOpen = Open_Link(link, system, kRequestedSimulator, code) ? kOn : kOff;
    if (linkOpen != kOn) {
        chart.ShowMessage(LinkOpenFailure());
        Close_Link(link, system);
        linkOpen = kOff;
    }
    return linkOpen == kOn;
}

namespace {

// Clears the re-entry mark however the tick ends.
struct TickMark {
    bool& Mark;
    ~TickMark() { Mark = false; }
};

}  // namespace

void Tick_Aircraft(LinkState& live, IpcSystem& system, const DisplayOptions& options, int16_t& linkOpen,
                   AircraftChart& chart) {
    // ShowMessage is modal, so the chart's timer can fire again while a tick still waits for its
    // answer. Such a nested tick leaves here and does not touch the mark, which belongs to the
    // outer tick.
    if (live.TickRunning) return;
    live.TickRunning = true;
    // Declared after the re-entry test, since its destructor would otherwise clear the outer
    // tick's mark.
    const TickMark mark{live.TickRunning};

    if (linkOpen == kOn) {
        if (!Read_Live_Aircraft(live.Link, system, live.Aircraft, options.AltimeterUnits)) {
            // linkOpen is still on while this message shows; the mark alone keeps a nested tick
            // from reading again.
            chart.ShowMessage(LinkReadFailure());
            Close_Link(live.Link, system);
            linkOpen = kOff;
            return;
        }
        chart.ShowAltimeter(AltimeterCaption(live.Aircraft.AltimeterSetting, chart.DecimalSeparator()));
    }

    if (options.FollowAircraft == kOn && linkOpen == kOn)
        chart.CenterOn(live.Aircraft.AircraftLon, live.Aircraft.AircraftLat);
    else
        chart.Redraw();
}

}  // namespace qmr
