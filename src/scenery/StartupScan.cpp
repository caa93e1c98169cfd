// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenery/StartupScan.h"

#include "airportdb/AirportDbBuild.h"
#include "airportdb/AirportDbFile.h"
#include "common/Text1252.h"

namespace qmr {

namespace {

constexpr const char* kCdPrompt =
    "Please insert your FS2002 CD disk2. After you insert it, press OK to continue. If you already have the FS2002 "
    "CD disk2 inside your CD-ROM Drive, then press OK.";

bool IsCandidate(const platform::DriveInfo& drive) {
    return drive.Type == platform::DriveType::Fixed || drive.Type == platform::DriveType::CdRom;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Leftovers of writes that were interrupted (the files themselves are
// intact); the staging file of a write still in progress, by this or
// another program, is held by its writer and stays.
void RemoveStaleTemporaryFiles() {
    platform::RemoveStaleStagingFiles(kAirportDbFileName);
    platform::RemoveStaleStagingFiles(kSettingsFileName);
}

}  // namespace

void Resolve_Scenery_Paths(AppState& state, const std::vector<platform::DriveInfo>& drives) {
    std::vector<platform::DriveInfo> candidates;
    for (const auto& drive : drives)
        if (IsCandidate(drive)) candidates.push_back(drive);

    // Volume labels: [LABEL]\path becomes D:\path when drive D has that label.
    // The folder is tested again for each drive: once a label has replaced
    // the [LABEL], later drives' labels are not tried on the result.
    for (SceneryArea& area : state.SceneryAreas) {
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
    for (SceneryArea& area : state.SceneryAreas) {
        if (area.Local.empty()) continue;
        const std::string lowered = LowerCase1252(area.Local);
        bool onDrive = false;
        for (const auto& drive : candidates)
            if (lowered.find(LowerCase1252(drive.Name)) != std::string::npos) onDrive = true;
        if (!onDrive) area.Local = state.FsPath + "\\" + area.Local;
    }
    // Each area keeps its BGL files in a sub-folder named scenery.
    const std::string mainScenery = LowerCase1252(state.FsPath + "\\Scenery");
    for (SceneryArea& area : state.SceneryAreas) {
        if (area.Local.empty()) continue;
        const std::string lowered = LowerCase1252(area.Local);
        if (lowered != mainScenery) area.Local = lowered + "\\scenery";
    }
}

ScanOutcome Run_Startup_Scan(AppState& state, ScanUi& ui) {
    RemoveStaleTemporaryFiles();
    ui.SetControlsEnabled(false);

    ui.SetStatus("Magdec.bgl File");
    Load_Magdec(state.Bgl, platform::HostPath(state.FsPath + "\\scenery\\magdec.bgl"), state.MagVarGrid);

    bool sceneryRead = true;
    if (state.FsVersion == 1) {
        ui.SetStatus("Scenery.cfg File");
        state.SceneryAreas.clear();
        state.SceneryAreaCount = 0;
        sceneryRead = Read_Scenery_Cfg(state.FsPath + "\\scenery.cfg", state.SceneryAreas, state.SceneryAreaCount);
        bool cdPromptShown = false;
        for (const SceneryArea& area : state.SceneryAreas) {
            if (!area.Remote.empty() && !cdPromptShown) {
                ui.ShowMessage("Quillmere v1.1", MessageIcon::Information, kCdPrompt);
                cdPromptShown = true;
            }
        }
        Resolve_Scenery_Paths(state, platform::ListDrives());
    }

    ui.SetStatus("Getting ATC Folder...");
    for (const SceneryArea& area : state.SceneryAreas) {
        if (LowerCase1252(area.Title) == "additional facility data" && LowerCase1252(area.Required) == "true")
            state.AtcFolder = area.Local;
    }

    state.AirportDb.assign(1, AirportEntry{});
    if (!sceneryRead) {
        // Without scenery.cfg a build (or a rebuild of a database that does
        // not match the settings) would only write an empty database that
        // hides the real one at the next start: nothing is built or written.
        ui.ShowMessage(kMessageTitle, MessageIcon::Exclamation,
                       "Could not read the file " + state.FsPath +
                           "\\scenery.cfg. To choose the Flight Simulator's folder again, delete qmr_config.cfg and "
                           "start this program again.");
        Read_Airport_Db_Only(state, ui);
        return ScanOutcome::SceneryUnreadable;
    }
    const auto written = [](bool ok) { return ok ? ScanOutcome::Done : ScanOutcome::FileNotWritten; };
    if (platform::FileExists(kAirportDbFileName)) return written(Read_Airport_Db_Branch(state, ui));
    return written(Build_Airport_Db_Branch(state, ui));
}

}  // namespace qmr
