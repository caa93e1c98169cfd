// SPDX-License-Identifier: GPL-3.0-or-later
// The chart window and the options window over it: the load's defaults,
// the buttons, mouse and wheel, the live aircraft's tick through a fake
// link, the link's failures, and the close rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QLineEdit>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>
#include <functional>

#include "WindowTestSupport.h"
#include "airportdb/AirportDbFile.h"
#include "chart/ChartControls.h"
#include "chart/ChartView.h"
#include "qt_desktop/AboutWindow.h"
#include "qt_desktop/AirportChooserWindow.h"
#include "qt_desktop/ChartWindow.h"
#include "qt_desktop/OptionsWindow.h"
#include "session/Messages.h"
#include "simlink/LiveAircraft.h"

namespace qmr::qt_desktop::testing {
namespace {

using ::testing::ElementsAre;

// qRgb sets the alpha byte to 255, so a whole-pixel comparison with this value matches opaque
// green only.
constexpr QRgb kGreen = qRgb(0, 192, 0);

// The view keeps only its four edges, so the tests get its centre as the midpoint of opposite
// ones.
double CentreLon(const chart::ChartView& v) { return (v.LeftLon + v.RightLon) / 2; }
double CentreLat(const chart::ChartView& v) { return (v.TopLat + v.BottomLat) / 2; }

// Sends one wheel event at the middle of the target. Qt counts 120 units to a notch, positive away
// from the user, so 120 is one notch away and -240 two notches back. Only the angle delta is
// filled in; the pixel delta stays null.
void Wheel(QWidget* target, int delta) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers before it returns and takes no ownership, so the event may live on the
    // stack and the caller can check the result at once.
    QApplication::sendEvent(target, &event);
}

class ChartWindowTest : public ::testing::Test, public ProgramFixture {
protected:
    void SetUp() override {
        WriteDemoSettings();
        FlyStandInAroundKsyr();
    }
};

TEST_F(ChartWindowTest, LoadCentresZoomNineOnTheAirportWithEveryOptionOn) {
    State.ShowAirspace = 0;
    State.FollowAircraft = 0;
    State.AltimeterUnits = 0;
    ChartWindow& chart = OpenChart("KSYR");
    const chart::ChartView& view = chart.View();
    // The controller's load ran on this window's outer size (the view at
    // level 9 on the airport and every option on: tests/session).
    EXPECT_TRUE(chart.Controller().Loaded());
    EXPECT_EQ(view.ZoomLevel, 9);
    EXPECT_EQ(State.ShowAirspace, -1);
    EXPECT_EQ(chart.windowTitle().toStdString(), "SYRACUSE HANCOCK INTERNATIONAL AIRPORT Chart");
    EXPECT_EQ(view.LinkOpen, -1);
    EXPECT_TRUE(Messages.Shown.empty() || Messages.Shown.back().Icon == MessageIcon::Information);
    EXPECT_EQ(chart.Altimeter()->text().toStdString(), "Altimeter: 0");
    EXPECT_TRUE(chart.TickTimer().isActive());
    EXPECT_EQ(ProgramTimings{}.ChartTickMs, 1000);
    // The outer size (menu included) for the transform, the client area for the image.
    EXPECT_EQ(view.WindowWidthPx, chart.OuterSize().width());
    EXPECT_EQ(view.WindowHeightPx, chart.OuterSize().height());
    EXPECT_EQ(chart.Canvas()->size(), QSize(kChartClientWidth, kChartClientHeight));
    EXPECT_GT(view.WindowHeightPx, kChartClientHeight);
    EXPECT_EQ(chart.Image().size(), chart.Canvas()->size());
    EXPECT_TRUE(chart.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(chart.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(chart.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(chart.pos(), QPoint(0, 0));
    // The design's controls, in pixels from the twips table.
    EXPECT_EQ(chart.Altimeter()->geometry(), QRect(8, 8, 97, 17));
    EXPECT_EQ(chart.ZoomInButton()->geometry(), QRect(8, 192, 73, 25));
    EXPECT_EQ(chart.CenterButton()->geometry(), QRect(96, 192, 73, 25));
    EXPECT_EQ(chart.ZoomOutButton()->geometry(), QRect(184, 192, 73, 25));
    // Where the Diagram keeps clear of them: the same places, on the canvas
    // the chart is drawn on; the menu bar above it.
    const QWidget* controls[] = {chart.Altimeter(), chart.ZoomInButton(), chart.CenterButton(), chart.ZoomOutButton()};
    for (size_t i = 0; i < std::size(controls); ++i) {
        const chart::PixelRect& r = chart::kChartWindowControls[i];
        EXPECT_EQ(controls[i]->parentWidget(), chart.Canvas());
        EXPECT_EQ(QRectF(controls[i]->geometry()), QRectF(r.Left, r.Top, r.Width, r.Height));
    }
    EXPECT_LE(chart.menuBar()->geometry().bottom(), chart.Canvas()->geometry().top());
    EXPECT_EQ(chart.ZoomInButton()->nextInFocusChain(), chart.CenterButton());
    EXPECT_EQ(chart.CenterButton()->nextInFocusChain(), chart.ZoomOutButton());
    std::vector<std::string> menus;
    for (const QAction* menu : chart.menuBar()->actions()) menus.push_back(menu->text().toStdString());
    EXPECT_THAT(menus, ElementsAre("&Change", "C&hart", "&Options", "&About"));
    EXPECT_EQ(chart.AirportItem()->text().toStdString(), "&Airport");
    EXPECT_EQ(chart.PreferencesItem()->text().toStdString(), "&Preferences");
    EXPECT_EQ(chart.AboutItem()->text().toStdString(), "&Quillmere v1.1");
}

TEST_F(ChartWindowTest, ButtonsClicksAndTheWheelZoomAndCentre) {
    ChartWindow& chart = OpenChart("KSYR");
    QWidget* canvas = chart.Canvas();
    // Copied before the steps run, as the fixed point that the steps marked OnAirport are measured
    // against.
    const double airportLon = State.CurrentAirport.Longitude, airportLat = State.CurrentAirport.Latitude;
    // One user action with the zoom level it must leave and whether the view is still centred on
    // the airport afterwards.
    struct Step {
        const char* Name;
        std::function<void()> Act;
        int Zoom;
        bool OnAirport;
    };
    // A quarter of the way in from the left and the top, so this point lies north-west of the
    // centre.
    const QPoint quarter(canvas->width() / 4, canvas->height() / 4);
    // The steps build on each other: each starts from the view the one before left, so their order
    // matters. The level runs 9, 10, 9, 10, 8 and 9, then holds at 9. Two half notches of 60 must
    // make one whole step, so the remainder has to be kept between events.
    const std::vector<Step> steps = {
        {"zoom in", [&] { QTest::mouseClick(chart.ZoomInButton(), Qt::LeftButton); }, 10, true},
        {"zoom out", [&] { QTest::mouseClick(chart.ZoomOutButton(), Qt::LeftButton); }, 9, true},
        {"wheel away, one notch", [&] { Wheel(canvas, 120); }, 10, true},
        {"wheel back, two notches", [&] { Wheel(canvas, -240); }, 8, true},
        {"half notches add up", [&] { Wheel(canvas, 60); Wheel(canvas, 60); }, 9, true},
        {"right click", [&] { QTest::mouseClick(canvas, Qt::RightButton, {}, quarter); }, 9, true},
        {"middle click", [&] { QTest::mouseClick(canvas, Qt::MiddleButton, {}, quarter); }, 9, true},
        {"left click", [&] { QTest::mouseClick(canvas, Qt::LeftButton, {}, quarter); }, 9, false},
        {"center", [&] { QTest::mouseClick(chart.CenterButton(), Qt::LeftButton); }, 9, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        // A copy, because the click's expected centre has to be worked out from the view as it was
        // before the click moved it.
        const chart::ChartView before = chart.View();
        step.Act();
        const chart::ChartView& view = chart.View();
        EXPECT_EQ(view.ZoomLevel, step.Zoom);
        EXPECT_TRUE(chart.TickTimer().isActive());
        if (step.OnAirport) {
            EXPECT_NEAR(CentreLon(view), airportLon, 1e-7);
            EXPECT_NEAR(CentreLat(view), airportLat, 1e-7);
        } else {
            // The clicked point, by the client-area mapping, is the new centre.
            const chart::MouseGeo at = chart::MouseToGeo(before, quarter.x(), quarter.y(), canvas->width(), canvas->height());
            // At level 9 the view is about 1.4 degrees wide, so a tolerance of 1e-4 degrees is
            // still far less than a pixel.
            EXPECT_NEAR(CentreLon(view), at.Longitude, 1e-4);
            EXPECT_NEAR(CentreLat(view), at.Latitude, 1e-4);
            // West and north of the airport, since the click was left of and above the middle.
            // This catches a mapping with a flipped axis even if MouseToGeo shared the mistake.
            EXPECT_LT(CentreLon(view), airportLon);
            EXPECT_GT(CentreLat(view), airportLat);
        }
    }
    // The limits: twelve presses of "Zoom out" stop at level 1.
    for (int i = 0; i < 12; ++i) QTest::mouseClick(chart.ZoomOutButton(), Qt::LeftButton);
    // Starting from level 9, eight presses reach level 1 and the other four must change nothing.
    EXPECT_EQ(chart.View().ZoomLevel, 1);
    EXPECT_NEAR(chart.View().RightLon - chart.View().LeftLon, 359.9998, 1e-9);
}

TEST_F(ChartWindowTest, TickReadsTheAircraftShowsTheAltimeterAndFollowsIt) {
    ChartWindow& chart = OpenChart("KSYR");
    // Called directly, so the test need not wait a second for the timer.
    chart.Tick();
    const simlink::LiveAircraft& aircraft = Shell->Aircraft();
    EXPECT_NEAR(aircraft.AircraftLat, 43.1112, 0.05);
    EXPECT_NEAR(aircraft.AircraftLon, -76.1063, 0.05);
    // AltimeterCaption writes a point, while the window shows the system's decimal sign. Under a
    // locale with a decimal comma, 29.92 is expected as 29,92.
    QString expected = QString::fromStdString(simlink::AltimeterCaption(aircraft.AltimeterSetting));
    expected.replace('.', QLocale::system().decimalPoint());
    EXPECT_EQ(chart.Altimeter()->text(), expected);
    // Guards against a match of two empty readings: a setting still at 0 would fail here.
    EXPECT_GT(aircraft.AltimeterSetting, 29.0);
    // Follow mode: the view is centred on the aircraft, drawn in green there.
    EXPECT_NEAR(CentreLon(chart.View()), aircraft.AircraftLon, 1e-7);
    EXPECT_NEAR(CentreLat(chart.View()), aircraft.AircraftLat, 1e-7);
    const chart::PixelPoint p = chart::GeoToPixel(chart.View(), aircraft.AircraftLat, aircraft.AircraftLon);
    // Asserted first, because reading a pixel outside the image gives no meaningful colour.
    ASSERT_TRUE(chart.Image().rect().contains(p.X, p.Y));
    EXPECT_EQ(chart.Image().pixel(p.X, p.Y), kGreen);
    EXPECT_TRUE(chart.TickTimer().isActive());

    // Follow mode off: a click moves the view away and the tick leaves it there.
    State.FollowAircraft = 0;
    QTest::mouseClick(chart.Canvas(), Qt::LeftButton, {}, QPoint(10, 40));
    // Taken after the click and compared exactly below: with follow mode off the tick must not
    // move the centre at all.
    const double lon = CentreLon(chart.View());
    chart.Tick();
    EXPECT_DOUBLE_EQ(CentreLon(chart.View()), lon);
    // Millibars take effect at the next tick.
    State.AltimeterUnits = 0;
    chart.Tick();
    // Standard pressure, 29.92 inches of mercury, is 1013 millibars, shown without decimals.
    EXPECT_EQ(chart.Altimeter()->text().toStdString(), "Altimeter: 1013");
}

TEST_F(ChartWindowTest, NoSimulatorGivesOneMessageAndTheChartStillRedraws) {
    // Replaces the hook from SetUp. With no windows in the fake there is no simulator to find, so
    // opening the link fails.
    PrepareIpc = [](simlink::testing::FakeIpc& ipc) { ipc.Windows.clear(); };
    ChartWindow& chart = OpenChart("KSYR");
    const ShownMessage noLink{kMessageTitle, MessageIcon::Exclamation, LinkOpenFailure().Text};
    // Asserted, because back() on an empty list is undefined.
    ASSERT_FALSE(Messages.Shown.empty());
    EXPECT_EQ(Messages.Shown.back(), noLink);
    EXPECT_EQ(chart.View().LinkOpen, 0);
    // The count is taken after the load's own message; three more ticks must not add to it, or the
    // user would get a message every second.
    const size_t shown = Messages.Shown.size();
    for (int i = 0; i < 3; ++i) chart.Tick();
    EXPECT_EQ(Messages.Shown.size(), shown);
    EXPECT_TRUE(chart.TickTimer().isActive());
    EXPECT_EQ(chart.Altimeter()->text().toStdString(), "Altimeter: 0");
    // The runways are drawn around the airport, in green, without the aircraft.
    int green = 0;
    // Each comparison adds 0 or 1, so this counts the green pixels of the whole image.
    for (int y = 0; y < chart.Image().height(); ++y)
        for (int x = 0; x < chart.Image().width(); ++x) green += chart.Image().pixel(x, y) == kGreen;
    EXPECT_GT(green, 10);
    QTest::mouseClick(chart.ZoomInButton(), Qt::LeftButton);
    EXPECT_EQ(chart.View().ZoomLevel, 10);
    // An open that failed half way must have given back whatever it took from the fake.
    EXPECT_TRUE(Ipc->HoldsNothing());
}

TEST_F(ChartWindowTest, AReadFailureIsShownOnceAndTheLinkStaysClosed) {
    ChartWindow& chart = OpenChart("KSYR");
    chart.Tick();
    // The caption of a good reading, kept to show later that a failed one does not overwrite it.
    const std::string working = chart.Altimeter()->text().toStdString();
    const size_t before = Messages.Shown.size();
    // Swapped in after a working tick, so the link is already open and every later send fails. The
    // first of the three ticks must report that and close the link; the other two must stay
    // silent.
    Ipc->Server = [](std::span<uint8_t>) { return simlink::SendResult{false, 0, 110}; };
    for (int i = 0; i < 3; ++i) chart.Tick();
    ASSERT_EQ(Messages.Shown.size(), before + 1);
    EXPECT_EQ(Messages.Shown.back(),
              (ShownMessage{kMessageTitle, MessageIcon::Exclamation, LinkReadFailure().Text}));
    EXPECT_EQ(chart.View().LinkOpen, 0);
    EXPECT_EQ(chart.Altimeter()->text().toStdString(), working);
    EXPECT_TRUE(chart.TickTimer().isActive());
    EXPECT_TRUE(Ipc->HoldsNothing());
}

TEST_F(ChartWindowTest, ALoadThatFailsShowsTheCriticalMessageAndEnds) {
    // Has to be set before OpenChart, since the load itself is what must fail. The reference
    // OpenChart returns is left unused, as the program has ended by then.
    ThrowOnIpc = true;
    OpenChart("KSYR");
    ASSERT_FALSE(Messages.Shown.empty());
    EXPECT_EQ(Messages.Shown.back(),
              (ShownMessage{kMessageTitle, MessageIcon::Critical, kChartLoadFailureMessage}));
    EXPECT_TRUE(Shell->Ended());
    EXPECT_TRUE(EndCalled);
}

TEST_F(ChartWindowTest, ResizingTakesTheNewSizeAndMinimisingStopsTheTimer) {
    ChartWindow& chart = OpenChart("KSYR");
    // Copied as a number, because the view changes with the resize.
    const int32_t designWidth = chart.View().WindowWidthPx;
    chart.resize(640, 480);
    // resize sets the client size, while the view keeps the outer one, so the expected width is
    // read from the window and can only be 640 or more.
    EXPECT_EQ(chart.View().WindowWidthPx, chart.OuterSize().width());
    EXPECT_EQ(chart.View().WindowHeightPx, chart.OuterSize().height());
    EXPECT_GE(chart.View().WindowWidthPx, 640);
    EXPECT_GT(chart.View().WindowWidthPx, designWidth);
    EXPECT_EQ(chart.Image().size(), chart.Canvas()->size());
    EXPECT_TRUE(chart.TickTimer().isActive());
    // Nothing can be seen while minimised, so the ticks stop; showing the window again has to
    // restart them, or the chart would stay frozen.
    chart.showMinimized();
    EXPECT_FALSE(chart.TickTimer().isActive());
    chart.showNormal();
    EXPECT_TRUE(chart.TickTimer().isActive());
}

// The chart at the screen's pixel density. In the plain run the density is
// 1; the same tests run with QT_SCALE_FACTOR=2 and on two screens of
// densities 1 and 2 (tests/qt_desktop/CMakeLists.txt).
class PixelDensity : public ChartWindowTest {
protected:
    // The aircraft's centre, where its disk is drawn in green, in the image's device pixels.
    static QRgb AircraftPixel(const ChartWindow& chart, const simlink::LiveAircraft& aircraft) {
        const chart::PixelPoint p = chart::GeoToPixel(chart.View(), aircraft.AircraftLat, aircraft.AircraftLon);
        const double ratio = chart.Image().devicePixelRatio();
        const QPoint device(int(std::lround(p.X * ratio)), int(std::lround(p.Y * ratio)));
        return chart.Image().rect().contains(device) ? chart.Image().pixel(device) : 0;
    }
    static QSize DeviceSize(const QWidget* canvas, double ratio) {
        return QSize(int(std::ceil(canvas->width() * ratio - 1e-9)), int(std::ceil(canvas->height() * ratio - 1e-9)));
    }
};

TEST_F(PixelDensity, TheImageHasTheScreensDensityAndTheChartKeepsItsLogicalPixels) {
    ChartWindow& chart = OpenChart("KSYR");
    const double ratio = chart.Canvas()->devicePixelRatioF();
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    if (!scale.isEmpty()) {
        EXPECT_DOUBLE_EQ(ratio, scale.toDouble());
    }
    EXPECT_DOUBLE_EQ(chart.Image().devicePixelRatio(), ratio);
    EXPECT_EQ(chart.Image().size(), DeviceSize(chart.Canvas(), ratio));

    // The pointer's pixels are the canvas's own: a runway's middle names it.
    State.FollowAircraft = 0;
    for (int i = 0; i < 4; ++i) QTest::keyClick(&chart, Qt::Key_Plus);
    const RunwayRecord& runway = State.CurrentAirport.Runways[0];
    const chart::PixelPoint middle = chart::GeoToPixel(chart.View(), (runway.PrimaryLat + runway.SecondaryLat) / 2,
                                                       (runway.PrimaryLon + runway.SecondaryLon) / 2);
    ASSERT_TRUE(chart.Canvas()->rect().contains(middle.X, middle.Y));
    EXPECT_TRUE(chart.DetailsAt(QPoint(middle.X, middle.Y)).startsWith(QString::fromStdString("Runway " + runway.PrimaryDesignator)));

    // The aircraft where GeoToPixel puts it, drawn finer, not larger.
    State.FollowAircraft = -1;
    chart.Tick();
    EXPECT_EQ(AircraftPixel(chart, Shell->Aircraft()), kGreen);

    chart.resize(640, 480);
    EXPECT_EQ(chart.Image().size(), DeviceSize(chart.Canvas(), ratio));
}

TEST_F(PixelDensity, AWindowMovedToAScreenOfAnotherDensityIsDrawnAnewAtIt) {
    ChartWindow& chart = OpenChart("KSYR");
    chart.Tick();
    const double before = chart.Image().devicePixelRatio();
    QScreen* other = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() != before) other = screen;
    if (!other) GTEST_SKIP() << "needs two screens of different pixel densities";
    chart.move(other->geometry().topLeft() + QPoint(20, 20));
    QCoreApplication::processEvents();
    chart.Canvas()->repaint();
    ASSERT_EQ(chart.Canvas()->screen(), other);
    const double after = chart.Canvas()->devicePixelRatioF();
    EXPECT_DOUBLE_EQ(after, other->devicePixelRatio());
    EXPECT_DOUBLE_EQ(chart.Image().devicePixelRatio(), after);
    EXPECT_EQ(chart.Image().size(), DeviceSize(chart.Canvas(), after));
    // Drawn at once, not left white until the next tick.
    EXPECT_EQ(AircraftPixel(chart, Shell->Aircraft()), kGreen);
}

// Esc closes the options and about windows, as "Ok" does; the chart stays.
TEST_F(ChartWindowTest, EscClosesTheOptionsAndAboutWindows) {
    ChartWindow& chart = OpenChart("KSYR");
    chart.PreferencesItem()->trigger();
    chart.AboutItem()->trigger();
    for (QWidget* window : {static_cast<QWidget*>(Shell->Options()), static_cast<QWidget*>(Shell->About())}) {
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible());
    }
    EXPECT_FALSE(Shell->Ended());
    EXPECT_TRUE(chart.isVisible());
}

TEST_F(ChartWindowTest, OptionsReopenWithTheCurrentValuesAndActOnTheState) {
    ChartWindow& chart = OpenChart("KSYR");
    chart.PreferencesItem()->trigger();
    OptionsWindow* options = Shell->Options();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->windowTitle().toStdString(), "Options");
    EXPECT_TRUE(options->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(options->pos(), QPoint(0, 0));
    // Pairs each box's number with its caption. The numbers are not in the order of the list: 6
    // comes first.
    const std::vector<std::pair<int, std::string>> captions = {
        {6, "Follow Aircraft"}, {1, "Display Taxiways IDs"}, {2, "Display Taxiways"},
        {3, "Display ILS"}, {4, "Display Airspace"}, {5, "Display Gates\\Parkings"}};
    for (const auto& [number, caption] : captions) {
        EXPECT_EQ(options->Check(number)->text().toStdString(), caption);
        EXPECT_TRUE(options->Check(number)->isChecked()) << caption;
    }
    EXPECT_TRUE(options->InchesOption()->isChecked());
    EXPECT_FALSE(options->MillibarsOption()->isChecked());

    // Ties a box's number to the state flag it controls through a pointer to member, so a box
    // wired to the wrong flag is caught by its number.
    struct Click {
        int Check;
        int16_t AppState::*Flag;
    };
    for (const Click& c : std::vector<Click>{{6, &AppState::FollowAircraft}, {1, &AppState::ShowTaxiwayIds},
                                            {2, &AppState::ShowTaxiways}, {3, &AppState::ShowIls},
                                            {4, &AppState::ShowAirspace}, {5, &AppState::ShowParkings}}) {
        // Every box starts checked, so one click must take its flag from -1 to 0 immediately,
        // without waiting for OK.
        QTest::mouseClick(options->Check(c.Check), Qt::LeftButton);
        EXPECT_EQ(State.*(c.Flag), 0) << c.Check;
    }
    // A second click writes -1 again. Airspace stays on from here, which gives the reopened window
    // one checked box among five clear ones.
    QTest::mouseClick(options->Check(4), Qt::LeftButton);
    EXPECT_EQ(State.ShowAirspace, -1);
    // On the button's mark: a radio button takes clicks on its mark and caption only.
    QTest::mouseClick(options->MillibarsOption(), Qt::LeftButton, {}, QPoint(8, options->MillibarsOption()->height() / 2));
    EXPECT_EQ(State.AltimeterUnits, 0);
    EXPECT_FALSE(options->InchesOption()->isChecked());
    QTest::mouseClick(options->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(options->isVisible());
    // The chart is still open, so closing the options window must not end the program.
    EXPECT_FALSE(Shell->Ended());
    // The closed window may be deleted here, so the old pointer must not be used until it is
    // fetched again.
    DeletePendingWindows();

    // Reopened: the values as they are now, including a flag that is neither on nor off.
    State.ShowIls = 1;
    chart.PreferencesItem()->trigger();
    options = Shell->Options();
    ASSERT_NE(options, nullptr);
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments. In
    // the order 6, 1, 2, 3, 4, 5 only the fifth is true, which is airspace at -1; ILS at 1 shows
    // as clear, since only -1 counts as on.
    EXPECT_THAT((std::vector<bool>{options->Check(6)->isChecked(), options->Check(1)->isChecked(),
                                   options->Check(2)->isChecked(), options->Check(3)->isChecked(),
                                   options->Check(4)->isChecked(), options->Check(5)->isChecked()}),
                ElementsAre(false, false, false, false, true, false));
    EXPECT_TRUE(options->MillibarsOption()->isChecked());
    EXPECT_FALSE(options->InchesOption()->isChecked());
}

// The load draws invisibly at zoom level 1 (the aircraft at 0,0 among it):
// none of it shows before the first tick draws the chart.
TEST_F(ChartWindowTest, NothingOfTheLoadsDrawingShowsBeforeTheFirstTick) {
    State.ShowAirspace = -1;
    ChartWindow& chart = OpenChart("KSYR");
    // With the link closed there would be no aircraft among the load's drawing, and the test would
    // prove less.
    ASSERT_EQ(chart.View().LinkOpen, -1);
    // Held by reference, so the loops after the tick read the chart's present image and not an old
    // copy.
    const QImage& image = chart.Image();
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) drawn += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    // The mask drops alpha, so any pixel that is not white counts. The counter has to be 0 here,
    // as the loops below go on adding to it.
    EXPECT_EQ(drawn, 0);
    chart.Tick();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) == kGreen;
    EXPECT_GT(drawn, 0);
}

// An options window left open while another chart loads shows what the
// load set: every box checked and inches of mercury.
TEST_F(ChartWindowTest, AnOptionsWindowLeftOpenShowsTheOptionsTheNextLoadSets) {
    ChartWindow& chart = OpenChart("KSYR");
    chart.PreferencesItem()->trigger();
    OptionsWindow* options = Shell->Options();
    ASSERT_NE(options, nullptr);
    for (const int number : {6, 1, 2, 3, 4, 5}) QTest::mouseClick(options->Check(number), Qt::LeftButton);
    QTest::mouseClick(options->MillibarsOption(), Qt::LeftButton, {}, QPoint(8, options->MillibarsOption()->height() / 2));
    // Makes sure the clicks took effect; otherwise boxes found checked at the end would prove
    // nothing.
    ASSERT_EQ(State.ShowAirspace, 0);
    ASSERT_EQ(State.AltimeterUnits, 0);

    chart.AirportItem()->trigger();
    AirportChooserWindow* chooser = Shell->Chooser();
    ASSERT_NE(chooser, nullptr);
    // Runs the chooser's scan by hand, which fills the list the next line selects from.
    chooser->Read_Sceneries_Paths_Tick();
    chooser->AirportList()->setCurrentIndex(1);
    chooser->Command3Click();
    ASSERT_NE(Shell->Chart(), nullptr);
    // The same pointer means the window was updated in place and not closed and reopened.
    ASSERT_EQ(Shell->Options(), options);  // the same window, still open
    EXPECT_TRUE(options->isVisible());
    for (const int number : {6, 1, 2, 3, 4, 5}) EXPECT_TRUE(options->Check(number)->isChecked()) << number;
    EXPECT_TRUE(options->InchesOption()->isChecked());
    EXPECT_FALSE(options->MillibarsOption()->isChecked());
}

TEST_F(ChartWindowTest, ChangeAirportClosesTheLinkAndLoadsTheChooserAgain) {
    ChartWindow& chart = OpenChart("KSYR");
    State.ShowAirspace = 0;
    simlink::testing::FakeIpc* first = Ipc;
    chart.AirportItem()->trigger();
    EXPECT_FALSE(chart.isVisible());
    EXPECT_TRUE(first->HoldsNothing());
    EXPECT_FALSE(Shell->Ended());
    AirportChooserWindow* chooser = Shell->Chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->Read_Sceneries_Paths().isActive());
    chooser->Read_Sceneries_Paths_Tick();
    EXPECT_EQ(chooser->StatusBox()->text().toStdString(), "Done");
    EXPECT_EQ(chooser->Items().size(), 4u);  // the database read again
    // The new chooser is made the active window and its field has the
    // keyboard focus, with no click.
    EXPECT_TRUE(QTest::qWaitForWindowActive(chooser, 2000));
    EXPECT_EQ(QApplication::focusWidget(), chooser->AirportList());
    // Another airport's chart turns the options on again.
    chooser->AirportList()->setCurrentIndex(1);
    chooser->Command3Click();
    ASSERT_NE(Shell->Chart(), nullptr);
    EXPECT_EQ(State.CurrentAirport.Ident, "KMIA");
    EXPECT_EQ(State.ShowAirspace, -1);
}

// The database file changed after the scan read it: GET AIRPORT says so,
// opens no chart (not even the last airport's under the new name), and the
// chooser reads the database again; what is chosen then opens.
TEST_F(ChartWindowTest, GetAirportOnAChangedDatabaseSaysSoAndReadsItAgain) {
    ChartWindow& chart = OpenChart("KSYR");
    chart.AirportItem()->trigger();
    DeletePendingWindows();
    AirportChooserWindow* chooser = Shell->Chooser();
    ASSERT_NE(chooser, nullptr);
    chooser->Read_Sceneries_Paths_Tick();
    const auto sound = test::ReadBytes(kAirportDbFileName);
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "cut by one byte");
        std::filesystem::remove(kAirportDbFileName);
        if (!removed) test::WriteBytes(kAirportDbFileName, std::vector<uint8_t>(sound.begin(), sound.end() - 1));
        const size_t before = Messages.Shown.size();
        chooser->AirportList()->setCurrentIndex(1);  // KMIA
        QTest::mouseClick(chooser->GetAirportButton(), Qt::LeftButton);
        EXPECT_EQ(Shell->Chart(), nullptr);
        EXPECT_TRUE(chooser->isVisible());
        ASSERT_GT(Messages.Shown.size(), before);
        EXPECT_EQ(Messages.Shown[before],
                  (ShownMessage{kMessageTitle, MessageIcon::Exclamation,
                                "The airport database has changed since it was read. It is read again now."}));
        // Read again: rebuilt, since the file is gone or damaged.
        EXPECT_EQ(Messages.Shown.size(), before + 3);
        EXPECT_EQ(chooser->StatusBox()->text().toStdString(), "Done");
        EXPECT_EQ(chooser->Items().size(), 4u);
        EXPECT_TRUE(chooser->GetAirportButton()->isEnabled());
        EXPECT_EQ(test::ReadBytes(kAirportDbFileName), sound);
    }
    chooser->AirportList()->setCurrentIndex(1);
    QTest::mouseClick(chooser->GetAirportButton(), Qt::LeftButton);
    ASSERT_NE(Shell->Chart(), nullptr);
    EXPECT_EQ(State.CurrentAirport.Ident, "KMIA");
    EXPECT_EQ(Shell->Chart()->windowTitle().toStdString(), "MIAMI INTERNATIONAL AIRPORT Chart");
}

