// SPDX-License-Identifier: GPL-3.0-or-later
// The regular-file reader on real entries of a temporary folder.
#include "platform/RegularFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../HostileFiles.h"
#include "../TempFolder.h"

namespace qmr::platform {
namespace {

namespace fs = std::filesystem;

// Runs whole-file and piecewise reads against real files, folders, pipes and devices, checking the
// outcome together with the buffer and, for refusals, the reason text. Buffers start with old text
// or are reused between calls, so bytes left by an earlier read would show. Each test makes its
// own temporary folder, so no test depends on another's files.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(RegularFile, ReadsTheWholeFileAndTheZerosAsked) {
    test::TempFolder folder;
    const struct {
        std::string Content;
        std::size_t Zeros;
    } cases[] = {{"", 0}, {"", 1}, {"abc", 0}, {"abc", 1}, {std::string("a\0b", 3), 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Content.size() << " bytes, " << c.Zeros << " zeros");
        const fs::path path = folder.Path() / "file.bin";
        test::WriteText(path, c.Content);
        // These 16 bytes are longer than any expected result, so a read that appended or did not
        // shrink the vector would fail the comparison.
        std::vector<uint8_t> bytes = Bytes("left from before");
        ASSERT_EQ(ReadRegularFile(path.string(), kMaxWholeFileLength, bytes, c.Zeros), FileRead::Read);
        std::vector<uint8_t> expected = Bytes(c.Content);
        // The zeros follow the content: "a\0b" with 4 zeros must give 7 bytes, its own inner zero
        // kept.
        expected.resize(expected.size() + c.Zeros, 0);
        EXPECT_EQ(bytes, expected);
    }
}

// Each is refused at once with the system's reason, and leaves nothing from
// an earlier read behind.
TEST(RegularFile, RefusesWhatIsNoRegularFile) {
    test::TempFolder folder;
    const fs::path fifo = folder.Path() / "fifo.bgl";
    struct Case {
        std::string Path;
        FileRead Outcome;
    };
    std::vector<Case> cases = {
        {(folder.Path() / "missing.bgl").string(), FileRead::CannotOpen},
        {folder.Path().string(), FileRead::NotRegularFile},
        {"", FileRead::CannotOpen},
        {std::string("a\0b", 3), FileRead::CannotOpen},
    };
#ifdef _WIN32
    cases.push_back({"NUL", FileRead::NotRegularFile});
#else
    // Stops the test here if the pipe cannot be made, since its case would otherwise test a
    // missing path.
    ASSERT_TRUE(test::MakeFifo(fifo));
    cases.push_back({fifo.string(), FileRead::NotRegularFile});
    cases.push_back({"/dev/zero", FileRead::NotRegularFile});
    cases.push_back({"/dev/null", FileRead::NotRegularFile});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        std::vector<uint8_t> bytes = Bytes("left from before");
        std::string reason;
        // Starts at the one value no case expects, so an outcome that is never assigned fails the
        // check.
        FileRead outcome = FileRead::Read;
#ifdef _WIN32
        outcome = ReadRegularFile(c.Path, kMaxWholeFileLength, bytes, 1, &reason);
#else
        // A plain blocking open of a pipe for reading waits for a writer, and this test starts
        // none. The lambda captures by reference, so the checks below see its results.
        EXPECT_TRUE(test::ReturnsWithoutAWriter(
            fifo, [&] { outcome = ReadRegularFile(c.Path, kMaxWholeFileLength, bytes, 1, &reason); }));
#endif
        EXPECT_EQ(outcome, c.Outcome);
        EXPECT_TRUE(bytes.empty());
        EXPECT_FALSE(reason.empty());
    }
}

// The length is checked before memory is taken: a 64 GiB sparse file is
// refused without a try.
TEST(RegularFile, RefusesFilesLongerThanAllowed) {
    test::TempFolder folder;
    const fs::path ten = folder.Path() / "ten.bin";
    test::WriteText(ten, "0123456789");
    std::vector<uint8_t> bytes;
    // The limit is inclusive: 10 bytes pass at 10 and are refused at 9.
    EXPECT_EQ(ReadRegularFile(ten.string(), 10, bytes), FileRead::Read);
    EXPECT_EQ(bytes.size(), 10u);
    EXPECT_EQ(ReadRegularFile(ten.string(), 9, bytes, 1), FileRead::TooLarge);
    EXPECT_TRUE(bytes.empty());

    // The 64 must be 64 bits wide before the shift, as 64 << 30 overflows a 32-bit int.
    for (const uint64_t length : {kMaxWholeFileLength + 1, uint64_t{64} << 30}) {
        SCOPED_TRACE(length);
        const fs::path huge = folder.Path() / "huge.bgl";
        ASSERT_TRUE(test::MakeSparseFile(huge, length));
        std::string reason;
        EXPECT_EQ(ReadRegularFile(huge.string(), kMaxWholeFileLength, bytes, 1, &reason), FileRead::TooLarge);
        EXPECT_TRUE(bytes.empty());
        EXPECT_FALSE(reason.empty());
        fs::remove(huge);
    }
}

// Pieces in order to the end, a range from anywhere, and the same refusals
// as a whole read.
TEST(RegularFile, ReadsAPieceAtATime) {
    test::TempFolder folder;
    const fs::path path = folder.Path() / "file.bin";
    test::WriteText(path, "0123456789");
    PieceReader reader;
    ASSERT_EQ(reader.Open(path.string()), FileRead::Read);
    EXPECT_EQ(reader.Length(), 10u);
    std::string read;
    uint8_t piece[4];
    // Ten bytes through a 4-byte buffer can come as 4, 4 and 2; then 0 ends the loop. A failure's
    // -1 ends it too, and the comparison below catches the missing text.
    for (std::ptrdiff_t n; (n = reader.Read(piece, sizeof piece)) > 0;) read.append(piece, piece + n);
    EXPECT_EQ(read, "0123456789");
    uint8_t range[3] = {};
    // The sequential reads have already reached the end, so this range must come from its own
    // offset.
    ASSERT_TRUE(reader.ReadAt(6, range, 3));
    EXPECT_EQ(std::string(range, range + 3), "678");
    EXPECT_FALSE(reader.ReadAt(8, range, 3));  // runs past the end

    std::string reason;
    EXPECT_EQ(reader.Open(folder.Path().string(), &reason), FileRead::NotRegularFile);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reader.Open((folder.Path() / "missing.bin").string()), FileRead::CannotOpen);
    // After a failed Open the reader gives -1, not the 0 of a file's end, and nothing of the file
    // opened earlier.
    EXPECT_EQ(reader.Read(piece, sizeof piece), -1);
}

}  // namespace
}  // namespace qmr::platform
