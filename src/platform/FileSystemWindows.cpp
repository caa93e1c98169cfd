// SPDX-License-Identifier: GPL-3.0-or-later
// The file system on Windows: the system's own ANSI calls. Listings take
// every file of the folder and filter and sort them with the shared rules,
// so they select and order names exactly as on Linux (the system's own
// pattern matching would also match 8.3 short names).
#include "platform/FileSystem.h"

#include "platform/NameOrder.h"
#include "platform/RegularFile.h"
#include "platform/Wildcard.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// The system headers map ReplaceFile to ReplaceFileA; ours is our own.
#undef ReplaceFile

#include <algorithm>
#include <string>

namespace qmr::platform {

namespace {

std::string Reason(DWORD error) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string reason;
    if (length != 0 && text != nullptr) reason.assign(text, length);
    if (text != nullptr) LocalFree(text);
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ')) {
        reason.pop_back();
    }
    if (reason.empty()) reason = "error " + std::to_string(error);
    return reason;
}

// Keeps the "insert a disk" box away while an empty drive is asked about.
class QuietErrors {
public:
    QuietErrors() { SetThreadErrorMode(SEM_FAILCRITICALERRORS, &old_); }
    ~QuietErrors() { SetThreadErrorMode(old_, nullptr); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    DWORD old_ = 0;
};

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return h_; }
    HANDLE Release() {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h;
    }

private:
    HANDLE h_;
};

bool Attributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) != 0;
}

bool ValidPath(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

}  // namespace

std::vector<DriveInfo> ListDrives() {
    std::vector<DriveInfo> drives;
    char buffer[27 * 4 + 1] = {};
    const DWORD length = GetLogicalDriveStringsA(sizeof buffer, buffer);
    if (length == 0 || length > sizeof buffer) return drives;
    QuietErrors quiet;
    for (const char* root = buffer; *root != '\0'; root += std::char_traits<char>::length(root) + 1) {
        DriveInfo drive;
        char letter = root[0];
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 0x20);
        drive.Name = std::string{letter, ':'};
        switch (GetDriveTypeA(root)) {
            case DRIVE_FIXED: drive.Type = DriveType::Fixed; break;
            case DRIVE_CDROM: drive.Type = DriveType::CdRom; break;
            default: drive.Type = DriveType::Other; break;
        }
        char label[MAX_PATH + 1] = {};
        if (GetVolumeInformationA(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0)) {
            drive.Label = std::string(label);
        }
        drives.push_back(std::move(drive));
    }
    return drives;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    if (!ValidPath(folder)) return names;
    std::string query = folder;
    if (query.back() != '\\' && query.back() != '/') query += '\\';
    query += '*';
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(query.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        if (MatchesWildcard(pattern, found.cFileName)) names.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    SortNames(names);
    return names;
}

bool FileExists(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return Attributes(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
    std::string reason;
    return ReadFile(path, reason);
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::string& reason) {
    std::vector<uint8_t> bytes;
    if (ReadRegularFile(path, kMaxWholeFileLength, bytes, 0, &reason) != FileRead::Read) return std::nullopt;
    return bytes;
}

std::optional<uint64_t> FileLength(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!Attributes(path, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason) {
    if (!ValidPath(path)) {
        reason = Reason(ERROR_INVALID_NAME);
        return false;
    }
    Handle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        reason = Reason(GetLastError());
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD wrote = 0;
        if (!::WriteFile(file.Get(), bytes.data() + done, want, &wrote, nullptr)) {
            reason = Reason(GetLastError());
            return false;
        }
        done += wrote;
    }
    if (!CloseHandle(file.Release())) {
        reason = Reason(GetLastError());
        return false;
    }
    return true;
}

bool ReplaceFile(const std::string& from, const std::string& to, std::string& reason) {
    if (!ValidPath(from) || !ValidPath(to)) {
        reason = Reason(ERROR_INVALID_NAME);
        return false;
    }
    if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        reason = Reason(GetLastError());
        return false;
    }
    return true;
}

bool RemoveFile(const std::string& path) { return ValidPath(path) && DeleteFileA(path.c_str()) != 0; }

std::string HostPath(const std::string& path) { return path; }

std::string HostPathUtf8(const std::string& path) { return Utf8FromWindows1252(HostPath(path)); }

}  // namespace qmr::platform
