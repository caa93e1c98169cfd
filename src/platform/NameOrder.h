// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order of a directory listing, shared by every platform so a build
// reads files in the same order on every machine.
#include <string>
#include <vector>

namespace qmr::platform {

// Sorts Windows-1252 names by their upper-cased bytes, ordinal (unsigned),
// the order NTFS keeps a folder in. Names equal when upper-cased keep a
// fixed order too: by their own bytes.
void SortNames(std::vector<std::string>& names);

}  // namespace qmr::platform
