// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/SplashWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "qt_desktop/Program.h"
#include "session/Messages.h"

namespace qmr::qt_desktop {

SplashWindow::SplashWindow(Program& program, int intervalMs)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), program_(program) {
    setObjectName("SplashWindow");
    setWindowTitle("Quillmere");
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, Qt::white);
    look.setColor(QPalette::WindowText, QColor(0, 192, 0));
    setPalette(look);

    label1_ = new QLabel(QString::fromUtf8(kSplashText.c_str()), this);
    label1_->setObjectName("Label1");
    label1_->setAlignment(Qt::AlignCenter);
    QFont big = label1_->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    label1_->setFont(big);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1_);
    setFixedSize(420, 160);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    timer1_.setParent(this);  // found and stopped when the program ends
    timer1_.setObjectName("Timer1");
    timer1_.setSingleShot(true);
    timer1_.setInterval(intervalMs);
    connect(&timer1_, &QTimer::timeout, this, [this] { Timer1Tick(); });
    timer1_.start();
}

void SplashWindow::Timer1Tick() {
    timer1_.stop();
    program_.Choose_Start_Window();
}

void SplashWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (program_.ClosingForHandOver(this) || program_.Ended()) return;
    timer1_.stop();
    program_.UserClosed(this);
}

}  // namespace qmr::qt_desktop
