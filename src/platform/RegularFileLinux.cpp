// SPDX-License-Identifier: GPL-3.0-or-later
// Regular-file reads on POSIX calls: opened with O_NONBLOCK (which a regular
// file ignores, and which keeps a FIFO without a writer from blocking the
// open), then fstat tells what was opened.
#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qmr::platform {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// The system's text for an errno value, given to a caller that asked for it.
FileRead Failed(FileRead outcome, int error, std::string* reason) {
    if (reason) *reason = std::system_category().message(error);
    return outcome;
}

// Reads to the end of the file into `bytes`, which holds room for the file's
// length as fstat gave it plus at least one byte, so that a file that grew
// meanwhile is noticed; `filled` is the number of bytes read.
FileRead ReadToEnd(int fd, uint64_t maxLength, std::vector<uint8_t>& bytes, std::size_t& filled,
                   std::string* reason) {
    filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxLength) return Failed(FileRead::TooLarge, EFBIG, reason);
            bytes.resize(static_cast<std::size_t>(std::min<uint64_t>(uint64_t{filled} * 2, maxLength + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return Failed(FileRead::ReadFailed, errno, reason);
        }
        filled += static_cast<std::size_t>(n);
    }
    return filled > maxLength ? Failed(FileRead::TooLarge, EFBIG, reason) : FileRead::Read;
}

}  // namespace

FileRead ReadRegularFile(const std::string& hostPath, uint64_t maxLength, std::vector<uint8_t>& bytes,
                         std::size_t trailingZeros, std::string* reason) {
    bytes.clear();
    maxLength = std::min<uint64_t>(maxLength, SIZE_MAX / 2);
    if (hostPath.empty() || hostPath.find('\0') != std::string::npos) {
        return Failed(FileRead::CannotOpen, ENOENT, reason);
    }
    const Descriptor fd(::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0) return Failed(FileRead::CannotOpen, errno, reason);
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0) return Failed(FileRead::ReadFailed, errno, reason);
    if (!S_ISREG(st.st_mode)) {
        return Failed(FileRead::NotRegularFile, S_ISDIR(st.st_mode) ? EISDIR : EINVAL, reason);
    }
    const auto length = static_cast<uint64_t>(st.st_size);
    if (st.st_size < 0 || length > maxLength) return Failed(FileRead::TooLarge, EFBIG, reason);

    FileRead outcome = FileRead::Read;
    try {
        const std::size_t room = static_cast<std::size_t>(length) + std::max<std::size_t>(trailingZeros, 1);
        // Room for a file held before is given back first, so the two are never held together.
        if (room > bytes.capacity()) std::vector<uint8_t>().swap(bytes);
        bytes.resize(room);
        std::size_t filled = 0;
        outcome = ReadToEnd(fd.Get(), maxLength, bytes, filled, reason);
        if (outcome == FileRead::Read) {
            bytes.resize(filled);
            bytes.resize(filled + trailingZeros, 0);
        }
    } catch (const std::bad_alloc&) {
        outcome = Failed(FileRead::OutOfMemory, ENOMEM, reason);
    } catch (const std::length_error&) {
        outcome = Failed(FileRead::OutOfMemory, ENOMEM, reason);
    }
    if (outcome != FileRead::Read) bytes.clear();
    return outcome;
}

PieceReader::~PieceReader() { Close(); }

void PieceReader::Close() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = -1;
    length_ = 0;
}

FileRead PieceReader::Open(const std::string& hostPath, std::string* reason) {
    Close();
    if (hostPath.empty() || hostPath.find('\0') != std::string::npos) {
        return Failed(FileRead::CannotOpen, ENOENT, reason);
    }
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Failed(FileRead::CannotOpen, errno, reason);
    Descriptor owned(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) return Failed(FileRead::ReadFailed, errno, reason);
    if (!S_ISREG(st.st_mode)) {
        return Failed(FileRead::NotRegularFile, S_ISDIR(st.st_mode) ? EISDIR : EINVAL, reason);
    }
    if (st.st_size < 0) return Failed(FileRead::TooLarge, EFBIG, reason);
    handle_ = owned.Release();
    length_ = static_cast<uint64_t>(st.st_size);
    return FileRead::Read;
}

std::ptrdiff_t PieceReader::Read(uint8_t* out, std::size_t n) {
    if (handle_ < 0) return -1;
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle_), out, n);
        if (got >= 0) return got;
        if (errno != EINTR) return -1;
    }
}

bool PieceReader::ReadAt(uint64_t offset, uint8_t* out, std::size_t n) {
    if (handle_ < 0 || offset > static_cast<uint64_t>(INT64_MAX)) return false;
    std::size_t filled = 0;
    while (filled < n) {
        const ssize_t got = ::pread(static_cast<int>(handle_), out + filled, n - filled,
                                    static_cast<off_t>(offset + filled));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace qmr::platform