TEST_F(ChartWindowTest, ClosingTheChartEndsTheProgramOnlyWhenNoOtherWindowIsOpen) {
    {
        ChartWindow& chart = OpenChart("KSYR");
        chart.close();
        // The chart was the only window, so closing it ends the program, and the link must be
        // released as well.
        EXPECT_TRUE(Shell->Ended());
        EXPECT_TRUE(Ipc->HoldsNothing());
    }
    for (const bool viaAbout : {false, true}) {
        SCOPED_TRACE(viaAbout ? "about open" : "options open");
        // Each pass needs a program that has not ended yet, so it builds its own fixture and
        // leaves the class's one alone.
        ProgramFixture fixture;
        fixture.WriteDemoSettings();
        ChartWindow& chart = fixture.OpenChart("KSYR");
        (viaAbout ? chart.AboutItem() : chart.PreferencesItem())->trigger();
        chart.close();
        EXPECT_FALSE(fixture.Shell->Ended());
        EXPECT_TRUE(fixture.Ipc->HoldsNothing());
        // The two windows have different types, so one side is cast to QWidget for the conditional
        // to have a common type.
        QWidget* left = viaAbout ? static_cast<QWidget*>(fixture.Shell->About()) : fixture.Shell->Options();
        ASSERT_NE(left, nullptr);
        left->close();
        // The window left over was the last one, so its close has to end the program in place of
        // the chart's.
        EXPECT_TRUE(fixture.Shell->Ended());
    }
}

