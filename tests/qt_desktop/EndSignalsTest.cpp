// SPDX-License-Identifier: GPL-3.0-or-later
// SIGTERM, SIGINT and SIGHUP end the desktop program through its own end
// path: the chart's link closed, the event loop left, exit status 0. Once
// on the windows with a fake link, once as the real program runs.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "TempFolder.h"
#include "WindowTestSupport.h"
#include "airportdb/AirportDbFile.h"
#include "qt_desktop/ChartWindow.h"
#include "qt_desktop/EndSignals.h"

extern char** environ;

namespace qmr::qt_desktop::testing {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

TEST(EndSignals, EachEndsTheProgramAndClosesTheLink) {
    for (const int signal : kEndingSignals) {
        SCOPED_TRACE(strsignal(signal));
        ProgramFixture fixture;
        fixture.WriteDemoSettings();
        fixture.OpenChart("KSYR");
        ASSERT_FALSE(fixture.Ipc->HoldsNothing());
        // Looked at as the end is made: the windows, and the fake link with
        // the chart, are deleted by the event loop afterwards.
        bool linkClosed = false;
        {
            EndSignals ending([&] {
                fixture.Shell->End();
                linkClosed = fixture.Ipc->HoldsNothing();
            });
            ASSERT_TRUE(ending.Installed());
            ASSERT_EQ(raise(signal), 0);
            EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.Shell->Ended(); }, 5000));
        }
        EXPECT_TRUE(fixture.EndCalled);
        EXPECT_TRUE(linkClosed);
    }
}

TEST(EndSignals, NothingMoreIsShownOnceTheProgramIsEnding) {
    ProgramFixture fixture;
    fixture.WriteDemoSettings();  // no database yet: the scan says so, builds it, says it is done
    fixture.Shell->OnEnd = [&] {
        fixture.EndCalled = true;
        QCoreApplication::exit(0);  // as the program's own end: every running loop is left
    };
    EndSignals ending([&] { fixture.Shell->End(); });
    ASSERT_TRUE(ending.Installed());
    // Each message runs a loop of its own, as a modal box does; the signal
    // comes while the first is up. A box shown after the end would wait for
    // a user who has gone, and its loop would delete the scanning window.
    fixture.Messages.OnShow = [&](const ShownMessage&) {
        QEventLoop box;
        QTimer::singleShot(3000, &box, &QEventLoop::quit);
        if (fixture.Messages.Shown.size() == 1) raise(SIGTERM);
        box.exec();
    };
    fixture.ChooserAfterScan();
    EXPECT_TRUE(fixture.Shell->Ended());
    EXPECT_EQ(fixture.Messages.Shown.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(kAirportDbFileName)) << "the build under way is finished";
}

// Whether the process has a handler for `signal` (its status in /proc).
bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// Whether it has ended, leaving it to be waited for.
bool Ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Its exit status, or -1 when it has not ended within the wait (it is killed then).
int WaitFor(pid_t pid, std::chrono::seconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(EndSignals, TheProgramEndsWithStatus0) {
    for (const int signal : kEndingSignals) {
        SCOPED_TRACE(strsignal(signal));
        test::TempFolder folder;  // no settings: the splash, then the setup window
        const std::string where = folder.Path().string();
        // The preferences in the test's folder, never the developer's.
        std::vector<std::string> environment{"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + where + "/config"};
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0 && std::string(*e).rfind("XDG_CONFIG_HOME=", 0) != 0)
                environment.push_back(*e);
        std::vector<char*> envp;
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(QMR_QUILLMERE), nullptr};
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(where.c_str()) != 0) _exit(126);
            execve(QMR_QUILLMERE, argv, envp.data());
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        // Sent once the program has its handler: before that a signal would end any program.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!Catches(pid, signal) && !Ended(pid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(Catches(pid, signal)) << "the program never took the signal";
        kill(pid, signal);
        EXPECT_EQ(WaitFor(pid, std::chrono::seconds(20)), 0);
    }
}

}  // namespace
}  // namespace qmr::qt_desktop::testing
