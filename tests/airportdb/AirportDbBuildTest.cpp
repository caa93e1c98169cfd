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
#include "session/SettingsFile.h"

namespace qmr {
namespace {

namespace fs = std::filesystem;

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
    return {database, settings};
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

}  // namespace
}  // namespace qmr
