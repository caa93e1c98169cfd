// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/OptionsWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "qt_desktop/Program.h"

namespace qmr::qt_desktop {

namespace {

int16_t& FlagOf(AppState& state, int number) {
    switch (number) {
        case 1: return state.ShowTaxiwayIds;
        case 2: return state.ShowTaxiways;
        case 3: return state.ShowIls;
        case 4: return state.ShowAirspace;
        case 5: return state.ShowParkings;
        default: return state.FollowAircraft;
    }
}

const char* CaptionOf(int number) {
    switch (number) {
        case 1: return "Display Taxiways IDs";
        case 2: return "Display Taxiways";
        case 3: return "Display ILS";
        case 4: return "Display Airspace";
        case 5: return "Display Gates\\Parkings";
        default: return "Follow Aircraft";
    }
}

}  // namespace

OptionsWindow::OptionsWindow(Program& program) : QWidget(nullptr), program_(program) {
    setObjectName("OptionsWindow");
    setWindowTitle("Options");
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame1 = new QGroupBox("Options", this);
    frame1->setObjectName("Frame1");
    auto* frame1Layout = new QVBoxLayout(frame1);
    // The boxes in the order they are shown: Check6 first.
    for (const int number : {6, 1, 2, 3, 4, 5}) {
        auto* box = new QCheckBox(CaptionOf(number), frame1);
        box->setObjectName(QString("Check%1").arg(number));
        frame1Layout->addWidget(box);
        checks_[number - 1] = box;
    }
    auto* frame2 = new QGroupBox("Altimeter Setting Units", this);
    frame2->setObjectName("Frame2");
    inchesOption_ = new QRadioButton("Inches of Mercury", frame2);
    inchesOption_->setObjectName("Option2");
    millibarsOption_ = new QRadioButton("Millibars", frame2);
    millibarsOption_->setObjectName("Option1");
    auto* frame2Layout = new QVBoxLayout(frame2);
    frame2Layout->addWidget(inchesOption_);
    frame2Layout->addWidget(millibarsOption_);
    okButton_ = new QPushButton("Ok", this);
    okButton_->setObjectName("Command1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame1);
    layout->addWidget(frame2);
    layout->addWidget(okButton_);

    // Load: placed once it has its size (a window placed before it has one
    // opens with its title bar above the screen), each control from the state.
    adjustSize();
    PlaceTopmostTopLeft(this);
    Reload();

    for (int number = 1; number <= 6; ++number) {
        connect(checks_[number - 1], &QCheckBox::clicked, this, [this, number](bool checked) {
            FlagOf(program_.State(), number) = checked ? -1 : 0;
        });
    }
    connect(millibarsOption_, &QRadioButton::clicked, this, [this] {
        millibarsOption_->setChecked(true);
        program_.State().AltimeterUnits = 0;
    });
    connect(inchesOption_, &QRadioButton::clicked, this, [this] {
        inchesOption_->setChecked(true);
        program_.State().AltimeterUnits = 1;
    });
    connect(okButton_, &QPushButton::clicked, this, [this] { close(); });
}

void OptionsWindow::Reload() {
    // A flag is on only at -1.
    AppState& state = program_.State();
    for (int number = 1; number <= 6; ++number) checks_[number - 1]->setChecked(FlagOf(state, number) == -1);
    inchesOption_->setChecked(state.AltimeterUnits != 0);
    millibarsOption_->setChecked(state.AltimeterUnits == 0);
}

QCheckBox* OptionsWindow::Check(int number) const {
    return number >= 1 && number <= 6 ? checks_[number - 1] : nullptr;
}

void OptionsWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (program_.ClosingForHandOver(this) || program_.Ended()) return;
    program_.UserClosed(this);
}

}  // namespace qmr::qt_desktop
