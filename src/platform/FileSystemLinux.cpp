// SPDX-License-Identifier: GPL-3.0-or-later
// The file system on Linux, on top of a Wine prefix: listings of folders,
// whole-file reads, stamps and removals, each on a path mapped without
// regard to case (CaseBlindPathLinux.cpp). The drives are in
// WineDrivesLinux.cpp, the staged writes in StagingFileLinux.cpp.
#include "platform/FileSystem.h"

#include "common/Text1252.h"
#include "platform/FileSystemLinuxHost.h"
#include "platform/NameOrder.h"
#include "platform/RegularFile.h"
#include "platform/Wildcard.h"

#include <cerrno>
#include <utility>

#include <sys/stat.h>

namespace qmr::platform {

namespace {

// The time is counted in 100-nanosecond ticks from 1970, the unit and origin the Windows stamps
// use too: 2 s and 350 ns give 20'000'003, the odd 50 ns being dropped.
FileStamp StampOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 10'000'000 + static_cast<int64_t>(st.st_mtim.tv_nsec / 100)};
}

// Fills `st` only once the path has been mapped, so callers read it only after true. stat follows
// links: a link to a regular file passes, a dangling one fails, as does a folder.
bool StatRegular(const std::string& path, struct stat& st) {
    const auto host = Resolve(path);
    return host && ::stat(host->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// A folder that can't be mapped or opened gives the same empty list as one without matches.
std::vector<ListedFile> ListFilesWithHostPaths(const std::string& folder, const std::string& pattern) {
    std::vector<ListedFile> files;
    const auto host = Resolve(folder);
    if (!host) return files;
    Dir stream(*host);
    if (!stream.IsOpen()) return files;
    while (auto entry = stream.Next()) {
        // The pattern and the caller work in Windows-1252, so an entry whose name has no such form
        // is left out.
        auto name = Windows1252FromUtf8(*entry);
        if (!name || !MatchesWildcard(pattern, *name)) continue;
        // Built from the entry's own bytes, not from the converted name, which may differ from
        // what is on the disk.
        std::string path = Child(*host, *entry);
        struct stat st;  // a link counts as what it points to, as on Windows
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        files.push_back({std::move(*name), std::move(path)});
    }
    // readdir promises no order; sorting makes the result repeatable.
    SortListedFiles(files);
    return files;
}

std::vector<StampedFile> ListFilesWithStamps(const std::string& folder, const std::string& pattern) {
    std::vector<StampedFile> files;
    const auto host = Resolve(folder);
    if (!host) return files;
    Dir stream(*host);
    if (!stream.IsOpen()) return files;
    while (auto entry = stream.Next()) {
        auto name = Windows1252FromUtf8(*entry);
        if (!name || !MatchesWildcard(pattern, *name)) continue;
        // Looked up in the open folder: no walk down the path for each file.
        struct stat st;
        // Flag 0 follows links, so this selects the same files as the stat in
        // ListFilesWithHostPaths.
        if (::fstatat(stream.Fd(), entry->c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        files.push_back({std::move(*name), StampOf(st)});
    }
    SortStampedFiles(files);
    return files;
}

std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    for (ListedFile& file : ListFilesWithHostPaths(folder, pattern)) names.push_back(std::move(file.Name));
    return names;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return StatRegular(path, st);
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) {
    std::string reason;
    return ReadFile(path, reason);
}

std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::string& reason) {
    const auto host = Resolve(path);
    if (!host) {
        // The one-argument Resolve hands back no error code, so this text stands for each path it
        // refuses.
        reason = Reason(ENOENT);
        return std::nullopt;
    }
    return ReadRegularFileBytes(*host, reason);
}

// When the path can't be mapped, `reader` is left untouched.
bool OpenPieceReader(const std::string& path, PieceReader& reader) {
    const auto host = Resolve(path);
    return host && reader.Open(*host) == FileRead::Read;
}

// Takes the path as it stands, without Resolve, so its case must match the disk.
std::optional<FileStamp> HostFileStamp(const std::string& hostPath) {
    struct stat st;
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return StampOf(st);
}

std::optional<FileStamp> FileStampOf(const std::string& path) {
    struct stat st;
    if (!StatRegular(path, st)) return std::nullopt;
    return StampOf(st);
}

// An empty file gives 0; nothing means there is no regular file to measure.
std::optional<uint64_t> FileLength(const std::string& path) {
    struct stat st;
    if (!StatRegular(path, st)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

bool RemoveFile(const std::string& path) {
    const auto host = Resolve(path);
    struct stat st;
    // lstat looks at the link itself, so a link is removed even if it dangles or points to a
    // folder, and its target stays. Real folders are refused before unlink.
    if (!host || ::lstat(host->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(host->c_str()) == 0;
}

}  // namespace qmr::platform
