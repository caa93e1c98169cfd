// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's display options and altimeter units, acting on the state at
// once; the chart shows them at its next redraw. Modeless, topmost, at the
// screen's top-left corner.
#include <QWidget>

#include "chart/ChartStyle.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace qmr::qt_desktop {

class Program;

class OptionsWindow : public QWidget {
public:
    explicit OptionsWindow(Program& program);

    // Each control from the state's options again (a chart's load resets them).
    void Reload();

    QCheckBox* Check(int number) const;  // Check1 .. Check6
    QRadioButton* MillibarsOption() const { return millibarsOption_; }  // "Millibars"
    QRadioButton* InchesOption() const { return inchesOption_; }  // "Inches of Mercury"
    QPushButton* OkButton() const { return okButton_; }
    // The "Chart style" frame's option for a style.
    QRadioButton* StyleOption(chart::ChartStyle style) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Program& program_;
    QCheckBox* checks_[6];
    QRadioButton* millibarsOption_;
    QRadioButton* inchesOption_;
    QRadioButton* styleOptions_[3];
    QPushButton* okButton_;
};

}  // namespace qmr::qt_desktop
