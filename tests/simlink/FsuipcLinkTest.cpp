// SPDX-License-Identifier: GPL-3.0-or-later
#include "simlink/FsuipcLink.h"

#include <gtest/gtest.h>

#include <cstring>

#include "FakeIpc.h"
#include "simlink/LinkProtocol.h"

namespace qmr::simlink {
namespace {

using simulator::Fault;
using testing::FakeIpc;

// A code no operation sets: what callers pass in to see that a code is left alone.
constexpr LinkResult kSentinel = LinkResult(0xDEAD);

// The stand-in's answer, then `change` applied to the answered block.
std::function<SendResult(std::span<uint8_t>)> Tampering(FakeIpc& f, std::function<void(std::span<uint8_t>)> change) {
    return [&f, change](std::span<uint8_t> block) {
        const simulator::Reply r = simulator::AnswerBlock(f.Simulator, block, 0);
        change(block);
        return SendResult{true, r.Result, 0};
    };
}

struct LinkTest : ::testing::Test {
    FakeIpc ipc;
    FsuipcLink link;
    LinkResult code = LinkResult::Ok;

    void SetUp() override { Reset_Link(link); }
    bool Open(int32_t version = 6) { return Open_Link(link, ipc, version, code); }
    // Reads the shared block directly rather than through the link, so the layout is checked as
    // the server would see it.
    uint32_t Field(uint32_t at) const { return Get32(ipc.Block.data() + at); }
};

TEST(BlockName, IsTheProcessIdInUpperCaseHex) {
    // The number is not padded: 0x1 gives a single digit. The longest name is 13 characters of
    // prefix, 8 digits and 2 of suffix.
    EXPECT_EQ(BlockName(0x1A2B), "FSASMLIB:IPC:1A2B:1");
    EXPECT_EQ(BlockName(0x1), "FSASMLIB:IPC:1:1");
    EXPECT_EQ(BlockName(0xFFFFFFFF), "FSASMLIB:IPC:FFFFFFFF:1");  // 23 characters: the longest
}

TEST_F(LinkTest, OpensAndNamesTheAtomAndTheBlockAfterTheProcess) {
    ASSERT_TRUE(Open()) << LinkResultText(code);
    EXPECT_EQ(code, LinkResult::Ok);
    // The atom and the section are asked for under the same name, hence the two equal entries.
    EXPECT_EQ(ipc.Names, (std::vector<std::string>{"FSASMLIB:IPC:1A2B:1", "FSASMLIB:IPC:1A2B:1"}));
    EXPECT_EQ(link.ServerVersion, simulator::kServedVersion);  // the lowest taken
    EXPECT_EQ(link.SimulatorVersion, 6);  // the low word only
    EXPECT_EQ(ipc.Sends, 1);              // one handshake round sufficed
    EXPECT_EQ(ipc.LastMessage, 0xC123u);
    EXPECT_EQ(ipc.LastAtom, 0xC001u);
    EXPECT_EQ(ipc.LastTimeoutMs, 2000u);
    // A handshake round pauses once even when its first send succeeds.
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
    // The same link is used for all rows, so a refused opening followed by a close must leave it
    // fit to be opened again. Requested version 0 takes whatever the simulator reports, 6 or 7
    // here.
    for (const auto& c : cases) {
        ipc.Simulator.Options.SimulatorVersion = c.Simulator;
        EXPECT_EQ(Open(c.Requested), c.Opens) << c.Simulator << " " << c.Requested;
        EXPECT_EQ(code, c.Opens ? LinkResult::Ok : LinkResult::WrongSimulator);
        Close_Link(link, ipc);
        EXPECT_TRUE(ipc.HoldsNothing());
    }
}

// The rows follow the steps of opening, so each later failure has more to release: with "map", the
// atom and the section are already held. "section exists" gets a valid handle and must still close
// it. In the handshake's answer the server version lies at byte 16 and the simulator version at
// 36, with 0xFADE in its high word. The value 0x80000000 must be compared as signed, or it would
// pass for a very new server.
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
        {"old server", [](FakeIpc& f) { f.Simulator.Options.Faults = Fault::Version; }, LinkResult::ServerTooOld},
        {"negative server version",
         [](FakeIpc& f) { f.Server = Tampering(f, [](std::span<uint8_t> b) { Put32(&b[16], 0x80000000); }); },
         LinkResult::ServerTooOld},
        {"no FADE mark", [](FakeIpc& f) { f.Server = Tampering(f, [](std::span<uint8_t> b) { Put32(&b[36], 6); }); },
         LinkResult::ServerTooOld},
        {"old server, FS98MAIN",
         [](FakeIpc& f) {
             // Only the window class differs from the "old server" row, and it alone turns
             // ServerTooOld into SimulatorTooOld.
             f.Windows = {"FS98MAIN"};
             f.Simulator.Options.Faults = Fault::Version;
         },
         LinkResult::SimulatorTooOld},
        {"refused", [](FakeIpc& f) { f.Simulator.Options.Faults = Fault::Zero; }, LinkResult::Refused},
        {"never answered, no error", [](FakeIpc& f) { f.Simulator.Options.Faults = Fault::Silent; },
         LinkResult::SendTimedOut},
        {"timed out with ERROR_TIMEOUT", [](FakeIpc& f) { f.ScriptedSends.assign(10, SendResult{false, 0, 1460}); },
         LinkResult::SendFailed},
        // The handshake's block cannot be walked: the code stays as the write before it left it.
        {"scrambled", [](FakeIpc& f) { f.Simulator.Options.Faults = Fault::Scramble; }, LinkResult::Ok},
    };
    for (const auto& c : cases) {
        // Each row gets its own fake and link, as Setup may replace the server or leave faults and
        // scripted sends behind.
        FakeIpc fresh;
        c.Setup(fresh);
        FsuipcLink l;
        Reset_Link(l);
        LinkResult why = LinkResult::Ok;
        EXPECT_FALSE(Open_Link(l, fresh, 6, why)) << c.Name;
        EXPECT_EQ(why, c.Code) << c.Name << ": " << LinkResultText(why);
        // Checked before Close_Link, so a failed opening has to release what it took by itself.
        EXPECT_TRUE(fresh.HoldsNothing()) << c.Name;
        EXPECT_EQ(l.BlockStart, nullptr) << c.Name;
        Close_Link(l, fresh);  // what the callers do next: harmless
        // The counters would drop below zero if something were released twice, and HoldsNothing
        // demands exactly zero.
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
    // 0x100 is the fake's handle for UIPCMAIN.
    EXPECT_EQ(link.ServerWindow, 0x100u);
    EXPECT_EQ(link.SimulatorVersion, 6);
    uint8_t value[4];
    // The refused second opening must not have released or reset anything the first link needs, so
    // a full request is run through it.
    EXPECT_TRUE(Queue_Read(link, 0x3304, value, code));
    EXPECT_TRUE(Process_Requests(link, ipc, code));
}

TEST_F(LinkTest, HandshakeStopsAfterFiveRoundsOfZeroVersions) {
    // The data of a queued read starts as zeros, so a server that fills nothing leaves both
    // versions at 0. The handshake takes that as not ready yet and asks again, up to five times.
    ipc.Server = [](std::span<uint8_t>) { return SendResult{true, 1, 0}; };  // answers, fills nothing
    EXPECT_FALSE(Open());
    EXPECT_EQ(code, LinkResult::ServerTooOld);
    EXPECT_EQ(ipc.Sends, 5);
    EXPECT_EQ(ipc.Pauses, std::vector<uint32_t>(5, 100));
}

// A request is a kind (1 read, 2 write), an offset and a size, 4 bytes each; a read adds a 4-byte
// number before its data. Nothing is padded to a boundary: 16 + 4 ends at 20, 12 + 2 more at 34,
// and 16 + 2 more at 52.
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
    // Only reads are numbered, so the write between them does not use one up.
    EXPECT_EQ(Field(34 + 12), 2u);  // the second read of this round's table
    ASSERT_TRUE(Process_Requests(link, ipc, code));
    EXPECT_EQ(Field(52), 0u);  // the end marker after the last request
}

