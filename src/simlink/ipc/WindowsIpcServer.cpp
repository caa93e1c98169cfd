// SPDX-License-Identifier: GPL-3.0-or-later
// The server side on Windows: a hidden top-level window of the class asked
// for. Each registered message names the client's block by a global atom;
// only names of the protocol's form are opened. A block left unanswered
// keeps the window's thread waiting until Stop, as a hung server would.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>

#include "simlink/LinkProtocol.h"
#include "simlink/ipc/IpcServer.h"

namespace qmr::simlink {

namespace {

class WindowsIpcServer final : public IpcServer {
public:
    explicit WindowsIpcServer(std::string className) : className_(std::move(className)) {}

    ~WindowsIpcServer() override {
        if (HWND w = window_.load()) DestroyWindow(w);
        if (stopped_) CloseHandle(stopped_);
    }

    ServerStart Start(std::string& error) override {
        if (FindWindowExA(nullptr, nullptr, className_.c_str(), nullptr)) {
            error = "another server already has a " + className_ + " window";
            return ServerStart::Taken;
        }
        stopped_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (!stopped_) {
            error = "cannot create the stop event";
            return ServerStart::Failed;
        }
        message_ = RegisterWindowMessageA(kIpcMessageName);
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &WindowsIpcServer::Procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = className_.c_str();
        // A class registered by an earlier server of this process serves as well.
        if (!RegisterClassExA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            error = "cannot register the window class " + className_;
            return ServerStart::Failed;
        }
        window_ = CreateWindowExA(0, className_.c_str(), "Quillmere simulator stand-in", WS_OVERLAPPED, 0, 0, 0, 0,
                                  nullptr, nullptr, wc.hInstance, this);
        if (!message_ || !window_) {
            error = "cannot create the " + className_ + " window (error " + std::to_string(GetLastError()) + ")";
            return ServerStart::Failed;
        }
        return ServerStart::Started;
    }

    void Serve(const BlockHandler& handler) override {
        handler_ = &handler;
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
        handler_ = nullptr;
    }

    void Stop() override {
        if (stopped_) SetEvent(stopped_);
        if (HWND w = window_.load()) PostMessageA(w, WM_CLOSE, 0, 0);
    }

    std::string Address() const override { return "the " + className_ + " window"; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<WindowsIpcServer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self && message == self->message_ && message != 0) return self->Answer(ATOM(wParam));
        if (message == WM_DESTROY) {
            if (self) self->window_ = nullptr;
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    LRESULT Answer(ATOM atom) {
        char name[64] = {};
        const UINT length = GlobalGetAtomNameA(atom, name, sizeof name);
        const std::string prefix = std::string(kIpcMessageName) + ":";
        if (length == 0 || std::strncmp(name, prefix.c_str(), prefix.size()) != 0 || !handler_) return 0;
        const HANDLE section = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
        if (!section) return 0;
        BlockAnswer answer{true, 0, false};
        // A section smaller than the block cannot be mapped at the block's size.
        if (void* view = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, kBlockSize)) {
            answer = (*handler_)(std::span<uint8_t>(static_cast<uint8_t*>(view), kBlockSize));
            UnmapViewOfFile(view);
        }
        CloseHandle(section);
        if (!answer.Answers) WaitForSingleObject(stopped_, INFINITE);  // the sender times out first
        // The answer is delivered when this returns; the window closes after it.
        if (answer.StopAfterwards) Stop();
        return answer.Result;
    }

    std::string className_;
    UINT message_ = 0;
    std::atomic<HWND> window_ = nullptr;  // cleared on the serving thread, read by Stop on any
    const BlockHandler* handler_ = nullptr;
    HANDLE stopped_ = nullptr;  // set by Stop: ends a wait for an answer that never comes
};

}  // namespace

std::unique_ptr<IpcServer> MakeIpcServer(const IpcPlace&, const std::string& className) {
    return std::make_unique<WindowsIpcServer>(className);
}

}  // namespace qmr::simlink
