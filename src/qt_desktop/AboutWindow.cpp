// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/AboutWindow.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "qt_desktop/Program.h"
#include "session/Messages.h"
#include "session/WindowTexts.h"

namespace qmr::qt_desktop {

// Builds a small window of labels, a read-only credits box and one button, and tells the Program
// when it closes. Each widget is parented to the window or its frame, so Qt frees them together.
// The button and Esc both call close(), so they reach closeEvent just as the title bar's close box
// does. WA_DeleteOnClose then deletes the window, so a pointer to it must not be used once it has
// closed.
AboutWindow::AboutWindow(Program& program) : QWidget(nullptr), program_(program) {
    setObjectName("AboutWindow");
    setWindowTitle(kAboutCaption);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* name = new QLabel(QString::fromUtf8(kSplashText.c_str()), this);
    name->setObjectName("Label1");
    QFont big = name->font();
    big.setBold(true);
    // Taken from the label's own font size, so a 9 point default gives 13.
    big.setPointSize(big.pointSize() + 4);
    name->setFont(big);
    auto* author = new QLabel(kAboutAuthor, this);
    author->setObjectName("Label2");
    auto* contact = new QLabel(kAboutContact, this);
    contact->setObjectName("Label3");
    auto* licence = new QLabel(QString::fromUtf8(kAboutLicence), this);
    licence->setObjectName("Label5");
    licence->setWordWrap(true);

    auto* frame = new QGroupBox(kAboutCreditsFrame, this);
    frame->setObjectName("Frame1");
    auto* heading = new QLabel(kAboutCreditsHeading, frame);
    heading->setObjectName("Label4");
    credits_ = new QPlainTextEdit(QString::fromUtf8(kAboutCreditsQt) + QString::fromUtf8(kAboutCreditsShared), frame);
    credits_->setObjectName("Text1");
    credits_->setReadOnly(true);
    credits_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(heading);
    frameLayout->addWidget(credits_);

    okButton_ = new QPushButton(kOkButton, this);
    okButton_->setObjectName("Command1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(author);
    layout->addWidget(contact);
    layout->addWidget(licence);
    layout->addWidget(frame);
    layout->addWidget(okButton_);
    resize(420, 360);
    connect(okButton_, &QPushButton::clicked, this, [this] { close(); });
    // Esc closes it as "Ok" does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { close(); });

    PlaceTopmostTopLeft(this);
}

void AboutWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // The close is accepted in every case; these two tests only decide whether it is passed on as
    // the user's. UserClosed must not run for a close that is part of a hand-over or comes after
    // the program has ended.
    if (program_.ClosingForHandOver(this) || program_.Ended()) return;
    program_.UserClosed(this);
}

AboutWindow* Program::About() const { return about_; }

}  // namespace qmr::qt_desktop
