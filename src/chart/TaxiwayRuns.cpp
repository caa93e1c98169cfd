// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/TaxiwayRuns.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "chart/ChartLayers.h"

namespace qmr::chart {

namespace {

// Joins taxi paths into runs with the help of a table that tells, for each name, which segments
// touch each point. FindTaxiwayRuns fills the table and marks the drawable paths, then takes each
// unused one in list order as a seed that Extend lengthens at both ends. The shared `used` flags
// keep a path out of a second run. Indices are checked only while the table is filled, so later
// steps must stay with drawable paths.
bool InList(int32_t index, size_t count) { return index >= 0 && size_t(index) < count; }

// The segments of one name at each point they touch.
using Touching = std::unordered_map<int32_t, std::vector<size_t>>;

// The other end of a path from `point`.
int32_t OtherEnd(const TaxiPathRecord& path, int32_t point) { return path.Start == point ? path.End : path.Start; }

// Goes on from `point` along unused segments through points where exactly
// two segments meet, appending points and paths.
void Extend(const std::vector<TaxiPathRecord>& paths, const Touching& touching, int32_t point,
            std::vector<bool>& used, std::vector<int32_t>& points, std::vector<size_t>& chain) {
    while (true) {
        const auto it = touching.find(point);
        if (it == touching.end() || it->second.size() != 2) return;
        size_t next = SIZE_MAX;
        // One of the two segments is the one just walked, already marked used, so at most one is
        // free. On a ring both end up used, which is what stops the walk.
        for (const size_t p : it->second)
            if (!used[p]) next = p;
        if (next == SIZE_MAX) return;
        used[next] = true;
        point = OtherEnd(paths[next], point);
        points.push_back(point);
        chain.push_back(next);
    }
}

}  // namespace

std::vector<TaxiwayRun> FindTaxiwayRuns(const AirportEntry& airport) {
    const size_t count = ValidCount(airport.TaxiPathCount, airport.TaxiPaths.size());
    const size_t points = ValidCount(airport.TaxiPointCount, airport.TaxiPoints.size());
    const size_t parkings = ValidCount(airport.ParkingCount, airport.Parkings.size());
    const std::vector<TaxiPathRecord>& paths = airport.TaxiPaths;

    // The taxiway segments of each name at each point; a segment from a point to itself is left out.
    std::map<std::string, Touching> byName;
    std::vector<bool> drawable(count, false);
    for (size_t i = 0; i < count; ++i) {
        const TaxiPathRecord& p = paths[i];
        // A segment from a point to itself would be entered twice at that point and look like two
        // segments meeting there.
        if (p.Kind == 0 && InList(p.Start, points) && InList(p.End, points) && p.Start != p.End) {
            drawable[i] = true;
            Touching& touching = byName[p.Name];
            touching[p.Start].push_back(i);
            touching[p.End].push_back(i);
        } else if (p.Kind == 2 && InList(p.Start, points) && InList(p.End, parkings)) {
            drawable[i] = true;
        }
    }

    std::vector<TaxiwayRun> runs;
    std::vector<bool> used(count, false);
    for (size_t i = 0; i < count; ++i) {
        if (!drawable[i] || used[i]) continue;
        // Marked before Extend runs, which would otherwise take the seed as the way onward and
        // walk back over it.
        used[i] = true;
        const TaxiPathRecord& seed = paths[i];
        TaxiwayRun run;
        run.Name = seed.Name;
        run.Kind = seed.Kind;
        if (seed.Kind == 2) {
            // Only the start goes into Points, since the end is an index into the parking list and
            // would name a wrong taxi point there.
            run.Points = {seed.Start};
            run.Paths = {i};
            run.Parking = seed.End;
            runs.push_back(std::move(run));
            continue;
        }
        const Touching& touching = byName[seed.Name];
        // `backward` starts empty because `forward` already holds the seed's start; otherwise that
        // point would appear twice in the joined run.
        std::vector<int32_t> forward{seed.Start, seed.End}, backward;
        std::vector<size_t> forwardPaths{i}, backwardPaths;
        // On a closed ring 1-2-3 without forks this walk uses up every segment and gives 1, 2, 3,
        // 1, leaving nothing for the backward walk.
        Extend(paths, touching, seed.End, used, forward, forwardPaths);
        Extend(paths, touching, seed.Start, used, backward, backwardPaths);
        // The backward part was gathered walking away from the seed, so it is reversed. Paths 5-6,
        // 6-7 and 4-5, in list order, give forward 5, 6, 7 and backward 4: Points become 4, 5, 6,
        // 7 and Paths 2, 0, 1.
        run.Points.assign(backward.rbegin(), backward.rend());
        run.Points.insert(run.Points.end(), forward.begin(), forward.end());
        run.Paths.assign(backwardPaths.rbegin(), backwardPaths.rend());
        run.Paths.insert(run.Paths.end(), forwardPaths.begin(), forwardPaths.end());
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace qmr::chart
