// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the typing benchmarks type into the chooser, on either face: a world
// of N list items (identifiers of four characters, names of one to four
// words, most of them with "AIRPORT" in them), the words typed letter by
// letter and the report of the slowest keystroke at each length.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace qmr::bench {

inline std::vector<std::string> TypingWorldItems(int count) {
    std::mt19937 random(2002);
    const char* places[] = {"SPRINGFIELD", "RIVERSIDE", "FAIRVIEW", "MADISON", "GEORGETOWN", "SALEM", "CLINTON",
                            "FRANKLIN", "GREENVILLE", "BRISTOL", "OXFORD", "DOVER", "MILTON", "ASHLAND"};
    const char* kinds[] = {"INTERNATIONAL AIRPORT", "REGIONAL AIRPORT", "MUNICIPAL AIRPORT", "AIRPORT", "AIRPARK",
                           "FIELD", "COUNTY AIRPORT", "HELIPORT", "AIRSTRIP", "SEAPLANE BASE"};
    const char* alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::vector<std::string> items;
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string ident(1, char('A' + random() % 26));
        for (int k = 0; k < 3; ++k) ident += alnum[random() % 36];
        items.push_back(ident + " (" + places[random() % 14] + " " + std::to_string(random() % 1000) + " " +
                        kinds[random() % 10] + ")");
    }
    return items;
}

// Words typed from an empty field, letter by letter: common starts of
// identifiers, and one letter found in almost every item.
inline const std::vector<std::string>& TypedWords() {
    static const std::vector<std::string> words = {"KSY", "EGL", "LFP", "CYY", "RJT", "KMI", "S12"};
    return words;
}
inline constexpr char kAlmostEverything = 'A';

inline double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The slowest keystroke at each length: until the handler returned (the
// typed letter can be drawn) and until the list was laid out and drawn.
struct TypingReport {
    double Handled[4] = {};
    double Settled[4] = {};
    size_t Matches[4] = {};  // the matches of the slowest settled keystroke
    void Add(int letters, double handled, double settled, size_t matches) {
        Handled[letters] = std::max(Handled[letters], handled);
        if (settled >= Settled[letters]) {
            Settled[letters] = settled;
            Matches[letters] = matches;
        }
    }
    void Print(const char* face, int airports, int rounds) const {
        std::printf("chooser typing, %s, %d airports, slowest of %d rounds\n", face, airports, rounds);
        std::printf("%-34s %14s %14s %9s\n", "keystroke", "handled (ms)", "settled (ms)", "matches");
        const char* what[] = {"1st letter of a word", "2nd letter", "3rd letter", "'A', matching almost everything"};
        const int order[] = {1, 2, 3, 0};
        for (int i = 0; i < 4; ++i)
            std::printf("%-34s %14.1f %14.1f %9zu\n", what[i], Handled[order[i]], Settled[order[i]], Matches[order[i]]);
    }
};

}  // namespace qmr::bench
