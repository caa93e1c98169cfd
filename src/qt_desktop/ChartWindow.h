// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart window: the chart's persistent image with the altimeter label,
// the zoom and centre buttons and the menus over it, the one-second timer
// of the live aircraft, and the simulator link held while it is loaded.
// Its events are forwarded to the chart's controller; it paints nothing of
// its own beyond showing the image.
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "chart/ChartView.h"
#include "chart/qt/PainterSurface.h"
#include "session/AircraftTick.h"
#include "session/ChartController.h"
#include "session/WindowTexts.h"
#include "simlink/FsuipcLink.h"
#include "simlink/IpcSystem.h"

class QAction;
class QLabel;
class QPushButton;

namespace qmr::qt_desktop {

class Program;
class ChartCanvas;
class AirportInformationWindow;

// The design's client area in pixels (4065 x 3420 twips at 15 twips a pixel).
inline constexpr int kChartClientWidth = kChartClientWidthTwips / kTwipsPerPixel;
inline constexpr int kChartClientHeight = kChartClientHeightTwips / kTwipsPerPixel;

class ChartWindow : public QMainWindow, public ChartWindowLabels, public ChartTimer {
public:
    explicit ChartWindow(Program& program);
    ~ChartWindow() override;

    // The load sequence: placement, the link, the caption, the view at zoom
    // level 9 on the airport, the display options on, the timer on. Any
    // failure shows the critical message and ends the program (false).
    bool Load();

    // The timer's tick: the aircraft read through the link and the chart redrawn.
    void Tick();
    // Unload: the link closed (also on the program's end).
    void Unload();

    void Redraw() { controller_.Redraw(); }
    // ChartWindowLabels
    void ShowAltimeter(const std::string& caption) override;
    void ShowMessage(const UserMessage& message) override;
    std::string DecimalSeparator() const override;
    // ChartTimer
    void SetTimerEnabled(bool enabled) override;

    const chart::ChartView& View() const { return view_; }
    ChartController& Controller() { return controller_; }
    const QImage& Image() const { return surface_.Image(); }
    QTimer& TickTimer() { return tickTimer_; }
    QWidget* Canvas() const;
    QLabel* Altimeter() const { return altimeter_; }
    QPushButton* ZoomInButton() const { return zoomInButton_; }
    QPushButton* CenterButton() const { return centerButton_; }
    QPushButton* ZoomOutButton() const { return zoomOutButton_; }
    QAction* AirportItem() const { return airportItem_; }
    QAction* InformationItem() const { return informationItem_; }
    QAction* ExportItem() const { return exportItem_; }
    QAction* PrintItem() const { return printItem_; }
    QAction* RebuildItem() const { return rebuildItem_; }
    // "Export...": the file and size asked for, the picture written there.
    void ExportChart();
    // "Print...": the printer asked for, the chart fitted to its page.
    void PrintChart();
    // The airport information panel while it is open.
    AirportInformationWindow* Information() const;
    // "Airport information": the panel opened, or raised and filled anew.
    void ShowInformation();
    QAction* PreferencesItem() const { return preferencesItem_; }
    QAction* AboutItem() const { return aboutItem_; }
    // The outer size GeoToPixel scales by: frame, caption and menu included.
    QSize OuterSize() const;
    // The tooltip for a pixel of the canvas: empty where no feature is drawn.
    QString DetailsAt(QPoint canvasPixel) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ChartCanvas;
    void Shown();  // the image changed: show it
    bool ChartKeyPressed(const QKeyEvent& event);  // false for a key that is not the chart's

    Program& program_;
    chart::ChartView view_;
    chart::PainterSurface surface_;
    ChartController controller_;
    ChartCanvas* canvas_;
    QLabel* altimeter_;
    QPushButton* zoomInButton_;
    QPushButton* centerButton_;
    QPushButton* zoomOutButton_;
    QAction* airportItem_;
    QAction* informationItem_;
    QAction* exportItem_;
    QAction* printItem_;
    QAction* rebuildItem_;
    QPointer<AirportInformationWindow> information_;
    QAction* preferencesItem_;
    QAction* aboutItem_;
    QTimer tickTimer_;
};

}  // namespace qmr::qt_desktop
