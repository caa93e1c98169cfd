// SPDX-License-Identifier: GPL-3.0-or-later
// The file system on Windows: the system's own ANSI calls. Listings take
// every file of the folder and filter and sort them with the shared rules,
// so they select and order names exactly as on Linux (the system's own
// pattern matching would also match 8.3 short names).
#include "platform/FileSystem.h"

#include "platform/NameOrder.h"
#include "platform/RegularFile.h"
#include "platform/StagingName.h"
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
#include <cstring>
#include <string>
#include <utility>

namespace qmr::platform {

namespace {

// Finds, checks, lists, reads, writes, replaces and deletes files through direct Windows calls,
// turning the error code of a failed write or replace into text for the caller. Atomic writes go
// through StagingFile in a fixed order: create a new file beside the target, write the bytes, then
// commit by renaming the open handle over the target. A staging file dropped before its commit is
// deleted by the destructor. Paths with an embedded NUL are refused before the system sees them,
// and the staging code remembers which code page its path came in.
std::string Reason(DWORD error) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string reason;
    if (length != 0 && text != nullptr) reason.assign(text, length);
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text itself, so it must go back
    // through LocalFree once it is copied.
    if (text != nullptr) LocalFree(text);
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ')) {
        reason.pop_back();
    }
    // A code the system has no text for still gives a usable reason, such as "error 12345".
    if (reason.empty()) reason = "error " + std::to_string(error);
    return reason;
}

// Keeps the "insert a disk" box away while an empty drive is asked about.
class QuietErrors {
public:
    // The error mode belongs to the thread, so the old one is saved here and must be put back on
    // the same thread.
    QuietErrors() { SetThreadErrorMode(SEM_FAILCRITICALERRORS, &old_); }
    ~QuietErrors() { SetThreadErrorMode(old_, nullptr); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    DWORD old_ = 0;
};

// Owns one handle and closes it at the end of its scope. INVALID_HANDLE_VALUE, which a failed
// CreateFile returns, means there is nothing to close. Copying is deleted because two owners would
// close the same handle twice.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return h_; }
    // Gives up ownership, so the destructor no longer closes the handle. WriteFile needs this to
    // close the file itself and see whether the close succeeded.
    HANDLE Release() {
        HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h;
    }

private:
    HANDLE h_;
};

// Callers pass data uninitialised, so it may be read only when this returns true.
bool Attributes(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) != 0;
}

