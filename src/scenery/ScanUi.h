// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the start-up scan (and later GET AIRPORT) tells the user, through
// whoever shows it: the chooser window, or the command-line tool. Each
// status or progress change is shown at once (the window repaints
// explicitly, since the scan runs inside one event).
#include <cstdint>
#include <string>
#include <vector>

#include "common/MessageTitle.h"

namespace qmr {

enum class MessageIcon { Information, Exclamation, Critical };

class ScanUi {
public:
    virtual ~ScanUi() = default;
    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetProgressRange(int32_t minimum, int32_t maximum) = 0;
    virtual void SetProgressValue(int32_t value) = 0;
    // A modal message with one OK button; returns when the user has pressed it.
    virtual void ShowMessage(const std::string& title, MessageIcon icon, const std::string& text) = 0;
    // The airport list, "GET AIRPORT" and "CLOSE_PROGRAM".
    virtual void SetControlsEnabled(bool enabled) = 0;
    // The list's items, in database order; the list keeps them sorted.
    virtual void SetAirportList(std::vector<std::string> items) = 0;
    // A BGL file that was decoded only up to damage at `position` (-1 when
    // the damage was not a read outside the file).
    virtual void ReportDamage(const std::string& /*file*/, int64_t /*position*/) {}
};

}  // namespace qmr
