// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's display options and altimeter units, acting on the state at
// once; the chart shows them at its next redraw. Modeless, topmost, at the
// screen's top-left corner.
#include <QWidget>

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
    QRadioButton* Option1() const { return option1_; }  // "Millibars"
    QRadioButton* Option2() const { return option2_; }  // "Inches of Mercury"
    QPushButton* Command1() const { return command1_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Program& program_;
    QCheckBox* checks_[6];
    QRadioButton* option1_;
    QRadioButton* option2_;
    QPushButton* command1_;
};

}  // namespace qmr::qt_desktop
