// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/SplashWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "qt_desktop/Program.h"
#include "session/Messages.h"
#include "session/WindowTexts.h"

namespace qmr::qt_desktop {

// Shows the program's name in a frameless window and starts a one-shot timer of intervalMs. When
// the time is up, Tick hands control to the program flow; when the user closes the window first,
// closeEvent stops the timer and tells the program instead.
SplashWindow::SplashWindow(Program& program, int intervalMs)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), program_(program) {
    setObjectName("SplashWindow");
    setWindowTitle(kSplashCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    look.setColor(QPalette::WindowText, QColor(0, 192, 0));
    setPalette(look);

    nameLabel_ = new QLabel(QString::fromUtf8(kSplashText.c_str()), this);
    nameLabel_->setObjectName("Label1");
    nameLabel_->setAlignment(Qt::AlignCenter);
    QFont big = nameLabel_->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    nameLabel_->setFont(big);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel_);
    setFixedSize(420, 160);
    // The fixed size must be set before this. On an available area of 1920 by 1040 at 0,0 the
    // centres are 959,519 and 209,79, so the window goes to 750,440.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The timer is a member, destroyed before the QWidget base deletes its children, so having
    // this parent does not delete it twice.
    splashTimer_.setParent(this);  // found and stopped when the program ends
    splashTimer_.setObjectName("Timer1");
    splashTimer_.setSingleShot(true);
    splashTimer_.setInterval(intervalMs);
    connect(&splashTimer_, &QTimer::timeout, this, [this] { Tick(); });
    splashTimer_.start();
}

void SplashWindow::Tick() {
    splashTimer_.stop();
    program_.Flow().SplashTimeUp();
}

void SplashWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (program_.ClosingForHandOver(this) || program_.Ended()) return;
    splashTimer_.stop();
    program_.UserClosed(this);
}

SplashWindow* Program::Splash() const { return splash_; }

}  // namespace qmr::qt_desktop
