// SPDX-License-Identifier: GPL-3.0-or-later
// The menus' access keys: the words unchanged, one key per menu of a bar
// and per item of a menu.
#include "session/MenuCaptions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <vector>

#include "session/AirportInformation.h"
#include "session/WindowTexts.h"

namespace qmr {
namespace {

char KeyOf(const std::string& marked) {
    const size_t at = marked.find('&');
    return at == std::string::npos || at + 1 >= marked.size()
               ? '\0'
               : static_cast<char>(std::toupper(static_cast<unsigned char>(marked[at + 1])));
}

TEST(MenuCaptions, EachMenuAndItemHasAKeyOfItsOwnAndKeepsItsWords) {
    const std::vector<std::vector<std::string>> groups = {
        {kChangeMenu, kChartMenu, kOptionsMenu, kAboutMenu},                // the chart's bar
        {kAirportInformationTitle, kExportMenuItem, kPrintMenuItem, kRebuildMenuItem},  // the Chart menu
        {kDatabaseMenu, kAboutMenu},                                        // the chooser's bar
        {kAirportMenuItem}, {kPreferencesMenuItem}, {kAboutMenuItem},       // the one-item menus
        {kRebuildMenuItem},
    };
    for (const auto& group : groups) {
        std::set<char> keys;
        for (const std::string& caption : group) {
            SCOPED_TRACE(caption);
            const std::string marked = WithAccessKey(caption);
            std::string words = marked;
            words.erase(words.find('&'), 1);
            EXPECT_EQ(words, caption);
            EXPECT_NE(KeyOf(marked), '\0');
            EXPECT_TRUE(keys.insert(KeyOf(marked)).second) << "a key twice in one menu";
        }
    }
    EXPECT_EQ(WithAccessKey(kChangeMenu), "&Change");
    EXPECT_EQ(WithAccessKey(kOptionsMenu), "&Options");
    EXPECT_EQ(WithAccessKey(kAboutMenu), "&About");
    EXPECT_EQ(WithAccessKey("Zoom in"), "Zoom in");
}

}  // namespace
}  // namespace qmr
