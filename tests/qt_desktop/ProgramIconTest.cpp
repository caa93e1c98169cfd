// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of the program shows the program's icon, at every size the
// desktop asks for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>

#include "WindowTestSupport.h"
#include "qt_desktop/AboutWindow.h"
#include "qt_desktop/AirportChooserWindow.h"
#include "qt_desktop/ChartWindow.h"
#include "qt_desktop/OptionsWindow.h"
#include "qt_desktop/SetupWindow.h"
#include "qt_desktop/SplashWindow.h"

namespace qmr::qt_desktop::testing {
namespace {

// An ASSERT that fails here leaves only this helper and not the calling test, so a caller that
// goes on to use the window has to check the pointer itself.
void ExpectProgramIcon(const QWidget* window) {
    ASSERT_NE(window, nullptr);
    // Adds the window's object name to any failure below, as one helper serves all the windows.
    SCOPED_TRACE(window->objectName().toStdString());
    const QIcon icon = window->windowIcon();
    std::vector<int> sizes;
    for (const QSize& size : icon.availableSizes()) {
        EXPECT_EQ(size.width(), size.height());
        sizes.push_back(size.width());
    }
    // The order does not matter, but a missing, additional or repeated size fails.
    EXPECT_THAT(sizes, ::testing::UnorderedElementsAre(16, 22, 24, 32, 48, 64, 128, 256));
    // The images themselves are in the program, not only their names.
    const QImage small = icon.pixmap(QSize(16, 16)).toImage();
    ASSERT_EQ(small.size(), QSize(16, 16));
    // A missing image would give an empty or transparent pixmap, so the middle pixel has to be
    // fully opaque.
    EXPECT_EQ(qAlpha(small.pixel(8, 8)), 255);
}

TEST(ProgramIcon, EveryWindowCarriesIt) {
    {
        // Without settings the program goes from the splash to the setup window, which the second
        // fixture, with settings written, does not cover.
        ProgramFixture first;
        first.Shell->Start();
        ExpectProgramIcon(first.Shell->Splash());
        first.Shell->Splash()->Tick();
        ExpectProgramIcon(first.Shell->Setup());
    }
    ProgramFixture fixture;
    fixture.WriteDemoSettings();
    AirportChooserWindow& chooser = fixture.ChooserAfterScan();
    ExpectProgramIcon(&chooser);
    chooser.AirportList()->setCurrentIndex(chooser.AirportList()->findText("KSYR", Qt::MatchStartsWith));
    chooser.Command3Click();
    ChartWindow* chart = fixture.Shell->Chart();
    ExpectProgramIcon(chart);
    // Needed although the helper checked the pointer too: its failure would not stop this test
    // before the calls below.
    ASSERT_NE(chart, nullptr);
    chart->PreferencesItem()->trigger();
    chart->AboutItem()->trigger();
    ExpectProgramIcon(fixture.Shell->Options());
    ExpectProgramIcon(fixture.Shell->About());
}

}  // namespace
}  // namespace qmr::qt_desktop::testing