// A window manager frames a window some time after it is shown (as X11's
// do): these run under tests/qt_desktop/xvfb-window-frames on such a display and
// are skipped on the offscreen platform, which frames windows at once.
class FramedWindows : public ChartWindowTest {
protected:
    // GTEST_SKIP returns from here at once, so the base SetUp does not run and the test body is
    // skipped.
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display with a window manager";
        ChartWindowTest::SetUp();
    }
    // Events handled until `done`, for at most five seconds.
    static bool WaitFor(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            // Checked after `done`, so a condition that is already true succeeds without handling
            // any event.
            if (waited.elapsed() > 5000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // processEvents returns at once when nothing is pending; the short sleep keeps the
            // loop from using a whole processor.
            QThread::msleep(5);
        }
        return true;
    }
    // frameGeometry includes the window manager's border and title bar, so the two sizes are equal
    // until the frame has arrived.
    static bool Framed(const QWidget& window) { return window.frameGeometry().size() != window.size(); }
    // What the window manager sends after the frame: handled for a moment.
    static void Settle() {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

TEST_F(FramedWindows, TheChartTakesItsOuterSizeAgainOnceItIsFramed) {
    ChartWindow& chart = OpenChart("KSYR");
    ASSERT_TRUE(WaitFor([&] { return Framed(chart); })) << "no frame from the window manager";
    Settle();
    // The size taken at the load was that of a window without a frame, so the view has to take it
    // again when the frame comes.
    EXPECT_EQ(chart.View().WindowWidthPx, chart.frameGeometry().width());
    EXPECT_EQ(chart.View().WindowHeightPx, chart.frameGeometry().height());
    // The frame's corner belongs at the origin, not the client area's, which would push the title
    // bar off the screen.
    EXPECT_EQ(chart.frameGeometry().topLeft(), QPoint(0, 0));
}

// Under a window manager, the chooser that Change -> Airport opens takes
// the keyboard once its scan is done: typing goes to its field, no click.
TEST_F(FramedWindows, TheChooserAfterChangeAirportHasTheKeyboard) {
    ChartWindow& chart = OpenChart("KSYR");
    ASSERT_TRUE(WaitFor([&] { return Framed(chart); })) << "no frame from the window manager";
    chart.AirportItem()->trigger();
    AirportChooserWindow* chooser = Shell->Chooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Framed(*chooser); })) << "no frame from the window manager";
    chooser->Read_Sceneries_Paths_Tick();
    EXPECT_TRUE(WaitFor([&] { return chooser->isActiveWindow(); })) << "the chooser never became active";
    EXPECT_EQ(QApplication::focusWidget(), chooser->AirportList());
}

TEST_F(FramedWindows, TheOptionsWindowOpensWithItsTitleBarOnTheScreen) {
    ChartWindow& chart = OpenChart("KSYR");
    chart.PreferencesItem()->trigger();
    OptionsWindow* options = Shell->Options();
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Framed(*options); })) << "no frame from the window manager";
    Settle();
    EXPECT_EQ(options->frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_GT(options->geometry().top(), 0);  // the title bar above the client area, on the screen
}

}  // namespace
}  // namespace qmr::qt_desktop::testing
