// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Entries a reader meets where it expects a file: a huge sparse file, and
// (POSIX) a FIFO that nobody writes to, with a bounded check that a read of
// it returns.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <winioctl.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qmr::test {

// A file of `length` bytes that takes no room on a disk that keeps holes;
// false when it cannot be made.
inline bool MakeSparseFile(const std::filesystem::path& path, uint64_t length) {
#ifdef _WIN32
    // The runtime's resize_file does not reach that far; the system's calls do.
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(length);
    const bool made = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return made;
#else
    std::ofstream(path, std::ios::binary).put('\0');
    std::error_code error;
    std::filesystem::resize_file(path, length, error);
    return !error;
#endif
}

#ifndef _WIN32
inline bool MakeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// Runs `read`, which reads the FIFO at `fifo`, and says whether it returned
// within `limit`. When it did not (it waits for a writer), a writer comes
// and goes so that it does return, and the answer is false. An exception
// of `read` comes out of this call.
inline bool ReturnsWithoutAWriter(const std::filesystem::path& fifo, const std::function<void()>& read,
                                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto done = std::async(std::launch::async, read);
    const bool returned = done.wait_for(limit) == std::future_status::ready;
    // A writer opening without blocking succeeds once a reader waits.
    for (int attempt = 0; attempt < 100 && done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready;
         ++attempt) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
    }
    done.get();  // what `read` threw is thrown here
    return returned;
}
#endif

}  // namespace qmr::test
