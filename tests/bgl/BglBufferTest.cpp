// SPDX-License-Identifier: GPL-3.0-or-later
#include "bgl/BglBuffer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "../HostileFiles.h"
#include "../TempFolder.h"

namespace qmr {
namespace {

BglBuffer BufferOf(std::vector<uint8_t> bytes) {
    BglBuffer buffer;
    Load_Bgl_Bytes(buffer, bytes);
    return buffer;
}

TEST(BglBuffer, ReadsSignedLittleEndianValues) {
    struct Case { std::vector<uint8_t> bytes; int32_t int32; int16_t int16; uint8_t byte; };
    const Case cases[] = {
        {{0x21, 0x43, 0x65, 0x87}, static_cast<int32_t>(0x87654321u), 0x4321, 0x21},
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1, -1, 0xFF},
        {{0x00, 0x80, 0x00, 0x00}, 0x8000, -32768, 0x00},
        {{0x01, 0x00, 0x00, 0x80}, INT32_MIN + 1, 1, 0x01},
    };
    for (const Case& c : cases) {
        BglBuffer buffer = BufferOf(c.bytes);
        EXPECT_EQ(Read_Int32(buffer, 0), c.int32);
        EXPECT_EQ(Read_Int16(buffer, 0), c.int16);
        EXPECT_EQ(Read_Byte(buffer, 0), c.byte);
        EXPECT_EQ(buffer.Damages, 0);
    }
}

TEST(BglBuffer, HoldsTheFileAndOneZeroByte) {
    // A read starting 3 bytes before the end takes its top byte from the extra zero byte.
    BglBuffer buffer = BufferOf({0x00, 0x21, 0x43, 0x65});
    EXPECT_EQ(buffer.Bytes.size(), 5u);
    EXPECT_EQ(Read_Int32(buffer, 1), 0x00654321);
    EXPECT_EQ(buffer.Damages, 0);
}

TEST(BglBuffer, ReadsOutsideGiveZeroAndRememberTheFirstPosition) {
    BglBuffer buffer = BufferOf({1, 2, 3, 4});
    EXPECT_EQ(Read_Int32(buffer, 2), 0);  // needs bytes 2..5, the buffer has 0..4
    EXPECT_EQ(buffer.FirstDamage, 2);
    EXPECT_EQ(Read_Int16(buffer, -1), 0);
    EXPECT_EQ(Read_Byte(buffer, 1000), 0);
    EXPECT_EQ(Read_Int32(buffer, INT64_MAX - 1), 0);
    EXPECT_EQ(buffer.FirstDamage, 2);
    EXPECT_EQ(buffer.Damages, 4);
    // The reads inside still work, and a new load starts clean.
    EXPECT_EQ(Read_Byte(buffer, 3), 4);
    Load_Bgl_Bytes(buffer, std::vector<uint8_t>{9});
    EXPECT_EQ(buffer.FirstDamage, -1);
    EXPECT_EQ(buffer.Damages, 0);
}

// A look at what comes next notes nothing, inside or outside; damage a
// decoder notes counts as a bad read does and keeps the first position.
TEST(BglBuffer, PeeksDoNotMarkAndNotedDamageDoes) {
    BglBuffer buffer = BufferOf({0x21, 0x43, 0x65, 0x87, 0x09});
    EXPECT_EQ(Peek_Int32(buffer, 0), static_cast<int32_t>(0x87654321u));
    EXPECT_EQ(Peek_Int32(buffer, 2), 0x00098765);  // the top byte from the extra zero byte
    for (const int64_t outside : {int64_t{3}, int64_t{5}, int64_t{-1}, INT64_MAX}) {
        EXPECT_EQ(Peek_Int32(buffer, outside), 0);
    }
    EXPECT_EQ(buffer.FirstDamage, -1);
    EXPECT_EQ(buffer.Damages, 0);
    EXPECT_EQ(FileLength(buffer), 5);
    NoteDamage(buffer, 4);
    Read_Int32(buffer, 3);
    NoteDamage(buffer, 1);
    EXPECT_EQ(buffer.FirstDamage, 4);
    EXPECT_EQ(buffer.Damages, 3);
}

TEST(BglBuffer, ReadTextSkipsZeroBytes) {
    BglBuffer buffer = BufferOf({0x41, 0x00, 0x42, 0x20});
    EXPECT_EQ(Read_Text(buffer, 0, 3), "AB");
    EXPECT_EQ(Read_Text(buffer, 0, 4), "AB ");  // nothing is trimmed
    EXPECT_EQ(Read_Text(buffer, 0, 0), "");
    EXPECT_EQ(Read_Text(buffer, 0, -5), "");
    EXPECT_EQ(buffer.Damages, 0);
    EXPECT_EQ(Read_Text(buffer, 2, 10), "");
    EXPECT_EQ(buffer.FirstDamage, 2);
}

TEST(BglBuffer, LoadsFilesWhole) {
    const auto path = std::filesystem::temp_directory_path() / ("qmr_buffer_" + std::to_string(::getpid()) + ".bgl");
    {
        std::ofstream out(path, std::ios::binary);
        out.write("\x21\x43\x65\x87", 4);
    }
    BglBuffer buffer;
    ASSERT_TRUE(Load_Bgl_File(buffer, path.string()));
    EXPECT_EQ(buffer.Bytes, (std::vector<uint8_t>{0x21, 0x43, 0x65, 0x87, 0}));
    std::filesystem::remove(path);
    EXPECT_FALSE(Load_Bgl_File(buffer, path.string()));
    EXPECT_TRUE(buffer.Bytes.empty());
    EXPECT_EQ(Read_Int32(buffer, 0), 0);
}

// A folder, a FIFO nobody writes to or a file longer than any BGL position
// reaches: the load returns at once with an empty buffer.
TEST(BglBuffer, LoadsOnlyRegularFilesUpTo2GiB) {
    test::TempFolder folder;
    std::vector<std::filesystem::path> paths = {folder.Path()};
    const std::filesystem::path huge = folder.Path() / "huge.bgl";
    ASSERT_TRUE(test::MakeSparseFile(huge, uint64_t{64} << 30));
    paths.push_back(huge);
    const std::filesystem::path fifo = folder.Path() / "fifo.bgl";
#ifndef _WIN32
    ASSERT_TRUE(test::MakeFifo(fifo));
    paths.push_back(fifo);
#endif
    for (const auto& path : paths) {
        SCOPED_TRACE(path.string());
        BglBuffer buffer;
        Load_Bgl_Bytes(buffer, std::vector<uint8_t>{1, 2, 3});
        bool loaded = true;
#ifdef _WIN32
        loaded = Load_Bgl_File(buffer, path.string());
#else
        EXPECT_TRUE(test::ReturnsWithoutAWriter(fifo, [&] { loaded = Load_Bgl_File(buffer, path.string()); }));
#endif
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(buffer.Bytes.empty());
    }
}

}  // namespace
}  // namespace qmr
