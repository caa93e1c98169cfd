// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first window: the program's name and version for three seconds, then
// Choose_Start_Window.
#include <QTimer>
#include <QWidget>

class QLabel;

namespace qmr::qt_desktop {

class Program;

class SplashWindow : public QWidget {
public:
    SplashWindow(Program& program, int intervalMs);

    QLabel* NameLabel() const { return nameLabel_; }
    QTimer& SplashTimer() { return splashTimer_; }
    // The timer's first tick: the timer off, then the start window chosen.
    void Tick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Program& program_;
    QLabel* nameLabel_;
    QTimer splashTimer_;
};

}  // namespace qmr::qt_desktop