TEST_F(LinkTest, ReadsCopyTheAnswersToTheirOwnDestinations) {
    ASSERT_TRUE(Open());
    ipc.Simulator.Offsets[0x4000] = 0xAB;
    uint8_t server[4] = {}, one[1] = {}, none[1] = {0x77};
    ASSERT_TRUE(Queue_Read(link, 0x3304, server, code));
    ASSERT_TRUE(Queue_Read(link, 0x4000, one, code));
    // The span is empty but points at a real byte, so 0x77 would be overwritten if the size were
    // ignored.
    ASSERT_TRUE(Queue_Read(link, 0x4000, std::span<uint8_t>(none, 0), code));  // a read of 0 bytes copies nothing
    ASSERT_TRUE(Process_Requests(link, ipc, code));
    EXPECT_EQ(int32_t(Get32(server)), simulator::kServedVersion);
    EXPECT_EQ(one[0], 0xAB);
    EXPECT_EQ(none[0], 0x77);
    // The queue is empty again.
    EXPECT_FALSE(Process_Requests(link, ipc, code));
    EXPECT_EQ(code, LinkResult::NothingQueued);
}

TEST_F(LinkTest, EmptyQueueSendsNothing) {
    ASSERT_TRUE(Open());
    // The handshake has sent already, so the count is compared with its value after opening.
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
    // The queue is empty here as well, so this also fixes the order of the checks: a closed link
    // reports NotOpen, not NothingQueued.
    EXPECT_FALSE(Process_Requests(link, ipc, code));
    EXPECT_EQ(code, LinkResult::NotOpen);
    Close_Link(link, ipc);  // never opened: nothing to release
    Close_Link(link, ipc);
    EXPECT_TRUE(ipc.HoldsNothing());
    EXPECT_EQ(ipc.Sends, 0);
}

