// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a walk over a folder's BGL files tells whoever shows its progress:
// a status text, a progress bar's range and value, and the files that were
// decoded only up to damage. The database build and the airspace collection
// report through it; the session's ScanUi extends it with the rest of what
// the user sees.
#include <cstdint>
#include <string>

namespace qmr {

// What a damaged BGL file was being read for: the database build reads its
// airports, GET AIRPORT its airspace.
enum class DamagedPart { Airports, Airspace };

struct DamageReport {
    std::string File;       // the file as the file system names it, UTF-8
    int64_t Position = -1;  // where the first damage was found; -1 when it has no position
    DamagedPart Part = DamagedPart::Airports;
};

class FileProgress {
public:
    virtual ~FileProgress() = default;
    // Each change is shown at once (a window repaints explicitly: the walk
    // runs inside one event).
    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetProgressRange(int32_t minimum, int32_t maximum) = 0;
    virtual void SetProgressValue(int32_t value) = 0;
    // A BGL file that was decoded only up to damage.
    virtual void ReportDamage(const DamageReport& /*report*/) {}
};

}  // namespace qmr
