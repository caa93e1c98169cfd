// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order of a directory listing, shared by every platform so a build
// reads files in the same order on every machine.
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace qmr::platform {

// Sorts Windows-1252 names by their upper-cased bytes, ordinal (unsigned),
// the order NTFS keeps a folder in. Names equal when upper-cased keep a
// fixed order too: by their own bytes.
void SortNames(std::vector<std::string>& names);

// Sorts listed files by their names, as SortNames does.
void SortListedFiles(std::vector<ListedFile>& files);
void SortStampedFiles(std::vector<StampedFile>& files);

}  // namespace qmr::platform
