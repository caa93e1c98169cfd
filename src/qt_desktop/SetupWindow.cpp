// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/SetupWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "platform/FileSystem.h"

#include "qt_desktop/Program.h"
#include "session/Messages.h"
#include "session/WindowTexts.h"

namespace qmr::qt_desktop {

// Builds the setup form, passes the user's actions on it to the controller and shows what the
// controller sends back. Drives and folders go to the controller as positions in its own lists, so
// the widgets never work out a path. Answers arrive through the SetupView methods: ShowFolder
// redraws the folder tree and the path text together, and ShowMessage puts a message over this
// window. A close is reported to the controller unless the program is closing the window for a
// hand-over.
SetupWindow::SetupWindow(Program& program, std::vector<DriveEntry> drives, const std::string& startFolder)
    : QWidget(nullptr), program_(program), controller_(program.State(), *this, program.Flow(), std::move(drives), startFolder) {
    setObjectName("SetupWindow");
    setWindowTitle(kSetupCaption);
    // Closing deletes the window, which clears the program's QPointer to it, so Program::Setup()
    // then gives null.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame1 = new QGroupBox(kSetupFrame1, this);
    frame1->setObjectName("Frame1");
    auto* label1 = new QLabel(kSetupLabel1, frame1);
    label1->setObjectName("Label1");
    fs2002Option_ = new QRadioButton(kSetupOption1, frame1);
    fs2002Option_->setObjectName("Option1");
    auto* frame1Layout = new QVBoxLayout(frame1);
    frame1Layout->addWidget(label1);
    frame1Layout->addWidget(fs2002Option_);

    auto* frame2 = new QGroupBox(kSetupFrame2, this);
    frame2->setObjectName("Frame2");
    auto* label2 = new QLabel(kSetupLabel2, frame2);
    label2->setObjectName("Label2");
    driveList_ = new QComboBox(frame2);
    driveList_->setObjectName("Drive1");
    folderList_ = new QTreeWidget(frame2);
    folderList_->setObjectName("Dir1");
    folderList_->setHeaderHidden(true);
    // The user can neither fold nor unfold the tree; ShowFolder expands it after each refill.
    folderList_->setRootIsDecorated(false);
    folderList_->setItemsExpandable(false);
    folderList_->setMinimumHeight(180);
    auto* label4 = new QLabel(kSetupLabel4, frame2);
    label4->setObjectName("Label4");
    folderText_ = new QLineEdit(frame2);
    folderText_->setObjectName("Text1");
    folderText_->setReadOnly(true);
    // The field is read-only, so it takes the window's background colour instead of that of an
    // editable field.
    QPalette grey = folderText_->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Window));
    folderText_->setPalette(grey);
    auto* label3 = new QLabel(kSetupLabel3, frame2);
    label3->setObjectName("Label3");
    auto* frame2Layout = new QVBoxLayout(frame2);
    frame2Layout->addWidget(label2);
    frame2Layout->addWidget(driveList_);
    frame2Layout->addWidget(folderList_);
    frame2Layout->addWidget(label4);
    frame2Layout->addWidget(folderText_);
    frame2Layout->addWidget(label3);

    nextStepButton_ = new QPushButton(kSetupNextStep, this);
    nextStepButton_->setObjectName("Command1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame1);
    layout->addWidget(frame2);
    layout->addWidget(nextStepButton_, 0, Qt::AlignRight);
    resize(440, 480);

    connect(fs2002Option_, &QRadioButton::clicked, this, [this] { controller_.Option1Clicked(); });
    connect(nextStepButton_, &QPushButton::clicked, this, [this] { Write_Settings(); });
    // Enter or a double click on a folder opens it.
    connect(folderList_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
        // The item carries its row in the entries last given to ShowFolder, and that row is all
        // the controller gets.
        if (item) controller_.FolderOpened(item->data(0, Qt::UserRole).toUInt());
    });

    // Load: Option1 selected, the lists on the current drive and folder.
    fs2002Option_->setChecked(true);
    // The list is filled and set before its signal is connected. The first addItem already makes
    // entry 0 current, and with the connection in place that would reach DriveChosen as if the
    // user had picked it.
    for (const DriveEntry& drive : controller_.Drives()) driveList_->addItem(QString::fromUtf8(drive.Text));
    if (const std::optional<size_t> drive = controller_.Load()) driveList_->setCurrentIndex(static_cast<int>(*drive));
    connect(driveList_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the list has no current entry, and the cast would turn that into a
        // huge position.
        if (index >= 0) controller_.DriveChosen(static_cast<size_t>(index));
    });
}

namespace {

std::string CurrentFolder() {
    // With an error code current_path does not throw; on failure it gives an empty path. A folder
    // whose name is not UTF-8 also comes back as an empty string.
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    return IsUtf8(current) ? current : std::string();
}

}  // namespace

SetupWindow::SetupWindow(Program& program)
    : SetupWindow(program, DriveEntries(platform::ListDrives(), true), CurrentFolder()) {}

void SetupWindow::ShowFolder(const std::string& path, const std::vector<FolderEntry>& entries) {
    folderList_->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem* parent = nullptr;
    QTreeWidgetItem* current = nullptr;
    for (size_t row = 0; row < entries.size(); ++row) {
        const FolderEntry& entry = entries[row];
        // Each open entry becomes the parent of the entries after it, and closed ones never do.
        // For example, "/" open, "home" open, "ann" closed and "bob" closed put "home" under "/"
        // and both others side by side under "home", which becomes the current item.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(folderList_);
        item->setText(0, QString::fromUtf8(entry.Name));
        item->setData(0, Qt::UserRole, static_cast<uint>(row));
        item->setIcon(0, entry.Open ? open : closed);
        if (entry.Open) {
            parent = item;
            current = item;
        }
    }
    // Expanding has to wait until the items are in the tree, as it acts on those present.
    folderList_->expandAll();
    if (current) folderList_->setCurrentItem(current);
    folderText_->setText(QString::fromUtf8(path));
}

void SetupWindow::ShowMessage(const UserMessage& message) { program_.Messages().Show(this, message); }

void SetupWindow::Write_Settings() { controller_.NextStep(fs2002Option_->isChecked()); }

void SetupWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!program_.ClosingForHandOver(this)) controller_.Closed();
}

SetupWindow* Program::Setup() const { return setup_; }

}  // namespace qmr::qt_desktop
