// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wildcard matching of file names, shared by every platform so a listing
// selects the same names everywhere.
#include <string>

namespace qmr::platform {

// Whether the Windows-1252 `name` matches `pattern`, without regard to case:
// "*" matches any run of characters (also none), "?" exactly one, and a
// trailing ".*" also matches a name without an extension ("*.*" matches
// every name, "readme.*" matches "README"), as the system's listings do.
bool MatchesWildcard(const std::string& pattern, const std::string& name);

}  // namespace qmr::platform
