// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the setup window does on its events, without the window: the
// drive list and the folder list as data, the folder box (Text1) showing
// the folder the lists show, Enter or a double click in the folder list
// opening the folder chosen there, "NEXT STEP --->" writing the settings,
// and the window closed before that ending the program.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "session/AppState.h"
#include "session/FolderList.h"
#include "session/ProgramFlow.h"

namespace qmr {

class SetupView {
public:
    virtual ~SetupView() = default;
    // The folder list's entries and the folder box's text (UTF-8) for `path`.
    virtual void ShowFolder(const std::string& path, const std::vector<FolderEntry>& entries) = 0;
    // An information message over the window; returns when it is closed.
    virtual void ShowMessage(const UserMessage& message) = 0;
};

class SetupController {
public:
    // `drives` are the drive list's entries; the lists open on `startFolder`
    // when it lies on one of them (the current folder), else on the first
    // drive's root.
    SetupController(CatalogueState& state, SetupView& view, ProgramFlow& flow, std::vector<DriveEntry> drives,
                    const std::string& startFolder);

    // The load: the drive to select in the drive list (nothing without
    // drives), the folder shown.
    std::optional<size_t> Load();
    // A drive chosen in the drive list opens at its root.
    void DriveChosen(size_t index);
    // Enter or a double click in the folder list: the folder at that row opens.
    void FolderOpened(size_t row);
    // Option1 clicked: the simulator version 1.
    void Option1Clicked();
    // "NEXT STEP --->": the settings written for the folder shown, the
    // message, the chooser; a refusal keeps the window open and writes nothing.
    void NextStep(bool option1Selected);
    // The window closed by any means: before the setup finished, the partial
    // file deleted, the message, the end.
    void Closed();

    const std::vector<DriveEntry>& Drives() const { return drives_; }
    const std::vector<FolderEntry>& Entries() const { return entries_; }
    const std::string& Folder() const { return folder_; }
    bool Finished() const { return finished_; }
    void SetFolder(const std::string& path);

private:
    CatalogueState& state_;
    SetupView& view_;
    ProgramFlow& flow_;
    std::vector<DriveEntry> drives_;
    std::string startFolder_;
    std::vector<FolderEntry> entries_;
    std::string folder_;
    bool finished_ = false;
};

}  // namespace qmr
