// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps an existing file unreadable to this process while it lives, the way
// a user's permissions or another program can: on Linux its mode is 000
// and, since modes do not stop root, a root process reads as the user
// "nobody" meanwhile; on Windows a handle that shares nothing is held open.
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qmr::test {

class UnreadableFile {
public:
    explicit UnreadableFile(const std::filesystem::path& path) : path_(path) {
#ifdef _WIN32
        handle_ = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ready_ = handle_ != INVALID_HANDLE_VALUE;
#else
        ready_ = ::chmod(path.c_str(), 0) == 0;
        if (ready_ && ::geteuid() == 0) {
            asNobody_ = ::seteuid(kNobody) == 0;
            ready_ = asNobody_;
        }
#endif
    }
    ~UnreadableFile() {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
#else
        // Back to root, or the rest of the test process would run as nobody.
        if (asNobody_ && ::seteuid(0) != 0) std::abort();
        (void)::chmod(path_.c_str(), 0644);
#endif
    }
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    // Whether the file is unreadable now (the test cannot go on otherwise).
    bool Ready() const { return ready_; }
    // The system's words for the refusal where they are known; empty where
    // they differ between systems (Windows and Wine), for any words at all.
    static std::string Reason() {
#ifdef _WIN32
        return "";
#else
        return "Permission denied";
#endif
    }

private:
    std::filesystem::path path_;
    bool ready_ = false;
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    static constexpr uid_t kNobody = 65534;
    bool asNobody_ = false;
#endif
};

}  // namespace qmr::test
