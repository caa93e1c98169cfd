// SPDX-License-Identifier: GPL-3.0-or-later
#include "airportdb/AirportPositionIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <queue>

namespace qmr {

namespace {

// Sorts airports into a grid of one-degree cells and answers two questions from it: which are
// nearest to a place, and which lie around a centre. Build lays the airports out in one array
// ordered by cell, then derives the 3-degree level from the fine one and the 9-degree level from
// the 3-degree one. Nearest opens fine cells outward in order of their least possible distance;
// ForEachNear walks a block of rows and columns on the level asked for. Both rely on the same row
// and column arithmetic as Build, with row 0 at the south pole and column 0 at longitude -180.
// After Build the index is only read.
constexpr double kDegToRad = 3.14159265358979 / 180;
constexpr double kRadToDeg = 180 / 3.14159265358979;

// The largest magnitude, 180 degrees, becomes 1,800,000,000, which fits in 32 bits; callers check
// and wrap the values first.
int32_t ToE7(double degrees) { return static_cast<int32_t>(std::lround(degrees * 1e7)); }

// A place the index can hold: numbers, latitude within the poles.
bool Placeable(double latitude, double longitude) {
    return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90;
}

// Longitude brought into -180..180.
double WrapLongitude(double longitude) {
    // fmod keeps the sign of its first argument, so a negative remainder is moved up by 360. For
    // -190: -10 becomes 350, and the result is 170. Longitude 180 comes out as -180.
    double l = std::fmod(longitude + 180, 360);
    if (l < 0) l += 360;
    return l - 180;
}

int RowOf(double latitude, int degrees, int rows) {
    // Latitude 47.45 falls in row 137 at 1 degree and row 45 at 3 degrees. The pole at 90 would
    // give row 180 of 180, so the clamp puts it in the last row.
    const int row = static_cast<int>(std::floor((latitude + 90) / degrees));
    return std::clamp(row, 0, rows - 1);
}

int ColumnOf(double longitude, int degrees, int columns) {
    const int column = static_cast<int>(std::floor((WrapLongitude(longitude) + 180) / degrees));
    return std::clamp(column, 0, columns - 1);
}

// The shortest distance in nautical miles from a place to any place of a
// cell (a box of latitudes and longitudes), a little under rather than over.
double CellDistanceNm(double latitude, double longitude, double lat0, double lat1, double lon0, double lon1) {
    // The signed difference in longitude to an edge, the short way round, within -180..180.
    const auto delta = [&](double meridian) {
        double d = std::fmod(longitude - meridian, 360);
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        return d;
    };
    const double d0 = delta(lon0), d1 = delta(lon1);
    const double width = lon1 - lon0;
    // How far east of the cell's west edge the place lies, in 0..360. Up to the cell's width, the
    // place shares a meridian with the cell and the distance is purely one of latitude: 1.5
    // degrees off gives 90 nm.
    double fromWest = std::fmod(longitude - lon0, 360);
    if (fromWest < 0) fromWest += 360;
    if (fromWest <= width) {
        const double off = std::max({0.0, lat0 - latitude, latitude - lat1});
        return std::max(0.0, off * 60 - 1e-6);
    }
    // Outside the cell's longitudes the nearest place is on its nearer side.
    const double d = std::abs(d0) < std::abs(d1) ? d0 : d1;
    const double meridian = std::abs(d0) < std::abs(d1) ? lon0 : lon1;
    double best = std::min(DistanceNmExact(latitude, longitude, lat0, meridian),
                           DistanceNmExact(latitude, longitude, lat1, meridian));
    // A great circle meets a meridian at right angles at the foot computed here, which lies
    // poleward of the place: from latitude 60 and 30 degrees away, tan 60 / cos 30 = 2, so
    // latitude 63.4. The corners alone would overstate the distance to a cell at 63..64, and
    // Nearest could then stop before opening it. The clamp keeps the foot on the cell's edge.
    if (std::abs(d) < 90) {
        const double foot = std::atan(std::tan(latitude * kDegToRad) / std::cos(d * kDegToRad)) * kRadToDeg;
        best = std::min(best, DistanceNmExact(latitude, longitude, std::clamp(foot, lat0, lat1), meridian));
    }
    // The small deduction absorbs rounding, so that the bound does not exceed the distance of an
    // airport in the cell.
    return std::max(0.0, best - 1e-6);
}

}  // namespace

// The stated count is held between 0 and the runways present. Starting from 0 means that no
// runways, or negative lengths, give 0.
int32_t LongestRunwayFt(const AirportEntry& entry) {
    int32_t longest = 0;
    const size_t n = std::min(entry.Runways.size(), static_cast<size_t>(std::max(entry.RunwayCount, 0)));
    for (size_t i = 0; i < n; ++i) longest = std::max(longest, entry.Runways[i].LengthFt);
    return longest;
}

IndexedAirport IndexedAirportOf(std::string_view ident, double latitude, double longitude, uint32_t digest,
                                uint64_t recordStart, uint64_t recordBytes, uint16_t longestRunwayFt) {
    IndexedAirport a;
    if (Placeable(latitude, longitude)) {
        // An airport that cannot be placed keeps longitude 0 and is marked by its latitude alone,
        // which Build tests.
        a.LatitudeE7 = ToE7(latitude);
        a.LongitudeE7 = ToE7(WrapLongitude(longitude));
    } else {
        a.LatitudeE7 = kUnplacedE7;
    }
    // A record that does not fit the fields is left with RecordBytes 0, meaning none to read,
    // rather than being cut to a wrong offset. A start of 4294967301 (2^32 + 5) is kept as low 5
    // and high 1.
    if (recordBytes > 0 && recordBytes <= std::numeric_limits<uint32_t>::max() && recordStart < (uint64_t{1} << 48)) {
        a.RecordStartLow = static_cast<uint32_t>(recordStart);
        a.RecordStartHigh = static_cast<uint16_t>(recordStart >> 32);
        a.RecordBytes = static_cast<uint32_t>(recordBytes);
    }
    a.HeadHash = digest;
    a.LongestRunwayFt = longestRunwayFt;
    // The full length is kept even when the text is cut: a 9-character identifier stores 9 and its
    // first 7 characters.
    a.IdentLength = static_cast<uint8_t>(std::min<size_t>(ident.size(), 255));
    std::memcpy(a.Ident.data(), ident.data(), std::min(ident.size(), a.Ident.size()));
    return a;
}

AirportPositionIndex::AirportPositionIndex(const AirportIndexSource& source) : fileLength_(source.FileLength) {
    const size_t count = std::min(static_cast<size_t>(std::max(source.Count, 0)), source.Heads.size());
    // Record i ends where record i + 1 starts, so the last airport needs one start more than there
    // are airports. With fewer, all airports are made without records.
    const bool inFile = source.Starts.size() >= count + 1;
    std::vector<IndexedAirport> made(count);
    for (size_t i = 0; i < count; ++i)
        made[i] = IndexedAirportOf(source.Heads.Ident(i), source.Heads.Latitude(i), source.Heads.Longitude(i),
                                   source.Heads.Digest(i), inFile ? source.Starts[i] : 0,
                                   inFile ? source.Starts[i + 1] - source.Starts[i] : 0,
                                   i < source.LongestRunwaysFt.size() ? source.LongestRunwaysFt[i] : 0);
    Build(std::move(made));
}

AirportPositionIndex::AirportPositionIndex(std::vector<IndexedAirport> airports, size_t count, uint64_t fileLength)
    : fileLength_(fileLength) {
    // The smaller of the two sizes is taken, so a count beyond the vector adds no blank airports.
    airports.resize(std::min(airports.size(), count));
    Build(std::move(airports));
}

void AirportPositionIndex::Build(std::vector<IndexedAirport> made) {
    const size_t count = made.size();
    const int rows = 180, columns = 360;
    const uint32_t cellCount = rows * columns;  // and the "cell" of airports without a place
    // A counting sort of the airports by cell.
    Level& fine = levels_[0];
    fine.Degrees = 1;
    fine.Rows = rows;
    fine.Columns = columns;
    // One slot for each cell, one for the airports without a place, and a leading zero. Counts go
    // in one slot late so that the running sum turns them into starts: cells of 2, 0 and 3
    // airports are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    fine.CellStart.assign(size_t{cellCount} + 2, 0);
    std::vector<uint32_t> cellOf(count);
    for (size_t i = 0; i < count; ++i) {
        const IndexedAirport& a = made[i];
        cellOf[i] = a.LatitudeE7 == kUnplacedE7 ? cellCount
                                                : static_cast<uint32_t>(RowOf(a.Latitude(), 1, rows) * columns +
                                                                        ColumnOf(a.Longitude(), 1, columns));
        ++fine.CellStart[cellOf[i] + 1];
    }
    std::partial_sum(fine.CellStart.begin(), fine.CellStart.end(), fine.CellStart.begin());
    airports_.resize(count);
    {
        // The next free position of each cell. Filling in input order keeps the database's order
        // within a cell, which the stable sorting below relies on for ties.
        std::vector<uint32_t> next(fine.CellStart.begin(), fine.CellStart.end() - 1);
        for (size_t i = 0; i < count; ++i) airports_[next[cellOf[i]]++] = made[i];
    }
    made = {};
    cellOf = {};
    fine.CellStart.pop_back();  // the airports without a place lie past the last cell
    // Larger first within a cell; equals keep the database's order.
    const auto larger = [](const IndexedAirport& x, const IndexedAirport& y) {
        return x.LongestRunwayFt > y.LongestRunwayFt;
    };
    // Most cells hold a few airports: sorted in place, stably, by insertion.
    for (uint32_t cell = 0; cell < cellCount; ++cell) {
        const auto first = airports_.begin() + fine.CellStart[cell], last = airports_.begin() + fine.CellStart[cell + 1];
        if (last - first > 32) {
            std::stable_sort(first, last, larger);
            continue;
        }
        // The start is moved on by one only when the cell has airports, as an empty cell must not
        // step past its end. The strict comparison stops at an equal runway, so equals do not
        // change places.
        for (auto i = first + (first != last); i < last; ++i)
            for (auto j = i; j > first && larger(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
    }

    // The coarser cells keep the largest airports of the fine cells inside
    // them: the first few of each fine cell are the candidates.
    const int coarse[2] = {3, 9};
    std::vector<uint32_t> into;
    for (int l = 0; l < 2; ++l) {
        Level& level = levels_[static_cast<size_t>(l) + 1];
        const int d = coarse[l];
        level.Degrees = d;
        level.Rows = rows / d;
        level.Columns = columns / d;
        level.CellStart.assign(static_cast<size_t>(level.Rows) * level.Columns + 1, 0);
        for (int cr = 0; cr < level.Rows; ++cr)
            for (int cc = 0; cc < level.Columns; ++cc) {
                // The largest of a cell are among the largest of the cells
                // it is made of: the fine cells for 3 degrees, the 3-degree
                // cells for 9.
                into.clear();
                // The level below must be complete before it is read, so 3 degrees comes before 9.
                // Either way the step is 3, and nine lower cells make one coarser cell.
                const Level& below = levels_[static_cast<size_t>(l)];
                const int step = d / below.Degrees;
                for (int r = cr * step; r < cr * step + step; ++r)
                    for (int c = cc * step; c < cc * step + step; ++c) {
                        const size_t cell = static_cast<size_t>(r) * below.Columns + c;
                        const uint32_t begin = below.CellStart[cell];
                        // Taking the first kCoarseKept of a lower cell loses nothing: an airport
                        // with 12 ahead of it in its own cell has at least those 12 ahead of it in
                        // the coarser one. At most 9 * 12 = 108 candidates are compared.
                        const uint32_t end = std::min(below.CellStart[cell + 1], begin + uint32_t{kCoarseKept});
                        // The fine level has no Members, because its CellStart points straight
                        // into airports_. A 3-degree level with no members has only empty ranges,
                        // so this line is not reached for it.
                        for (uint32_t i = begin; i < end; ++i) into.push_back(below.Members.empty() ? i : below.Members[i]);
                    }
                const auto byLarger = [&](uint32_t x, uint32_t y) {
                    // Ties go by index, the order the fine cells already have, which keeps the
                    // choice of candidates consistent between levels.
                    return airports_[x].LongestRunwayFt != airports_[y].LongestRunwayFt
                               ? airports_[x].LongestRunwayFt > airports_[y].LongestRunwayFt
                               : x < y;
                };
                const size_t kept = std::min(into.size(), kCoarseKept);
                std::partial_sort(into.begin(), into.begin() + static_cast<std::ptrdiff_t>(kept), into.end(), byLarger);
                level.Members.insert(level.Members.end(), into.begin(), into.begin() + static_cast<std::ptrdiff_t>(kept));
                // The size after this cell is its end and the next cell's start, which holds
                // because the loops go through the cells in index order.
                level.CellStart[static_cast<size_t>(cr) * level.Columns + cc + 1] =
                    static_cast<uint32_t>(level.Members.size());
            }
        level.Members.shrink_to_fit();
    }
}

// Null for a cell size other than 1, 3 or 9. The test of CellStart matters for a default-made
// index, whose levels all say 1 degree but hold no cells.
const AirportPositionIndex::Level* AirportPositionIndex::LevelOf(int cellDegrees) const {
    for (const Level& level : levels_)
        if (level.Degrees == cellDegrees && !level.CellStart.empty()) return &level;
    return nullptr;
}

std::vector<NearAirport> AirportPositionIndex::Nearest(double latitude, double longitude, size_t count) const {
    std::vector<NearAirport> found;
    const Level& fine = levels_[0];
    if (count == 0 || fine.CellStart.empty() || !Placeable(latitude, longitude)) return found;
    // True when x is the nearer one, or has the lower index at equal distance. The queue therefore
    // has its farthest airport on top, the one to give way.
    const auto farther = [](const NearAirport& x, const NearAirport& y) {
        return x.DistanceNm != y.DistanceNm ? x.DistanceNm < y.DistanceNm : x.Index < y.Index;
    };
    // The best `count` so far, the worst on top.
    std::priority_queue<NearAirport, std::vector<NearAirport>, decltype(farther)> best(farther);
    struct Open {
        double Bound;
        uint32_t Cell;
        bool operator>(const Open& o) const { return Bound > o.Bound; }
    };
    std::priority_queue<Open, std::vector<Open>, std::greater<>> open;
    // Cells are marked when queued, not when opened, so a cell reached from several neighbours is
    // searched once and its airports cannot be listed twice.
    std::vector<bool> seen(static_cast<size_t>(fine.Rows) * fine.Columns, false);
    const auto push = [&](int row, int column) {
        // Columns wrap round the date line, -1 becoming 359, while rows beyond a pole are dropped.
        column = (column % fine.Columns + fine.Columns) % fine.Columns;
        if (row < 0 || row >= fine.Rows) return;
        const uint32_t cell = static_cast<uint32_t>(row * fine.Columns + column);
        if (seen[cell]) return;
        seen[cell] = true;
        const double lat0 = row - 90.0, lon0 = column - 180.0;
        open.push({CellDistanceNm(latitude, longitude, lat0, lat0 + 1, lon0, lon0 + 1), cell});
    };
    push(RowOf(latitude, 1, fine.Rows), ColumnOf(longitude, 1, fine.Columns));
    while (!open.empty()) {
        const Open cell = open.top();
        // The open cells come in order of their bound, so once the nearest of them is beyond the
        // worst airport kept, no other cell can improve the result. An equal bound is still
        // opened, since an airport at the same distance may win by its lower index.
        if (best.size() == count && cell.Bound > best.top().DistanceNm) break;
        open.pop();
        for (uint32_t i = fine.CellStart[cell.Cell]; i < fine.CellStart[cell.Cell + 1]; ++i) {
            const IndexedAirport& a = airports_[i];
            // The bearing stays 0 until the end, so it is worked out only for the airports
            // returned.
            const NearAirport near{i, DistanceNmExact(latitude, longitude, a.Latitude(), a.Longitude()), 0};
            if (best.size() < count) {
                best.push(near);
            } else if (farther(near, best.top())) {
                best.pop();
                best.push(near);
            }
        }
        // Every cell a shortest path can cross next: the eight around, and
        // at a pole every cell touching it.
        const int row = static_cast<int>(cell.Cell) / fine.Columns, column = static_cast<int>(cell.Cell) % fine.Columns;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) push(row + dr, column + dc);
        if (row == 0 || row == fine.Rows - 1)
            for (int c = 0; c < fine.Columns; ++c) push(row, c);
    }
    found.resize(best.size());
    // The queue gives the farthest first, so the result is filled from the back. It is shorter
    // than `count` when fewer airports have a place.
    for (size_t i = found.size(); i-- > 0;) {
        found[i] = best.top();
        best.pop();
    }
    for (NearAirport& near : found) {
        const IndexedAirport& a = airports_[near.Index];
        near.TrueBearing = TrueCourseExact(latitude, longitude, a.Latitude(), a.Longitude());
    }
    return found;
}

void AirportPositionIndex::ForEachNear(GeoPoint centre, double radiusNm, int cellDegrees, size_t perCell,
                                       const std::function<void(uint32_t index)>& visit) const {
    const Level* level = LevelOf(cellDegrees);
    // Written as a negation so that a radius that is not a number is refused along with a negative
    // one.
    if (!level || !Placeable(centre.Latitude, centre.Longitude) || !(radiusNm >= 0)) return;
    // The radius in degrees of arc, at 60 nm to a degree. From 180 degrees on it covers the globe,
    // and the full ranges set below stand.
    const double r = radiusNm / 60;
    int rowFirst = 0, rowLast = level->Rows - 1, columnFirst = 0, columnLast = level->Columns - 1;
    if (r < 180) {
        rowFirst = RowOf(std::max(centre.Latitude - r, -90.0), level->Degrees, level->Rows);
        rowLast = RowOf(std::min(centre.Latitude + r, 90.0), level->Degrees, level->Rows);
        // A cap that holds no pole spans this much longitude either way.
        const double reach = centre.Latitude + r >= 90 || centre.Latitude - r <= -90 || r >= 90
                                 ? 1.0
                                 : std::sin(r * kDegToRad) / std::cos(centre.Latitude * kDegToRad);
        // At latitude 60 a radius of 300 nm is 5 degrees: sin 5 / cos 60 = 0.174, so the cap
        // reaches about 10 degrees of longitude each way, twice its reach at the equator. A reach
        // of 1 leaves all columns in.
        if (reach < 1) {
            const double half = std::asin(reach) * kRadToDeg;
            const double west = WrapLongitude(centre.Longitude) - half;
            // Columns may run below 0 or past the last one here and are wrapped in the loop. On
            // the equator at -178 with half 5, one-degree columns -3..7 stand for 357..359 and
            // 0..7.
            columnFirst = static_cast<int>(std::floor((west + 180) / level->Degrees));
            columnLast = static_cast<int>(std::floor((west + 2 * half + 180) / level->Degrees));
            // A span as wide as the grid would wrap onto itself and visit some airports twice, so
            // it is replaced by one pass over the columns.
            if (columnLast - columnFirst + 1 >= level->Columns) columnFirst = 0, columnLast = level->Columns - 1;
        }
    }
    for (int row = rowFirst; row <= rowLast; ++row)
        for (int c = columnFirst; c <= columnLast; ++c) {
            const int column = (c % level->Columns + level->Columns) % level->Columns;
            const size_t cell = static_cast<size_t>(row) * level->Columns + column;
            const uint32_t begin = level->CellStart[cell];
            // The cell's size is compared before anything is added, so a huge `perCell`, meaning
            // no limit, cannot overflow the end.
            const uint32_t end = level->CellStart[cell + 1] - begin > perCell ? static_cast<uint32_t>(begin + perCell)
                                                                              : level->CellStart[cell + 1];
            for (uint32_t i = begin; i < end; ++i) visit(level->Members.empty() ? i : level->Members[i]);
        }
}

// Counts reserved capacity rather than elements in use, and leaves out the index object itself.
size_t AirportPositionIndex::MemoryBytes() const {
    size_t bytes = airports_.capacity() * sizeof(IndexedAirport);
    for (const Level& level : levels_)
        bytes += (level.CellStart.capacity() + level.Members.capacity()) * sizeof(uint32_t);
    return bytes;
}

}  // namespace qmr
