// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere: the desktop program. It takes no command line of its own and
// works in the current folder, where its settings and database files live.
#include <QApplication>
#include <cstdlib>

#include "app/AppState.h"
#include "app/qt/MessageSink.h"
#include "app/qt/Program.h"
#include "platform/ipc/Ipc.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quillmere");
    // Windows close and open at every hand-over (splash to setup, chooser to
    // chart, a message with no window up): the program's own rules end it.
    QApplication::setQuitOnLastWindowClosed(false);

    qmr::AppState state;
    qmr::app::MessageBoxSink messages;
    qmr::app::Program program(state, messages, [] {
        const qmr::platform::IpcPlace place{qmr::platform::DefaultIpcFolder(std::getenv("XDG_RUNTIME_DIR"))};
        return qmr::platform::MakeSystemIpc(place);
    });
    program.OnEnd = [] { QCoreApplication::exit(0); };
    program.Start();
    return QApplication::exec();
}
