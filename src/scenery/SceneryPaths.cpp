// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenery/SceneryPaths.h"

#include "common/Text1252.h"

namespace qmr {

namespace {

bool IsCandidate(const platform::DriveInfo& drive) {
    return drive.Type == platform::DriveType::Fixed || drive.Type == platform::DriveType::CdRom;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

void Resolve_Scenery_Paths(std::vector<SceneryArea>& areas, const std::string& fsPath,
                           const std::vector<platform::DriveInfo>& drives) {
    std::vector<platform::DriveInfo> candidates;
    for (const auto& drive : drives)
        if (IsCandidate(drive)) candidates.push_back(drive);

    // Volume labels: [LABEL]\path becomes D:\path when drive D has that label.
    // The folder is tested again for each drive: once a label has replaced
    // the [LABEL], later drives' labels are not tried on the result.
    for (SceneryArea& area : areas) {
        for (const auto& drive : candidates) {
            const std::string& local = area.Local;
            if (local.empty() || local[0] != '[' || local.find(']', 1) == std::string::npos) break;
            if (!drive.Label) continue;  // a drive whose label cannot be read is passed over
            const std::string label = LowerCase1252("[" + *drive.Label + "]");
            const std::string lowered = LowerCase1252(area.Local);
            if (lowered.find(label) != std::string::npos) area.Local = ReplaceAll(lowered, label, drive.Name);
        }
    }
    // Relative folders are under the simulator's folder.
    for (SceneryArea& area : areas) {
        if (area.Local.empty()) continue;
        const std::string lowered = LowerCase1252(area.Local);
        bool onDrive = false;
        for (const auto& drive : candidates)
            if (lowered.find(LowerCase1252(drive.Name)) != std::string::npos) onDrive = true;
        if (!onDrive) area.Local = fsPath + "\\" + area.Local;
    }
    // Each area keeps its BGL files in a sub-folder named scenery.
    const std::string mainScenery = LowerCase1252(fsPath + "\\Scenery");
    for (SceneryArea& area : areas) {
        if (area.Local.empty()) continue;
        const std::string lowered = LowerCase1252(area.Local);
        if (lowered != mainScenery) area.Local = lowered + "\\scenery";
    }
}

}  // namespace qmr
