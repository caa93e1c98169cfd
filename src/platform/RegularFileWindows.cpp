// SPDX-License-Identifier: GPL-3.0-or-later
// Regular-file reads on the Windows calls: only a disk file is read (a pipe,
// the console or another device is refused by its file type before any
// read), and a folder is told apart from a file that cannot be opened.
#include "platform/RegularFile.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

namespace qmr::platform {

namespace {

// Owns at most one handle, with INVALID_HANDLE_VALUE standing for none. Its destructor closes the
// handle on each early return and exception in the functions below, so none of them closes one by
// hand.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(HANDLE h) : h_(h) {}
    ~FileHandle() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    // Closes what it holds before taking over the other's handle. Without the self test, a
    // self-move would close the handle and then keep the closed value.
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
            h_ = other.Release();
        }
        return *this;
    }
    HANDLE Get() const { return h_; }
    // Gives up ownership: from here the receiver must close the handle, as PieceReader does in
    // Close.
    HANDLE Release() {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h;
    }

private:
    HANDLE h_ = INVALID_HANDLE_VALUE;
};

// The system's text for an error code, given to a caller that asked for it.
FileRead Failed(FileRead outcome, DWORD error, std::string* reason) {
    // Callers pass GetLastError() as an argument, so the code is fetched before anything here, or
    // a closing handle, can change it.
    if (!reason) return outcome;
    char* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // `text`, hence the cast of a pointer to a pointer; LocalFree returns it. IGNORE_INSERTS
    // leaves placeholders such as %1 alone, as no arguments are given for them.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<LPSTR>(&text), 0, nullptr);
    reason->clear();
    if (length != 0 && text != nullptr) reason->assign(text, length);
    if (text != nullptr) LocalFree(text);
    // System messages usually end in a line break, which would split the caller's own message.
    while (!reason->empty() && (reason->back() == '\r' || reason->back() == '\n' || reason->back() == ' ')) {
        reason->pop_back();
    }
    // A code without a text still gives a reason: 5 would become "error 5".
    if (reason->empty()) *reason = "error " + std::to_string(error);
    return outcome;
}

// INVALID_FILE_ATTRIBUTES has every bit set, the folder bit too, so it is ruled out first;
// otherwise a missing path would pass for a folder.
bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// As the POSIX reader: `bytes` has room for the length found plus one byte.
FileRead ReadToEnd(HANDLE file, uint64_t maxLength, std::vector<uint8_t>& bytes, std::size_t& filled,
                   std::string* reason) {
    filled = 0;
    for (;;) {
        // A full buffer means the file may have grown. For a length of 100 the room is at least
        // 101, so an unchanged file never fills it. A full 101 doubles to 202, but never past
        // maxLength + 1, the one byte that proves the file too long.
        if (filled == bytes.size()) {
            if (filled > maxLength) return Failed(FileRead::TooLarge, ERROR_FILE_TOO_LARGE, reason);
            bytes.resize(static_cast<std::size_t>(std::min<uint64_t>(uint64_t{filled} * 2, maxLength + 1)));
        }
        // ReadFile counts in a 32-bit DWORD, so one call asks for at most 1 GiB and the loop
        // fetches the rest.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, std::size_t{1} << 30));
        DWORD got = 0;
        if (!::ReadFile(file, bytes.data() + filled, want, &got, nullptr)) {
            return Failed(FileRead::ReadFailed, GetLastError(), reason);
        }
        if (got == 0) break;
        filled += got;
    }
    // Needed when trailing zeros make the buffer larger than maxLength + 1: with a limit of 10, a
    // length of 8 and 4 zeros the room is 12, and a file grown to 11 bytes ends without filling
    // it.
    return filled > maxLength ? Failed(FileRead::TooLarge, ERROR_FILE_TOO_LARGE, reason) : FileRead::Read;
}

