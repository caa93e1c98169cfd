// SPDX-License-Identifier: GPL-3.0-or-later
// The program's two files written whole through a staging file: the
// database and the settings file.
#include "airportdb/AirportDbBuild.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "../TempFolder.h"
#include "airportdb/AirportDbFile.h"
#include "platform/FileSystem.h"
#include "session/SettingsFile.h"

namespace qmr {
namespace {

namespace fs = std::filesystem;

// The database written whole, every entry encoded at once through a staging
// file: what the streamed writer is held to.
bool WriteAirportDbFile(const std::vector<AirportEntry>& db, int32_t count, std::string& reason) {
    // Checked before the staging file is made, so a database that cannot be
    // stored leaves nothing behind.
    if (!AirportDbFits(db, count)) {
        reason = "an airport's data is too large for the file";
        return false;
    }
    // Encoded straight into the staging file; one that is not committed is
    // removed, and the old file stays.
    platform::StagingFile staging;
    if (!staging.Create(kAirportDbFileName, reason)) return false;
    const auto write = [&](const std::vector<uint8_t>& piece) { return staging.Write(piece, reason); };
    return EncodeAirportDbInPieces(db, count, write) && staging.Commit(reason);
}

// One of the writers, writing its file in the current folder from the
// given airport count.
struct Writer {
    const char* File;
    std::function<bool(int32_t count, std::string& reason)> Write;
    std::function<std::optional<int32_t>()> ReadCount;  // the count the file holds, if it reads
};

std::vector<Writer> Writers() {
    Writer database{kAirportDbFileName,
                    [](int32_t count, std::string& reason) {
                        std::vector<AirportEntry> db(static_cast<size_t>(count) + 1);
                        for (int32_t i = 0; i < count; ++i) db[static_cast<size_t>(i)].Ident = "K" + std::to_string(i);
                        return WriteAirportDbFile(db, count, reason);
                    },
                    []() -> std::optional<int32_t> {
                        const auto bytes = test::ReadBytes(kAirportDbFileName);
                        for (int32_t count : {1, 2})
                            if (DecodeAirportDb(bytes, count)) return count;
                        return std::nullopt;
                    }};
    // The same database written as a build writes it, an entry at a time.
    Writer streamed{kAirportDbFileName,
                    [](int32_t count, std::string& reason) {
                        AirportDbFileStream stream;
                        for (int32_t i = 0; i < count; ++i) {
                            AirportEntry entry;
                            entry.Ident = "K" + std::to_string(i);
                            stream.Add(entry);
                        }
                        AirportDbImage file;
                        return stream.Finish(file, reason);
                    },
                    database.ReadCount};
    Writer settings{kSettingsFileName,
                    [](int32_t count, std::string& reason) {
                        SettingsRecord record = NewSettings(1, "C:\\FS");
                        record.AirportCount = count;
                        return WriteSettingsFile(kSettingsFileName, record, reason);
                    },
                    []() -> std::optional<int32_t> {
                        SettingsRecord record;
                        if (ReadSettingsFile(kSettingsFileName, record) != SettingsLoad::Loaded) return std::nullopt;
                        return record.AirportCount;
                    }};
    return {database, streamed, settings};
}

// The names in the current folder other than `keep`.
std::vector<std::string> OthersInFolder(const std::vector<std::string>& keep) {
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (std::find(keep.begin(), keep.end(), name) == keep.end()) others.push_back(name);
    }
    return others;
}

#ifndef _WIN32
// A link planted where older versions staged their writes, pointing at
// another file (or at none): the write neither follows it nor installs it.
TEST(StagedWrites, NeverWriteThroughALinkAtTheStagingName) {
    for (const Writer& writer : Writers()) {
        for (const bool targetExists : {true, false}) {
            SCOPED_TRACE(std::string(writer.File) + (targetExists ? ", link to a file" : ", dangling link"));
            test::TempFolder folder(/*enter=*/true);
            if (targetExists) test::WriteText("victim", "keep");
            fs::create_symlink(folder.Path() / "victim", std::string(writer.File) + ".tmp");
            std::string reason;
            ASSERT_TRUE(writer.Write(1, reason)) << reason;
            EXPECT_FALSE(fs::is_symlink(writer.File));
            EXPECT_TRUE(fs::is_regular_file(writer.File));
            EXPECT_EQ(writer.ReadCount(), 1);
            if (targetExists) {
                const auto kept = test::ReadBytes("victim");
                EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep");
            } else {
                EXPECT_FALSE(fs::exists(folder.Path() / "victim"));
            }
        }
    }
}
#endif

// Two writers of the same file in one folder (two scans, or a scan and a
// setup) never take each other's staging file: every write succeeds, the
// file holds one of them whole, and no staging file is left.
TEST(StagedWrites, TwoWritersInOneFolderBothSucceed) {
    for (const Writer& writer : Writers()) {
        SCOPED_TRACE(writer.File);
        test::TempFolder folder(/*enter=*/true);
        std::atomic<int> failures{0};
        std::string firstReason;
        auto run = [&](int32_t count) {
            for (int i = 0; i < 200; ++i) {
                std::string reason;
                if (!writer.Write(count, reason) && failures.fetch_add(1) == 0) firstReason = reason;
            }
        };
        std::thread one(run, 1), two(run, 2);
        one.join();
        two.join();
        EXPECT_EQ(failures.load(), 0) << firstReason;
        const auto count = writer.ReadCount();
        EXPECT_TRUE(count == 1 || count == 2);
        EXPECT_EQ(OthersInFolder({writer.File}), std::vector<std::string>{});
    }
}

// An airport with a record of every kind, its texts told apart by `i`.
AirportEntry AirportWithEverything(int i) {
    AirportEntry e;
    e.Ident = "K" + std::to_string(i);
    e.Name = "FIELD " + std::to_string(i);
    e.Latitude = 40 + i * 0.001;
    e.Longitude = -76 - i * 0.001;
    e.FreqTower = "120.3";
    e.Runways = {RunwayRecord{"10", "28", 43.1, -76.1, 43.2, -76.2, 410, 99, 279, 9013, 150}, RunwayRecord{}};
    e.RunwayCount = 1;
    e.IlsList = {IlsRecord{"ISYR", 43.1, -76.1, 279, "109.9"}};
    e.IlsCount = 1;
    e.TaxiPoints = {{1, 43.11, -76.1}, {-7, 43.12, -76.11}};
    e.TaxiPointCount = 2;
    e.Parkings = {{"GATE " + std::to_string(i), 43.13, -76.12, 49}};
    e.ParkingCount = 1;
    e.TaxiPaths = {{0, 0, 1, "A"}, {1, 1, 0, "Runway 10"}};
    e.TaxiPathCount = 2;
    return e;
}

// Written an entry at a time, the file holds the bytes of the whole write,
// each entry is left its head, and the records are read back from the file
// by where the stream says they start.
TEST(AirportDbFileStream, WritesTheBytesOfTheWholeWriteAndKeepsTheHeads) {
    test::TempFolder folder(/*enter=*/true);
    std::vector<AirportEntry> db;
    for (int i = 0; i < 3000; ++i) db.push_back(AirportWithEverything(i));
    db.emplace_back();
    const int32_t count = static_cast<int32_t>(db.size()) - 1;
    std::vector<uint8_t> expected;
    ASSERT_TRUE(EncodeAirportDb(db, count, expected));
    ASSERT_GT(expected.size(), 2 * kEncodePieceBytes);

    AirportDbFileStream stream;
    AirportHeads heads;
    for (int32_t i = 0; i < count; ++i) {
        AirportEntry entry = db[static_cast<size_t>(i)];
        stream.Add(entry);
        EXPECT_EQ(entry, AirportHeadOf(db[static_cast<size_t>(i)]));
        heads.Add(entry);
    }
    heads.Add(AirportEntry{});
    AirportDbImage file;
    std::string reason;
    ASSERT_TRUE(stream.Finish(file, reason)) << reason;
    EXPECT_EQ(test::ReadBytes(kAirportDbFileName), expected);
    EXPECT_EQ(OthersInFolder({kAirportDbFileName}), std::vector<std::string>{});
    EXPECT_EQ(file.Starts, CheckAirportDb(expected, count));
    EXPECT_EQ(file.Length, expected.size());
    EXPECT_TRUE(file.Bytes.empty());
    for (const size_t i : {size_t{0}, size_t{1500}, db.size() - 2, db.size() - 1})
        EXPECT_EQ(ReadAirportDbRecord(file, i, heads), db[i]) << i;
}

// A database that cannot be stored is refused as a whole write refuses it:
// the older file stays, no staging file is left, and the reason is the same.
TEST(AirportDbFileStream, RefusesAnAirportTooLargeAndLeavesNothing) {
    test::TempFolder folder(/*enter=*/true);
    test::WriteText(kAirportDbFileName, "older");
    AirportDbFileStream stream;
    for (int i = 0; i < 5; ++i) {
        AirportEntry entry = AirportWithEverything(i);
        if (i == 3) entry.TaxiPaths[1].Name = std::string(70000, 'N');  // longer than a text's length field
        stream.Add(entry);
    }
    AirportDbImage file;
    std::string reason;
    EXPECT_FALSE(stream.Finish(file, reason));
    EXPECT_EQ(reason, "an airport's data is too large for the file");
    EXPECT_TRUE(file.Starts.empty());
    const auto kept = test::ReadBytes(kAirportDbFileName);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "older");
    EXPECT_EQ(OthersInFolder({kAirportDbFileName}), std::vector<std::string>{});
}

}  // namespace
}  // namespace qmr
