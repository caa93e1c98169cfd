// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/SettingsFile.h"

#include <gtest/gtest.h>

#include "../TempFolder.h"
#include "../UnreadableFile.h"

namespace qmr {
namespace {

// Checks the settings record from its exact bytes up to its file on disk. EncodeSettings and
// DecodeSettings work in memory, and WriteSettingsFile and ReadSettingsFile add the file around
// them. The file tests enter a temporary folder first, since the settings file is named relative
// to the current folder. A read tells a missing, a damaged, an unreadable and a loaded file apart,
// and callers depend on that difference.
TEST(SettingsFile, WritesTheRecordByteForByte) {
    const auto bytes = EncodeSettings(NewSettings(1, "C:\\FS"));
    ASSERT_TRUE(bytes);
    // The title comes after its length of 14, stored in two bytes with the low byte first.
    std::vector<uint8_t> expected = {0x0E, 0x00};
    for (char c : std::string("Quillmere v1.1")) expected.push_back(static_cast<uint8_t>(c));
    // The last two of these bytes, 05 00, are the length of the five characters of C:\FS.
    expected.insert(expected.end(), {0x01, 0x01, 0x05, 0x00});
    for (char c : std::string("C:\\FS")) expected.push_back(static_cast<uint8_t>(c));
    expected.insert(expected.end(), {0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(*bytes, expected);
    // 2 + 14 for the title, 2 single bytes, 2 + 5 for the path and 4 at the end make 29.
    EXPECT_EQ(bytes->size(), 29u);
}

TEST(SettingsFile, ReadsBackWhatItWrites) {
    // The path holds the single byte E9, which must come back unchanged and not as UTF-8.
    SettingsRecord record = NewSettings(7, "D:\\Jeux\\Flight Simulator \xe9");
    record.Marker = 9;
    // A negative value shows that the count keeps its sign through the bytes.
    record.AirportCount = -123456;
    const auto decoded = DecodeSettings(*EncodeSettings(record));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, record);
    // Bytes after the record are not read.
    std::vector<uint8_t> longer = *EncodeSettings(record);
    longer.push_back(0xFF);
    EXPECT_EQ(DecodeSettings(longer), record);
}

TEST(SettingsFile, AFileShorterThanOneRecordIsDamaged) {
    const std::vector<uint8_t> whole = *EncodeSettings(NewSettings(1, "C:\\FS"));
    // Tries each length from 0 to 28, so a cut inside any field has to be noticed.
    for (size_t length = 0; length < whole.size(); ++length)
        EXPECT_FALSE(DecodeSettings(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length)))) << length;
    // A title length that runs past the end.
    EXPECT_FALSE(DecodeSettings({0xFF, 0xFF, 'Q'}));
}

TEST(SettingsFile, ReplacesTheFileInOneStep) {
    test::TempFolder folder(/*enter=*/true);
    SettingsRecord read;
    EXPECT_EQ(ReadSettingsFile(kSettingsFileName, read), SettingsLoad::Missing);

    std::string reason;
    ASSERT_TRUE(WriteSettingsFile(kSettingsFileName, NewSettings(1, "C:\\FS"), reason)) << reason;
    SettingsRecord updated = NewSettings(1, "C:\\FS");
    updated.AirportCount = 25000;
    ASSERT_TRUE(WriteSettingsFile(kSettingsFileName, updated, reason)) << reason;
    EXPECT_EQ(ReadSettingsFile(kSettingsFileName, read), SettingsLoad::Loaded);
    EXPECT_EQ(read, updated);
    EXPECT_EQ(std::filesystem::file_size(kSettingsFileName), 29u);  // a new count keeps the length
    EXPECT_FALSE(std::filesystem::exists(std::string(kSettingsFileName) + ".tmp"));

    // The title length promises 14 bytes but only one follows, so the file is there and yet
    // damaged.
    test::WriteBytes(kSettingsFileName, {0x0E, 0x00, 'Q'});
    EXPECT_EQ(ReadSettingsFile(kSettingsFileName, read), SettingsLoad::Damaged);

    // A folder in the way of the file: the write fails and says why.
    std::filesystem::remove(kSettingsFileName);
    // A file cannot be renamed over a directory, which makes the last step of the write fail. The
    // staging file must be gone afterwards as well.
    std::filesystem::create_directory(kSettingsFileName);
    EXPECT_FALSE(WriteSettingsFile(kSettingsFileName, updated, reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(std::filesystem::exists(std::string(kSettingsFileName) + ".tmp"));
}

// A file that is there but cannot be read is not a damaged one: it says so,
// and why, and the file is left as it is.
TEST(SettingsFile, AFileThatCannotBeReadSaysWhy) {
    test::TempFolder folder(/*enter=*/true);
    const std::vector<uint8_t> bytes = *EncodeSettings(NewSettings(1, "C:\\FS"));
    test::WriteBytes(kSettingsFileName, bytes);
    // Filled with values unlike those in the file, to show that a failed read leaves the caller's
    // record alone.
    SettingsRecord read = NewSettings(7, "kept");
    std::string reason;
    {
        // Lives only in this block, so that the file can be read again for the checks below.
        test::UnreadableFile unreadable(kSettingsFileName);
        ASSERT_TRUE(unreadable.Ready());
        EXPECT_EQ(ReadSettingsFile(kSettingsFileName, read, reason), SettingsLoad::Unreadable);
        EXPECT_FALSE(reason.empty());
        // The exact text is compared only where the helper knows it; otherwise a reason that is
        // not empty is enough.
        if (!test::UnreadableFile::Reason().empty()) {
            EXPECT_EQ(reason, test::UnreadableFile::Reason());
        }
    }
    EXPECT_EQ(read, NewSettings(7, "kept"));
    EXPECT_EQ(test::ReadBytes(kSettingsFileName), bytes);
    EXPECT_EQ(ReadSettingsFile(kSettingsFileName, read, reason), SettingsLoad::Loaded);
}

}  // namespace
}  // namespace qmr
