// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/Upstream.h"

#include <cstring>

#include "simlink/LinkProtocol.h"

namespace qmr::bridge {

using namespace simlink;

namespace {

// Keeps one link to the simulator's window and passes client blocks through it. Open_Upstream
// fills the Upstream step by step, and once the window is found, a step that fails goes through
// Refused, which gives back what was made so far. Forward_Round then works on the mapped view,
// while Upstream_Current repeats the window search to see whether the link is still the right one.
// A non-zero member marks what Close_Upstream has to release.
struct Found {
    WindowHandle Window = 0;
    const char* ClassName = nullptr;
};

// As the link looks: UIPCMAIN first, then FS98MAIN. The caller releases it.
Found FindSimulatorWindow(IpcSystem& system) {
    for (const char* name : {kServerClass, kSimulatorClass}) {
        if (const WindowHandle w = system.FindTopLevelWindow(name)) return {w, name};
    }
    return {};
}

UpstreamStatus Refused(Upstream& upstream, IpcSystem& system, std::string& why, const std::string& what) {
    why = what;
    Close_Upstream(upstream, system);
    return UpstreamStatus::Failed;
}

}  // namespace

UpstreamStatus Open_Upstream(Upstream& upstream, IpcSystem& system, std::string& why) {
    // Closing first lets the same Upstream be opened again without leaking what it held.
    Close_Upstream(upstream, system);
    const Found found = FindSimulatorWindow(system);
    if (!found.Window) return UpstreamStatus::NoWindow;
    upstream.Window = found.Window;
    upstream.ClassName = found.ClassName;

    upstream.Message = system.RegisterMessage(kIpcMessageName);
    if (!upstream.Message) return Refused(upstream, system, why, "the window message could not be registered");
    // The atom and the section share this name, so the atom passed with each send identifies the
    // section.
    const std::string name = BlockName(system.CurrentProcessId());
    upstream.Atom = system.AddGlobalAtom(name);
    if (!upstream.Atom) return Refused(upstream, system, why, "the global atom " + name + " could not be created");
    const SectionResult section = system.CreateSection(name, kBlockSize);
    // Stored before the check, so that Refused also closes the handle of a section that already
    // existed.
    upstream.Section = section.Handle;
    if (!section.Handle || section.AlreadyExisted)
        return Refused(upstream, system, why, "the section " + name + " could not be created, or it existed");
    upstream.View = system.MapSection(upstream.Section, kBlockSize);
    if (!upstream.View) return Refused(upstream, system, why, "the section " + name + " could not be mapped");
    return UpstreamStatus::Open;
}

void Close_Upstream(Upstream& upstream, IpcSystem& system) {
    if (upstream.View) system.UnmapSection(upstream.View, kBlockSize);
    if (upstream.Section) system.CloseSection(upstream.Section);
    if (upstream.Atom) system.DeleteGlobalAtom(upstream.Atom);
    if (upstream.Window) system.ReleaseWindow(upstream.Window);
    // The reset makes a second close do nothing.
    upstream = Upstream{};
}

bool Upstream_Current(const Upstream& upstream, IpcSystem& system) {
    if (!upstream.Window) return false;
    const Found now = FindSimulatorWindow(system);
    // The search gave a handle of its own, released at once; only its value is compared below.
    if (now.Window) system.ReleaseWindow(now.Window);
    return now.Window == upstream.Window;
}

// A plain cast would turn 4294967297 (2^32 + 1) into 1, a false "done"; here it becomes 0.
int32_t WireResult(int64_t answer) {
    return answer >= INT32_MIN && answer <= INT32_MAX ? int32_t(answer) : 0;
}

RoundResult Forward_Round(Upstream& upstream, IpcSystem& system, std::span<uint8_t> clientBlock,
                          uint32_t timeoutMs) {
    // Without an open view or a full-size block nothing is sent, and the result is unanswered with
    // error 0.
    if (!upstream.View || clientBlock.size() != kBlockSize) return {};
    std::memcpy(upstream.View, clientBlock.data(), kBlockSize);
    const SendResult sent = system.SendWithTimeout(upstream.Window, upstream.Message, upstream.Atom, 0, timeoutMs);
    if (!sent.Sent) return {false, 0, sent.Error};
    std::memcpy(clientBlock.data(), upstream.View, kBlockSize);
    return {true, WireResult(sent.Answer), 0};
}

}  // namespace qmr::bridge
