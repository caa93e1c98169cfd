// SPDX-License-Identifier: GPL-3.0-or-later
// The link's system calls on Windows: the calls themselves, one for one.
#include "simlink/ipc/WindowsIpc.h"

#include <windows.h>

namespace qmr::simlink {


namespace {

// Handles pass through IpcSystem as plain integers. The step through uintptr_t makes the value
// pointer-sized before it is read as a HWND.
HWND Window(WindowHandle w) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(w)); }
HANDLE Section(SectionHandle s) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(s)); }

// Holds no state: whoever calls it keeps the handles, atoms and views it returns and must give
// each back through the matching method.
class WindowsIpc final : public IpcSystem {
public:
    // A null parent searches top-level windows only and a null title matches any title. The result
    // is 0 when no window has the class.
    WindowHandle FindTopLevelWindow(const std::string& className) override {
        return reinterpret_cast<uintptr_t>(FindWindowExA(nullptr, nullptr, className.c_str(), nullptr));
    }
    // A found window belongs to the process that made it, so there is nothing to free.
    void ReleaseWindow(WindowHandle) override {}
    uint32_t RegisterMessage(const std::string& name) override { return RegisterWindowMessageA(name.c_str()); }
    uint32_t CurrentProcessId() override { return GetCurrentProcessId(); }
    // Each successful add raises the atom's count by one, so it needs one DeleteGlobalAtom. 0
    // means failure.
    uint16_t AddGlobalAtom(const std::string& name) override { return GlobalAddAtomA(name.c_str()); }
    void DeleteGlobalAtom(uint16_t atom) override { GlobalDeleteAtom(atom); }

    SectionResult CreateSection(const std::string& name, uint32_t size) override {
        // INVALID_HANDLE_VALUE backs the section with the paging file. If the name is taken, the
        // call succeeds with the existing section at its own size, and only the last error tells,
        // so it is read before any other call.
        const HANDLE h = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name.c_str());
        const bool existed = h && GetLastError() == ERROR_ALREADY_EXISTS;
        return {reinterpret_cast<uintptr_t>(h), existed};
    }
    uint8_t* MapSection(SectionHandle section, uint32_t size) override {
        return static_cast<uint8_t*>(MapViewOfFile(Section(section), FILE_MAP_WRITE, 0, 0, size));
    }
    void UnmapSection(uint8_t* view, uint32_t) override { UnmapViewOfFile(view); }
    void CloseSection(SectionHandle section) override { CloseHandle(Section(section)); }

    SendResult SendWithTimeout(WindowHandle window, uint32_t message, uint32_t wParam, uint32_t lParam,
                               uint32_t timeoutMs) override {
        // Unsigned here, but returned through LRESULT so that a server's -1 arrives as -1.
        DWORD_PTR answer = 0;
        // A failure that sets no error code then reports 0, not one left by an earlier call.
        SetLastError(0);
        if (SendMessageTimeoutA(Window(window), message, wParam, LPARAM(lParam), SMTO_BLOCK, timeoutMs, &answer))
            return {true, int64_t(LRESULT(answer)), 0};
        // A time-out sets ERROR_TIMEOUT (1460); a window gone, ERROR_INVALID_WINDOW_HANDLE.
        return {false, 0, uint32_t(GetLastError())};
    }
    void Pause(uint32_t ms) override { Sleep(ms); }
};

}  // namespace

std::unique_ptr<IpcSystem> MakeWindowsIpc() { return std::make_unique<WindowsIpc>(); }

}  // namespace qmr::simlink
