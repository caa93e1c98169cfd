// SPDX-License-Identifier: GPL-3.0-or-later
// The database reader's one checking pass against the reader it replaced,
// kept here as it was: on mutated files both accept exactly the same ones,
// and read the same records from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef __has_feature
#define QMR_HAS_FEATURE(x) __has_feature(x)
#else
#define QMR_HAS_FEATURE(x) 0
#endif

#include "airportdb/AirportDbFile.h"
#include "common/ByteCursor.h"

namespace qmr {
namespace {

namespace old {

// Runs two database decoders over the same bytes and demands the same verdict and the same
// records. The one in namespace old reads field by field through VisitFields; the visitor here
// adds up the least bytes a record can take, which Reader uses to refuse an impossible list count
// before it allocates. Sample supplies the database that the first test encodes and mutates, and
// that the second reads back record by record.
struct MinimumBytes {
    size_t Bytes = 0;
    void Field(const char*, const std::string&) { Bytes += 2; }
    void Field(const char*, double) { Bytes += 8; }
    void Field(const char*, int32_t) { Bytes += 4; }
    void Field(const char*, int16_t) { Bytes += 2; }
    template <typename T>
    void List(const char*, const std::vector<T>&, int32_t) {
        // An empty list is stored as its dimensions word alone, without count or lower bound.
        Bytes += 2;
    }
};

// Visits a default record, whose strings and lists are empty, so the sum is a lower bound for a
// record of this type.
template <typename T>
size_t MinimumBytesOf() {
    const T empty{};
    MinimumBytes minimum;
    VisitFields(empty, minimum);
    return minimum.Bytes;
}

// Fills a record in the order VisitFields names its fields, so that order is the file's layout.
struct Reader : ByteReader {
    using ByteReader::ByteReader;
    void Field(const char*, std::string& text) { text = Text(); }
    void Field(const char*, double& value) { value = F64(); }
    void Field(const char*, int32_t& value) { value = I32(); }
    void Field(const char*, int16_t& value) { value = I16(); }
    template <typename T>
    void List(const char*, std::vector<T>& items, int32_t) {
        static const size_t minimum = MinimumBytesOf<T>();
        const uint16_t dimensions = U16();
        // No dimensions means an empty list, and no bounds follow to be read.
        if (dimensions == 0) return;
        const int32_t count = I32();
        const int32_t lower = I32();
        // The sign is tested before the cast, which would turn a negative count into a huge one.
        // Dividing the bytes left avoids an overflowing product: with 100 left and a minimum of
        // 30, a count of 4 is refused. A count of 0 is refused too, as an empty list has no
        // dimensions.
        if (Failed || dimensions != 1 || lower != 0 || count <= 0 || static_cast<size_t>(count) > Left() / minimum) {
            Failed = true;
            return;
        }
        items.resize(static_cast<size_t>(count));
        for (T& item : items) {
            VisitFields(item, *this);
            if (Failed) return;
        }
    }
};

// A count may be smaller than its list but not larger: 1 with a list of two passes, 3 does not.
bool CountsFitLists(const AirportEntry& e) {
    auto fits = [](int32_t count, size_t length) { return count >= 0 && static_cast<size_t>(count) <= length; };
    return fits(e.RunwayCount, e.Runways.size()) && fits(e.IlsCount, e.IlsList.size()) &&
           fits(e.TaxiPointCount, e.TaxiPoints.size()) && fits(e.ParkingCount, e.Parkings.size()) &&
           fits(e.TaxiPathCount, e.TaxiPaths.size());
}

std::optional<std::vector<AirportEntry>> DecodeAirportDb(const std::vector<uint8_t>& bytes, int32_t count) {
    if (count < 0) return std::nullopt;
    // One blank record follows the airports. The sum is made in 64 bits because the largest count
    // plus one would overflow 32.
    const uint64_t records = uint64_t(count) + 1;
    // Refuses a count the file cannot hold before the vector for it is allocated.
    if (bytes.size() / kEmptyEntryBytes < records) return std::nullopt;
    Reader r(bytes.data(), bytes.size());
    std::vector<AirportEntry> db(records);
    for (AirportEntry& entry : db) {
        VisitFields(entry, r);
        if (r.Failed || !CountsFitLists(entry)) return std::nullopt;
    }
    // Leftover bytes are refused, and so is a file whose last record is not blank.
    if (r.Position != bytes.size() || !(db.back() == AirportEntry{})) return std::nullopt;
    return db;
}

}  // namespace old

// Four airports and the closing blank record. Airport 0 has no lists; the others have one runway
// more than they count, so airport 2 holds three and counts two. Airport 2 alone fills the other
// lists, with one ILS record beyond its count.
std::vector<AirportEntry> Sample() {
    std::vector<AirportEntry> db;
    for (int i = 0; i < 4; ++i) {
        AirportEntry e;
        e.Ident = "K" + std::to_string(i);
        e.Name = std::string(static_cast<size_t>(i), 'N');
        e.Latitude = 40 + i;
        e.FreqTower = i % 2 ? "118.3" : "";
        for (int r = 0; r < i; ++r) e.Runways.push_back({std::to_string(r), "", 1, 2, 3, 4, 5, 6, 7, 8, 9});
        if (i > 0) e.Runways.emplace_back();
        e.RunwayCount = std::max(0, i);
        if (i == 2) {
            e.IlsList = {IlsRecord{"IX", 1, 2, 3, "109.1"}, IlsRecord{}};
            e.IlsCount = 1;
            e.TaxiPoints = {{1, 2, 3}, {4, 5, 6}};
            e.TaxiPointCount = 2;
            e.Parkings = {{"G 1", 1, 2, 3}};
            e.ParkingCount = 1;
            e.TaxiPaths = {{0, 0, 1, "A"}, {1, 1, 0, ""}};
            e.TaxiPathCount = 2;
        }
        db.push_back(e);
    }
    db.emplace_back();
    return db;
}

// Flips, overwrites with small words (counts, dimensions, lengths), cuts,
// insertions and removals, checked for each of three counts.
TEST(AirportDbCheck, AcceptsExactlyWhatTheOldReaderAccepted) {
    const std::vector<AirportEntry> db = Sample();
    const int32_t count = static_cast<int32_t>(db.size()) - 1;
    std::vector<uint8_t> good;
    ASSERT_TRUE(EncodeAirportDb(db, count, good));
    std::mt19937 random(13);
    auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    int accepted = 0, refused = 0;
    for (int round = 0; round < 20000; ++round) {
        std::vector<uint8_t> bytes = good;
        const int mutations = 1 + static_cast<int>(below(3));
        for (int m = 0; m < mutations && !bytes.empty(); ++m) {
            const size_t at = below(bytes.size());
            switch (below(6)) {
                case 0: bytes[at] ^= static_cast<uint8_t>(1u << below(8)); break;
                case 1: bytes[at] = static_cast<uint8_t>(below(4)); break;
                case 2: bytes[at] = static_cast<uint8_t>(random()); break;
                case 3: bytes.resize(at); break;
                case 4: bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<uint8_t>(below(3))); break;
                case 5: bytes.erase(bytes.begin() + static_cast<long>(at)); break;
            }
        }
        for (const int32_t n : {count - 1, count, count + 1}) {
            const auto before = old::DecodeAirportDb(bytes, n);
            const auto now = DecodeAirportDb(bytes, n);
            ASSERT_EQ(now.has_value(), before.has_value()) << "round " << round << ", count " << n;
            const auto starts = CheckAirportDb(bytes, n);
            ASSERT_EQ(starts.has_value(), before.has_value());
            // The same bytes read a piece at a time, in pieces of every size
            // through a small window that most records run past, taking as
            // many records as the file holds: exactly n + 1 when the old
            // reader took them (and then the heads of all).
            size_t fed = 0;
            const auto pieces = CheckAirportDbPieces(bytes.size(), [&](uint8_t* out, size_t room) {
                const size_t take = std::min({room, bytes.size() - fed, 1 + below(40)});
                std::copy_n(bytes.begin() + static_cast<long>(fed), take, out);
                fed += take;
                return static_cast<std::ptrdiff_t>(take);
            }, 1 + below(97), n);
            ASSERT_EQ(pieces && pieces->Image.Starts.size() == size_t(n) + 1, before.has_value())
                << "round " << round << ", count " << n;
            if (before) {
                ASSERT_EQ(pieces->Image.Starts, *starts);
                ASSERT_EQ(pieces->Image.Length, bytes.size());
                // Compared through their bytes: a mutated position may be a NaN.
                std::vector<uint8_t> a, b;
                ASSERT_TRUE(EncodeAirportDb(*now, n, a) && EncodeAirportDb(*before, n, b));
                ASSERT_EQ(a, b);
                // The heads kept from the bytes are those of the records
                // decoded from them, their digests too.
                ASSERT_EQ(pieces->Heads.size(), now->size());
                for (size_t i = 0; i < now->size(); ++i) ASSERT_TRUE(pieces->Heads.Matches(i, (*now)[i])) << i;
                ++accepted;
            } else {
                ++refused;
            }
        }
    }
    // Both outcomes were met many times over.
    EXPECT_GT(accepted, 1000);
    EXPECT_GT(refused, 1000);
}

// A database of about 4 MB: many airports with a ground layout, the first
// with one runway and a layout longer than the window it is checked through.
std::vector<uint8_t> LargeDatabase(int32_t& count, size_t& firstList) {
    std::vector<AirportEntry> db(2000);
    for (size_t i = 0; i < db.size(); ++i) {
        AirportEntry& e = db[i];
        e.Ident = "K" + std::to_string(i);
        e.Name = "FIELD " + std::to_string(i);
        e.TaxiPoints.assign(i == 0 ? 30000 : 100, TaxiPointRecord{1, 40.5, -70.25});
        e.TaxiPointCount = static_cast<int32_t>(e.TaxiPoints.size());
    }
    db[0].Runways = {RunwayRecord{"9", "27", 1, 2, 3, 4, 5, 6, 7, 8, 9}, RunwayRecord{}};
    db[0].RunwayCount = 1;
    db.emplace_back();
    count = static_cast<int32_t>(db.size()) - 1;
    firstList = 2 + db[0].Ident.size() + 2 + db[0].Name.size() + 16 + 7 * 2;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(EncodeAirportDb(db, count, bytes));
    return bytes;
}

// Reads `bytes` a piece at a time through a window of `window` bytes,
// noting how many bytes were read and the most room a read was offered
// (more than the window once it has grown).
struct CountedCheck {
    std::optional<CheckedAirportDbPieces> Result;
    size_t Read = 0, MostRoom = 0;
};
CountedCheck CheckCounting(const std::vector<uint8_t>& bytes, size_t window, int32_t expected) {
    CountedCheck c;
    c.Result = CheckAirportDbPieces(bytes.size(), [&](uint8_t* out, size_t room) {
        c.MostRoom = std::max(c.MostRoom, room);
        const size_t take = std::min(room, bytes.size() - c.Read);
        std::copy_n(bytes.begin() + static_cast<long>(c.Read), take, out);
        c.Read += take;
        return static_cast<std::ptrdiff_t>(take);
    }, window, expected);
    return c;
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value, size_t n) {
    for (size_t i = 0; i < n; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A record that cannot be what it says (a list of two dimensions, a count
// beyond what the build makes or the rest of the file holds) is damage at
// once: the check reads no more than its window and never grows it. A
// count the rest could hold is followed through the same window, and a
// record longer than the window passes through it too.
TEST(AirportDbCheck, ADamagedRecordNeverGrowsTheWindow) {
    int32_t count = 0;
    size_t runways = 0;
    const std::vector<uint8_t> sound = LargeDatabase(count, runways);
    ASSERT_GT(sound.size(), size_t{4} << 20);
    const size_t window = size_t{64} << 10;
    // After the runways (one of 55 bytes, the spare of 52), their count and the absent ILS.
    const size_t taxiPoints = runways + 10 + 55 + 52 + 4 + 2 + 4;
    ASSERT_EQ(sound[taxiPoints + 2] | sound[taxiPoints + 3] << 8, 30000);
    const CountedCheck whole = CheckCounting(sound, window, count);
    ASSERT_TRUE(whole.Result);
    EXPECT_EQ(whole.Result->Heads.size(), size_t(count) + 1);
    EXPECT_EQ(whole.Read, sound.size());
    EXPECT_LE(whole.MostRoom, window);

    const struct {
        const char* Name;
        size_t At;
        uint32_t Value;
        size_t Bytes;
        bool AtOnce;  // refused within the first window
    } cases[] = {
        {"two dimensions", runways, 2, 2, true},
        {"lower index 1", runways + 6, 1, 4, true},
        {"a negative count", runways + 2, 0xFFFFFFFF, 4, true},
        {"more runways than the rest of the file holds", runways + 2, 100000, 4, true},
        {"more taxi points than a layout has", taxiPoints + 2, 32768, 4, true},
        {"more runways than there are, which the rest could hold", runways + 2, 60000, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> damaged = sound;
        PutWord(damaged, c.At, c.Value, c.Bytes);
        EXPECT_FALSE(DecodeAirportDb(damaged, count));
        const CountedCheck checked = CheckCounting(damaged, window, count);
        EXPECT_FALSE(checked.Result);
        EXPECT_LE(checked.MostRoom, window);
        if (c.AtOnce) {
            EXPECT_LE(checked.Read, window);
        }
    }
}

// The heads are kept for the count expected and no more: a file that holds
// more records is checked whole and counted, its lists never grown.
TEST(AirportDbCheck, KeepsTheHeadsOfTheRecordsExpectedAndCountsTheRest) {
    int32_t count = 0;
    size_t firstList = 0;
    const std::vector<uint8_t> sound = LargeDatabase(count, firstList);
    for (const int32_t expected : {-1, 0, 5, count, count + 10}) {
        SCOPED_TRACE(expected);
        const CountedCheck checked = CheckCounting(sound, size_t{1} << 20, expected);
        ASSERT_TRUE(checked.Result);
        EXPECT_EQ(checked.Result->Image.Starts.size(), size_t(count) + 1);
        const size_t kept = expected < 0 ? 1 : std::min<size_t>(size_t(expected) + 1, size_t(count) + 1);
        ASSERT_EQ(checked.Result->Heads.size(), kept);
        EXPECT_LE(checked.Result->Heads.capacity(), std::max<size_t>(kept, size_t(expected) + 1));
        EXPECT_EQ(checked.Result->Heads.Ident(0), "K0");
    }
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__) && !QMR_HAS_FEATURE(address_sanitizer)
// A count far above the file's own, whose room cannot be had, is no reason
// to refuse a sound file: it is counted, and its heads kept as they come.
TEST(AirportDbCheck, RoomThatCannotBeHadForTheExpectedCountRefusesNothing) {
    int32_t count = 0;
    size_t firstList = 0;
    const std::vector<uint8_t> sound = LargeDatabase(count, firstList);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Room for 16 MB more than the process holds: the heads of the
        // 65,000 records the file's length allows would take twice that.
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (16u << 20);
        const rlimit room{limit, limit};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &room) != 0) ::_exit(2);
        const CountedCheck checked = CheckCounting(sound, size_t{1} << 20, INT32_MAX - 1);
        ::_exit(checked.Result && checked.Result->Image.Starts.size() == size_t(count) + 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

// The ground layout's lists hold no more than the scenery's own counts
// allow; runways and ILS are bounded by the file alone.
TEST(AirportDbCheck, GroundListsHoldNoMoreThanTheSceneryAllows) {
    for (const size_t n : {size_t{32767}, size_t{32768}}) {
        SCOPED_TRACE(n);
        std::vector<AirportEntry> db(2);
        db[0].Parkings.assign(n, ParkingRecord{"", 1, 2, 3});
        db[0].ParkingCount = static_cast<int32_t>(n);
        db[0].Runways.assign(n + 1, RunwayRecord{});
        db[0].RunwayCount = static_cast<int32_t>(n);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(EncodeAirportDb(db, 1, bytes));
        const bool sound = n <= 32767;
        EXPECT_EQ(DecodeAirportDb(bytes, 1).has_value(), sound);
        EXPECT_EQ(CheckCounting(bytes, 4096, 1).Result.has_value(), sound);
    }
}

// An image decodes each record whole, or only its head.
TEST(AirportDbCheck, DecodesRecordsOfAnImageWhenAsked) {
    const std::vector<AirportEntry> db = Sample();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeAirportDb(db, 4, bytes));
    const auto image = CheckedAirportDbImage(bytes, 4);
    ASSERT_TRUE(image);
    // Starts has an entry for the closing blank record too, five in all, and the loop decodes that
    // one as well.
    ASSERT_EQ(image->Starts.size(), db.size());
    for (size_t i = 0; i < db.size(); ++i) {
        EXPECT_EQ(DecodeAirportRecord(*image, i), db[i]);
        // The expected head keeps the plain fields, while its lists are empty and their counts
        // zero even where the file holds some.
        AirportEntry head = db[i];
        head.Runways.clear(), head.IlsList.clear(), head.TaxiPoints.clear(), head.Parkings.clear(), head.TaxiPaths.clear();
        head.RunwayCount = head.IlsCount = head.TaxiPointCount = head.ParkingCount = head.TaxiPathCount = 0;
        EXPECT_EQ(DecodeAirportHead(*image, i), head);
    }
    // One byte short, the last record is incomplete and no image is made.
    bytes.pop_back();
    EXPECT_FALSE(CheckedAirportDbImage(bytes, 4));
}

}  // namespace
}  // namespace qmr
