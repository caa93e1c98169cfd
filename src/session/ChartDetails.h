// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart's hover details: the text of the tooltip for the feature under
// the pointer, one fact a line, in Windows-1252 as the records hold it.
#include <string>

#include "chart/HitTest.h"

namespace qmr {

// Empty for a feature the scene does not hold (the face then shows none).
std::string FeatureDetails(const chart::ChartScene& scene, const chart::ChartFeature& feature);

}  // namespace qmr
