// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportDbBuild.h"

#include "airportdb/AirportDbFile.h"
#include "airportdb/AirportList.h"
#include "bgl/AirportDecoder.h"
#include "bgl/BglHeader.h"
#include "common/Text1252.h"
#include "platform/FileSystem.h"

namespace qmr {

namespace {

constexpr const char* kFirstRunMessage =
    "This is the first time you run this program. Now this program will create a database file of all the "
    "airports of the FS2002 world. This process can take a few minutes, please wait.";
constexpr const char* kRebuildMessage =
    "The Database File could not be read. Now this program will create it again from all the airports of the "
    "FS2002 world. This process can take a few minutes, please wait.";
constexpr const char* kCreatedMessage =
    "The Database File was created successfully!. Now this program will add all airports to the list, please wait.";

void Finish(AppState& state, ScanUi& ui) {
    ui.SetStatus("Adding Airports to List...");
    ui.SetAirportList(Fill_Airport_List(state.AirportDb, state.AirportCount));
    ui.SetStatus("Done");
    ui.SetControlsEnabled(true);
}

// Decodes one BGL file into the database when it holds facility data;
// `host` is the path it is read from, and names it in reports.
void DecodeFile(AppState& state, ScanUi& ui, const std::string& host) {
    if (!Load_Bgl_File(state.Bgl, host)) return;  // unreadable: skipped
    if (!Is_Facility_Bgl(state.Bgl)) return;
    AirportWalkState walk{state.DatabaseLoaded, state.AirportDb, state.AirportCount, state.MagVarGrid};
    WalkEnd end = WalkEnd::Complete;
    SectionWalkers walkers;
    walkers.Airport = [&](BglBuffer& buffer, const SectionStart& section) {
        end = Walk_Airport_Section(buffer, section, walk);
    };
    Read_Bgl_Header(state.Bgl, walkers);
    // Named as the file system has it: the lower-cased path names no file on Linux.
    if (end == WalkEnd::Damaged) {
        ui.ReportDamage({platform::HostPathText(host), state.Bgl.FirstDamage, DamagedPart::Airports});
    }
}

// The database file into AirportDb; false, with AirportDb untouched, when it
// cannot be read or does not hold AirportCount + 1 sound records.
bool ReadDatabaseFile(AppState& state) {
    const auto bytes = platform::ReadFile(kAirportDbFileName);
    auto db = bytes ? DecodeAirportDb(*bytes, state.AirportCount) : std::nullopt;
    if (!db) return false;
    state.AirportDb = std::move(*db);
    return true;
}

// Stores the new airport count in the settings file, when there is one.
// Returns false, with the reason, only when the file is there but the count
// could not be stored in it; the next start then finds the database and the
// count apart, and rebuilds. A count the file already holds is not written
// again.
bool UpdateSettingsCount(AppState& state, std::string& reason) {
    SettingsRecord record;
    switch (ReadSettingsFile(kSettingsFileName, record, reason)) {
        case SettingsLoad::Loaded: break;
        case SettingsLoad::Missing: return true;
        case SettingsLoad::Damaged: reason = "it is damaged"; return false;
        case SettingsLoad::Unreadable: reason = "it could not be read: " + reason; return false;
    }
    if (record.AirportCount != state.AirportCount) {
        record.AirportCount = state.AirportCount;
        if (!WriteSettingsFile(kSettingsFileName, record, reason)) return false;
    }
    state.Settings.AirportCount = state.AirportCount;
    return true;
}

}  // namespace

bool IsAirportArea(const SceneryArea& area) {
    return LowerCase1252(area.Title) == "airport and facilities data" && LowerCase1252(area.Required) == "true";
}

void Build_Airport_Db(AppState& state, ScanUi& ui) {
    int16_t areaIndex = 0;
    std::string folder;
    std::vector<platform::ListedFile> listing;
    size_t next = 0;
    int32_t progress = 0;
    while (areaIndex < state.SceneryAreaCount && static_cast<size_t>(areaIndex) < state.SceneryAreas.size()) {
        const SceneryArea& area = state.SceneryAreas[static_cast<size_t>(areaIndex)];
        if (!IsAirportArea(area)) {
            ++areaIndex;
            continue;
        }
        ui.SetStatus(area.Title);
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
        DecodeFile(state, ui, file.Host);
        ui.SetProgressValue(++progress);
    }
}

bool WriteAirportDbFile(const AppState& state, std::string& reason) {
    std::vector<uint8_t> bytes;
    if (!EncodeAirportDb(state.AirportDb, state.AirportCount, bytes)) {
        reason = "an airport's data is too large for the file";
        return false;
    }
    return platform::WriteFileAtomically(kAirportDbFileName, bytes, reason);
}

bool Build_Airport_Db_Branch(AppState& state, ScanUi& ui, bool damaged) {
    state.DatabaseLoaded = false;
    int32_t fileCount = 0;
    for (int16_t i = 0; i < state.SceneryAreaCount && static_cast<size_t>(i) < state.SceneryAreas.size(); ++i) {
        const SceneryArea& area = state.SceneryAreas[static_cast<size_t>(i)];
        if (IsAirportArea(area)) fileCount += static_cast<int32_t>(platform::ListFiles(area.Local, "*.bgl").size());
    }
    ui.SetProgressValue(0);
    ui.SetProgressRange(0, fileCount + 1);
    state.AirportCount = 0;
    state.AirportDb.assign(1, AirportEntry{});
    ui.ShowMessage(kMessageTitle, MessageIcon::Information, damaged ? kRebuildMessage : kFirstRunMessage);

    Build_Airport_Db(state, ui);

    ui.SetStatus("Creating Database File...");
    std::string reason;
    bool written = WriteAirportDbFile(state, reason);
    Release_Bgl_Buffer(state.Bgl);
    state.DatabaseLoaded = true;
    if (written) {
        ui.SetStatus("Updating Configuration...");
        written = UpdateSettingsCount(state, reason);
        if (written) {
            ui.ShowMessage(kMessageTitle, MessageIcon::Information, kCreatedMessage);
        } else {
            ui.ShowMessage(kMessageTitle, MessageIcon::Exclamation,
                           "The settings file could not be written (" + reason +
                               "). The airports are listed, but the database will be built again at the next start.");
        }
    } else {
        // The list still fills from memory; the next start builds again.
        ui.ShowMessage(kMessageTitle, MessageIcon::Exclamation,
                       "The Database File could not be written (" + reason +
                           "). The airports are listed, but the database will be built again at the next start.");
    }
    Finish(state, ui);
    ui.SetProgressValue(0);
    ui.SetProgressRange(0, fileCount + 1);
    return written;
}

bool Read_Airport_Db_Branch(AppState& state, ScanUi& ui) {
    state.DatabaseLoaded = true;
    ui.SetStatus("Reading Database File...");
    if (!ReadDatabaseFile(state)) {
        ui.SetStatus("Database File damaged, rebuilding...");
        return Build_Airport_Db_Branch(state, ui, /*damaged=*/true);
    }
    Finish(state, ui);
    return true;
}

void Read_Airport_Db_Only(AppState& state, ScanUi& ui) {
    state.DatabaseLoaded = true;
    bool read = false;
    if (platform::FileExists(kAirportDbFileName)) {
        ui.SetStatus("Reading Database File...");
        read = ReadDatabaseFile(state);
    }
    // Only in memory: the settings keep the count that matches the file.
    if (!read) state.AirportCount = 0;
    Finish(state, ui);
}

}  // namespace qmr
