// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32_desktop/MessageSink.h"

#include "win32_desktop/WideText.h"

namespace qmr::win32_desktop {

UINT MessageBoxFlags(MessageIcon icon) {
    UINT flags = MB_OK | MB_TASKMODAL | MB_TOPMOST | MB_SETFOREGROUND;
    switch (icon) {
        case MessageIcon::Information: return flags | MB_ICONINFORMATION;
        case MessageIcon::Exclamation: return flags | MB_ICONEXCLAMATION;
        case MessageIcon::Critical: return flags | MB_ICONERROR;
    }
    return flags | MB_ICONINFORMATION;
}

void MessageBoxSink::Show(HWND, const std::string& title, MessageIcon icon, const std::string& text) {
    // No owner: with MB_TASKMODAL every window of the program is disabled
    // while the box is up, as for the program's other faces.
    MessageBoxW(nullptr, Wide(text).c_str(), Wide(title).c_str(), MessageBoxFlags(icon));
}

}  // namespace qmr::win32_desktop
