// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/Upstream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "FakeIpc.h"
#include "simlink/LinkProtocol.h"

namespace qmr::bridge {
namespace {

using simlink::Get32;
using simlink::kBlockSize;
using simlink::Put32;
using simlink::testing::FakeIpc;

// A native client's block holding one read of `size` bytes at `offset`.
std::vector<uint8_t> ReadBlock(uint32_t offset, uint32_t size) {
    // The four header words take bytes 0 to 15, so the data of a read starts at byte 16, where the
    // round test looks for its answer. With a size of 4 the data fills bytes 16 to 19 and the
    // marker is the word at 20.
    std::vector<uint8_t> block(kBlockSize, 0);
    Put32(&block[0], simlink::kKindRead);
    Put32(&block[4], offset);
    Put32(&block[8], size);
    Put32(&block[12], 1);
    return block;  // the end marker after the data is already 0
}

// When both windows exist UIPCMAIN must win. A std::set iterates FS98MAIN first, so that row
// cannot pass by taking the first name of the set.
TEST(Upstream, OpensOnTheWindowALinkWouldFind) {
    const struct {
        std::set<std::string> Windows;
        const char* Found;
    } cases[] = {
        {{"UIPCMAIN"}, "UIPCMAIN"},
        {{"FS98MAIN"}, "FS98MAIN"},
        {{"UIPCMAIN", "FS98MAIN"}, "UIPCMAIN"},
    };
    for (const auto& c : cases) {
        FakeIpc system;
        system.Windows = c.Windows;
        Upstream upstream;
        std::string why;
        // An assertion, not an expectation: the lines below read the members of an opened upstream
        // and then close it.
        ASSERT_EQ(Open_Upstream(upstream, system, why), UpstreamStatus::Open) << why;
        EXPECT_EQ(upstream.ClassName, c.Found);
        EXPECT_EQ(upstream.Message, 0xC123u);
        EXPECT_NE(upstream.View, nullptr);
        // The block is named after the bridge's own process, as any client's.
        EXPECT_EQ(system.Names, (std::vector<std::string>{"FSASMLIB:IPC:1A2B:1", "FSASMLIB:IPC:1A2B:1"}));
        // Closing must give back what opening took and also clear View, so that no pointer into
        // the unmapped section is left behind.
        Close_Upstream(upstream, system);
        EXPECT_TRUE(system.HoldsNothing()) << c.Found;
        EXPECT_EQ(upstream.View, nullptr);
    }
}

// Each row breaks one thing in a fake that otherwise opens, so the status and the text belong to
// that step alone. Only the missing window gives NoWindow; a refusal by the system gives Failed.
TEST(Upstream, WithoutAWindowOrWhenTheSystemRefusesNothingIsHeld) {
    const struct {
        const char* Name;
        std::function<void(FakeIpc&)> Set;
        UpstreamStatus Status;
        const char* Says;
    } cases[] = {
        {"no window", [](FakeIpc& s) { s.Windows.clear(); }, UpstreamStatus::NoWindow, ""},
        {"message", [](FakeIpc& s) { s.MessageFails = true; }, UpstreamStatus::Failed, "message"},
        {"atom", [](FakeIpc& s) { s.AtomFails = true; }, UpstreamStatus::Failed, "atom FSASMLIB:IPC:1A2B:1"},
        {"section", [](FakeIpc& s) { s.SectionFails = true; }, UpstreamStatus::Failed, "section"},
        {"section existed", [](FakeIpc& s) { s.SectionExists = true; }, UpstreamStatus::Failed, "existed"},
        {"view", [](FakeIpc& s) { s.MapFails = true; }, UpstreamStatus::Failed, "mapped"},
    };
    for (const auto& c : cases) {
        FakeIpc system;
        c.Set(system);
        Upstream upstream;
        std::string why;
        EXPECT_EQ(Open_Upstream(upstream, system, why), c.Status) << c.Name;
        // Only a fragment of the message is compared, so its wording may change as long as it
        // still names the step that failed.
        EXPECT_NE(why.find(c.Says), std::string::npos) << c.Name << ": " << why;
        // Close_Upstream is not called here: Open_Upstream itself must undo the steps that had
        // succeeded. In the "view" row, for example, the section already exists when mapping it
        // fails.
        EXPECT_TRUE(system.HoldsNothing()) << c.Name;
        EXPECT_EQ(upstream.View, nullptr) << c.Name;
    }
}

TEST(Upstream, CurrentUntilTheWindowGoesOrUipcmainComesInFront) {
    FakeIpc system;
    system.Windows = {"FS98MAIN"};
    Upstream upstream;
    std::string why;
    ASSERT_EQ(Open_Upstream(upstream, system, why), UpstreamStatus::Open);
    EXPECT_TRUE(Upstream_Current(upstream, system));
    system.Windows = {"FS98MAIN", "UIPCMAIN"};  // a link would now find UIPCMAIN
    // The upstream's own window still exists at this point. Being current means that a new search
    // would choose the same window, not merely that the old one is alive.
    EXPECT_FALSE(Upstream_Current(upstream, system));
    system.Windows.clear();
    EXPECT_FALSE(Upstream_Current(upstream, system));
    // Closing has to release everything even though the window has already gone.
    Close_Upstream(upstream, system);
    EXPECT_TRUE(system.HoldsNothing());
    EXPECT_FALSE(Upstream_Current(upstream, system));  // a closed upstream is never current
}

TEST(Upstream, RoundIsOneSendOfACopyWhoseAnswerIsCopiedBack) {
    FakeIpc system;
    system.Simulator.Options.Latitude = 47.5;
    Upstream upstream;
    std::string why;
    ASSERT_EQ(Open_Upstream(upstream, system, why), UpstreamStatus::Open);
    std::vector<uint8_t> client = ReadBlock(0x0564, 4);
    // The client may write into its pages while the simulator works: the
    // simulator's copy must not change under it.
    const std::function<simlink::SendResult(std::span<uint8_t>)> answer = system.Server;
    std::vector<uint8_t> seen;
    // The fake's own server was copied into `answer` beforehand; calling system.Server from inside
    // this replacement would recurse without end.
    system.Server = [&](std::span<uint8_t> section) {
        // Spoils the size word of the client's block in the middle of the send, before the section
        // is recorded. If the section shared memory with the client, seen[8] would read 0xFFFFFF00
        // instead of 4.
        Put32(&client[8], 0xFFFFFF00u);
        seen.assign(section.begin(), section.end());
        return answer(section);
    };
    const RoundResult round = Forward_Round(upstream, system, client, 1500);
    EXPECT_TRUE(round.Answered);
    EXPECT_EQ(round.Result, 1);
    EXPECT_EQ(Get32(&seen[8]), 4u);
    EXPECT_EQ(system.Sends, 1);
    EXPECT_EQ(system.LastMessage, upstream.Message);
    EXPECT_EQ(system.LastAtom, upstream.Atom);
    EXPECT_EQ(system.LastTimeoutMs, 1500u);
    // The answer, and the rest of the section with it, is the client's block now.
    EXPECT_EQ(client, system.Block);
    // The spoiled size is 4 again because the whole section is copied back, header included.
    EXPECT_EQ(Get32(&client[8]), 4u);
    // ReadBlock left this word 0, so a non-zero value can only have come from the simulator's
    // answer.
    EXPECT_NE(Get32(&client[16]), 0u);
    Close_Upstream(upstream, system);
}

TEST(Upstream, RoundWhoseSendFailsLeavesTheClientsBlockAlone) {
    FakeIpc system;
    Upstream upstream;
    std::string why;
    ASSERT_EQ(Open_Upstream(upstream, system, why), UpstreamStatus::Open);
    // The scripted result takes the place of the server's answer for the next send, and its error
    // code must come out unchanged in round.Error.
    system.ScriptedSends.push_back({false, 0, 1460});
    std::vector<uint8_t> client = ReadBlock(0x0564, 4);
    const std::vector<uint8_t> sent = client;
    std::memset(system.Block.data(), 0xAB, 64);  // what a late answer to an earlier round might have left
    const RoundResult round = Forward_Round(upstream, system, client, 1500);
    EXPECT_FALSE(round.Answered);
    EXPECT_EQ(round.Error, 1460u);
    EXPECT_EQ(client, sent);
    Close_Upstream(upstream, system);
    std::vector<uint8_t> closed = ReadBlock(0x0564, 4);
    EXPECT_FALSE(Forward_Round(upstream, system, closed, 1500).Answered);  // nothing to send to
    // The scripted failure already counted as one send, so a count of 1 shows that the round on
    // the closed upstream sent nothing.
    EXPECT_EQ(system.Sends, 1);
}

TEST(Upstream, AnswersForTheNativeWire) {
    const struct {
        int64_t Answer;
        int32_t Wire;
    } cases[] = {
        {1, 1}, {0, 0}, {-1, -1}, {2, 2}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN},
        // An answer the wire cannot carry must not come out as 1.
        {int64_t(1) << 32 | 1, 0}, {-(int64_t(1) << 32) + 1, 0},
    };
    // Both out-of-range rows have 1 in their low 32 bits: 2^32 + 1 is 0x100000001, and -2^32 + 1
    // ends in 0x00000001 as well. A plain narrowing cast would report 1 for them, so WireResult
    // has to check the range first and give 0. The two int32_t limits still pass through
    // unchanged.
    for (const auto& c : cases) EXPECT_EQ(WireResult(c.Answer), c.Wire) << c.Answer;
}

}  // namespace
}  // namespace qmr::bridge
