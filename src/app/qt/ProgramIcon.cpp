// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt/ProgramIcon.h"

namespace qmr::app {

QIcon ProgramIcon() {
    QIcon icon;
    // Each size has its own image, so small icons need not be scaled from large ones.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quillmere-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace qmr::app
