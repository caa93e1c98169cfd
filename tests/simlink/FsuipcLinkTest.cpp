#include "simlink/FsuipcLink.h"

#include <gtest/gtest.h>

#include <cstring>

#include "FakeIpc.h"
#include "simlink/LinkProtocol.h"

namespace qmr::simlink {
namespace {

using testing::FakeIpc;

struct LinkTest : ::testing::Test {
    FakeIpc ipc;
    FsuipcLink link;
    LinkResult code = LinkResult::Ok;

    void SetUp() override { Reset_Link(link); }
    bool Open(int32_t version = 6) { return Open_Link(link, ipc, version, code); }
    uint32_t Field(uint32_t at) const { return Get32(ipc.Block.data() + at); }
};

TEST(BlockName, IsTheProcessIdInUpperCaseHex) {
    EXPECT_EQ(BlockName(0x1A2B), "FSASMLIB:IPC:1A2B:1");
    EXPECT_EQ(BlockName(0x1), "FSASMLIB:IPC:1:1");
    EXPECT_EQ(BlockName(0xFFFFFFFF), "FSASMLIB:IPC:FFFFFFFF:1");  // 23 characters: the longest
}

TEST_F(LinkTest, OpensAndNamesTheAtomAndTheBlockAfterTheProcess) {
    ASSERT_TRUE(Open()) << LinkResultText(code);
    EXPECT_EQ(code, LinkResult::Ok);
    EXPECT_EQ(ipc.Names, (std::vector<std::string>{"FSASMLIB:IPC:1A2B:1", "FSASMLIB:IPC:1A2B:1"}));
    EXPECT_EQ(link.ServerVersion, ipc.Simulator.Settings.ServerVersion);
    EXPECT_EQ(link.SimulatorVersion, 6);  // the low word only
    EXPECT_EQ(ipc.Sends, 1);              // one handshake round sufficed
    EXPECT_EQ(ipc.LastMessage, 0xC123u);
    EXPECT_EQ(ipc.LastAtom, 0xC001u);
    EXPECT_EQ(ipc.LastTimeoutMs, 2000u);
    EXPECT_EQ(ipc.Pauses, std::vector<uint32_t>{100});
    EXPECT_EQ(ipc.Simulator.ClientVersion, 0);
    EXPECT_EQ(link.NextRequest, 0u);
    Close_Link(link, ipc);
    EXPECT_TRUE(ipc.HoldsNothing());
    EXPECT_EQ(link.BlockStart, nullptr);
}

TEST_F(LinkTest, RequestedVersionMustMatchUnlessZero) {
    const struct {
        uint16_t Simulator;
        int32_t Requested;
        bool Opens;
    } cases[] = {{6, 6, true}, {6, 0, true}, {7, 0, true}, {6, 7, false}, {7, 6, false}};
    for (const auto& c : cases) {
        ipc.Simulator.Settings.SimulatorVersion = c.Simulator;
        EXPECT_EQ(Open(c.Requested), c.Opens) << c.Simulator << " " << c.Requested;
        EXPECT_EQ(code, c.Opens ? LinkResult::Ok : LinkResult::WrongSimulator);
        Close_Link(link, ipc);
        EXPECT_TRUE(ipc.HoldsNothing());
    }
}

TEST_F(LinkTest, FailedOpeningsReportTheirCodeAndHoldNothing) {
    const struct {
        const char* Name;
        std::function<void(FakeIpc&)> Setup;
        LinkResult Code;
    } cases[] = {
        {"no window", [](FakeIpc& f) { f.Windows.clear(); }, LinkResult::NoSimulatorWindow},
        {"message", [](FakeIpc& f) { f.MessageFails = true; }, LinkResult::NoMessage},
        {"atom", [](FakeIpc& f) { f.AtomFails = true; }, LinkResult::NoAtom},
        {"section", [](FakeIpc& f) { f.SectionFails = true; }, LinkResult::NoBlock},
        {"section exists", [](FakeIpc& f) { f.SectionExists = true; }, LinkResult::NoBlock},
        {"map", [](FakeIpc& f) { f.MapFails = true; }, LinkResult::NoView},
        {"old server", [](FakeIpc& f) { f.Simulator.Settings.ServerVersion = 0x19980004; }, LinkResult::ServerTooOld},
        {"negative server version", [](FakeIpc& f) { f.Simulator.Settings.ServerVersion = int32_t(0x80000000); },
         LinkResult::ServerTooOld},
        {"old server, FS98MAIN",
         [](FakeIpc& f) {
             f.Windows = {"FS98MAIN"};
             f.Simulator.Settings.ServerVersion = 1;
         },
         LinkResult::SimulatorTooOld},
        {"refused", [](FakeIpc& f) { f.Simulator.Settings.Answer = 0; }, LinkResult::Refused},
        {"timed out", [](FakeIpc& f) { f.ScriptedSends.assign(10, SendResult{false, 0, 0, true}); },
         LinkResult::SendTimedOut},
    };
    for (const auto& c : cases) {
        FakeIpc fresh;
        c.Setup(fresh);
        FsuipcLink l;
        Reset_Link(l);
        LinkResult why = LinkResult::Ok;
        EXPECT_FALSE(Open_Link(l, fresh, 6, why)) << c.Name;
        EXPECT_EQ(why, c.Code) << c.Name << ": " << LinkResultText(why);
        EXPECT_TRUE(fresh.HoldsNothing()) << c.Name;
        EXPECT_EQ(l.BlockStart, nullptr) << c.Name;
        Close_Link(l, fresh);  // what the callers do next: harmless
        EXPECT_TRUE(fresh.HoldsNothing()) << c.Name;
    }
}

TEST_F(LinkTest, FallsBackToTheSimulatorClass) {
    ipc.Windows = {"FS98MAIN"};
    EXPECT_TRUE(Open());
    EXPECT_TRUE(link.FoundAsSimulatorClass);
}

TEST_F(LinkTest, OpeningTwiceKeepsTheFirstLink) {
    ASSERT_TRUE(Open());
    uint8_t* block = link.BlockStart;
    EXPECT_FALSE(Open());
    EXPECT_EQ(code, LinkResult::AlreadyOpen);
    EXPECT_EQ(link.BlockStart, block);
    EXPECT_EQ(link.ServerWindow, 0x100u);
    EXPECT_EQ(link.SimulatorVersion, 6);
    uint8_t value[4];
    EXPECT_TRUE(Queue_Read(link, 0x3304, value, code));
    EXPECT_TRUE(Process_Requests(link, ipc, code));
}

TEST_F(LinkTest, HandshakeStopsAfterFiveRoundsOfZeroVersions) {
    ipc.Server = [](std::span<uint8_t>) { return SendResult{true, 1, 0, false}; };  // answers, fills nothing
    EXPECT_FALSE(Open());
    EXPECT_EQ(code, LinkResult::ServerTooOld);
    EXPECT_EQ(ipc.Sends, 5);
    EXPECT_EQ(ipc.Pauses, std::vector<uint32_t>(5, 100));
}

TEST_F(LinkTest, RequestsAreLaidOutOneAfterAnother) {
    ASSERT_TRUE(Open());
    uint8_t answer[4];
    const uint8_t bytes[2] = {0x34, 0x12};
    ASSERT_TRUE(Queue_Read(link, 0x0564, answer, code));
    EXPECT_EQ(link.NextRequest, 20u);  // a 4-byte read takes 20 bytes
    ASSERT_TRUE(Queue_Write(link, 0x330A, bytes, code));
    EXPECT_EQ(link.NextRequest, 34u);  // a 2-byte write 14 more
    ASSERT_TRUE(Queue_Read(link, 0x0EC6, std::span<uint8_t>(answer, 2), code));
    EXPECT_EQ(Field(0), 1u);
    EXPECT_EQ(Field(4), 0x0564u);
    EXPECT_EQ(Field(8), 4u);
    EXPECT_EQ(Field(12), 1u);  // our number for the request, not an address
    EXPECT_EQ(Field(16), 0u);  // zeroed data
    EXPECT_EQ(Field(20), 2u);
    EXPECT_EQ(Field(24), 0x330Au);
    EXPECT_EQ(Field(28), 2u);
    EXPECT_EQ(ipc.Block[32], 0x34);
    EXPECT_EQ(ipc.Block[33], 0x12);
    EXPECT_EQ(Field(34 + 12), 3u);
    ASSERT_TRUE(Process_Requests(link, ipc, code));
    EXPECT_EQ(Field(52), 0u);  // the end marker after the last request
}

TEST_F(LinkTest, ReadsCopyTheAnswersToTheirOwnDestinations) {
    ipc.Simulator.Offsets[0x4000] = 0xAB;
    ASSERT_TRUE(Open());
    uint8_t server[4] = {}, one[1] = {}, none[1] = {0x77};
    ASSERT_TRUE(Queue_Read(link, 0x3304, server, code));
    ASSERT_TRUE(Queue_Read(link, 0x4000, one, code));
    ASSERT_TRUE(Queue_Read(link, 0x4000, std::span<uint8_t>(none, 0), code));  // a read of 0 bytes copies nothing
    ASSERT_TRUE(Process_Requests(link, ipc, code));
    EXPECT_EQ(int32_t(Get32(server)), ipc.Simulator.Settings.ServerVersion);
    EXPECT_EQ(one[0], 0xAB);
    EXPECT_EQ(none[0], 0x77);
    // The queue is empty again.
    EXPECT_FALSE(Process_Requests(link, ipc, code));
    EXPECT_EQ(code, LinkResult::NothingQueued);
}

TEST_F(LinkTest, EmptyQueueSendsNothing) {
    ASSERT_TRUE(Open());
    const int sends = ipc.Sends;
    EXPECT_FALSE(Process_Requests(link, ipc, code));
    EXPECT_EQ(code, LinkResult::NothingQueued);
    EXPECT_EQ(ipc.Sends, sends);
}

TEST_F(LinkTest, ClosedLinkRefusesEveryOperation) {
    uint8_t b[4];
    EXPECT_FALSE(Queue_Read(link, 0, b, code));
    EXPECT_EQ(code, LinkResult::NotOpen);
    EXPECT_FALSE(Queue_Write(link, 0, b, code));
    EXPECT_EQ(code, LinkResult::NotOpen);
    EXPECT_FALSE(Process_Requests(link, ipc, code));
    EXPECT_EQ(code, LinkResult::NotOpen);
    Close_Link(link, ipc);  // never opened: nothing to release
    Close_Link(link, ipc);
    EXPECT_TRUE(ipc.HoldsNothing());
    EXPECT_EQ(ipc.Sends, 0);
}

TEST_F(LinkTest, RequestThatWouldPassTheLimitIsRefusedAndTheQueueKept) {
    ASSERT_TRUE(Open());
    std::vector<uint8_t> big(40000);
    const struct {
        uint32_t Before;  // bytes of a first read queued before
        size_t Size;
        bool Fits;
    } cases[] = {
        {0, 32512 - 20, true},  {0, 32512 - 19, false}, {0, 40000, false},
        {100, 32512 - 20 - 116, true}, {100, 32512 - 20 - 115, false},
    };
    for (const auto& c : cases) {
        if (c.Before) {
            ASSERT_TRUE(Queue_Read(link, 0, std::span<uint8_t>(big.data(), c.Before), code));
        }
        const uint32_t next = link.NextRequest;
        const std::vector<uint8_t> before = ipc.Block;
        EXPECT_EQ(Queue_Read(link, 0x10, std::span<uint8_t>(big.data(), c.Size), code), c.Fits) << c.Size;
        EXPECT_EQ(code, c.Fits ? LinkResult::Ok : LinkResult::TooLarge);
        if (!c.Fits) {
            EXPECT_EQ(link.NextRequest, next);
            EXPECT_EQ(ipc.Block, before);
            // A write has a 12-byte header: four more bytes of data fit.
            EXPECT_EQ(Queue_Write(link, 0x10, std::span<const uint8_t>(big.data(), c.Size - 4), code),
                      c.Size - 4 + 16 + next <= 32512);
        }
        if (link.NextRequest) {
            ASSERT_TRUE(Process_Requests(link, ipc, code)) << LinkResultText(code);
        }
    }
}

TEST_F(LinkTest, SendsAreRetriedAndTheLastFailureDecidesTheCode) {
    const SendResult timedOut{false, 0, 0, true}, noError{false, 0, 0, false}, error{false, 0, 5, false},
        timeoutWithNumber{false, 0, 1460, true};
    const struct {
        std::vector<SendResult> Sends;
        bool Ok;
        LinkResult Code;
        int SendCount;
    } cases[] = {
        {{timedOut, timedOut}, true, LinkResult::Ok, 3},
        {std::vector<SendResult>(10, timedOut), false, LinkResult::SendTimedOut, 10},
        {std::vector<SendResult>(10, noError), false, LinkResult::SendTimedOut, 10},
        {std::vector<SendResult>(10, timeoutWithNumber), false, LinkResult::SendTimedOut, 10},
        {std::vector<SendResult>(10, error), false, LinkResult::SendFailed, 10},
        {[&] { auto v = std::vector<SendResult>(9, error); v.push_back(timedOut); return v; }(), false,
         LinkResult::SendTimedOut, 10},
        {{SendResult{true, 0, 0, false}}, false, LinkResult::Refused, 1},
        {{SendResult{true, 2, 0, false}}, false, LinkResult::Refused, 1},
    };
    for (const auto& c : cases) {
        FakeIpc fresh;
        FsuipcLink l;
        LinkResult why;
        ASSERT_TRUE(Open_Link(l, fresh, 6, why));
        fresh.Sends = 0;
        fresh.Pauses.clear();
        fresh.ScriptedSends.assign(c.Sends.begin(), c.Sends.end());
        uint8_t b[4] = {};
        ASSERT_TRUE(Queue_Read(l, 0x3304, b, why));
        EXPECT_EQ(Process_Requests(l, fresh, why), c.Ok);
        EXPECT_EQ(why, c.Code) << LinkResultText(why);
        EXPECT_EQ(fresh.Sends, c.SendCount);
        EXPECT_EQ(fresh.Pauses, std::vector<uint32_t>(size_t(c.SendCount - 1), 100));
        EXPECT_EQ(l.NextRequest, 0u);  // the queue is empty after a failure too
        EXPECT_EQ(l.Queue.size(), 0u);
    }
}

TEST_F(LinkTest, TimingsComeFromTheLink) {
    link.Timings = {30, 2, 5, 0};
    ASSERT_TRUE(Open());
    ipc.ScriptedSends.assign(2, SendResult{false, 0, 0, true});
    ipc.Pauses.clear();
    uint8_t b[4];
    ASSERT_TRUE(Queue_Read(link, 0, b, code));
    EXPECT_FALSE(Process_Requests(link, ipc, code));
    EXPECT_EQ(ipc.LastTimeoutMs, 30u);
    EXPECT_EQ(ipc.Pauses, std::vector<uint32_t>{5});
}

TEST_F(LinkTest, AnswerNotMatchingTheQueueIsRefusedWhole) {
    // What a broken or hostile server may do to the block before answering 1.
    const struct {
        const char* Name;
        uint32_t At;  // field changed, in the second of two 4-byte reads
        uint32_t Value;
        bool Ok;
    } cases[] = {
        {"destination", 20 + 12, 0x7FFF0000, false},
        {"destination zeroed", 20 + 12, 0, false},
        {"size grown", 20 + 8, 0xFFFFFFF0, false},
        {"offset", 20 + 4, 0x9999, false},
        {"kind", 20, 7, false},
        {"kind to end", 20, 0, false},
        {"kind's high word", 20, 0xABCD0001, true},  // only the low word is looked at
        {"end marker", 40, 0x55, true},               // ours is not read back
    };
    for (const auto& c : cases) {
        FakeIpc fresh;
        FsuipcLink l;
        LinkResult why;
        ASSERT_TRUE(Open_Link(l, fresh, 6, why));
        fresh.Server = [&](std::span<uint8_t> block) {
            const SendResult r{true, simulator::AnswerBlock(fresh.Simulator, block, 0), 0, false};
            Put32(block.data() + c.At, c.Value);
            return r;
        };
        uint8_t first[4] = {1, 1, 1, 1}, second[4] = {2, 2, 2, 2};
        ASSERT_TRUE(Queue_Read(l, 0x3304, first, why));
        ASSERT_TRUE(Queue_Read(l, 0x3308, second, why));
        EXPECT_EQ(Process_Requests(l, fresh, why), c.Ok) << c.Name;
        EXPECT_EQ(why, c.Ok ? LinkResult::Ok : LinkResult::BadAnswer) << c.Name;
        if (!c.Ok) {
            EXPECT_EQ(Get32(first), 0x01010101u) << c.Name << ": nothing is copied";
            EXPECT_EQ(Get32(second), 0x02020202u) << c.Name;
        } else {
            EXPECT_EQ(Get32(second) >> 16, 0xFADEu) << c.Name;
        }
    }
}

}  // namespace
}  // namespace qmr::simlink
