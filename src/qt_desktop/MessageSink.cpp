// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/MessageSink.h"

#include <QMessageBox>

namespace qmr::qt_desktop {

void MessageBoxSink::Show(QWidget* parent, const std::string& title, MessageIcon icon, const std::string& text) {
    QMessageBox::Icon boxIcon = QMessageBox::Information;
    if (icon == MessageIcon::Exclamation) boxIcon = QMessageBox::Warning;
    if (icon == MessageIcon::Critical) boxIcon = QMessageBox::Critical;
    QMessageBox box(boxIcon, QString::fromUtf8(title), QString::fromUtf8(text), QMessageBox::Ok, parent);
    // Above the topmost chart and options windows, and application-modal
    // like the rest of the program's messages.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

}  // namespace qmr::qt_desktop
