// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the start-up scan and GET AIRPORT tell the user, through whoever
// shows it: the chooser window, or the command-line tool. Each status or
// progress change is shown at once (the window repaints explicitly, since
// the scan runs inside one event).
#include <string>
#include <vector>

#include "bgl/FileProgress.h"
#include "session/Messages.h"

namespace qmr {

class ScanUi : public FileProgress {
public:
    // A modal message with one OK button; returns when the user has pressed it.
    virtual void ShowMessage(const std::string& title, MessageIcon icon, const std::string& text) = 0;
    void ShowMessage(const UserMessage& message) { ShowMessage(message.Title, message.Icon, message.Text); }
    // The airport list, "GET AIRPORT" and "CLOSE_PROGRAM".
    virtual void SetControlsEnabled(bool enabled) = 0;
    // The list's items, in database order; the list keeps them sorted.
    virtual void SetAirportList(std::vector<std::string> items) = 0;
};

}  // namespace qmr
