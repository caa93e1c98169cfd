// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's aircraft on the chart: once a second the chart's timer reads
// its position, heading and pressure setting through the link, shows the
// altimeter setting and redraws the chart with the aircraft on top, or
// recentres it on the aircraft in follow mode. The chart window is reached
// through a small interface, so the tick runs the same in every face and in
// tests.
#include <cstdint>
#include <string>

#include "session/AppState.h"
#include "session/Messages.h"
#include "simlink/FsuipcLink.h"

namespace qmr {

// What the tick needs of the chart window.
class AircraftChart {
public:
    virtual ~AircraftChart() = default;
    virtual void ShowAltimeter(const std::string& caption) = 0;    // the label's caption, repainted at once
    virtual void CenterOn(double longitude, double latitude) = 0;  // recentre, redraw, draw the aircraft
    virtual void Redraw() = 0;                                     // clear, redraw, draw the aircraft
    virtual void ShowMessage(const UserMessage& message) = 0;      // modal, one OK button
    // The user's locale's decimal separator (UTF-8), for the altimeter's number.
    virtual std::string DecimalSeparator() const { return "."; }
};

// The chart load's part: reset and open the link for the simulator version 6;
// on failure the message, closing, and linkOpen off. Returns linkOpen == kOn.
bool Open_Chart_Link(simlink::FsuipcLink& link, simlink::IpcSystem& system, int16_t& linkOpen, AircraftChart& chart);

// One tick of the chart's timer: reads only while linkOpen is on, a failed
// read closes the link for good (the message, linkOpen off, no redraw).
void Tick_Aircraft(LinkState& live, simlink::IpcSystem& system, const DisplayOptions& options, int16_t& linkOpen,
                   AircraftChart& chart);

}  // namespace qmr
