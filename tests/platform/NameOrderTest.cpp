// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NameOrder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qmr::platform {
namespace {

using ::testing::ElementsAre;

// Upper-cased, then by unsigned byte: "." before digits, digits before
// letters, letters before "_", accented letters after ASCII; names equal
// when upper-cased by their own bytes.
TEST(NameOrder, UpperCasedOrdinal) {
    std::vector<std::string> names = {"_x.bgl", "b.bgl", "Caf\xE9.bgl", "c.BGL", "a1.bgl",
                                      "A.bgl", "\xFF.bgl", "10.bgl", "abc", "ABC", "Abc"};
    SortNames(names);
    EXPECT_THAT(names, ElementsAre("10.bgl", "A.bgl", "a1.bgl", "ABC", "Abc", "abc", "b.bgl", "c.BGL",
                                   "Caf\xE9.bgl", "_x.bgl", "\xFF.bgl"));
}

TEST(NameOrder, SameResultFromAnyStartingOrder) {
    const std::vector<std::string> a = {"z", "Y", "x", "\x9A", "\x8A", "W"};
    std::vector<std::string> b(a.rbegin(), a.rend());
    std::vector<std::string> sortedA = a;
    SortNames(sortedA);
    SortNames(b);
    EXPECT_EQ(sortedA, b);
    EXPECT_THAT(sortedA, ElementsAre("W", "x", "Y", "z", "\x8A", "\x9A"));
}

}  // namespace
}  // namespace qmr::platform
