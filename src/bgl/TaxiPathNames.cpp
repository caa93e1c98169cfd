// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgl/TaxiPathNames.h"

#include <algorithm>
#include <charconv>

namespace qmr {

namespace {

using Group = TaxiPathNaming::Group;

// The value of a text that is exactly the decimal text of a number 0..limit-1
// as std::to_string writes it (no sign, no leading zero), or -1.
int64_t IndexText(const std::string& text, int32_t limit) {
    if (text.empty() || text.size() > 10 || (text[0] == '0' && text.size() > 1)) return -1;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value < limit ? value : -1;
}

// The index a taxiway path's name could still be matched by, or -1 when no
// names list can rename it.
int64_t GroupIndex(const std::string& name) { return IndexText(name, kMaxGroundListCount); }

void Join(Group& into, const Group& group, std::vector<int32_t>& next) {
    if (into.First < 0) {
        into = group;
        return;
    }
    next[static_cast<size_t>(into.Last)] = group.First;
    into.Last = group.Last;
}

void WriteName(const Group& group, const std::string& name, const std::vector<int32_t>& next,
               std::vector<TaxiPathRecord>& paths) {
    for (int32_t p = group.First; p >= 0; p = next[static_cast<size_t>(p)]) paths[static_cast<size_t>(p)].Name = name;
}

// Taxiway names replace the index texts of kind-0 paths in place, one name
// index i after another (i = 0, 1, ...), so a path named earlier is compared
// again by its new name for every later i. For one path that is: while its
// name is the text of an index not yet passed, it takes that index's name.
// Such a chain only climbs, so where it ends from each index is worked out
// once, from the last index down; then every group named by an index of the
// list moves, all at once, to the name its chain ends with.
void RenameTaxiways(TaxiPathNaming& naming, const std::vector<std::string>& names, std::vector<TaxiPathRecord>& paths) {
    const int32_t count = static_cast<int32_t>(names.size());
    if (naming.Groups.empty() || count == 0) return;
    // chainEnd[i]: the index whose name a path that takes name i ends with.
    std::vector<int32_t> chainEnd(static_cast<size_t>(count));
    for (int32_t i = count - 1; i >= 0; --i) {
        const int64_t next = IndexText(names[static_cast<size_t>(i)], count);
        chainEnd[static_cast<size_t>(i)] = next > i ? chainEnd[static_cast<size_t>(next)] : i;
    }
    // Every group is taken out before any is put back, so a group that moves
    // to the text of another index of the list is not moved twice.
    std::vector<std::pair<Group, int32_t>> moving;
    for (int32_t i = 0; i < count; ++i) {
        const auto found = naming.Groups.find(i);
        if (found == naming.Groups.end()) continue;
        moving.emplace_back(found->second, chainEnd[static_cast<size_t>(i)]);
        naming.Groups.erase(found);
    }
    for (const auto& [group, end] : moving) {
        const std::string& name = names[static_cast<size_t>(end)];
        const int64_t index = GroupIndex(name);
        if (index >= 0) Join(naming.Groups[static_cast<int32_t>(index)], group, naming.Next);
        else WriteName(group, name, naming.Next, paths);  // final: no later list matches it
    }
}

// Runway paths are named after the runway their index gives, once the
// runway list reaches that index; the list only grows, so the paths waiting
// are taken in the order of their index.
void NameRunwayPaths(TaxiPathNaming& naming, AirportEntry& entry) {
    const auto& waiting = naming.RunwayPaths;
    for (; naming.NextRunwayPath < waiting.size(); ++naming.NextRunwayPath) {
        const auto [runway, path] = waiting[naming.NextRunwayPath];
        if (runway > entry.RunwayCount) break;
        // The index RunwayCount is the runway list's spare, empty element.
        const bool valid = runway < entry.RunwayCount && runway < static_cast<int64_t>(entry.Runways.size());
        entry.TaxiPaths[static_cast<size_t>(path)].Name =
            "Runway " + (valid ? entry.Runways[static_cast<size_t>(runway)].PrimaryDesignator : std::string());
    }
}

}  // namespace

void StartPathNames(TaxiPathNaming& naming, const std::vector<TaxiPathRecord>& paths) {
    // A fresh record, not cleared: clearing a map costs its buckets, which
    // stay as many as the largest list had, for every small list after it.
    naming = TaxiPathNaming{};
    naming.Next.assign(paths.size(), -1);
    for (size_t p = 0; p < paths.size(); ++p) {
        const TaxiPathRecord& path = paths[p];
        const int32_t position = static_cast<int32_t>(p);
        if (path.Kind == 0) {
            const int64_t index = GroupIndex(path.Name);
            if (index >= 0) Join(naming.Groups[static_cast<int32_t>(index)], Group{position, position}, naming.Next);
        } else if (path.Kind == 1) {
            int64_t runway = -1;
            const auto parsed = std::from_chars(path.Name.data(), path.Name.data() + path.Name.size(), runway);
            if (parsed.ec == std::errc{} && runway >= 0) naming.RunwayPaths.push_back({runway, position});
        }
    }
    std::stable_sort(naming.RunwayPaths.begin(), naming.RunwayPaths.end(),
                     [](const auto& a, const auto& b) { return a.Runway < b.Runway; });
}

void ApplyNamesList(TaxiPathNaming& naming, const std::vector<std::string>& names, AirportEntry& entry) {
    RenameTaxiways(naming, names, entry.TaxiPaths);
    NameRunwayPaths(naming, entry);
}

void FinishPathNames(TaxiPathNaming& naming, std::vector<TaxiPathRecord>& paths) {
    for (const auto& [index, group] : naming.Groups) WriteName(group, std::to_string(index), naming.Next, paths);
    naming = TaxiPathNaming{};
}

}  // namespace qmr
