// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/StartupScan.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "airportdb/AirportDbBuild.h"
#include "airportdb/AirportDbFile.h"
#include "airportdb/AirportFrequencies.h"
#include "airportdb/AirportDbSource.h"
#include "airportdb/AirportList.h"
#include "airportdb/AirportPositionIndex.h"
#include "common/Text1252.h"
#include "platform/FileSystem.h"
#include "scenery/SceneryPaths.h"
#include "session/Messages.h"

#include <new>
#include <vector>

namespace qmr {

namespace {

// Leftovers of writes that were interrupted (the files themselves are
// intact); the staging file of a write still in progress, by this or
// another program, is held by its writer and stays.
void RemoveStaleTemporaryFiles() {
    platform::RemoveStaleStagingFiles(kAirportDbFileName);
    platform::RemoveStaleStagingFiles(kSettingsFileName);
    platform::RemoveStaleStagingFiles(kFrequenciesFileName);
    platform::RemoveStaleStagingFiles(kAirportDbSourceFileName);
}

std::string MagdecHost(const CatalogueState& state) {
    return platform::HostPath(state.FsPath + "\\scenery\\magdec.bgl");
}

// The scenery a build would read now.
std::string DescribeSource(const CatalogueState& state) {
    return DescribeAirportDbSource(state.SceneryAreas, state.SceneryAreaCount, MagdecHost(state));
}

// Why a database file that is there is built again before it is read: the
// user asked, or the scenery is no longer what it was built from.
std::optional<BuildCause> RebuildCause(CatalogueState& state) {
    if (std::exchange(state.RebuildAsked, false)) return BuildCause::Asked;
    if (CheckAirportDbSource(DescribeSource(state)) == SourceCheck::Changed) return BuildCause::SceneryChanged;
    return std::nullopt;
}

UserMessage BuildMessage(BuildCause cause) {
    switch (cause) {
        case BuildCause::FirstRun: return FirstRunBuild();
        case BuildCause::Damaged: return DamagedDatabaseRebuild();
        case BuildCause::SceneryChanged:
        case BuildCause::Asked: break;
    }
    return {};
}

// The position index over the database as it now is (its heads, and where
// its records are when it is in a file), kept after GET AIRPORT.
void IndexAirports(CatalogueState& state, const std::vector<uint16_t>& longestRunwaysFt) {
    state.AirportIndex = AirportPositionIndex(AirportIndexSource{state.AirportDbHeads, state.AirportCount,
                                                                 state.AirportDbFile.Starts, state.AirportDbFile.Length,
                                                                 longestRunwaysFt});
}

void Finish(CatalogueState& state, ScanUi& ui, const std::vector<uint16_t>& longestRunwaysFt) {
    IndexAirports(state, longestRunwaysFt);
    ui.SetStatus(kAddingAirportsStatus);
    ui.SetAirportList(Fill_Airport_List(state.AirportDbHeads, state.AirportCount));
    ui.SetStatus(kDoneStatus);
    ui.SetControlsEnabled(true);
}

// The database file into AirportDb, with the count it holds itself; false,
// with AirportDb untouched, when it cannot be read or is damaged. The
// settings' count only sizes the lists: a build ended between putting the
// database in place and its count leaves the settings behind, and the
// database is sound all the same.
bool ReadDatabaseFile(CatalogueState& state, std::vector<uint16_t>& longestRunwaysFt) {
    auto read = ReadAirportDbHeads(state.AirportCount);
    if (!read) return false;
    state.AirportDb.assign(1, AirportEntry{});
    state.AirportDbHeads = std::move(read->Heads);
    state.AirportDbFile = std::move(read->Image);
    state.AirportCount = static_cast<int32_t>(state.AirportDbHeads.size() - 1);
    longestRunwaysFt = std::move(read->LongestRunwaysFt);
    return true;
}

// The longest runway of each airport held whole.
std::vector<uint16_t> LongestRunwaysOf(const CatalogueState& state) {
    std::vector<uint16_t> longest;
    for (int32_t i = 0; i < state.AirportCount && static_cast<size_t>(i) < state.AirportDb.size(); ++i)
        longest.push_back(static_cast<uint16_t>(
            std::clamp<int32_t>(LongestRunwayFt(state.AirportDb[static_cast<size_t>(i)]), 0, UINT16_MAX)));
    return longest;
}

// A database emptied to its spare entry, and its heads.
void ClearDatabase(CatalogueState& state) {
    state.AirportDb.assign(1, AirportEntry{});
    state.AirportDbHeads.release();
    state.AirportDbFile = {};
}

// The heads of a build's entries (0 .. count, the spare's last); once the
// file holds the records, the entries themselves go.
void KeepHeadsOfBuild(CatalogueState& state) {
    state.AirportDbHeads.release();
    state.AirportDbHeads = AirportHeadsOf(state.AirportDb, state.AirportCount);
    if (!state.AirportDbFile.Starts.empty()) std::vector<AirportEntry>(1).swap(state.AirportDb);
}

// Nothing of a build shown twice.
class QuietProgress : public FileProgress {
public:
    void SetStatus(const std::string&) override {}
    void SetProgressRange(int32_t, int32_t) override {}
    void SetProgressValue(int32_t) override {}
};

// A database that could not be written is kept in memory whole, for the
// list and GET AIRPORT: its airports, left with their heads as they were
// written, are decoded again, quietly.
void DecodeWholeAgain(CatalogueState& state, int workers) {
    state.AirportCount = 0;
    ClearDatabase(state);
    const AirportWalkState walk{state.DatabaseLoaded, state.AirportDb, state.AirportCount, state.MagVarGrid};
    QuietProgress quiet;
    Build_Airport_Db(state.SceneryAreas, state.SceneryAreaCount, state.Bgl, walk, quiet, workers);
}

// The settings file with a new airport count, written through a staging
// file of its own that is put in place apart (so that it can follow the
// database's at once). Only the count's bytes change.
class SettingsCountWrite {
public:
    // Stages the file with `count`. Returns false, with the reason, only
    // when the file is there but the count cannot be stored in it; nothing
    // is staged when there is no file or it already holds the count.
    bool Stage(int32_t count, std::string& reason) {
        std::vector<uint8_t> bytes;
        SettingsRecord record;
        switch (ReadSettingsBytes(kSettingsFileName, bytes, record, reason)) {
            case SettingsLoad::Loaded: break;
            case SettingsLoad::Missing: return true;
            case SettingsLoad::Damaged: reason = "it is damaged"; return false;
            case SettingsLoad::Unreadable: reason = "it could not be read: " + reason; return false;
        }
        if (record.AirportCount == count) return true;
        SetAirportCount(bytes, record, count);
        staging_.emplace();
        if (staging_->Create(kSettingsFileName, reason) && staging_->Write(bytes, reason)) return true;
        staging_.reset();
        return false;
    }
    // Puts the staged file in place; true when nothing was staged.
    bool Commit(std::string& reason) {
        if (!staging_) return true;
        const bool committed = staging_->Commit(reason);
        staging_.reset();
        return committed;
    }

private:
    std::optional<platform::StagingFile> staging_;
};

// Stores the count in the settings file now (see SettingsCountWrite).
bool UpdateSettingsCount(CatalogueState& state, std::string& reason) {
    SettingsCountWrite write;
    if (!write.Stage(state.AirportCount, reason) || !write.Commit(reason)) return false;
    state.Settings.AirportCount = state.AirportCount;
    return true;
}

// After a build that ran out of memory: what it held is let go first, then
// the user is told, with an empty list.
void NothingBuilt(CatalogueState& state, ScanUi& ui) {
    std::vector<AirportEntry>().swap(state.AirportDb);
    state.AirportDb.emplace_back();
    state.AirportCount = 0;
    state.AirportDbFile = {};
    Release_Bgl_Buffer(state.Bgl);
    state.DatabaseLoaded = true;
    ui.ShowMessage(DatabaseNotMade(kNotEnoughMemory));
    Finish(state, ui, {});
    ui.SetProgressValue(0);
}

}  // namespace

ScanOutcome Run_Startup_Scan(CatalogueState& state, ScanUi& ui) {
    RemoveStaleTemporaryFiles();
    ui.SetControlsEnabled(false);

    ui.SetStatus(kMagdecStatus);
    Load_Magdec(state.Bgl, MagdecHost(state), state.MagVarGrid);

    bool sceneryRead = true;
    if (state.FsVersion == 1) {
        ui.SetStatus(kSceneryCfgStatus);
        state.SceneryAreas.clear();
        state.SceneryAreaCount = 0;
        sceneryRead = Read_Scenery_Cfg(state.FsPath + "\\scenery.cfg", state.SceneryAreas, state.SceneryAreaCount);
        bool cdPromptShown = false;
        for (const SceneryArea& area : state.SceneryAreas) {
            if (!area.Remote.empty() && !cdPromptShown) {
                ui.ShowMessage(CdPrompt());
                cdPromptShown = true;
            }
        }
        Resolve_Scenery_Paths(state.SceneryAreas, state.FsPath, platform::ListDrives());
    }

    ui.SetStatus(kAtcFolderStatus);
    for (const SceneryArea& area : state.SceneryAreas) {
        if (LowerCase1252(area.Title) == "additional facility data" && LowerCase1252(area.Required) == "true")
            state.AtcFolder = area.Local;
    }

    ClearDatabase(state);
    if (!sceneryRead) {
        // Without scenery.cfg a build (or a rebuild of a database that does
        // not match the settings) would only write an empty database that
        // hides the real one at the next start: nothing is built or written.
        ui.ShowMessage(SceneryUnreadable(state.FsPath));
        Read_Airport_Db_Only(state, ui);
        return ScanOutcome::SceneryUnreadable;
    }
    const auto written = [](bool ok) { return ok ? ScanOutcome::Done : ScanOutcome::FileNotWritten; };
    try {
        if (platform::FileExists(kAirportDbFileName)) {
            if (const auto cause = RebuildCause(state)) return written(Build_Airport_Db_Branch(state, ui, *cause));
            return written(Read_Airport_Db_Branch(state, ui));
        }
        state.RebuildAsked = false;
        return written(Build_Airport_Db_Branch(state, ui));
    } catch (const std::bad_alloc&) {
        // Out of memory while the database was built: its file stream
        // removed the staging file as it unwound, so an older file and the
        // settings are as they were. (Out of memory later, filling the list,
        // the file is whole; the next start reads it or builds it again.)
        NothingBuilt(state, ui);
        return ScanOutcome::OutOfMemory;
    }
}

bool Build_Airport_Db_Branch(CatalogueState& state, ScanUi& ui, BuildCause cause) {
    state.DatabaseLoaded = false;
    const int32_t fileCount = Count_Airport_Files(state.SceneryAreas, state.SceneryAreaCount);
    ui.SetProgressValue(0);
    ui.SetProgressRange(0, fileCount + 1);
    state.AirportCount = 0;
    ClearDatabase(state);
    // A database built again for a reason the user knows of is said in the
    // status box alone; the first and the damaged one are told by message.
    if (cause == BuildCause::SceneryChanged) ui.SetStatus(kSceneryChangedStatus);
    if (cause == BuildCause::Asked) ui.SetStatus(kRebuildAskedStatus);
    if (const UserMessage message = BuildMessage(cause); !message.Text.empty()) ui.ShowMessage(message);
    // What the build reads, described before it starts: a file changed
    // while it runs makes the next start build again.
    const std::string source = DescribeSource(state);

    const AirportWalkState walk{state.DatabaseLoaded, state.AirportDb, state.AirportCount, state.MagVarGrid};
    const int workers = DecodeWorkerCount(state.DecodeWorkers);
    std::string reason, settingsReason;
    bool written = false, streamed = false, countWritten = false;
    SettingsCountWrite settings;
    std::vector<uint16_t> longest;
    {
        // Each airport is written as it is joined and keeps only its head,
        // as a database read at start-up does. A folder that takes no file
        // is known before the decoding: the airports are then kept whole
        // and decoded only once. The frequencies the database has no field
        // for go to the frequencies file beside it.
        AirportDbFileStream stream;
        streamed = stream.Open();
        Build_Airport_Db(state.SceneryAreas, state.SceneryAreaCount, state.Bgl, walk, ui, workers,
                         streamed ? &stream : nullptr);
        ui.SetStatus(kCreatingDatabaseStatus);
        // The new count is staged before the database is put in place and
        // put in place right after it, so the two are apart only between
        // two renames; a start that comes between them reads the database
        // by its own count.
        written = stream.Finish(state.AirportDbFile, reason, [&] {
            ui.SetStatus(kUpdatingSettingsStatus);
            countWritten = settings.Stage(state.AirportCount, settingsReason);
        });
        // Not written, the database's airports show what the database holds
        // (GET AIRPORT finds no file of this database), and say so.
        longest = stream.LongestRunwaysFt();
        std::string unused;
        if (written)
            WriteFrequenciesFile(state.AirportDbFile.Length, state.AirportCount, stream.TakeOtherFrequencies(), unused);
        else platform::RemoveFile(kFrequenciesFileName);
    }
    if (written) countWritten = countWritten && settings.Commit(settingsReason);
    if (written) {
        // Without its record the database is trusted as it is, which it may
        // be: it follows the scenery just read.
        std::string ignored;
        WriteAirportDbSource(source, ignored);
    }
    if (!written && streamed) DecodeWholeAgain(state, workers);
    if (!written) longest = LongestRunwaysOf(state);
    KeepHeadsOfBuild(state);
    Release_Bgl_Buffer(state.Bgl);
    state.DatabaseLoaded = true;
    if (written) {
        if (countWritten) state.Settings.AirportCount = state.AirportCount;
        ui.ShowMessage(countWritten ? DatabaseCreated() : SettingsCountNotWritten(settingsReason));
        written = countWritten;
    } else {
        // The list still fills from memory; the next start builds again.
        ui.ShowMessage(DatabaseNotWritten(reason));
    }
    Finish(state, ui, longest);
    ui.SetProgressValue(0);
    ui.SetProgressRange(0, fileCount + 1);
    return written;
}

bool Read_Airport_Db_Branch(CatalogueState& state, ScanUi& ui) {
    state.DatabaseLoaded = true;
    ui.SetStatus(kReadingDatabaseStatus);
    const int32_t settingsCount = state.AirportCount;
    std::vector<uint16_t> longest;
    if (!ReadDatabaseFile(state, longest)) {
        ui.SetStatus(kDatabaseDamagedStatus);
        return Build_Airport_Db_Branch(state, ui, BuildCause::Damaged);
    }
    // The settings left behind by an interrupted build catch up. Nothing is
    // lost when they cannot: the next start reads the database the same way.
    if (state.AirportCount != settingsCount) {
        std::string reason;
        UpdateSettingsCount(state, reason);
    }
    Finish(state, ui, longest);
    return true;
}

void Read_Airport_Db_Only(CatalogueState& state, ScanUi& ui) {
    state.DatabaseLoaded = true;
    bool read = false;
    std::vector<uint16_t> longest;
    if (platform::FileExists(kAirportDbFileName)) {
        ui.SetStatus(kReadingDatabaseStatus);
        read = ReadDatabaseFile(state, longest);
    }
    // Only in memory: the settings keep the count that matches the file.
    if (!read) state.AirportCount = 0;
    Finish(state, ui, longest);
}

}  // namespace qmr
