// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program run for a test, with an environment of the test's choosing:
// its standard output and error gathered as they come (by a thread of its
// own), lines waited for, signals sent, its end waited for. Every wait is
// bounded; a program still running when this goes is killed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qmr::test {

class Process {
public:
    // `set` ("NAME=value") replaces or adds to this process's environment; `unset` names are left out.
    Process(const std::vector<std::string>& args, const std::vector<std::string>& set,
            const std::vector<std::string>& unset = {}) {
        std::vector<std::string> environment = set;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool keep = true;
            for (const std::string& s : set) keep = keep && s.substr(0, s.find('=')) != name;
            for (const std::string& u : unset) keep = keep && u != name;
            if (keep) environment.push_back(entry);
        }
        std::vector<char*> envp, argv;
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> words = args;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        if (pipe2(err, O_CLOEXEC) != 0) {
            close(out[0]);
            close(out[1]);
            return;
        }
        // Everything the child needs is made before fork: it only calls exec then.
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(err[1], STDERR_FILENO);
            setpgid(0, 0);  // a group of its own: the test's terminal signals do not reach it
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        if (pid_ < 0) {
            close(out[0]);
            close(err[0]);
            return;
        }
        reader_ = std::thread([this, o = out[0], e = err[0]] { Gather(o, e); });
    }

    ~Process() {
        if (pid_ > 0 && !status_) {
            kill(-pid_, SIGKILL);  // with whatever it started (a launcher's programs)
            Wait(std::chrono::seconds(30));
        }
        abandon_ = true;  // a program it started may still hold the pipes
        if (reader_.joinable()) reader_.join();
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return pid_; }

    // Waits, at most `within`, for an output line equal to `line` after the
    // last one found this way.
    bool WaitForLine(const std::string& line, std::chrono::milliseconds within = std::chrono::seconds(30)) {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, within, [&] {
            for (; next_ < lines_.size(); ++next_)
                if (lines_[next_] == line) return ++next_, true;
            return false;
        });
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> hold(lock_);
        return lines_;
    }
    std::string Errors() {
        std::lock_guard<std::mutex> hold(lock_);
        return errors_;
    }
    void Signal(int signal) {
        if (pid_ > 0 && !status_) kill(pid_, signal);
    }

    // Its exit status (128 + the signal that ended it), or nothing when it
    // has not ended within `within`. Its output is all gathered by then.
    std::optional<int> Wait(std::chrono::milliseconds within = std::chrono::seconds(60)) {
        if (pid_ <= 0) return std::nullopt;
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (!status_) {
            int status = 0;
            const pid_t got = waitpid(pid_, &status, WNOHANG);
            if (got == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                break;
            }
            if (got < 0 && errno != EINTR) return std::nullopt;
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // What it wrote is in the pipes by now. A program it started may
        // hold them open long after (Wine's desktop process does), so once
        // they are quiet the rest is not waited for.
        ended_ = true;
        if (reader_.joinable()) {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait_until(hold, deadline + std::chrono::seconds(5), [&] { return gathered_; });
        }
        return status_;
    }

private:
    void Gather(int out, int err) {
        std::string partial;
        pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
        int open = 2;
        while (open > 0) {
            if (abandon_) break;
            const int ready = poll(fds, 2, 100);
            if (ready < 0 && errno != EINTR) break;
            if (ready == 0 && ended_) break;
            if (ready <= 0) continue;
            for (pollfd& p : fds) {
                if (p.fd < 0 || !p.revents) continue;
                char buffer[4096];
                const ssize_t got = read(p.fd, buffer, sizeof buffer);
                if (got <= 0) {
                    close(p.fd);
                    p.fd = -1;
                    --open;
                    continue;
                }
                std::lock_guard<std::mutex> hold(lock_);
                if (p.fd == out) {
                    for (ssize_t i = 0; i < got; ++i) {
                        if (buffer[i] == '\n') {
                            if (!partial.empty() && partial.back() == '\r') partial.pop_back();
                            lines_.push_back(partial);
                            partial.clear();
                        } else {
                            partial += buffer[i];
                        }
                    }
                } else {
                    errors_.append(buffer, size_t(got));
                }
                changed_.notify_all();
            }
        }
        for (pollfd& p : fds)
            if (p.fd >= 0) close(p.fd);
        std::lock_guard<std::mutex> hold(lock_);
        if (!partial.empty()) lines_.push_back(partial);
        gathered_ = true;
        changed_.notify_all();
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
    std::thread reader_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    std::string errors_;
    size_t next_ = 0;
    bool gathered_ = false;
    std::atomic<bool> abandon_{false};
    std::atomic<bool> ended_{false};
};

}  // namespace qmr::test
