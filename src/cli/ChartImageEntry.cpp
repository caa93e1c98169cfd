// SPDX-License-Identifier: GPL-3.0-or-later
// The module's two exported functions; everything else in it stays inside.
#include <type_traits>

#include "cli/ChartImageModule.h"

extern "C" __attribute__((visibility("default"))) qmr::cli::ChartImageInterface qmr_chart_image_interface() {
    return qmr::cli::ChartImageInterfaceOf(QMR_CHART_INTERFACE_DIGEST);
}

extern "C" __attribute__((visibility("default"))) bool qmr_draw_chart_image(const qmr::cli::ChartImageRequest& request,
                                                                            std::vector<uint8_t>& bytes,
                                                                            std::string& reason) {
    return qmr::cli::DrawChartImageQt(request, bytes, reason);
}

// The functions have the types qmr calls them by.
static_assert(std::is_same_v<decltype(&qmr_chart_image_interface), qmr::cli::ChartImageInterfaceFunction*>);
static_assert(std::is_same_v<decltype(&qmr_draw_chart_image), qmr::cli::DrawChartImageFunction*>);
