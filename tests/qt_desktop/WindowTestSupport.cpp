// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowTestSupport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>
#include <stdexcept>

#include "mkscenery/Json.h"
#include "mkscenery/WorldJson.h"
#include "qt_desktop/AirportChooserWindow.h"
#include "qt_desktop/ChartWindow.h"
#include "qt_desktop/SplashWindow.h"

// Qt and the font libraries keep some allocations until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by name and drops a leak when a pattern matches a
    // module, function or source file in its allocation stack, so leaks from the tests' own code
    // still get reported.
    return "leak:libQt6\nleak:libfontconfig\nleak:libfreetype\nleak:libglib\nleak:libgobject\n";
}

namespace qmr::qt_desktop::testing {

// The first call builds the application and later calls return the same one. QApplication keeps
// references to argc and argv, so both are static and outlive it.
QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "qt_desktop_window_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // The offscreen platform, unless a run on a real display asks for it
        // (tests/qt_desktop/xvfb-window-frames, with a window manager).
        // QMR_TEST_SCREENS names a screen layout for it (screens of other
        // pixel densities side by side).
        if (qEnvironmentVariableIsEmpty("QMR_TEST_ON_DISPLAY")) {
            const QByteArray screens = qgetenv("QMR_TEST_SCREENS");
            // Qt picks its platform while QApplication is constructed, so this must be set first.
            // A QMR_TEST_SCREENS of "two.json" gives "offscreen:configfile=two.json".
            qputenv("QT_QPA_PLATFORM", screens.isEmpty() ? QByteArray("offscreen") : "offscreen:configfile=" + screens);
        }
        auto* made = new QApplication(argc, argv);
        // Tests share this application, so one test closing its last window must not ask it to
        // quit.
        QApplication::setQuitOnLastWindowClosed(false);
        return made;
    }();
    return *app;
}

std::string WriteDemoSimulator(const std::filesystem::path& root) {
    std::ifstream in(QMR_DEMO_WORLD, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const mk::JsonResult world = mk::ParseJson(text);
    if (!world.Value) throw std::runtime_error("the demo world does not parse");
    mk::SimFolder folder;
    std::string error;
    if (!mk::SimFolderFromWorld(*world.Value, nullptr, mk::WorldOptions{}, folder, error))
        throw std::runtime_error(error);
    const std::filesystem::path path = root / "FS2002";
    if (!mk::WriteSimFolder(path, folder)) throw std::runtime_error("cannot write the demo simulator");
    return path.string();
}

// Deferred deletes normally wait for the event loop; naming the event type delivers them right
// here, and the null receiver covers every object.
void DeletePendingWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

ProgramFixture::ProgramFixture() {
    // Widgets need an existing QApplication, so this comes before the program is made.
    TestApplication();
    ProgramTimings never;  // an hour: the tests run the ticks themselves
    never.SplashMs = never.ScanDelayMs = never.ChartTickMs = 3600 * 1000;
    Shell = std::make_unique<Program>(
        State, Messages,
        [this]() -> std::unique_ptr<simlink::IpcSystem> {
            // The hooks are read at each call, so a test can set them after the fixture is built.
            // A throw here leaves Ipc at its previous value.
            if (ThrowOnIpc) throw std::runtime_error("no link calls");
            auto ipc = std::make_unique<simlink::testing::FakeIpc>();
            if (PrepareIpc) PrepareIpc(*ipc);
            // The caller takes ownership; Ipc only observes and is valid no longer than that link.
            Ipc = ipc.get();
            return ipc;
        },
        never);
    Shell->OnEnd = [this] { EndCalled = true; };
}

ProgramFixture::~ProgramFixture() {
    // The program goes first, so that deletions it posts are delivered while State, Messages and
    // Folder still exist.
    Shell.reset();
    DeletePendingWindows();
}

void ProgramFixture::FlyStandInAroundKsyr() {
    PrepareIpc = [](simlink::testing::FakeIpc& ipc) {
        ipc.Simulator.Options.Latitude = 43.1112;
        ipc.Simulator.Options.Longitude = -76.1063;
    };
}

std::string ProgramFixture::WriteDemoSettings() {
    const std::string fs = WriteDemoSimulator(Folder.Path());
    std::string reason;
    EXPECT_TRUE(WriteSettingsFile(kSettingsFileName, NewSettings(1, fs), reason)) << reason;
    return fs;
}

AirportChooserWindow& ProgramFixture::ChooserAfterScan() {
    Shell->Start();
    Shell->Splash()->Tick();
    AirportChooserWindow* chooser = Shell->Chooser();
    if (!chooser) throw std::runtime_error("no chooser after the splash");
    chooser->Read_Sceneries_Paths_Tick();
    return *chooser;
}

ChartWindow& ProgramFixture::OpenChart(const std::string& ident) {
    AirportChooserWindow& chooser = ChooserAfterScan();
    // The match is a case-insensitive prefix and the first hit wins, so a short ident can select a
    // different airport; no hit gives -1.
    const int row = chooser.AirportList()->findText(QString::fromStdString(ident), Qt::MatchStartsWith);
    if (row < 0) throw std::runtime_error("no item for " + ident);
    chooser.AirportList()->setCurrentIndex(row);
    chooser.Command3Click();
    ChartWindow* chart = Shell->Chart();
    if (!chart) throw std::runtime_error("no chart for " + ident);
    return *chart;
}

}  // namespace qmr::qt_desktop::testing
