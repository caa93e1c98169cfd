// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stand-in simulator (qmr-simulator) run as a separate process for a
// test: started with its command line, waited for until it says "ready",
// and ended with SIGTERM (Linux) or by closing its window (Windows). On
// Linux its socket folder is the test's own, passed as XDG_RUNTIME_DIR,
// and it can be run as another user.
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace qmr::test {

class StandInProcess {
public:
    // Starts `program` with `args`; Ready() says whether it printed "ready".
    StandInProcess(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                   std::optional<unsigned> runAsUser = std::nullopt) {
#ifdef _WIN32
        (void)folder;
        (void)runAsUser;
        std::string command = "\"" + WindowsPath(program) + "\"";
        for (const std::string& a : args) command += " \"" + a + "\"";
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE write = nullptr;
        if (!CreatePipe(&read_, &write, &inherit, 0)) return;
        SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA start{};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdOutput = write;
        start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        PROCESS_INFORMATION info{};
        if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &info)) {
            process_ = info.hProcess;
            CloseHandle(info.hThread);
        }
        CloseHandle(write);
#else
        // Everything the child needs is made before fork: it only calls exec then.
        std::vector<std::string> environment{"XDG_RUNTIME_DIR=" + folder};
        for (char** e = environ; *e; ++e) {
            if (std::string(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0) environment.push_back(*e);
        }
        std::vector<char*> envp;
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            if (runAsUser && (setgid(*runAsUser) != 0 || setuid(*runAsUser) != 0)) _exit(126);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        read_ = out[0];
#endif
        ReadUntilReady();
    }

    ~StandInProcess() {
        if (Running()) Kill();
#ifdef _WIN32
        if (read_) CloseHandle(read_);
        if (process_) CloseHandle(process_);
#else
        if (read_ >= 0) close(read_);
#endif
    }

    StandInProcess(const StandInProcess&) = delete;
    StandInProcess& operator=(const StandInProcess&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Output() const { return output_; }

    // Asks it to end as a user would and returns its exit status.
    int Stop(const char* windowClass = "UIPCMAIN") {
#ifdef _WIN32
        if (HWND w = FindWindowExA(nullptr, nullptr, windowClass, nullptr)) PostMessageA(w, WM_CLOSE, 0, 0);
        if (process_ && WaitForSingleObject(process_, 20000) != WAIT_OBJECT_0) return Kill();
        return Wait();
#else
        (void)windowClass;
        if (pid_ > 0 && !exited_) kill(pid_, SIGTERM);
        return Wait();
#endif
    }

#ifndef _WIN32
    pid_t Pid() const { return pid_; }

    // Sends it `signal` and returns its exit status.
    int EndWith(int signal) {
        if (pid_ > 0 && !exited_) kill(pid_, signal);
        return Wait();
    }
#endif

    // Ends it at once (a server stuck in an answer never takes a stop).
    int Kill() {
#ifdef _WIN32
        if (process_) TerminateProcess(process_, 9);
#else
        if (pid_ > 0 && !exited_) kill(pid_, SIGKILL);
#endif
        return Wait();
    }

    // Its exit status once it has ended on its own (or been asked to).
    int Wait() {
#ifdef _WIN32
        if (!process_) return -1;
        WaitForSingleObject(process_, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        exited_ = true;
        return int(code);
#else
        if (pid_ <= 0) return -1;
        if (!exited_) {
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            exited_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return status_;
#endif
    }

private:
    bool Running() const {
#ifdef _WIN32
        return process_ && !exited_;
#else
        return pid_ > 0 && !exited_;
#endif
    }

#ifdef _WIN32
    // Wine runs Linux paths from drive Z:.
    static std::string WindowsPath(std::string path) {
        if (!path.empty() && path[0] == '/') path = "Z:" + path;
        for (char& c : path) {
            if (c == '/') c = '\\';
        }
        return path;
    }
#endif

    // Reads its standard output up to its first line; a stand-in that dies
    // or says nothing within a minute ends the wait (never a hang).
    void ReadUntilReady() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        char c = 0;
        while (std::chrono::steady_clock::now() < deadline) {
#ifdef _WIN32
            DWORD got = 0;
            if (!read_ || !ReadFile(read_, &c, 1, &got, nullptr) || got != 1) return;
#else
            pollfd p{read_, POLLIN, 0};
            if (read_ < 0 || poll(&p, 1, 1000) < 0) return;
            if (!(p.revents & (POLLIN | POLLHUP))) continue;
            if (read(read_, &c, 1) != 1) return;
#endif
            if (c == '\n') {
                if (!output_.empty() && output_.back() == '\r') output_.pop_back();  // Windows ends lines with CR LF
                ready_ = output_ == "ready";
                return;
            }
            output_ += c;
        }
    }

#ifdef _WIN32
    HANDLE read_ = nullptr;
    HANDLE process_ = nullptr;
#else
    int read_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
#endif
    bool exited_ = false;
    bool ready_ = false;
    std::string output_;
};

}  // namespace qmr::test
