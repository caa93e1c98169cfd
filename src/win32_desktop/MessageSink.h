// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's message boxes: modal, one OK button, an icon and a title.
// The windows show every message through this seam so that tests can answer
// them; the program itself uses MessageBoxW.
#include <windows.h>

#include <string>

#include "session/Messages.h"

namespace qmr::win32_desktop {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Returns when the user has pressed OK. Texts are UTF-8.
    virtual void Show(HWND owner, const std::string& title, MessageIcon icon, const std::string& text) = 0;
    void Show(HWND owner, const UserMessage& message) { Show(owner, message.Title, message.Icon, message.Text); }
};

class MessageBoxSink : public MessageSink {
public:
    void Show(HWND owner, const std::string& title, MessageIcon icon, const std::string& text) override;
};

// The box's flags: OK, the icon, modal to the whole program, above the topmost windows.
UINT MessageBoxFlags(MessageIcon icon);

}  // namespace qmr::win32_desktop
