// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's message boxes: modal, one OK button, an icon and a title.
// The windows show every message through this seam so that tests can answer
// them; the program itself uses QMessageBox.
#include <string>

#include "session/DisplayText.h"
#include "session/Messages.h"

class QWidget;

namespace qmr::qt_desktop {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Returns when the user has pressed OK. Texts are UTF-8.
    virtual void Show(QWidget* parent, const std::string& title, MessageIcon icon, const std::string& text) = 0;
    // One of the session's messages, its title and text UTF-8.
    void Show(QWidget* parent, const UserMessage& message) { Show(parent, message.Title, message.Icon, message.Text); }
};

class MessageBoxSink : public MessageSink {
public:
    void Show(QWidget* parent, const std::string& title, MessageIcon icon, const std::string& text) override;
};

}  // namespace qmr::qt_desktop
