// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/MenuCaptions.h"

#include "session/AirportInformation.h"
#include "session/WindowTexts.h"

namespace qmr {

namespace {

struct Marked {
    const char* Caption;
    const char* WithKey;
};

// One key per menu of a bar and per item of a menu. The chart's bar:
// Change, Chart (h: C is Change's), Options, About; the chooser's:
// Database, About.
const Marked kMarked[] = {
    {kChangeMenu, "&Change"},
    {kChartMenu, "C&hart"},
    {kOptionsMenu, "&Options"},
    {kAboutMenu, "&About"},
    {kAirportMenuItem, "&Airport"},
    {kAirportInformationTitle, "Airport &information"},
    {kExportMenuItem, "&Export\u2026"},
    {kPrintMenuItem, "&Print\u2026"},
    {kPreferencesMenuItem, "&Preferences"},
    {kDatabaseMenu, "&Database"},
    {kRebuildMenuItem, "&Build the airport database again"},
    {kAboutMenuItem, "&Quillmere v1.1"},
};

}  // namespace

std::string WithAccessKey(const std::string& caption) {
    for (const Marked& marked : kMarked)
        if (caption == marked.Caption) return marked.WithKey;
    return caption;
}

}  // namespace qmr
