// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole-file reads of regular files, for everything the program reads whole:
// BGL files, magdec.bgl, scenery.cfg, the settings file and the database. A
// FIFO, a device or a folder where a file is expected is refused without
// waiting on it, a file longer than the caller allows is refused before any
// memory is taken for it, and a failed allocation is an outcome, not an
// exception.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qmr::platform {

// No position in a BGL file (a signed 32-bit word) reaches past 2 GiB, and
// none of the program's own files comes near it.
inline constexpr uint64_t kMaxWholeFileLength = uint64_t{1} << 31;

enum class FileRead {
    Read,
    CannotOpen,      // missing, no permission, ...
    NotRegularFile,  // a folder, FIFO, socket or device
    TooLarge,        // longer than the caller allows (also when it grew that long while read)
    OutOfMemory,
    ReadFailed,
};

// Reads the regular file at `hostPath` (a path as the host system takes it)
// into `bytes`, followed by `trailingZeros` zero bytes. On any outcome but
// Read, `bytes` is left empty and `reason`, when given, is set to the
// system's text for the error. The file is opened without blocking (a FIFO
// without a writer cannot hang the call) and checked to be a regular file
// before anything is read.
FileRead ReadRegularFile(const std::string& hostPath, uint64_t maxLength, std::vector<uint8_t>& bytes,
                         std::size_t trailingZeros = 0, std::string* reason = nullptr);

// A regular file read a piece at a time, opened with the same refusals as
// ReadRegularFile, for a file too large to be worth holding whole.
class PieceReader {
public:
    PieceReader() = default;
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;
    ~PieceReader();

    FileRead Open(const std::string& hostPath, std::string* reason = nullptr);
    // The file's length when it was opened.
    uint64_t Length() const { return length_; }
    // Up to `n` bytes from where the last read ended: how many, 0 at the end
    // of the file, or -1 when the read failed.
    std::ptrdiff_t Read(uint8_t* out, std::size_t n);
    // Exactly `n` bytes from `offset`; false when they cannot all be read.
    bool ReadAt(uint64_t offset, uint8_t* out, std::size_t n);

private:
    void Close();
    std::intptr_t handle_ = -1;
    uint64_t length_ = 0;
};

}  // namespace qmr::platform
