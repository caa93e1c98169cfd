// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace qmr::platform {
namespace {

// Runs MatchesWildcard over a table of pattern, name and expected result. The rows pin that
// letters match regardless of case, accented Windows-1252 ones included, that the whole name has
// to match, and that `?` takes exactly one character while `*` may take none.
TEST(Wildcard, Table) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A name without a dot matches as if it ended in one: "readme.*" takes "README" but not
    // "readme2", and "*.*" takes "readme". The long row of a's makes a matcher that retries each
    // star's choices exponentially slow.
    const Case cases[] = {
        {"*.bgl", "world.bgl", true},
        {"*.bgl", "WORLD.BGL", true},
        {"*.BGL", "ap\xE9.bgl", true},
        {"*.bgl", "world.bglx", false},
        {"*.bgl", "world.bg", false},
        {"*.bgl", ".bgl", true},
        {"*.bgl", "bgl", false},
        {"*", "anything.at.all", true},
        {"*", "", true},
        {"*.*", "readme", true},
        {"*.*", "a.b", true},
        {"readme.*", "README", true},
        {"readme.*", "readme.txt", true},
        {"readme.*", "readme2", false},
        {"all_fs_airports.dat", "ALL_FS_AIRPORTS.DAT", true},
        {"all_fs_airports.dat", "all_fs_airports.dat.bak", false},
        {"?.bgl", "a.bgl", true},
        {"?.bgl", "ab.bgl", false},
        {"?.bgl", ".bgl", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXcYYb", false},
        {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"caf\xE9*", "CAF\xC9.BGL", true},  // accented letters have case too
        {"\xFF", "\x9F", true},              // y diaeresis and its capital
        {"", "", true},
        {"", "a", false},
        {"a", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
        EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches);
    }
}

}  // namespace
}  // namespace qmr::platform
