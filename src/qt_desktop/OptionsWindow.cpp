// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/OptionsWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QShortcut>
#include <QRadioButton>
#include <QVBoxLayout>
#include <iterator>

#include "qt_desktop/Program.h"
#include "session/WindowTexts.h"

namespace qmr::qt_desktop {

namespace {

// The "Chart style" choices, in the order shown.
const struct {
    chart::ChartStyle Style;
    const char* Caption;
    const char* Name;
} kStyles[] = {
    {kChartStylesShown[0], ChartStyleCaption(kChartStylesShown[0]), "Style1"},
    {kChartStylesShown[1], ChartStyleCaption(kChartStylesShown[1]), "Style2"},
    {kChartStylesShown[2], ChartStyleCaption(kChartStylesShown[2]), "Style3"},
};

}  // namespace

OptionsWindow::OptionsWindow(Program& program) : QWidget(nullptr), program_(program) {
    setObjectName("OptionsWindow");
    setWindowTitle(kOptionsCaption);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame1 = new QGroupBox(kOptionsFrame1, this);
    frame1->setObjectName("Frame1");
    auto* frame1Layout = new QVBoxLayout(frame1);
    // The boxes in the order they are shown: Check6 first.
    for (const int number : kOptionChecksShown) {
        auto* box = new QCheckBox(OptionCheckCaption(number), frame1);
        box->setObjectName(QString("Check%1").arg(number));
        frame1Layout->addWidget(box);
        checks_[number - 1] = box;
    }
    auto* frame2 = new QGroupBox(kOptionsFrame2, this);
    frame2->setObjectName("Frame2");
    inchesOption_ = new QRadioButton(kInchesOption, frame2);
    inchesOption_->setObjectName("Option2");
    millibarsOption_ = new QRadioButton(kMillibarsOption, frame2);
    millibarsOption_->setObjectName("Option1");
    auto* frame2Layout = new QVBoxLayout(frame2);
    frame2Layout->addWidget(inchesOption_);
    frame2Layout->addWidget(millibarsOption_);
    // The chart's style lasts for the run: no chart load resets it.
    auto* frame3 = new QGroupBox(kChartStyleFrame, this);
    frame3->setObjectName("Frame3");
    auto* frame3Layout = new QVBoxLayout(frame3);
    for (size_t i = 0; i < std::size(kStyles); ++i) {
        styleOptions_[i] = new QRadioButton(kStyles[i].Caption, frame3);
        styleOptions_[i]->setObjectName(kStyles[i].Name);
        frame3Layout->addWidget(styleOptions_[i]);
    }
    okButton_ = new QPushButton(kOkButton, this);
    okButton_->setObjectName("Command1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame1);
    layout->addWidget(frame2);
    layout->addWidget(frame3);
    layout->addWidget(okButton_);

    // Load: placed once it has its size (a window placed before it has one
    // opens with its title bar above the screen), each control from the state.
    adjustSize();
    PlaceTopmostTopLeft(this);
    // Where the pilot left it, while a screen still shows it.
    if (const auto kept = program_.Flow().OptionsWindowPlace(Program::Screens())) move(kept->X, kept->Y);
    Reload();

    for (int number = 1; number <= 6; ++number) {
        connect(checks_[number - 1], &QCheckBox::clicked, this, [this, number](bool checked) {
            OptionCheckFlag(program_.State(), number) = checked ? -1 : 0;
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
    for (size_t i = 0; i < std::size(kStyles); ++i) {
        connect(styleOptions_[i], &QRadioButton::clicked, this, [this, i] {
            styleOptions_[i]->setChecked(true);
            // Seen at the chart's next redraw, as the other options are.
            program_.State().ChartStyle = kStyles[i].Style;
            program_.Flow().ChartStyleChosen(kStyles[i].Style);
        });
    }
    connect(okButton_, &QPushButton::clicked, this, [this] { close(); });
    // Esc closes it as "Ok" does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { close(); });
}

// Radio buttons in one frame exclude each other, and Qt ignores unchecking the one that is
// checked. Going from inches to AltimeterUnits 0, the first call on inchesOption_ does nothing;
// checking millibarsOption_ then clears it.
void OptionsWindow::Reload() {
    // A flag is on only at -1.
    AppState& state = program_.State();
    for (int number = 1; number <= 6; ++number) checks_[number - 1]->setChecked(OptionCheckFlag(state, number) == -1);
    // Any value but 0 shows as inches, though a click only ever stores 0 or 1.
    inchesOption_->setChecked(state.AltimeterUnits != 0);
    millibarsOption_->setChecked(state.AltimeterUnits == 0);
    for (size_t i = 0; i < std::size(kStyles); ++i) styleOptions_[i]->setChecked(state.ChartStyle == kStyles[i].Style);
}

// Null for a style that kStyles does not list.
QRadioButton* OptionsWindow::StyleOption(chart::ChartStyle style) const {
    for (size_t i = 0; i < std::size(kStyles); ++i)
        if (kStyles[i].Style == style) return styleOptions_[i];
    return nullptr;
}

// Numbers run from 1 to 6; 0 or 7 gives null instead of reading outside the array.
QCheckBox* OptionsWindow::Check(int number) const {
    return number >= 1 && number <= 6 ? checks_[number - 1] : nullptr;
}

void OptionsWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!isMinimized() && !program_.Ended()) program_.Flow().OptionsWindowLeft(x(), y());
    if (program_.ClosingForHandOver(this) || program_.Ended()) return;
    program_.UserClosed(this);
}

// The program's part: an open options window shows options set elsewhere.
void Program::DisplayOptionsChanged() {
    if (options_) options_->Reload();
}

OptionsWindow* Program::Options() const { return options_; }

}  // namespace qmr::qt_desktop
