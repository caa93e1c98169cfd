// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the start-up scan (and later GET AIRPORT) tells the user, through
// whoever shows it: the chooser window, or the command-line tool. Each
// status or progress change is shown at once (the window repaints
// explicitly, since the scan runs inside one event).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/MessageTitle.h"

namespace qmr {

// Information for the scan's steps; Exclamation for a message that reports
// a failure (the command-line tool prints those on standard error too).
enum class MessageIcon { Information, Exclamation, Critical };

// What a damaged BGL file was being read for: the database build reads its
// airports, GET AIRPORT its airspace.
enum class DamagedPart { Airports, Airspace };

struct DamageReport {
    std::string File;       // the file as the file system names it, UTF-8
    int64_t Position = -1;  // where the first damage was found; -1 when it has no position
    DamagedPart Part = DamagedPart::Airports;
};

// "FILE: damaged at 0x1A2B; its airports outside the damaged part were read", in the
// words of the part that was being read (UTF-8, as the file's name).
inline std::string DamageText(const DamageReport& report) {
    std::string text = report.File + ": damaged";
    if (report.Position >= 0) {
        char hex[32];
        std::snprintf(hex, sizeof hex, " at 0x%llX", static_cast<unsigned long long>(report.Position));
        text += hex;
    }
    switch (report.Part) {
        case DamagedPart::Airports: return text + "; its airports outside the damaged part were read";
        case DamagedPart::Airspace: return text + "; its airspace outside the damaged part was collected";
    }
    return text;
}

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
    // A BGL file that was decoded only up to damage.
    virtual void ReportDamage(const DamageReport& /*report*/) {}
};

}  // namespace qmr
