// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/qt/ChartImage.h"

#include <QGuiApplication>
#include <cstdlib>

#include "chart/ChartController.h"
#include "chart/qt/PainterSurface.h"
#include "simlink/LiveAircraft.h"

namespace qmr::chart {

QImage RenderChartImage(AppState& state, const ChartImageOptions& options) {
    PainterSurface surface(options.WidthPx, options.HeightPx, options.Antialias);
    ChartView view;
    view.LinkOpen = options.Aircraft ? -1 : 0;
    simlink::LiveAircraft aircraft;
    if (options.Aircraft) {
        aircraft.AircraftLat = options.Aircraft->Latitude;
        aircraft.AircraftLon = options.Aircraft->Longitude;
        aircraft.AircraftHeading = options.Aircraft->Heading;
    }
    NoTimer timer;
    ChartController chart(state, view, surface, aircraft, timer);
    chart.Load(options.WidthPx, options.HeightPx);

    // The load has set every option on; the hides are the user's choices after it.
    if (options.HideAirspace) state.ShowAirspace = 0;
    if (options.HideParkings) state.ShowParkings = 0;
    if (options.HideTaxiways) state.ShowTaxiways = 0;
    if (options.HideTaxiwayIds) state.ShowTaxiwayIds = 0;
    if (options.HideIls) state.ShowIls = 0;
    if (options.HideFollow) state.FollowAircraft = 0;

    for (int guard = 0; view.ZoomLevel < options.ZoomLevel && guard < kMaxZoom; ++guard) chart.ZoomInPressed();
    for (int guard = 0; view.ZoomLevel > options.ZoomLevel && guard < kMaxZoom; ++guard) chart.ZoomOutPressed();

    // The first tick, with the aircraft already read.
    if (state.FollowAircraft == -1 && view.LinkOpen == -1) chart.Center_Airport(aircraft.AircraftLon, aircraft.AircraftLat);
    else chart.Redraw();
    return surface.Snapshot();
}

namespace {

// Qt's note that the runtime folder is not set says nothing about the chart:
// it is dropped, every other message goes on to Qt's own handler.
QtMessageHandler g_previousHandler = nullptr;

void DropRuntimeFolderNote(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    if (g_previousHandler) g_previousHandler(type, context, message);
    else qt_message_output(type, context, message);
}

}  // namespace

OffscreenGui::OffscreenGui() {
    if (QGuiApplication::instance()) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    g_previousHandler = qInstallMessageHandler(DropRuntimeFolderNote);
    app_ = std::make_unique<QGuiApplication>(argc_, argv_);
}

OffscreenGui::~OffscreenGui() {
    if (!app_) return;
    app_.reset();
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
}

}  // namespace qmr::chart
