// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere: the desktop program. It works in the current folder, where its
// settings and database files live; --user-folder (the menu entry's) makes
// that the per-user folder instead.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdlib>

#include "app/AppState.h"
#include "app/qt/MessageSink.h"
#include "app/qt/Program.h"
#include "app/qt/UserFolder.h"
#include "platform/ipc/Ipc.h"

#ifndef _WIN32
#include "app/qt/EndSignals.h"
#endif

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quillmere");
    // The desktop matches the windows to the menu entry and its icon by this name.
    QApplication::setDesktopFileName("org.quillmere.Quillmere");
    // Windows close and open at every hand-over (splash to setup, chooser to
    // chart, a message with no window up): the program's own rules end it.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    const QCommandLineOption userFolder(
        "user-folder", "Keep the settings and the airport database in $XDG_DATA_HOME/quillmere "
                       "(default ~/.local/share/quillmere) instead of the current folder.");
    parser.addOption(userFolder);
    parser.process(application);

    qmr::app::MessageBoxSink messages;
    if (parser.isSet(userFolder) &&
        !qmr::app::EnterUserFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), messages))
        return 1;

    qmr::AppState state;
    qmr::app::Program program(state, messages, [] {
        const qmr::platform::IpcPlace place{qmr::platform::DefaultIpcFolder(std::getenv("XDG_RUNTIME_DIR"))};
        return qmr::platform::MakeSystemIpc(place);
    });
    program.OnEnd = [] { QCoreApplication::exit(0); };
#ifndef _WIN32
    // Asked to end by the system (kill, logout, Ctrl+C): the program's own end, the link closed.
    qmr::app::EndSignals ending([&program] { program.End(); });
#endif
    program.Start();
    // Showing the first window can run the notifier before the event loop
    // exists, and an end asked for then has no loop to leave.
    return program.Ended() ? 0 : QApplication::exec();
}
