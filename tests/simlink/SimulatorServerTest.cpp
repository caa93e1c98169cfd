#include "simulator/SimulatorServer.h"

#include <gtest/gtest.h>

#include <vector>

#include "simlink/LinkProtocol.h"

namespace qmr::simulator {
namespace {

using simlink::Get32;
using simlink::Put32;

// A block of requests written by hand, as any client might.
struct BlockWriter {
    std::vector<uint8_t> Bytes = std::vector<uint8_t>(simlink::kBlockSize, 0);
    size_t At = 0;
    size_t Read(uint32_t offset, uint32_t n) {
        const size_t data = Header({1, offset, n, 99});
        At += n;
        return data;
    }
    void Write(uint32_t offset, std::vector<uint8_t> data) {
        Header({2, offset, uint32_t(data.size())});
        std::copy(data.begin(), data.end(), Bytes.begin() + std::ptrdiff_t(At));
        At += data.size();
    }
    size_t Header(std::vector<uint32_t> fields) {
        for (uint32_t f : fields) {
            Put32(&Bytes[At], f);
            At += 4;
        }
        return At;
    }
};

uint32_t Value(const SimulatorServer& s, uint32_t offset) { return Get32(&s.Offsets[offset]); }

TEST(SimulatorServer, AnswersReadsAndKeepsWrites) {
    SimulatorServer s;
    BlockWriter b;
    b.Write(0x4000, {1, 2, 3});
    const size_t versions = b.Read(0x3304, 8);
    const size_t written = b.Read(0x4000, 3);
    const size_t past = b.Read(0xFFFE, 4);  // half beyond the offsets
    b.Write(0x330A, {0x34, 0x12});
    b.Header({0});
    b.Bytes[past] = 0xEE;
    EXPECT_EQ(AnswerBlock(s, b.Bytes, 0), 1);
    EXPECT_EQ(int32_t(Get32(&b.Bytes[versions])), s.Settings.ServerVersion);
    EXPECT_EQ(Get32(&b.Bytes[versions + 4]), 0xFADE0006u);
    EXPECT_EQ(std::vector<uint8_t>(b.Bytes.begin() + std::ptrdiff_t(written), b.Bytes.begin() + std::ptrdiff_t(written + 3)),
              (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(b.Bytes[past + 2], 0);
    EXPECT_EQ(b.Bytes[past + 3], 0);
    EXPECT_EQ(Get32(&b.Bytes[past - 4]), 99u);  // destination left alone
    EXPECT_EQ(s.ClientVersion, 0x1234);
    EXPECT_EQ(Value(s, 0x3308), 0xFADE0006u);   // the client's word never hides the mark
    EXPECT_EQ(s.BlocksAnswered, 1u);
}

TEST(SimulatorServer, MalformedBlocksAreRefusedWithoutTouchingTheOffsets) {
    const struct {
        const char* Name;
        std::function<void(BlockWriter&)> Fill;
    } cases[] = {
        {"unknown kind", [](BlockWriter& b) { b.Header({3, 0, 0}); }},
        {"no end marker", [](BlockWriter& b) {
             while (b.At + 12 + 100 <= b.Bytes.size()) b.Write(0x100, std::vector<uint8_t>(100, 1));
             std::fill(b.Bytes.begin() + std::ptrdiff_t(b.At), b.Bytes.end(), 0xFF);
         }},
        {"size past the end", [](BlockWriter& b) { b.Header({2, 0x100, 0xFFFFFFF0}); }},
        {"read size past the end", [](BlockWriter& b) { b.Header({1, 0x100, simlink::kBlockSize, 0}); }},
        {"header cut by the end", [](BlockWriter& b) {
             b.Write(0x100, std::vector<uint8_t>(simlink::kBlockSize - 12 - 8, 1));
             b.Header({1, 0});
         }},
    };
    for (const auto& c : cases) {
        SimulatorServer s;
        WriteFlight(s, 0);
        const auto before = s.Offsets;
        BlockWriter b;
        c.Fill(b);
        EXPECT_EQ(AnswerBlock(s, b.Bytes, 0), 0) << c.Name;
        EXPECT_EQ(s.Offsets, before) << c.Name;
        EXPECT_EQ(s.BlocksAnswered, 0u) << c.Name;
    }
    SimulatorServer s;
    EXPECT_EQ(AnswerBlock(s, {}, 0), 0);  // not even room for a kind
}

TEST(SimulatorServer, FlightMovesAlongItsCourse) {
    SimulatorServer s;
    s.Flight = {0, 179.99, 90, 360, 1013.25};  // 360 kt east: 6 nm a minute
    WriteFlight(s, 0);
    EXPECT_EQ(int32_t(Value(s, 0x0564)), 0);
    EXPECT_EQ(Value(s, 0x0580), 0x40000000u);
    EXPECT_EQ(uint16_t(Value(s, 0x0EC6)), 16212);
    const int32_t start = int32_t(Value(s, 0x056C));
    WriteFlight(s, 60);
    const double lon = int32_t(Value(s, 0x056C)) * 360.0 / 4294967296.0;
    EXPECT_NEAR(lon, 179.99 + 0.1 - 360, 1e-6);  // across the date line, as -179.91
    EXPECT_GT(start, 0);
    s.Flight = {-33.5, 151.25, -90, 0, 0};
    WriteFlight(s, 0);
    EXPECT_NEAR(int32_t(Value(s, 0x0564)) * 90.0 / 10001750, -33.5, 1e-5);  // high word: the floor
    EXPECT_EQ(Value(s, 0x0580), 0xC0000000u);
}

TEST(SimulatorServer, FaultsAreThoseAskedFor) {
    SimulatorServer s;
    BlockWriter b;
    const size_t data = b.Read(0x3304, 4);
    s.Settings.Answer = 5;
    EXPECT_EQ(AnswerBlock(s, b.Bytes, 0), 5);
    EXPECT_EQ(Get32(&b.Bytes[data]), 0u);
    s.Settings.Answer = 1;
    s.Settings.AnswerLimit = 1;
    EXPECT_EQ(AnswerBlock(s, b.Bytes, 0), 1);
    EXPECT_EQ(AnswerBlock(s, b.Bytes, 0), 0);
    s.Settings.AnswerLimit = -1;
    s.Settings.TamperAnswers = true;
    EXPECT_EQ(AnswerBlock(s, b.Bytes, 0), 1);
    EXPECT_EQ(Get32(&b.Bytes[data - 4]), 100u);
}

}  // namespace
}  // namespace qmr::simulator
