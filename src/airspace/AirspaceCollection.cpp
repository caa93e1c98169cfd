// SPDX-License-Identifier: GPL-3.0-or-later
#include "airspace/AirspaceCollection.h"

#include <algorithm>

#include "bgl/BglHeader.h"
#include "platform/FileSystem.h"

namespace qmr {

namespace {

// Reads one file of the airspace folder and walks its sections; `host` is
// the path it is read from, and names it in reports.
void CollectFromFile(AirspaceCollection& collection, FileProgress& progress, const std::string& host) {
    BglBuffer& bgl = collection.Bgl;
    if (!Load_Bgl_File(bgl, host)) return;  // unreadable: skipped
    if (!Is_Facility_Bgl(bgl)) return;
    AirspaceWalkState airspace = collection.Airspace;
    AirportWalkState airports = collection.Airports;
    WalkEnd end = WalkEnd::Complete;
    SectionWalkers walkers;
    // The airport walk adds airports only while the database is being
    // built, which is never the case here; it is skipped when it cannot add.
    if (!airports.DatabaseLoaded) {
        walkers.Airport = [&](BglBuffer& buffer, const SectionStart& section) {
            Walk_Airport_Section(buffer, section, airports);
        };
    }
    walkers.Airspace = [&](BglBuffer& buffer, const SectionStart& section) {
        end = Walk_Airspace_Section(buffer, section, airspace);
    };
    Read_Bgl_Header(bgl, walkers);
    // Named as the file system has it: the lower-cased path names no file on Linux.
    if (end == WalkEnd::Damaged) {
        progress.ReportDamage({platform::HostPathText(host), bgl.FirstDamage, DamagedPart::Airspace});
    }
}

}  // namespace

void Collect_Airspaces(AirspaceCollection& collection, FileProgress& progress) {
    collection.Airspace.Airspaces.clear();
    collection.Airspace.AirspaceCount = 0;
    const int32_t files = static_cast<int32_t>(platform::ListFiles(collection.AtcFolder, "*.bgl").size());
    // An empty folder would give a bar whose maximum equals its minimum.
    progress.SetProgressRange(0, std::max(files, 1));
    progress.SetProgressValue(0);
    int32_t filesRead = 0;
    // Each file is read through the listing's own path, not looked up again by name.
    for (const platform::ListedFile& file : platform::ListFilesWithHostPaths(collection.AtcFolder, "*.bgl")) {
        CollectFromFile(collection, progress, file.Host);
        progress.SetProgressValue(++filesRead);
    }
}

void Classify_Airspaces(std::vector<AirspaceRecord>& airspaces, int32_t count) {
    const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), airspaces.size());
    for (size_t i = 0; i < n; ++i) {
        AirspaceRecord& a = airspaces[i];
        if (!a.Frequencies.empty() && !a.FacilityName.empty()) {
            a.ClassName = "ARTCC/FIR";
            continue;
        }
        a.ClassName = "Airspace Class B";
        if (a.LowerLimit <= 4000 && a.UpperLimit <= 4000) a.ClassName = "Airspace Class C";
        if (a.LowerLimit <= 2500 && a.UpperLimit <= 2500) a.ClassName = "Airspace Class D";
    }
}

}  // namespace qmr
