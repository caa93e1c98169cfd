// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first-run setup: the simulator's version and main folder, chosen with
// a drive list and a folder list, written to the settings file by
// "NEXT STEP --->". Closing it before that ends the program.
#include <QWidget>
#include <string>
#include <vector>

#include "session/FolderList.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qmr::qt_desktop {

class Program;

class SetupWindow : public QWidget {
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
    bool SetupFinished() const { return setupFinished_; }

    // The folder list's path (Dir1.Path), shown in Text1.
    void SetFolder(const std::string& path);
    const std::string& Folder() const { return folder_; }
    // "NEXT STEP --->".
    void Write_Settings();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void DriveChanged(int index);
    void FolderActivated(QTreeWidgetItem* item);

    Program& program_;
    std::vector<DriveEntry> drives_;
    std::string folder_;
    bool setupFinished_ = false;
    QComboBox* driveList_;
    QTreeWidget* folderList_;
    QLineEdit* folderText_;
    QRadioButton* fs2002Option_;
    QPushButton* nextStepButton_;
};

}  // namespace qmr::qt_desktop
