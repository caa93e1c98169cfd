// SPDX-License-Identifier: GPL-3.0-or-later
// Modules under the chart module's name that are not this build's: one of
// an older interface (QMR_OLDER_INTERFACE: it tells interface 1), one from
// before modules told their interface (QMR_UNTOLD: only the old entry
// point). Their drawing must never be called.
#include <cstdlib>

#include "cli/ChartImageModule.h"

#if defined(QMR_OLDER_INTERFACE)
extern "C" __attribute__((visibility("default"))) qmr::cli::ChartImageInterface qmr_chart_image_interface() {
    qmr::cli::ChartImageInterface told = qmr::cli::ChartImageInterfaceOf(0);
    told.Version = 1;
    return told;
}
extern "C" __attribute__((visibility("default"))) bool qmr_draw_chart_image(const qmr::cli::ChartImageRequest&,
                                                                            std::vector<uint8_t>&, std::string&) {
    std::abort();
}
#elif defined(QMR_UNTOLD)
extern "C" __attribute__((visibility("default"))) bool qmr_draw_chart_image_1(const qmr::cli::ChartImageRequest&,
                                                                              std::vector<uint8_t>&, std::string&) {
    std::abort();
}
#endif
