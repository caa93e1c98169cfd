// SPDX-License-Identifier: GPL-3.0-or-later
// The chart window's additions to the designed events: the tooltip of the
// feature under the pointer, dragging, and the keys.
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QAction>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include "WindowTestSupport.h"
#include "chart/ChartView.h"
#include "qt_desktop/AirportInformationWindow.h"
#include "qt_desktop/ChartWindow.h"
#include "session/AirportInformation.h"

namespace qmr::qt_desktop::testing {
namespace {

double CentreLon(const chart::ChartView& v) { return (v.LeftLon + v.RightLon) / 2; }
double CentreLat(const chart::ChartView& v) { return (v.TopLat + v.BottomLat) / 2; }
double LonPerPx(const chart::ChartView& v) { return (v.RightLon - v.LeftLon) / v.WindowWidthPx; }
double LatPerPx(const chart::ChartView& v) { return (v.TopLat - v.BottomLat) / v.WindowHeightPx; }

// A move with the left button held, as the window system sends it.
void DragTo(QWidget* target, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

// The tooltip the canvas shows for a pixel, empty when it takes none.
QString TooltipAt(QWidget* canvas, QPoint at) {
    QHelpEvent help(QEvent::ToolTip, at, canvas->mapToGlobal(at));
    QApplication::sendEvent(canvas, &help);
    return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
}

class ChartInteraction : public ::testing::Test, public ProgramFixture {
protected:
    void SetUp() override {
        WriteDemoSettings();
        FlyStandInAroundKsyr();
    }
};

TEST_F(ChartInteraction, TheTooltipNamesTheFeatureUnderThePointer) {
    ChartWindow& chart = OpenChart("KSYR");
    State.FollowAircraft = 0;
    for (int i = 0; i < 4; ++i) QTest::keyClick(&chart, Qt::Key_Plus);
    ASSERT_EQ(chart.View().ZoomLevel, 13);
    const RunwayRecord& runway = State.CurrentAirport.Runways[0];
    const chart::PixelPoint middle = chart::GeoToPixel(chart.View(), (runway.PrimaryLat + runway.SecondaryLat) / 2,
                                                       (runway.PrimaryLon + runway.SecondaryLon) / 2);
    ASSERT_TRUE(chart.Canvas()->rect().contains(middle.X, middle.Y));
    const QString tip = TooltipAt(chart.Canvas(), QPoint(middle.X, middle.Y));
    EXPECT_TRUE(tip.startsWith(QString::fromStdString("Runway " + runway.PrimaryDesignator + "/"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QString::fromUtf8("\u00D7"))) << tip.toStdString();  // "8,000 × 150 ft", from Windows-1252
    EXPECT_EQ(tip, chart.DetailsAt(QPoint(middle.X, middle.Y)));

    // Far from the field at zoom 9 with the airspace off there is nothing to name.
    for (int i = 0; i < 4; ++i) QTest::keyClick(&chart, Qt::Key_Minus);
    State.ShowAirspace = 0;
    EXPECT_EQ(TooltipAt(chart.Canvas(), QPoint(chart.Canvas()->width() - 6, 150)), QString());
}

TEST_F(ChartInteraction, DraggingPansTheChartAndHoldsOffFollowModeUntilTheNextTick) {
    ChartWindow& chart = OpenChart("KSYR");
    chart.Tick();  // follow mode: centred on the aircraft
    const simlink::LiveAircraft& aircraft = Shell->Aircraft();
    const chart::ChartView start = chart.View();
    QWidget* canvas = chart.Canvas();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(100, 100));
    DragTo(canvas, QPoint(130, 90));
    DragTo(canvas, QPoint(160, 80));
    // The chart follows the pointer right and up: the view goes west and south.
    // The tick while the button is held only redraws.
    chart.Tick();
    EXPECT_NEAR(CentreLon(chart.View()), CentreLon(start) - 60 * LonPerPx(start), 1e-9);
    EXPECT_NEAR(CentreLat(chart.View()), CentreLat(start) - 20 * LatPerPx(start), 1e-9);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(160, 80));
    EXPECT_EQ(chart.View().ZoomLevel, 9);
    EXPECT_TRUE(chart.TickTimer().isActive());
    // Released: the next tick follows the aircraft again.
    chart.Tick();
    EXPECT_NEAR(CentreLon(chart.View()), aircraft.AircraftLon, 1e-7);
    EXPECT_NEAR(CentreLat(chart.View()), aircraft.AircraftLat, 1e-7);

    // A press and release within the slack is a click: it centres on the pressed point.
    State.FollowAircraft = 0;
    const chart::ChartView before = chart.View();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(60, 50));
    DragTo(canvas, QPoint(62, 51));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(62, 51));
    const chart::MouseGeo at = chart::MouseToGeo(before, 60, 50, canvas->width(), canvas->height());
    EXPECT_DOUBLE_EQ(CentreLon(chart.View()), double(at.Longitude));
    EXPECT_DOUBLE_EQ(CentreLat(chart.View()), double(at.Latitude));
}

