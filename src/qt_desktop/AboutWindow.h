// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's name and version, its makers and the libraries it is built
// with. Modeless, topmost, at the screen's top-left corner.
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace qmr::qt_desktop {

class Program;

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
