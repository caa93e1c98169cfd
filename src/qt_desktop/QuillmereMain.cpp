// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere: the desktop program. It works in the current folder, where its
// settings and database files live; --user-folder (the menu entry's) makes
// that the per-user folder instead. Its command line is that, --help and
// --version.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "common/FileSizeSignal.h"
#include "common/Version.h"
#include "qt_desktop/EndSignals.h"
#include "qt_desktop/MessageSink.h"
#include "qt_desktop/Program.h"
#include "qt_desktop/UserFolder.h"
#include "session/AppState.h"
#include "simlink/ipc/SystemIpc.h"

namespace {

constexpr const char* kUsage = "usage: quillmere [--user-folder] [--help] [--version]\n";
constexpr const char* kHelp =
    "\n"
    "Quillmere, the desktop companion for Microsoft Flight Simulator 2002: the\n"
    "airport chooser, the chart of the airport you pick and your aircraft live\n"
    "on it. It keeps its settings and its database in the folder it is started in.\n"
    "\n"
    "Options:\n"
    "  --user-folder  Keep the settings and the airport database in\n"
    "                 $XDG_DATA_HOME/quillmere (default ~/.local/share/quillmere)\n"
    "                 instead of the current folder\n"
    "  -h, --help     Print this help and exit\n"
    "  --version      Print the program's name and version and exit\n";

// --help, --version or a mistake (exit code 2) end the program before any
// window (or display) is needed; nothing when it goes on.
std::optional<int> ParseCommandLine(int argc, char** argv, bool& userFolder) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (args.isEmpty()) args << "quillmere";
    QCommandLineParser parser;
    const QCommandLineOption user(QStringList{"user-folder"});
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version(QStringList{"version"});
    parser.addOption(user);
    parser.addOption(help);
    parser.addOption(version);
    const bool parsed = parser.parse(args);
    std::string mistake;
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().first();
        mistake = "unknown option '" + std::string(name.size() == 1 ? "-" : "--") + name.toStdString() + "'";
    } else if (!parsed) {
        mistake = parser.errorText().toStdString();
    } else if (!parser.positionalArguments().isEmpty()) {
        mistake = "unexpected '" + parser.positionalArguments().first().toStdString() + "'";
    }
    if (!mistake.empty()) {
        std::fprintf(stderr, "quillmere: %s\n%s", mistake.c_str(), kUsage);
        return 2;
    }
    if (parser.isSet(help)) {
        std::printf("%s%s", kUsage, kHelp);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("quillmere %s\n", qmr::kVersion);
        return 0;
    }
    userFolder = parser.isSet(user);
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    qmr::TreatFileSizeLimitAsWriteFailure();
    bool userFolder = false;
    if (const auto end = ParseCommandLine(argc, argv, userFolder)) return *end;
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quillmere");
    // The desktop matches the windows to the menu entry and its icon by this name.
    QApplication::setDesktopFileName("org.quillmere.Quillmere");
    // Windows close and open at every hand-over (splash to setup, chooser to
    // chart, a message with no window up): the program's own rules end it.
    QApplication::setQuitOnLastWindowClosed(false);

    qmr::qt_desktop::MessageBoxSink messages;
    if (userFolder && !qmr::qt_desktop::EnterUserFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), messages))
        return 1;

    qmr::AppState state;
    qmr::PreferencesStore preferences;  // outlives the program, whose windows keep their places in it
    qmr::qt_desktop::Program program(state, messages, [] {
        const qmr::simlink::IpcPlace place{qmr::simlink::DefaultIpcFolder(std::getenv("XDG_RUNTIME_DIR"))};
        return qmr::simlink::MakeSystemIpc(place);
    });
    program.OnEnd = [] { QCoreApplication::exit(0); };
    // The pilot's choices of earlier runs (why they could not be read is said once).
    program.Flow().UsePreferences(preferences, state);
    // Asked to end by the system (kill, logout, Ctrl+C): the program's own end, the link closed.
    qmr::qt_desktop::EndSignals ending([&program] { program.End(); });
    program.Start();
    // Showing the first window can run the notifier before the event loop
    // exists, and an end asked for then has no loop to leave.
    return program.Ended() ? 0 : QApplication::exec();
}
