// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_desktop/ProgramIcon.h"

namespace qmr::qt_desktop {

// Gives the icon one picture for each of eight sizes; 48, for example, loads
// ":/icons/quillmere-48.png".
QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quillmere-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace qmr::qt_desktop
