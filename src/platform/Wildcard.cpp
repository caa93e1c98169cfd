// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Wildcard.h"

#include "common/Text1252.h"

#include <cstddef>

namespace qmr::platform {

namespace {

// Greedy match with one backtrack point (the last star): linear in practice,
// at worst pattern length times name length, never exponential.
bool Match(const std::string& p, const std::string& n) {
    std::size_t pi = 0, ni = 0;
    std::size_t star = std::string::npos, resume = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
            ++pi, ++ni;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            resume = ni;
        } else if (star != std::string::npos) {
            pi = star + 1;
            ni = ++resume;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

}  // namespace

bool MatchesWildcard(const std::string& pattern, const std::string& name) {
    const std::string p = UpperCase1252(pattern);
    const std::string n = UpperCase1252(name);
    if (Match(p, n)) return true;
    // "x.*" also matches "x": the extension may be absent altogether.
    if (p.size() >= 2 && p.compare(p.size() - 2, 2, ".*") == 0 &&
        n.find('.') == std::string::npos) {
        return Match(p.substr(0, p.size() - 2), n);
    }
    return false;
}

}  // namespace qmr::platform
