// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/AirportFind.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qmr {
namespace {

using ::testing::ElementsAreArray;

TEST(FindAirportItems, IdentifierNameOrAWordOfItWithoutCasePunctuationOrSpacesIdentifiersFirst) {
    // "\xC9" is É and "\xE9" é in Windows-1252.
    const std::vector<std::string> items{
        "KORD (CHICAGO O'HARE INTL)",   // 0
        "KPBI (PALM BEACH INTL)",       // 1
        "KSYR (SYRACUSE HANCOCK INTL)", // 2
        "LFMH (ST-\xC9TIENNE BOUTHEON)",// 3
        "OHAR (NOWHERE)",               // 4
        "PALM (BEACH STRIP)",           // 5
        "X1 (1ST STREET)",              // 6
        "BARE",                         // 7: an item without a name
    };
    struct Case {
        std::string Typed;
        std::vector<size_t> Found;
    };
    for (const Case& c : {
             Case{"", {0, 1, 2, 3, 4, 5, 6, 7}},  // nothing typed: the whole list
             Case{" '-", {0, 1, 2, 3, 4, 5, 6, 7}},  // nothing to look for
             Case{"ohare", {0}},           // the word O'HARE
             Case{"o hare", {0}},
             Case{"O'HARE", {0}},
             Case{"ohar", {4, 0}},         // the identifier first, then the word
             Case{"O'Hare Intl", {0}},     // from a word on to the end
             Case{"hare", {0}},            // O'HARE is the words O and HARE
             Case{"palmbeach", {5, 1}},    // PALM's item runs on into its name, BEACH STRIP
             Case{"palm", {5, 1}},
             Case{"Palm Beach Intl", {1}},
             Case{"beach", {1, 5}},        // a word of the name, and the whole name
             Case{"ksy", {2}},             // the identifier's start
             Case{"k s y r", {2}},
             Case{"KSYR (SYRACUSE", {2}},  // the item as the list shows it
             Case{"hancock", {2}},         // a word of the name
             Case{"ancock", {}},           // not inside a word
             Case{"intl", {0, 1, 2}},
             Case{"\xE9tienne", {3}},      // accented letters in either case
             Case{"st\xC9T", {3}},
             Case{"1st", {6}},
             Case{"x", {6}},
             Case{"bare", {7}},
             Case{"KJFK", {}},             // nothing: the window says "No airport matches"
         }) {
        EXPECT_THAT(FindAirportItems(items, c.Typed), ElementsAreArray(c.Found)) << c.Typed;
        // Keyed once, and narrowed from the matches of a shorter text the
        // typed one starts with: the same items in the same order.
        const AirportFindIndex index = IndexAirportItems(items);
        EXPECT_THAT(FindAirportItems(index, c.Typed), ElementsAreArray(c.Found)) << c.Typed;
        for (size_t n = 0; n < c.Typed.size(); ++n) {
            const std::vector<size_t> shorter = FindAirportItems(index, c.Typed.substr(0, n));
            EXPECT_THAT(FindAirportItems(index, c.Typed, &shorter), ElementsAreArray(c.Found)) << c.Typed << " from " << n;
        }
    }
}

TEST(FindKey, LettersAndDigitsUpperCased) {
    EXPECT_EQ(FindKey("O'Hare-intl 2"), "OHAREINTL2");
    EXPECT_EQ(FindKey("b\xE2le \xD7 \xF7 \xB5"), "B\xC2LE\xB5");  // × and ÷ are no letters
    EXPECT_EQ(FindKey("()"), "");
}

}  // namespace
}  // namespace qmr
