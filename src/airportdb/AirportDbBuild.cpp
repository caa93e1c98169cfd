// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportDbBuild.h"

#include "airportdb/AirportDbFile.h"
#include "bgl/BglHeader.h"
#include "common/Text1252.h"
#include "platform/FileSystem.h"

namespace qmr {

namespace {

// Decodes one BGL file into the database when it holds facility data;
// `host` is the path it is read from, and names it in reports.
void DecodeFile(BglBuffer& bgl, const AirportWalkState& walk, FileProgress& progress, const std::string& host) {
    if (!Load_Bgl_File(bgl, host)) return;  // unreadable: skipped
    if (!Is_Facility_Bgl(bgl)) return;
    AirportWalkState fileWalk = walk;
    WalkEnd end = WalkEnd::Complete;
    SectionWalkers walkers;
    walkers.Airport = [&](BglBuffer& buffer, const SectionStart& section) {
        end = Walk_Airport_Section(buffer, section, fileWalk);
    };
    Read_Bgl_Header(bgl, walkers);
    // Named as the file system has it: the lower-cased path names no file on Linux.
    if (end == WalkEnd::Damaged) {
        progress.ReportDamage({platform::HostPathText(host), bgl.FirstDamage, DamagedPart::Airports});
    }
}

}  // namespace

bool IsAirportArea(const SceneryArea& area) {
    return LowerCase1252(area.Title) == "airport and facilities data" && LowerCase1252(area.Required) == "true";
}

int32_t Count_Airport_Files(const std::vector<SceneryArea>& areas, int16_t areaCount) {
    int32_t fileCount = 0;
    for (int16_t i = 0; i < areaCount && static_cast<size_t>(i) < areas.size(); ++i) {
        const SceneryArea& area = areas[static_cast<size_t>(i)];
        if (IsAirportArea(area)) fileCount += static_cast<int32_t>(platform::ListFiles(area.Local, "*.bgl").size());
    }
    return fileCount;
}

void Build_Airport_Db(const std::vector<SceneryArea>& areas, int16_t areaCount, BglBuffer& bgl,
                      const AirportWalkState& walk, FileProgress& progress) {
    int16_t areaIndex = 0;
    std::string folder;
    std::vector<platform::ListedFile> listing;
    size_t next = 0;
    int32_t filesRead = 0;
    while (areaIndex < areaCount && static_cast<size_t>(areaIndex) < areas.size()) {
        const SceneryArea& area = areas[static_cast<size_t>(areaIndex)];
        if (!IsAirportArea(area)) {
            ++areaIndex;
            continue;
        }
        progress.SetStatus(area.Title);
        // Each folder is listed once while consecutive areas name it; a
        // folder named again after another one is listed again.
        if (area.Local != folder) {
            folder = area.Local;
            listing = platform::ListFilesWithHostPaths(folder, "*.bgl");
            next = 0;
        }
        if (next >= listing.size()) {
            ++areaIndex;
            continue;
        }
        // Read through the listing's own path: the file is the one the
        // lower-cased name finds, without looking the folder up again.
        const platform::ListedFile& file = listing[next++];
        DecodeFile(bgl, walk, progress, file.Host);
        progress.SetProgressValue(++filesRead);
    }
}

bool WriteAirportDbFile(const std::vector<AirportEntry>& db, int32_t count, std::string& reason) {
    std::vector<uint8_t> bytes;
    if (!EncodeAirportDb(db, count, bytes)) {
        reason = "an airport's data is too large for the file";
        return false;
    }
    return platform::WriteFileAtomically(kAirportDbFileName, bytes, reason);
}

std::optional<std::vector<AirportEntry>> ReadAirportDbFile(int32_t count) {
    const auto bytes = platform::ReadFile(kAirportDbFileName);
    return bytes ? DecodeAirportDb(*bytes, count) : std::nullopt;
}

}  // namespace qmr
