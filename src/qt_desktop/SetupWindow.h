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

    QComboBox* Drive1() const { return drive1_; }
    QTreeWidget* Dir1() const { return dir1_; }
    QLineEdit* Text1() const { return text1_; }
    QRadioButton* Option1() const { return option1_; }
    QPushButton* Command1() const { return command1_; }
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
    QComboBox* drive1_;
    QTreeWidget* dir1_;
    QLineEdit* text1_;
    QRadioButton* option1_;
    QPushButton* command1_;
};

}  // namespace qmr::qt_desktop
