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

#include "qt_desktop/Program.h"
#include "session/Messages.h"
#include "session/SetupSettings.h"

namespace qmr::qt_desktop {

SetupWindow::SetupWindow(Program& program, std::vector<DriveEntry> drives, const std::string& startFolder)
    : QWidget(nullptr), program_(program), drives_(std::move(drives)) {
    setObjectName("SetupWindow");
    setWindowTitle("Settings");
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame1 = new QGroupBox("Flight Simulator Information", this);
    frame1->setObjectName("Frame1");
    auto* label1 = new QLabel("Select the version of your Microsoft Flight Simulator:", frame1);
    label1->setObjectName("Label1");
    option1_ = new QRadioButton("Microsoft Flight Simulator 2002", frame1);
    option1_->setObjectName("Option1");
    auto* frame1Layout = new QVBoxLayout(frame1);
    frame1Layout->addWidget(label1);
    frame1Layout->addWidget(option1_);

    auto* frame2 = new QGroupBox("Flight Simulator's Path", this);
    frame2->setObjectName("Frame2");
    auto* label2 = new QLabel("Enter your Flight Simulator's main path:", frame2);
    label2->setObjectName("Label2");
    drive1_ = new QComboBox(frame2);
    drive1_->setObjectName("Drive1");
    dir1_ = new QTreeWidget(frame2);
    dir1_->setObjectName("Dir1");
    dir1_->setHeaderHidden(true);
    dir1_->setRootIsDecorated(false);
    dir1_->setItemsExpandable(false);
    dir1_->setMinimumHeight(180);
    auto* label4 = new QLabel("Current Directory:", frame2);
    label4->setObjectName("Label4");
    text1_ = new QLineEdit(frame2);
    text1_->setObjectName("Text1");
    text1_->setReadOnly(true);
    QPalette grey = text1_->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Window));
    text1_->setPalette(grey);
    auto* label3 = new QLabel("Example: C:\\Program Files\\Microsoft Games\\Fs2002", frame2);
    label3->setObjectName("Label3");
    auto* frame2Layout = new QVBoxLayout(frame2);
    frame2Layout->addWidget(label2);
    frame2Layout->addWidget(drive1_);
    frame2Layout->addWidget(dir1_);
    frame2Layout->addWidget(label4);
    frame2Layout->addWidget(text1_);
    frame2Layout->addWidget(label3);

    command1_ = new QPushButton("NEXT STEP --->", this);
    command1_->setObjectName("Command1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame1);
    layout->addWidget(frame2);
    layout->addWidget(command1_, 0, Qt::AlignRight);
    resize(440, 480);

    connect(option1_, &QRadioButton::clicked, this, [this] { program_.State().FsVersion = 1; });
    connect(command1_, &QPushButton::clicked, this, [this] { Write_Settings(); });
    connect(dir1_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) { FolderActivated(item); });

    // Load: Option1 selected, the lists on the current drive and folder.
    option1_->setChecked(true);
    for (const DriveEntry& drive : drives_) drive1_->addItem(QString::fromUtf8(drive.Text));
    const auto initial = ChooseInitialFolder(drives_, startFolder);
    if (initial) {
        drive1_->setCurrentIndex(static_cast<int>(initial->DriveIndex));
        SetFolder(initial->Path);
    }
    connect(drive1_, &QComboBox::currentIndexChanged, this, [this](int index) { DriveChanged(index); });
}

void SetupWindow::DriveChanged(int index) {
    if (index < 0 || static_cast<size_t>(index) >= drives_.size()) return;
    // A newly chosen drive opens at its root.
    SetFolder(drives_[static_cast<size_t>(index)].Root);
}

void SetupWindow::FolderActivated(QTreeWidgetItem* item) {
    if (!item) return;
    SetFolder(item->data(0, Qt::UserRole).toString().toStdString());
}

void SetupWindow::SetFolder(const std::string& path) {
    folder_ = path;
    dir1_->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem* parent = nullptr;
    QTreeWidgetItem* current = nullptr;
    for (const FolderEntry& entry : FolderListEntries(path)) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(dir1_);
        item->setText(0, QString::fromUtf8(entry.Name));
        item->setData(0, Qt::UserRole, QString::fromUtf8(entry.Path));
        item->setIcon(0, entry.Open ? open : closed);
        if (entry.Open) {
            parent = item;
            current = item;
        }
    }
    dir1_->expandAll();
    if (current) dir1_->setCurrentItem(current);
    text1_->setText(QString::fromUtf8(folder_));
}

void SetupWindow::Write_Settings() {
    const SetupWrite result =
        qmr::Write_Settings(program_.State(), text1_->text().toStdString(), option1_->isChecked(), setupFinished_);
    if (!result.Message.empty())
        program_.Messages().Show(this, InformationMessage(DisplaySystemText(result.Message)));
    if (!result.Written) return;
    setupFinished_ = true;
    program_.ShowChooser();
}

void SetupWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (program_.ClosingForHandOver(this) || program_.Ended() || setupFinished_) return;
    Remove_Partial_Settings();
    program_.Messages().Show(nullptr, SetupNotFinished());
    program_.End();
}

}  // namespace qmr::qt_desktop
