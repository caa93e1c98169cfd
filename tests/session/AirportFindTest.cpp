// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/AirportFind.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qmr {
namespace {

using ::testing::ElementsAreArray;

TEST(FindAirportItems, AnyPartOfTheItemWithoutRegardToCaseInTheListsOrder) {
    // "\xC9" is É and "\xE9" é in Windows-1252.
    const std::vector<std::string> items{"KSYR (SYRACUSE HANCOCK INTL)", "KSYX (NOWHERE)", "LFPG (CHARLES DE GAULLE)",
                                         "LFSB (B\xC2LE MULHOUSE)", "XIII (ST-\xC9TIENNE)"};
    struct Case {
        std::string Typed;
        std::vector<size_t> Found;
    };
    for (const Case& c : {
             Case{"", {0, 1, 2, 3, 4}},   // nothing typed: the whole list
             Case{"ksy", {0, 1}},         // the identifier's start
             Case{"hancock", {0}},        // a word of the name
             Case{"AULL", {2}},           // letters inside a word
             Case{"s", {0, 1, 2, 3, 4}},  // one letter anywhere
             Case{"b\xE2le", {3}},        // accented letters match their other case
             Case{"st-\xE9t", {4}},
             Case{"(KSYR", {}},           // the parts in their order only
             Case{"KSYR  ", {}},
         }) {
        EXPECT_THAT(FindAirportItems(items, c.Typed), ElementsAreArray(c.Found)) << c.Typed;
        // Upper-cased once, and narrowed from the matches of a shorter text
        // the typed one holds: the same items.
        const AirportFindIndex index = IndexAirportItems(items);
        EXPECT_THAT(FindAirportItems(index, c.Typed), ElementsAreArray(c.Found)) << c.Typed;
        for (size_t n = 0; n < c.Typed.size(); ++n) {
            const std::vector<size_t> shorter = FindAirportItems(index, c.Typed.substr(0, n));
            EXPECT_THAT(FindAirportItems(index, c.Typed, &shorter), ElementsAreArray(c.Found)) << c.Typed << " from " << n;
        }
    }
}

}  // namespace
}  // namespace qmr
