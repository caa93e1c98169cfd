// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/SetupController.h"

#include "session/DisplayText.h"
#include "session/SetupSettings.h"

namespace qmr {

SetupController::SetupController(CatalogueState& state, SetupView& view, ProgramFlow& flow,
                                 std::vector<DriveEntry> drives, const std::string& startFolder)
    : state_(state), view_(view), flow_(flow), drives_(std::move(drives)), startFolder_(startFolder) {}

std::optional<size_t> SetupController::Load() {
    const auto initial = ChooseInitialFolder(drives_, startFolder_);
    // Without a starting folder folder_ stays empty, and NextStep then gets the empty-folder
    // reminder instead of a write.
    if (!initial) return std::nullopt;
    SetFolder(initial->Path);
    return initial->DriveIndex;
}

void SetupController::DriveChosen(size_t index) {
    if (index < drives_.size()) SetFolder(drives_[index].Root);
}

void SetupController::FolderOpened(size_t row) {
    if (row < entries_.size()) SetFolder(entries_[row].Path);
}

// From FolderOpened, `path` refers into entries_, so replacing entries_ ends its life; the view is
// therefore given the copy in folder_.
void SetupController::SetFolder(const std::string& path) {
    folder_ = path;
    entries_ = FolderListEntries(path);
    view_.ShowFolder(folder_, entries_);
}

void SetupController::Option1Clicked() { state_.FsVersion = 1; }

void SetupController::NextStep(bool option1Selected) {
    if (flow_.Ended()) return;
    const SetupWrite result = Write_Settings(state_, folder_, option1Selected, finished_);
    if (!result.Message.empty()) view_.ShowMessage(InformationMessage(DisplaySystemText(result.Message)));
    if (!result.Written) return;
    // Set before the flow moves on, so that a Closed call caused by it neither deletes the new
    // settings nor ends the program.
    finished_ = true;
    flow_.SetupWritten();
}

void SetupController::Closed() {
    // Past this check no setup has been written by this window, so the settings file can go.
    if (flow_.Ended() || finished_) return;
    Remove_Partial_Settings();
    flow_.ShowMessageAndEnd(SetupNotFinished());
}

}  // namespace qmr
