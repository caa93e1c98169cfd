// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An IpcSystem in memory: the section is a vector, the server is a function
// called with the block on each send (by default the stand-in simulator's
// answering), and every call is counted so tests can see what was held.
#include <deque>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "simlink/IpcSystem.h"
#include "simulator/SimulatorServer.h"

namespace qmr::simlink::testing {

class FakeIpc : public IpcSystem {
public:
    FakeIpc() = default;
    FakeIpc(const FakeIpc&) = delete;  // its server refers to its own stand-in
    FakeIpc& operator=(const FakeIpc&) = delete;

    // What the machine has and what fails.
    std::set<std::string> Windows = {"UIPCMAIN"};
    bool MessageFails = false, AtomFails = false, SectionFails = false, SectionExists = false, MapFails = false;
    uint32_t ProcessId = 0x1A2B;
    // Sends answered from this list first, without the server seeing the block.
    std::deque<SendResult> ScriptedSends;
    // The server; by default the stand-in simulator.
    simulator::SimulatorServer Simulator;
    // An answer that never comes is a failed send with no error: this fake
    // platform reports none.
    // After FailAfter answered blocks (when not negative) every block is refused with 0.
    int64_t FailAfter = -1;
    std::function<SendResult(std::span<uint8_t>)> Server = [this](std::span<uint8_t> block) {
        if (FailAfter >= 0 && Simulator.Answered >= uint64_t(FailAfter)) return SendResult{true, 0, 0};
        const simulator::Reply r = simulator::AnswerBlock(Simulator, block, FlightSeconds(Simulator, 0));
        return r.Answers ? SendResult{true, r.Result, 0} : SendResult{false, 0, 0};
    };

    // What happened.
    std::vector<uint8_t> Block = std::vector<uint8_t>(32768, 0xCC);
    std::vector<std::string> Names;  // atom and section names asked for
    std::vector<uint32_t> Pauses;
    int Sends = 0;
    int WindowsHeld = 0, AtomsHeld = 0, SectionsHeld = 0, ViewsHeld = 0;
    uint32_t LastTimeoutMs = 0, LastMessage = 0, LastAtom = 0;

    bool HoldsNothing() const { return WindowsHeld == 0 && AtomsHeld == 0 && SectionsHeld == 0 && ViewsHeld == 0; }

    WindowHandle FindTopLevelWindow(const std::string& className) override {
        if (!Windows.count(className)) return 0;
        ++WindowsHeld;
        return className == "UIPCMAIN" ? 0x100 : 0x200;
    }
    void ReleaseWindow(WindowHandle) override { --WindowsHeld; }
    uint32_t RegisterMessage(const std::string& name) override { return MessageFails || name.empty() ? 0 : 0xC123; }
    uint32_t CurrentProcessId() override { return ProcessId; }
    uint16_t AddGlobalAtom(const std::string& name) override {
        Names.push_back(name);
        if (AtomFails) return 0;
        ++AtomsHeld;
        return 0xC001;
    }
    void DeleteGlobalAtom(uint16_t) override { --AtomsHeld; }
    SectionResult CreateSection(const std::string& name, uint32_t size) override {
        Names.push_back(name);
        if (SectionFails || size != Block.size()) return {};
        ++SectionsHeld;
        return {7, SectionExists};
    }
    uint8_t* MapSection(SectionHandle, uint32_t) override {
        if (MapFails) return nullptr;
        ++ViewsHeld;
        return Block.data();
    }
    void UnmapSection(uint8_t*, uint32_t) override { --ViewsHeld; }
    void CloseSection(SectionHandle) override { --SectionsHeld; }
    SendResult SendWithTimeout(WindowHandle, uint32_t message, uint32_t wParam, uint32_t lParam,
                               uint32_t timeoutMs) override {
        ++Sends;
        LastTimeoutMs = timeoutMs;
        LastMessage = message;
        LastAtom = wParam;
        (void)lParam;
        if (!ScriptedSends.empty()) {
            const SendResult r = ScriptedSends.front();
            ScriptedSends.pop_front();
            return r;
        }
        return Server(Block);
    }
    void Pause(uint32_t ms) override { Pauses.push_back(ms); }
};

}  // namespace qmr::simlink::testing
