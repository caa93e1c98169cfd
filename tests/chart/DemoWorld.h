// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The demo world (data/demo) written with the scenery writer into a folder
// of its own, scanned as the program scans it, and an airport of it made
// current as GET AIRPORT does. The folder is the current folder while the
// world lives.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../TempFolder.h"
#include "mkscenery/Json.h"
#include "mkscenery/WorldJson.h"
#include "session/AppState.h"
#include "session/GetAirport.h"
#include "session/StartupScan.h"

namespace qmr::chart::test {

class DemoWorld {
public:
    DemoWorld() : folder_(/*enter=*/true) {
        const auto read = [](const std::filesystem::path& path) {
            std::ifstream in(path, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        };
        const mk::JsonResult world = mk::ParseJson(read(std::filesystem::path(QMR_DEMO_DIR) / "world.json"));
        const mk::JsonResult grid = mk::ParseJson(read(std::filesystem::path(QMR_DEMO_DIR) / "magvar_grid.json"));
        if (!world.Value || !grid.Value) {
            error_ = world.Error + grid.Error;
            return;
        }
#ifndef _WIN32
        ::setenv("WINEPREFIX", (folder_.Path() / "no-prefix").c_str(), 1);  // no drives but the simulator's folder
#endif
        mk::SimFolder sim;
        if (!mk::SimFolderFromWorld(*world.Value, &*grid.Value, mk::WorldOptions{}, sim, error_)) return;
        if (!mk::WriteSimFolder(folder_.Path() / "FS2002", sim)) error_ = "the folder could not be written";
    }

    // Empty when the world was written.
    const std::string& Error() const { return error_; }
    const std::filesystem::path& Folder() const { return folder_.Path(); }

    // A state with the airport of this identifier current, or nothing.
    std::unique_ptr<AppState> Current(const std::string& ident) const {
        auto state = std::make_unique<AppState>();
        state->FsVersion = 1;
        state->FsPath = (folder_.Path() / "FS2002").string();
        Ui ui;
        if (Run_Startup_Scan(*state, ui) == ScanOutcome::SceneryUnreadable) return nullptr;
        for (const std::string& item : ui.Items)
            if (item.rfind(ident + " (", 0) == 0 && Get_Airport(*state, ui, item).Found) return state;
        return nullptr;
    }

private:
    // Keeps the airport list; every message is answered at once.
    class Ui : public ScanUi {
    public:
        void SetStatus(const std::string&) override {}
        void SetProgressRange(int32_t, int32_t) override {}
        void SetProgressValue(int32_t) override {}
        void ShowMessage(const std::string&, MessageIcon, const std::string&) override {}
        void SetControlsEnabled(bool) override {}
        void SetAirportList(std::vector<std::string> items) override { Items = std::move(items); }
        std::vector<std::string> Items;
    };

    qmr::test::TempFolder folder_;
    std::string error_;
};

}  // namespace qmr::chart::test
