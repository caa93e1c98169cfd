// SPDX-License-Identifier: GPL-3.0-or-later
// quillmere.exe: the desktop program on Windows. It works in the folder it
// is started in, where its settings and database files live (the Start
// menu's shortcut starts it in a per-user folder). It takes no command line.
#include <windows.h>

#include <commctrl.h>

#include "session/AppState.h"
#include "simlink/ipc/SystemIpc.h"
#include "win32_desktop/Window.h"
#include "win32_desktop/MessageSink.h"
#include "win32_desktop/Program.h"

int main() {
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);

    qmr::win32_desktop::MessageBoxSink messages;
    qmr::AppState state;
    qmr::PreferencesStore preferences;  // outlives the program, whose windows keep their places in it
    qmr::win32_desktop::Program program(state, messages, [] {
        return qmr::simlink::MakeSystemIpc(qmr::simlink::IpcPlace{});
    });
    program.OnEnd = [] { PostQuitMessage(0); };
    // The pilot's choices of earlier runs (why they could not be read is said once).
    program.Flow().UsePreferences(preferences, state);
    program.Start();

    MSG message;
    while (!program.Ended() && GetMessageW(&message, nullptr, 0, 0) > 0) {
        // A window's own keys first (the chart's wherever its focus is,
        // Enter in the chooser's field and the setup's folder list); then
        // Tab, the arrow keys, Enter and Esc act as in a dialog.
        qmr::win32_desktop::Window* window = qmr::win32_desktop::Window::OfRoot(message.hwnd);
        HWND root = GetAncestor(message.hwnd, GA_ROOT);
        if (window && window->TakeKey(message)) {
        } else if (!root || !IsDialogMessageW(root, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        program.CollectClosed();
    }
    return 0;
}
