// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Diagram style's redraw: the layers in their fixed order, each inside
// the classic chart's zoom range and only when its display option is on,
// then the labels placed without overlap, then the title block, scale bar
// and north arrow. Like the classic redraw it does not clear (its callers
// clear to the style's background) and leaves the classic drawing state as
// the classic redraw does, so the aircraft is drawn alike after either.
#include "chart/AircraftLayer.h"
#include "chart/ChartStyle.h"
#include "chart/ChartSurface.h"
#include "chart/ChartView.h"
#include "chart/RedrawChart.h"

namespace qmr::chart {

// Draws the diagram in the light or dark variant (`style` Diagram or
// DiagramDark; Classic draws it light). Labels and furniture stay inside
// the surface's picture, or the view's window where the surface has no size.
// With an aircraft, and the view's link open, the aircraft is drawn too: its
// symbol over everything, and its name placed first among the labels, so
// that no other label covers it or is covered by it.
void RedrawDiagram(const ChartScene& scene, ChartStyle style, const ChartView& view, ChartSurface& surface,
                   const AircraftMark* aircraft = nullptr);

}  // namespace qmr::chart
