// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's icon (data/icons/quillmere.svg rendered at the usual sizes,
// built into the program as a Qt resource).
#include <QIcon>

namespace qmr::qt_desktop {

QIcon ProgramIcon();

}  // namespace qmr::qt_desktop
