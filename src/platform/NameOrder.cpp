// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NameOrder.h"

#include "common/Text1252.h"

#include <algorithm>
#include <utility>

namespace qmr::platform {

// Sorts by upper-case form, then by the name as written, so names differing only in case have a
// fixed order: "b", "a", "A" become "A", "a", "b". Duplicates stay.
void SortNames(std::vector<std::string>& names) {
    // std::string compares char_traits<char>, which is unsigned-byte order.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    // std::move is only a cast here; the name is emptied inside emplace_back, after its upper-case
    // key has been made.
    for (auto& name : names) keyed.emplace_back(UpperCase1252(name), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& entry : keyed) names.push_back(std::move(entry.second));
}

// The host path is the last key, deciding only between identical names.
void SortListedFiles(std::vector<ListedFile>& files) {
    std::vector<std::pair<std::pair<std::string, std::string>, std::string>> keyed;
    keyed.reserve(files.size());
    for (auto& file : files) keyed.push_back({{UpperCase1252(file.Name), std::move(file.Name)}, std::move(file.Host)});
    std::sort(keyed.begin(), keyed.end());
    files.clear();
    for (auto& entry : keyed) files.push_back({std::move(entry.first.second), std::move(entry.second)});
}

void SortStampedFiles(std::vector<StampedFile>& files) {
    std::vector<std::pair<std::pair<std::string, std::string>, FileStamp>> keyed;
    keyed.reserve(files.size());
    for (auto& file : files) keyed.push_back({{UpperCase1252(file.Name), std::move(file.Name)}, file.Stamp});
    // Compares the name keys alone, so FileStamp needs no ordering; identical names may come out
    // in either order.
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    files.clear();
    for (auto& entry : keyed) files.push_back({std::move(entry.first.second), entry.second});
}

}  // namespace qmr::platform