// The limit of 32512 bytes covers all queued requests plus the 4-byte end marker. A first read of
// 32492 bytes just fits: 16 + 32492 + 4 = 32512. With a 100-byte read queued before it, 116 bytes
// are gone and 32376 is the most.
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
        // The whole block is copied, since a refused request must not leave even a partly written
        // header.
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
        // Empties the queue for the next row. After the 40000-byte row nothing was queued, and
        // processing would fail with NothingQueued.
        if (link.NextRequest) {
            ASSERT_TRUE(Process_Requests(link, ipc, code)) << LinkResultText(code);
        }
    }
}

TEST_F(LinkTest, SendsAreRetriedAndTheLastFailureDecidesTheCode) {
    // This fake reports no error for a plain failure; Windows reports 1460
    // for a time-out, Linux ETIMEDOUT, and both are then code 12.
    const SendResult noError{false, 0, 0}, timeout{false, 0, 1460}, gone{false, 0, 1400};
    const struct {
        std::vector<SendResult> Sends;
        bool Ok;
        LinkResult Code;
        int SendCount;
    } cases[] = {
        {{timeout, noError}, true, LinkResult::Ok, 3},
        {std::vector<SendResult>(10, noError), false, LinkResult::SendTimedOut, 10},
        {std::vector<SendResult>(10, timeout), false, LinkResult::SendFailed, 10},
        {std::vector<SendResult>(10, gone), false, LinkResult::SendFailed, 10},
        {[&] { auto v = std::vector<SendResult>(9, timeout); v.push_back(noError); return v; }(), false,
         LinkResult::SendTimedOut, 10},
        {[&] { auto v = std::vector<SendResult>(9, noError); v.push_back(timeout); return v; }(), false,
         LinkResult::SendFailed, 10},
        {{SendResult{true, 0, 0}}, false, LinkResult::Refused, 1},
        {{SendResult{true, 2, 0}}, false, LinkResult::Refused, 1},
        {{SendResult{true, -1, 0}}, false, LinkResult::Refused, 1},
    };
    for (const auto& c : cases) {
        FakeIpc fresh;
        FsuipcLink l;
        LinkResult why;
        ASSERT_TRUE(Open_Link(l, fresh, 6, why));
        // The script and the cleared counters come after opening, or the handshake would use up
        // the scripted sends and be counted with them.
        fresh.Sends = 0;
        fresh.Pauses.clear();
        fresh.ScriptedSends.assign(c.Sends.begin(), c.Sends.end());
        uint8_t b[4] = {};
        ASSERT_TRUE(Queue_Read(l, 0x3304, b, why));
        EXPECT_EQ(Process_Requests(l, fresh, why), c.Ok);
        EXPECT_EQ(why, c.Code) << LinkResultText(why);
        EXPECT_EQ(fresh.Sends, c.SendCount);
        // Pauses fall between sends only, so ten sends make nine and a single send none.
        EXPECT_EQ(fresh.Pauses, std::vector<uint32_t>(size_t(c.SendCount - 1), 100));
        EXPECT_EQ(l.NextRequest, 0u);  // the queue is empty after a failure too
        EXPECT_EQ(l.Reads.size(), 0u);
    }
}

TEST_F(LinkTest, TimingsComeFromTheLink) {
    // Set after SetUp's reset and before opening, which keeps them. The first three are the
    // time-out of a send, the number of sends and the pause between them.
    link.Timings = {30, 2, 5, 0};
    ASSERT_TRUE(Open());
    ipc.ScriptedSends.assign(2, SendResult{false, 0, 0});
    ipc.Pauses.clear();
    uint8_t b[4];
    ASSERT_TRUE(Queue_Read(link, 0, b, code));
    EXPECT_FALSE(Process_Requests(link, ipc, code));
    EXPECT_EQ(ipc.LastTimeoutMs, 30u);
    EXPECT_EQ(ipc.Pauses, std::vector<uint32_t>{5});
}

