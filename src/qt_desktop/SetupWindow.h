// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first-run setup: the simulator's version and main folder, chosen with
// a drive list and a folder list, written to the settings file by
// "NEXT STEP --->". Closing it before that ends the program.
#include <QWidget>
#include <string>
#include <vector>

#include "session/SetupController.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qmr::qt_desktop {

class Program;

class SetupWindow : public QWidget, public SetupView {
public:
    // `drives` are the drive list's entries; `startFolder` the folder the
    // list opens on when it lies on one of them (the current folder).
    SetupWindow(Program& program, std::vector<DriveEntry> drives, const std::string& startFolder);
    // The machine's drives and the root folder (Linux folders outside the
    // Wine drives), opening on the current folder.
    explicit SetupWindow(Program& program);

    QComboBox* DriveList() const { return driveList_; }
    QTreeWidget* FolderList() const { return folderList_; }
    QLineEdit* FolderText() const { return folderText_; }
    QRadioButton* Fs2002Option() const { return fs2002Option_; }
    QPushButton* NextStepButton() const { return nextStepButton_; }
    bool SetupFinished() const { return controller_.Finished(); }

    // The folder list's path (Dir1.Path), shown in Text1.
    void SetFolder(const std::string& path) { controller_.SetFolder(path); }
    const std::string& Folder() const { return controller_.Folder(); }
    // "NEXT STEP --->".
    void Write_Settings();
    // SetupView
    void ShowFolder(const std::string& path, const std::vector<FolderEntry>& entries) override;
    void ShowMessage(const UserMessage& message) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Program& program_;
    SetupController controller_;
    QComboBox* driveList_;
    QTreeWidget* folderList_;
    QLineEdit* folderText_;
    QRadioButton* fs2002Option_;
    QPushButton* nextStepButton_;
};

}  // namespace qmr::qt_desktop
