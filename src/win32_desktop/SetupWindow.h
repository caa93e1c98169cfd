// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first-run setup: the simulator's version and main folder, chosen with
// a drive list and a folder list, written to the settings file by
// "NEXT STEP --->". Closing it before that ends the program.
#include <string>
#include <vector>

#include "session/SetupController.h"
#include "win32_desktop/Window.h"

namespace qmr::win32_desktop {

class Program;

class SetupWindow : public Window, public SetupView {
public:
    enum : int { kFrame1 = 101, kLabel1, kOption1, kFrame2, kLabel2, kDrive1, kDir1, kLabel4, kText1, kLabel3, kCommand1 };

    // `drives` are the drive list's entries; `startFolder` the folder the
    // lists open on when it lies on one of them (the current folder).
    SetupWindow(Program& program, std::vector<DriveEntry> drives, const std::string& startFolder);
    // The machine's drives (no root folder as on Linux), opening on the current folder.
    explicit SetupWindow(Program& program);

    // The folder list's path, shown in Text1.
    void SetFolder(const std::string& path) { controller_.SetFolder(path); }
    const std::string& Folder() const { return controller_.Folder(); }
    const std::vector<FolderEntry>& FolderEntries() const { return controller_.Entries(); }
    bool SetupFinished() const { return controller_.Finished(); }
    // SetupView
    void ShowFolder(const std::string& path, const std::vector<FolderEntry>& entries) override;
    void ShowMessage(const UserMessage& message) override;
    // "NEXT STEP --->".
    void Write_Settings();
    // Enter in the folder list opens the folder chosen there, as a double
    // click does, before the default button could take it.
    bool TakeKey(const MSG& message) override;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int DefaultButton() const override { return kCommand1; }

private:
    void FolderOpened();

    Program& program_;
    SetupController controller_;
};

}  // namespace qmr::win32_desktop