// A std::string can hold a NUL in its middle, but c_str() ends there for the system: "a", NUL, "b"
// would act on the file "a".
bool ValidPath(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

FileStamp Stamp(DWORD lengthHigh, DWORD lengthLow, const FILETIME& modified) {
    // FILETIME counts 100-nanosecond ticks from 1601; 1970 is this many ticks later.
    constexpr int64_t k1970 = 116'444'736'000'000'000;
    const uint64_t ticks = (uint64_t{modified.dwHighDateTime} << 32) | modified.dwLowDateTime;
    return {(uint64_t{lengthHigh} << 32) | lengthLow, static_cast<int64_t>(ticks) - k1970};
}

// A path cut after its last separator: the folder part (with its
// separator, or a drive's "X:", or empty) and the name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    auto cut = path.find_last_of("\\/");
    // A drive-relative path has no separator: "C:a.txt" is cut at 1 and gives "C:" and "a.txt".
    if (cut == std::string::npos && path.size() >= 2 && path[1] == ':') cut = 1;
    if (cut == std::string::npos) return {std::string(), path};
    return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

// The program's own paths are in the ANSI code page; a host path the user
// gave on the command line is UTF-8 (CP_UTF8).
std::wstring Wide(const std::string& text, UINT codePage = CP_ACP) {
    // The first call only measures. The size is passed explicitly, so no terminator is counted,
    // and a length of 0 (empty text or a failure) gives an empty result.
    const int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    if (length > 0) MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// The NT form of a path ("\??\C:\...", "\??\UNC\server\..."), which the
// rename of an open file takes; empty when the path cannot be made absolute.
std::wstring NtPath(const std::string& path, UINT codePage) {
    const std::wstring wide = Wide(path, codePage);
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return {};
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    // The measuring call counts the terminator and the filling call does not, so success means
    // written < length. A larger value means the path has grown between the calls, as when the
    // current folder changes.
    if (written == 0 || written >= length) return {};
    full.resize(written);
    // This test must come before the next one: "\\?\C:\a" also starts with two backslashes and
    // would otherwise be taken for a network path.
    if (full.rfind(L"\\\\?\\", 0) == 0) return L"\\??\\" + full.substr(4);
    if (full.rfind(L"\\\\", 0) == 0) return L"\\??\\UNC\\" + full.substr(2);
    return L"\\??\\" + full;
}

// A path whose attributes cannot be read counts as no folder.
bool IsFolder(const std::string& path, UINT codePage) {
    const DWORD attributes = GetFileAttributesW(Wide(path, codePage).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Replacing a file that someone has open can also fail with ERROR_ACCESS_DENIED. That code has
// lasting causes too, so Commit limits its retries.
bool IsShareError(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED; }

}  // namespace

// A staging file is held by its handle, opened with no sharing: nobody else
// can open it, and so nobody can delete it, until the writer has renamed it
// through that same handle and closed it. RemoveStaleStagingFiles's delete
// fails on a held file.
struct StagingFile::Held {
    std::string Staging, Target;
    UINT CodePage = CP_ACP;  // of both paths
    // INVALID_HANDLE_VALUE again once Commit has closed it, which leaves the destructor nothing to
    // do.
    HANDLE File = INVALID_HANDLE_VALUE;
    // Set once the rename has succeeded. From then on the file is the target, so it must not be
    // deleted, and Write and Commit refuse to run.
    bool Committed = false;
};

StagingFile::StagingFile() = default;

StagingFile::~StagingFile() {
    if (!held_ || held_->File == INVALID_HANDLE_VALUE) return;
    if (!held_->Committed) {
        // The file is marked through its handle and disappears at the close below, so it stays
        // held up to the end.
        FILE_DISPOSITION_INFO remove{};
        remove.DeleteFile = TRUE;
        SetFileInformationByHandle(held_->File, FileDispositionInfo, &remove, sizeof remove);
    }
    CloseHandle(held_->File);
}

bool StagingFile::Create(const std::string& target, std::string& reason) {
    return CreateIn(target, CP_ACP, reason);
}

bool StagingFile::CreateAtHostPath(const std::string& hostPath, std::string& reason) {
    return CreateIn(hostPath, CP_UTF8, reason);
}

// Puts the staging file in the target's own folder, because a rename cannot move a file to another
// volume. held_ is set only on success, so a failed create may be tried again, while a second
// create after a success is refused.
bool StagingFile::CreateIn(const std::string& target, unsigned codePage, std::string& reason) {
    if (held_) {
        reason = Reason(ERROR_INVALID_FUNCTION);
        return false;
    }
    if (!ValidPath(target)) {
        reason = Reason(ERROR_INVALID_NAME);
        return false;
    }
    const auto [folder, name] = SplitPath(target);
    // Such a path names a folder: "out\" splits into "out\" and an empty name.
    if (name.empty() || name == "." || name == "..") {
        reason = Reason(ERROR_DIRECTORY);
        return false;
    }
    for (int attempt = 0; attempt < 32; ++attempt) {
        const std::string staging = folder + StagingName(name, RandomStagingNumber());
        // CREATE_NEW fails on a name already taken, so no existing file is overwritten and the
        // loop draws another number. DELETE access is needed for both the rename in Commit and the
        // delete in the destructor.
        HANDLE file = CreateFileW(Wide(staging, codePage).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            reason = Reason(error);
            return false;
        }
        held_ = std::make_unique<Held>();
        held_->Staging = staging;
        held_->Target = target;
        held_->CodePage = codePage;
        held_->File = file;
        return true;
    }
    reason = Reason(ERROR_FILE_EXISTS);
    return false;
}

// Can be called repeatedly before Commit: the handle keeps its position, so each call appends.
// After a failure part of the bytes may already be in the file.
bool StagingFile::Write(const std::vector<uint8_t>& bytes, std::string& reason) {
    if (!held_ || held_->Committed) {
        reason = Reason(ERROR_INVALID_HANDLE);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The system takes a 32-bit count, so large data goes out in pieces of at most 1 GiB: 2.5
        // GiB is asked for as 1, 1 and 0.5.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD wrote = 0;
        if (!::WriteFile(held_->File, bytes.data() + done, want, &wrote, nullptr)) {
            reason = Reason(GetLastError());
            return false;
        }
        done += wrote;
    }
    return true;
}

// Flushes, renames, then closes. A failure up to the rename leaves the target as it was and the
// staging file to the destructor; if only the close fails, the result is false although the target
// has been replaced.
bool StagingFile::Commit(std::string& reason) {
    if (!held_ || held_->Committed) {
        reason = Reason(ERROR_INVALID_HANDLE);
        return false;
    }
    // What the close would report (a network drive's deferred write) is
    // reported here, before the file replaces the target.
    if (!FlushFileBuffers(held_->File)) {
        reason = Reason(GetLastError());
        return false;
    }
    const std::wstring to = NtPath(held_->Target, held_->CodePage);
    if (to.empty()) {
        reason = Reason(GetLastError());
        return false;
    }
    // The structure ends in a name of variable length, so both share one buffer. FileNameLength
    // counts bytes without the terminator: 10 characters give 20.
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + (to.size() + 1) * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
    std::memcpy(rename->FileName, to.c_str(), (to.size() + 1) * sizeof(wchar_t));
    // A reader that has the target open keeps it from being replaced for
    // the moment of its read: wait for it, a bounded while.
    for (int attempt = 0;; ++attempt) {
        if (SetFileInformationByHandle(held_->File, FileRenameInfo, buffer.data(), static_cast<DWORD>(buffer.size()))) break;
        const DWORD error = GetLastError();
        // Attempts run from 0 to 50, so there are at most 51 tries with 50 waits of 20 ms, about a
        // second of sleep. A folder as target gives a similar error that waiting would not clear.
        if (!IsShareError(error) || attempt == 50 || IsFolder(held_->Target, held_->CodePage)) {
            reason = Reason(error);
            return false;
        }
        Sleep(20);
    }
    held_->Committed = true;
    // File is cleared before the result of the close is known, so the destructor cannot close the
    // handle a second time.
    if (!CloseHandle(std::exchange(held_->File, INVALID_HANDLE_VALUE))) {
        reason = Reason(GetLastError());
        return false;
    }
    return true;
}

// Empty until a create has succeeded. After a commit it still gives the staging name, though the
// file has moved to the target.
const std::string& StagingFile::StagingHostPath() const {
    static const std::string kNone;
    return held_ ? held_->Staging : kNone;
}

namespace {

// RemoveStaleStagingFiles for a path in `codePage` (the program's or UTF-8).
void RemoveStaleStagingFilesIn(const std::string& target, UINT codePage) {
    if (!ValidPath(target)) return;
    const auto [folder, name] = SplitPath(target);
    const std::wstring query = Wide(folder + name + ".*", codePage);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(query.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    const std::wstring wideFolder = Wide(folder, codePage);
    std::vector<std::wstring> stale;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        // Staging names add only ASCII to the file's name.
        const std::wstring entry = found.cFileName;
        const int length = WideCharToMultiByte(codePage, 0, entry.c_str(), static_cast<int>(entry.size()), nullptr, 0,
                                               nullptr, nullptr);
        std::string narrow(static_cast<std::size_t>(std::max(length, 0)), '\0');
        if (length > 0)
            WideCharToMultiByte(codePage, 0, entry.c_str(), static_cast<int>(entry.size()), narrow.data(), length,
                                nullptr, nullptr);
        if (IsStagingName(narrow, name)) stale.push_back(wideFolder + entry);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // The delete of a file its writer holds fails (a sharing violation); a
    // link is deleted itself, not its target.
    for (const std::wstring& path : stale) DeleteFileW(path.c_str());
}

}  // namespace

void RemoveStaleStagingFiles(const std::string& target) { RemoveStaleStagingFilesIn(target, CP_ACP); }

void RemoveStaleHostStagingFiles(const std::string& hostPath) { RemoveStaleStagingFilesIn(hostPath, CP_UTF8); }

// Stops at the first step that fails, keeping its reason; the destructor then clears up what was
// staged.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason) {
    StagingFile staging;
    return staging.Create(path, reason) && staging.Write(bytes, reason) && staging.Commit(reason);
}

bool WriteHostFileAtomically(const std::string& hostPath, const std::vector<uint8_t>& bytes, std::string& reason) {
    // What is at the path, itself (a link is not followed): only a file on
    // disk or a link is replaced, never a folder or a device such as NUL.
    if (ValidPath(hostPath)) {
        // Access 0 asks only for information and all sharing is allowed, so a file in use
        // elsewhere can still be examined. FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder
        // at all.
        Handle there(CreateFileW(Wide(hostPath, CP_UTF8).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                 nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        // If nothing can be opened, for example because the file does not exist yet, the staging
        // steps below decide.
        if (there.Get() != INVALID_HANDLE_VALUE) {
            // info starts zeroed, so when this query fails both link and folder are false and
            // GetFileType decides alone.
            const bool link = GetFileInformationByHandle(there.Get(), &info) &&
                              (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
            const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (!link && (GetFileType(there.Get()) != FILE_TYPE_DISK || folder)) {
                reason = kNotRegularFile;
                return false;
            }
        }
    }
    StagingFile staging;
    return staging.CreateAtHostPath(hostPath, reason) && staging.Write(bytes, reason) && staging.Commit(reason);
}

std::vector<DriveInfo> ListDrives() {
    std::vector<DriveInfo> drives;
    // Each root takes four bytes, "C:\" and its NUL. All 26 letters need 104 and a closing NUL, so
    // 109 is enough.
    char buffer[27 * 4 + 1] = {};
    const DWORD length = GetLogicalDriveStringsA(sizeof buffer, buffer);
    if (length == 0 || length > sizeof buffer) return drives;
    QuietErrors quiet;
    // Steps over each root's NUL; an empty string ends the list.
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
        // This fails for a drive without a disk, which is still listed, with no label set here.
        if (GetVolumeInformationA(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0)) {
            drive.Label = std::string(label);
        }
        drives.push_back(std::move(drive));
    }
    return drives;
}

std::vector<ListedFile> ListFilesWithHostPaths(const std::string& folder, const std::string& pattern) {
    std::vector<ListedFile> files;
    if (!ValidPath(folder)) return files;
    std::string prefix = folder;
    // The separator also turns "C:" into "C:\", the root instead of the drive's current folder.
    if (prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((prefix + '*').c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        if (MatchesWildcard(pattern, found.cFileName)) files.push_back({found.cFileName, prefix + found.cFileName});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    SortListedFiles(files);
    return files;
}

std::vector<StampedFile> ListFilesWithStamps(const std::string& folder, const std::string& pattern) {
    std::vector<StampedFile> files;
    if (!ValidPath(folder)) return files;
    std::string prefix = folder;
    if (prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((prefix + '*').c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || !MatchesWildcard(pattern, found.cFileName)) continue;
        files.push_back({found.cFileName, Stamp(found.nFileSizeHigh, found.nFileSizeLow, found.ftLastWriteTime)});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    SortStampedFiles(files);
    return files;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    for (ListedFile& file : ListFilesWithHostPaths(folder, pattern)) names.push_back(std::move(file.Name));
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

bool OpenPieceReader(const std::string& path, PieceReader& reader) {
    return reader.Open(path) == FileRead::Read;
}

std::optional<FileStamp> HostFileStamp(const std::string& hostPath) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!Attributes(hostPath, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
    return Stamp(data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
}

std::optional<FileStamp> FileStampOf(const std::string& path) { return HostFileStamp(HostPath(path)); }

std::optional<uint64_t> FileLength(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!Attributes(path, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
    // The high half is widened before the shift, since a 32-bit value cannot be shifted by 32.
    // High 1 and low 5 give 4294967301.
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// False also when there was no such file.
bool RemoveFile(const std::string& path) { return ValidPath(path) && DeleteFileA(path.c_str()) != 0; }

std::string HostPath(const std::string& path) { return path; }

std::string HostPathText(const std::string& host) { return Utf8FromWindows1252(host); }

uint64_t CaseBlindFolderReads() { return 0; }  // the system finds names without regard to case

}  // namespace qmr::platform