// The second request starts at 20, with its offset at 24, size at 28, number at 32 and data at 36.
// With size zero the next request would start at 36, where the answer 0xFADE0006 has the low word
// 6, no known kind. With size 0xFFFFFFF0, 20 + 16 + size wraps in 32 bits back to 20, so an
// unguarded sum would seem to stay inside the block.
TEST_F(LinkTest, AnswersAreCopiedOnlyToMatchingQueuedReads) {
    // What a broken or hostile server may do to the block before answering
    // 1: two 4-byte reads at 0 and 20, the end marker at 40. A block the
    // walk refuses copies nothing and leaves the code as passed in.
    const struct {
        const char* Name;
        uint32_t At;
        uint32_t Value;
        bool Ok;
        bool SecondCopied;
    } cases[] = {
        {"as answered", 0, 1, true, true},
        {"destination past the table", 20 + 12, 3, false, false},
        {"destination far off", 20 + 12, 0x7FFF0000, false, false},
        {"destination of the other read", 20 + 12, 1, false, false},  // its offset differs
        {"destination zeroed: no copy", 20 + 12, 0, true, false},
        {"size grown past the block", 20 + 8, 0xFFFFFFF0, false, false},
        {"size shrunk", 20 + 8, 2, false, false},
        {"size zero: no copy, then the data read as a kind", 20 + 8, 0, false, false},
        {"offset", 20 + 4, 0x9999, false, false},
        {"unknown kind", 20, 7, false, false},
        {"kind to end", 20, 0, true, false},
        {"kind's high word", 20, 0xABCD0001, true, true},  // only the low word is looked at
        {"end marker replaced", 40, 0x55, false, false},
        {"a write running to the block's very end", 40, 2, false, false},
    };
    for (const auto& c : cases) {
        FakeIpc fresh;
        FsuipcLink l;
        LinkResult why;
        ASSERT_TRUE(Open_Link(l, fresh, 6, why));
        // Installed after opening, so the handshake still gets sound answers.
        fresh.Server = Tampering(fresh, [&](std::span<uint8_t> block) {
            Put32(block.data() + c.At, c.Value);
            // The write's 12-byte header and its data then end exactly at kBlockSize, so the walk
            // has to check for room before it reads the next kind.
            if (c.At == 40 && c.Value == 2) Put32(block.data() + 48, kBlockSize - 40 - 12);  // no room left for a kind
        });
        uint8_t first[4] = {1, 1, 1, 1}, second[4] = {2, 2, 2, 2};
        ASSERT_TRUE(Queue_Read(l, 0x3304, first, why));
        ASSERT_TRUE(Queue_Read(l, 0x3308, second, why));
        // Set after queueing, because a successful Queue_Read stores Ok in the code.
        why = kSentinel;
        EXPECT_EQ(Process_Requests(l, fresh, why), c.Ok) << c.Name;
        EXPECT_EQ(why, c.Ok ? LinkResult::Ok : kSentinel) << c.Name;
        // The first read is sound in every row, yet it keeps its old bytes when the second is
        // refused: the whole block is checked before anything is copied.
        EXPECT_EQ(Get32(first), c.Ok ? uint32_t(simulator::kServedVersion) : 0x01010101u) << c.Name;
        // The answer at 0x3308 is the 0xFADE mark in the high word and simulator version 6 in the
        // low one.
        EXPECT_EQ(Get32(second), c.SecondCopied ? 0xFADE0006u : 0x02020202u) << c.Name;
        EXPECT_EQ(l.NextRequest, 0u) << c.Name;
        EXPECT_TRUE(l.Reads.empty()) << c.Name;
    }
}

TEST_F(LinkTest, ScrambledBlockFailsAndLeavesTheCodeAsPassedIn) {
    ASSERT_TRUE(Open());
    // Turned on after opening, since a scrambled handshake would keep the link from opening at
    // all.
    ipc.Simulator.Options.Faults = Fault::Scramble;
    // Each round queues afresh, which relies on the failed round before it having emptied the
    // queue.
    for (int round = 0; round < 3; ++round) {
        uint8_t value[4] = {9, 9, 9, 9};
        ASSERT_TRUE(Queue_Read(link, 0x0564, value, code));
        code = kSentinel;
        EXPECT_FALSE(Process_Requests(link, ipc, code));
        EXPECT_EQ(code, kSentinel);
        EXPECT_EQ(Get32(value), 0x09090909u);
        EXPECT_NE(Get32(ipc.Block.data()) & 0xFFFF, 0u);  // the block was scrambled, kinds too
        // Kinds 0 to 2 are end, read and write, so a low word above 2 is one the walk must refuse
        // at the very first request.
        EXPECT_GT(Get32(ipc.Block.data()) & 0xFFFF, 2u);
    }
    // The link stays open: a sound answer is taken again.
    ipc.Simulator.Options.Faults = Fault::None;
    uint8_t value[4] = {};
    ASSERT_TRUE(Queue_Read(link, 0x3304, value, code));
    EXPECT_TRUE(Process_Requests(link, ipc, code));
}

}  // namespace
}  // namespace qmr::simlink
