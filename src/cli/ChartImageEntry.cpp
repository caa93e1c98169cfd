// SPDX-License-Identifier: GPL-3.0-or-later
// The module's one exported function; everything else in it stays inside.
#include "cli/ChartImageModule.h"

extern "C" __attribute__((visibility("default"))) bool qmr_draw_chart_image_1(const qmr::cli::ChartImageRequest& request,
                                                                              std::vector<uint8_t>& bytes,
                                                                              std::string& reason) {
    return qmr::cli::DrawChartImageQt(request, bytes, reason);
}

// The entry point has the type qmr calls it by.
static_assert(sizeof(&qmr_draw_chart_image_1) == sizeof(qmr::cli::DrawChartImageFunction*));