// Opens a regular file for reading (others may read and write it meanwhile)
// and gives its length; folders, devices and pipes are refused.
FileRead OpenRegularFile(const std::string& hostPath, FileHandle& file, uint64_t& length, std::string* reason) {
    // c_str() would stop at an embedded zero byte and open a different, shorter path.
    if (hostPath.empty() || hostPath.find('\0') != std::string::npos) {
        return Failed(FileRead::CannotOpen, ERROR_INVALID_NAME, reason);
    }
    file = FileHandle(CreateFileA(hostPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        // Saved before IsFolder, whose own system call can replace the last error.
        const DWORD error = GetLastError();
        // A folder cannot be opened this way at all.
        return Failed(IsFolder(hostPath) ? FileRead::NotRegularFile : FileRead::CannotOpen, error, reason);
    }
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) {
        return Failed(FileRead::NotRegularFile, ERROR_INVALID_FUNCTION, reason);
    }
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file.Get(), &information)) {
        return Failed(FileRead::ReadFailed, GetLastError(), reason);
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Failed(FileRead::NotRegularFile, ERROR_DIRECTORY, reason);
    }
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined. A high half of 1
    // and a low half of 0 give 4294967296.
    length = (uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    return FileRead::Read;
}

}  // namespace

FileRead ReadRegularFile(const std::string& hostPath, uint64_t maxLength, std::vector<uint8_t>& bytes,
                         std::size_t trailingZeros, std::string* reason) {
    bytes.clear();
    // Keeps maxLength + 1 in ReadToEnd from wrapping to 0 and lets each permitted length fit a
    // size_t.
    maxLength = std::min<uint64_t>(maxLength, SIZE_MAX / 2);
    FileHandle file;
    uint64_t length = 0;
    if (const FileRead opened = OpenRegularFile(hostPath, file, length, reason); opened != FileRead::Read) return opened;
    if (length > maxLength) return Failed(FileRead::TooLarge, ERROR_FILE_TOO_LARGE, reason);

    FileRead outcome = FileRead::Read;
    try {
        const std::size_t room = static_cast<std::size_t>(length) + std::max<std::size_t>(trailingZeros, 1);
        // Room for a file held before is given back first, so the two are never held together.
        if (room > bytes.capacity()) std::vector<uint8_t>().swap(bytes);
        bytes.resize(room);
        std::size_t filled = 0;
        outcome = ReadToEnd(file.Get(), maxLength, bytes, filled, reason);
        if (outcome == FileRead::Read) {
            // Cut to the bytes really read, then extended, so the zeros follow the data directly
            // even if the file shrank or the buffer grew.
            bytes.resize(filled);
            bytes.resize(filled + trailingZeros, 0);
        }
    } catch (const std::bad_alloc&) {
        outcome = Failed(FileRead::OutOfMemory, ERROR_NOT_ENOUGH_MEMORY, reason);
    } catch (const std::length_error&) {
        outcome = Failed(FileRead::OutOfMemory, ERROR_NOT_ENOUGH_MEMORY, reason);
    }
    if (outcome != FileRead::Read) bytes.clear();
    return outcome;
}

PieceReader::~PieceReader() { Close(); }

// -1 is INVALID_HANDLE_VALUE as an integer. Resetting both fields makes a second call harmless.
void PieceReader::Close() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = -1;
    length_ = 0;
}

// The old file is closed first, so a failed Open leaves the reader closed with length 0.
FileRead PieceReader::Open(const std::string& hostPath, std::string* reason) {
    Close();
    FileHandle file;
    uint64_t length = 0;
    if (const FileRead opened = OpenRegularFile(hostPath, file, length, reason); opened != FileRead::Read) return opened;
    length_ = length;
    // Without Release, the local FileHandle would close the handle on return.
    handle_ = reinterpret_cast<std::intptr_t>(file.Release());
    return FileRead::Read;
}

// May give fewer bytes than asked for, and also returns 0 when `n` is 0.
std::ptrdiff_t PieceReader::Read(uint8_t* out, std::size_t n) {
    if (handle_ == -1) return -1;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, std::size_t{1} << 30));
    DWORD got = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), out, want, &got, nullptr)) return -1;
    return static_cast<std::ptrdiff_t>(got);
}

// Moves the handle's own file position, so a later Read goes on from where this one stopped. On
// false, `out` may already be partly written.
bool PieceReader::ReadAt(uint64_t offset, uint8_t* out, std::size_t n) {
    if (handle_ == -1 || offset > static_cast<uint64_t>(INT64_MAX)) return false;
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(reinterpret_cast<HANDLE>(handle_), position, nullptr, FILE_BEGIN)) return false;
    std::size_t filled = 0;
    // Repeats because one Read may fall short; reaching the end of the file before `n` bytes
    // counts as failure.
    while (filled < n) {
        const std::ptrdiff_t got = Read(out + filled, n - filled);
        if (got <= 0) return false;
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace qmr::platform
