// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's name and version, its makers and the libraries it is built
// with. Modeless, topmost, at the screen's top-left corner.
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace qmr::qt_desktop {

class Program;

inline constexpr const char* kAboutCredits =
    "Qt 6 (Qt Widgets and Qt GUI): the windows and the chart's drawing. The Qt Company Ltd and other "
    "contributors; GNU LGPL version 3.\n\n"
    "GoogleTest and GoogleMock: the tests. Google LLC; BSD 3-Clause licence.\n\n"
    "Google Benchmark: the benchmarks. Google LLC; Apache License 2.0.\n\n"
    "The demo world's facts: OurAirports (public domain); X-Plane navigation data (GPL v3) and the "
    "XSyracuse/KSYR scenery (GPL v2 or later); FAA-derived airspace data (public domain); the World "
    "Magnetic Model 2000.";

class AboutWindow : public QWidget {
public:
    explicit AboutWindow(Program& program);
    QPushButton* OkButton() const { return okButton_; }
    QPlainTextEdit* Credits() const { return credits_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Program& program_;
    QPlainTextEdit* credits_;
    QPushButton* okButton_;
};

}  // namespace qmr::qt_desktop
