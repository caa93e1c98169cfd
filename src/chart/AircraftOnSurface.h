// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The live aircraft's drawing seam over the chart's view and surface, so the
// aircraft symbol is drawn by the simulator link's own DrawOwnAircraft.
#include "chart/ChartSurface.h"
#include "chart/ChartView.h"
#include "simlink/LiveAircraft.h"

namespace qmr::chart {

class AircraftOnSurface : public simlink::AircraftCanvas {
public:
    AircraftOnSurface(const ChartView& view, ChartSurface& surface) : view_(view), surface_(surface) {}

    // GeoToPixel, kept a little inside the 32-bit range so that the symbol's
    // box (the point plus or minus the radius) cannot overflow.
    simlink::Pixel GeoToPixel(double latitude, double longitude) override;
    int32_t PercentOfWidth(double percent) override;
    void SetColours(uint32_t lineRgb, uint32_t fillRgb, bool solidFill) override;
    void Ellipse(simlink::Pixel topLeft, simlink::Pixel bottomRight) override;
    void Line(simlink::Pixel from, simlink::Pixel to) override;
    void Text(simlink::Pixel topLeft, const std::string& text) override;

private:
    const ChartView& view_;
    ChartSurface& surface_;
};

// DrawOwnAircraft on the chart: nothing while the view's link is not open.
void DrawOwnAircraft(const simlink::LiveAircraft& aircraft, const ChartView& view, ChartSurface& surface);

}  // namespace qmr::chart