TEST_F(ChartInteraction, KeysZoomPanCentreAndSwitchFollowMode) {
    ChartWindow& chart = OpenChart("KSYR");
    const double airportLon = State.CurrentAirport.Longitude;
    const chart::ChartView loaded = chart.View();
    const double quarter = loaded.WindowWidthPx / 4.0 * LonPerPx(loaded);
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Zoom;
        double Lon;  // the centre's longitude afterwards
    } steps[] = {
        {Qt::Key_Plus, Qt::NoModifier, 10, airportLon},
        {Qt::Key_Minus, Qt::NoModifier, 9, airportLon},
        {Qt::Key_Equal, Qt::NoModifier, 10, airportLon},  // + without Shift
        {Qt::Key_Minus, Qt::KeypadModifier, 9, airportLon},
        {Qt::Key_Right, Qt::NoModifier, 9, airportLon + quarter},
        {Qt::Key_Right, Qt::NoModifier, 9, airportLon + 2 * quarter},
        {Qt::Key_Left, Qt::NoModifier, 9, airportLon + quarter},
        {Qt::Key_Plus, Qt::ControlModifier, 9, airportLon + quarter},  // left to the menus
        {Qt::Key_Home, Qt::NoModifier, 9, airportLon},
    };
    for (const auto& s : steps) {
        QTest::keyClick(&chart, s.Key, s.Modifiers);
        EXPECT_EQ(chart.View().ZoomLevel, s.Zoom) << s.Key;
        EXPECT_NEAR(CentreLon(chart.View()), s.Lon, 1e-9) << s.Key;
    }
    // Up and down move north and south by a quarter of the height.
    const double lat = CentreLat(chart.View());
    QTest::keyClick(&chart, Qt::Key_Up);
    EXPECT_NEAR(CentreLat(chart.View()), lat + loaded.WindowHeightPx / 4.0 * LatPerPx(loaded), 1e-9);
    QTest::keyClick(&chart, Qt::Key_Down);
    EXPECT_NEAR(CentreLat(chart.View()), lat, 1e-9);
    // The keys reach the chart while a button has the focus.
    chart.ZoomInButton()->setFocus();
    QTest::keyClick(chart.ZoomInButton(), Qt::Key_Right);
    EXPECT_NEAR(CentreLon(chart.View()), airportLon + quarter, 1e-9);
    // F switches follow mode off and on.
    QTest::keyClick(&chart, Qt::Key_F);
    EXPECT_EQ(State.FollowAircraft, 0);
    QTest::keyClick(&chart, Qt::Key_F);
    EXPECT_EQ(State.FollowAircraft, -1);
}

// "Airport information" shows the session's rows for the current airport,
// one panel however often it is asked for, closed with the chart.
TEST_F(ChartInteraction, TheInformationPanelShowsTheAirportsRows) {
    ChartWindow& chart = OpenChart("KSYR");
    EXPECT_EQ(chart.InformationItem()->text().toStdString(), "Airport &information");
    chart.InformationItem()->trigger();
    AirportInformationWindow* panel = chart.Information();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle().toStdString(), "KSYR - Airport information");
    const std::vector<InformationRow> rows = AirportInformation(State.CurrentAirport);
    QTableWidget* table = panel->Table();
    ASSERT_EQ(table->rowCount(), int(rows.size()));
    int runways = 0;
    for (int i = 0; i < table->rowCount(); ++i) {
        EXPECT_EQ(table->item(i, 0)->text(), QString::fromLatin1(rows[size_t(i)].Label.c_str())) << i;
        EXPECT_EQ(table->item(i, 1)->text(), QString::fromLatin1(rows[size_t(i)].Value.c_str())) << i;
        EXPECT_EQ(table->columnSpan(i, 0), rows[size_t(i)].Heading ? 2 : 1) << i;
        runways += table->item(i, 0)->text().startsWith("Runway ");
    }
    EXPECT_EQ(table->item(0, 0)->text().toStdString(), "KSYR");
    EXPECT_EQ(runways, State.CurrentAirport.RunwayCount);
    EXPECT_GT(runways, 0);
    chart.InformationItem()->trigger();
    EXPECT_EQ(chart.Information(), panel);
    // The panel is no window of the program's: closing the chart ends the
    // program as before, and takes the panel with it.
    const QPointer<AirportInformationWindow> watched = panel;
    chart.close();
    EXPECT_TRUE(Shell->Ended());
    DeletePendingWindows();
    EXPECT_TRUE(watched.isNull());
}

}  // namespace
}  // namespace qmr::qt_desktop::testing
