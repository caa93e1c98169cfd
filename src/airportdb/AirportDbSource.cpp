// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportDbSource.h"

#include "airportdb/AirportDbBuild.h"
#include "platform/FileSystem.h"

namespace qmr {

namespace {

// The first line: what the file is and its layout's version.
constexpr const char* kFirstLine = "Quillmere airport database source 1\n";

void AddStamp(std::string& out, const std::optional<platform::FileStamp>& stamp) {
    if (!stamp) {
        out += "- -";
        return;
    }
    out += std::to_string(stamp->Length);
    out += ' ';
    out += std::to_string(stamp->Modified);
}

}  // namespace

// One line per item, Windows-1252 as the names are:
//   magdec LENGTH TICKS          ("- -" for a magdec.bgl that is not there)
//   folder FOLDER                (an airport area's resolved folder)
//   LENGTH TICKS NAME            (each of its BGL files, in the listing's order)
std::string DescribeAirportDbSource(const std::vector<SceneryArea>& areas, int16_t areaCount,
                                    const std::string& magdecHost) {
    std::string out = kFirstLine;
    out += "magdec ";
    AddStamp(out, platform::HostFileStamp(magdecHost));
    out += '\n';
    const std::string* folder = nullptr;
    for (int16_t i = 0; i < areaCount && static_cast<size_t>(i) < areas.size(); ++i) {
        const SceneryArea& area = areas[static_cast<size_t>(i)];
        if (!IsAirportArea(area) || (folder && *folder == area.Local)) continue;
        folder = &area.Local;
        out += "folder " + area.Local + '\n';
        for (const platform::StampedFile& file : platform::ListFilesWithStamps(area.Local, "*.bgl")) {
            AddStamp(out, file.Stamp);
            out += ' ';
            out += file.Name;
            out += '\n';
        }
    }
    return out;
}

SourceCheck CheckAirportDbSource(const std::string& described) {
    if (!platform::FileExists(kAirportDbSourceFileName)) return SourceCheck::Unknown;
    const auto kept = platform::ReadFile(kAirportDbSourceFileName);
    if (!kept) return SourceCheck::Unknown;
    const bool same = kept->size() == described.size() && std::equal(kept->begin(), kept->end(), described.begin());
    return same ? SourceCheck::Same : SourceCheck::Changed;
}

bool WriteAirportDbSource(const std::string& described, std::string& reason) {
    const std::vector<uint8_t> bytes(described.begin(), described.end());
    if (platform::WriteFileAtomically(kAirportDbSourceFileName, bytes, reason)) return true;
    platform::RemoveFile(kAirportDbSourceFileName);
    return false;
}

}  // namespace qmr
