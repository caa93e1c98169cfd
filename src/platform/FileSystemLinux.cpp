// SPDX-License-Identifier: GPL-3.0-or-later
// The file system on Linux, on top of a Wine prefix: its dosdevices folder
// gives the drives, and every path component is looked up without regard to
// case. The kernel follows symbolic links and bounds their loops (ELOOP);
// this file never follows a link by itself.
#include "platform/FileSystem.h"

#include "common/Text1252.h"
#include "platform/NameOrder.h"
#include "platform/RegularFile.h"
#include "platform/StagingName.h"
#include "platform/Wildcard.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qmr::platform {

namespace {

std::string Reason(int error) { return std::system_category().message(error); }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c; }

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

bool Exists(const std::string& host) {
    struct stat st;
    return ::lstat(host.c_str(), &st) == 0;
}

std::string Child(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// A directory stream closed on every path out.
class Dir {
public:
    explicit Dir(const std::string& host) : dir_(::opendir(host.empty() ? "." : host.c_str())) {}
    ~Dir() {
        if (dir_ != nullptr) ::closedir(dir_);
    }
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    bool IsOpen() const { return dir_ != nullptr; }
    int Fd() const { return ::dirfd(dir_); }
    // The next entry's name other than "." and "..", or nothing at the end.
    std::optional<std::string> Next() {
        while (dirent* entry = ::readdir(dir_)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") return name;
        }
        return std::nullopt;
    }

private:
    DIR* dir_;
};

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The bytes of a regular file of at most 2 GiB; FIFOs, devices and folders
// are refused without waiting on them. On failure `reason` says why.
std::optional<std::vector<uint8_t>> ReadRegularFileBytes(const std::string& host, std::string& reason) {
    std::vector<uint8_t> bytes;
    if (ReadRegularFile(host, kMaxWholeFileLength, bytes, 0, &reason) != FileRead::Read) return std::nullopt;
    return bytes;
}

std::optional<std::vector<uint8_t>> ReadRegularFileBytes(const std::string& host) {
    std::string reason;
    return ReadRegularFileBytes(host, reason);
}

std::optional<std::string> ReadRegularFile(const std::string& host) {
    auto bytes = ReadRegularFileBytes(host);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// The Wine prefix: $WINEPREFIX, else ~/.wine. Like Wine, a prefix that is not
// an absolute path is refused; an empty variable counts as unset.
std::optional<std::string> PrefixFolder() {
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') {
        if (*prefix != '/') return std::nullopt;
        return std::string(prefix);
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        return Child(home, ".wine");
    }
    return std::nullopt;
}

// The dosdevices entry of a drive letter (any kind of entry, also a dangling
// link); Wine writes them in lower case, which wins over an upper-case twin.
std::optional<std::string> DriveRoot(const std::string& dosdevices, char letter) {
    for (char c : {AsciiLower(letter), AsciiUpper(letter)}) {
        const std::string entry = Child(dosdevices, std::string{c, ':'});
        if (Exists(entry)) return entry;
    }
    return std::nullopt;
}

std::optional<std::string> DriveRoot(char letter) {
    const auto prefix = PrefixFolder();
    if (!prefix) return std::nullopt;
    return DriveRoot(Child(*prefix, "dosdevices"), letter);
}

std::string TrimLeft(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : s.substr(first);
}

// A quoted registry string at `pos`, advancing past its closing quote.
std::optional<std::string> Quoted(const std::string& line, std::size_t& pos) {
    if (pos >= line.size() || line[pos] != '"') return std::nullopt;
    const auto end = line.find('"', pos + 1);
    if (end == std::string::npos) return std::nullopt;
    std::string text = line.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    return text;
}

// The letters (upper case) that system.reg marks "cdrom" under the drives key.
std::array<bool, 26> CdRomLetters(const std::string& prefix) {
    std::array<bool, 26> cdrom{};
    const auto text = ReadRegularFile(Child(prefix, "system.reg"));
    if (!text) return cdrom;
    static const std::string kKey = "[Software\\\\Wine\\\\Drives]";
    bool inKey = false;
    std::size_t start = 0;
    while (start < text->size()) {
        auto end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        // A prefix's registry runs to megabytes: only key names and the
        // drives key's own lines are worth a copy.
        const auto first = text->find_first_not_of(" \t", start);
        if (!inKey && (first >= end || (*text)[first] != '[')) {
            start = end + 1;
            continue;
        }
        std::string line = TrimLeft(text->substr(start, end - start));
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.pop_back();
        }
        if (!line.empty() && line[0] == '[') {
            // The key name, then nothing or blanks and a timestamp.
            inKey = line.size() >= kKey.size() &&
                    EqualsIgnoringAsciiCase(line.substr(0, kKey.size()), kKey) &&
                    (line.size() == kKey.size() || line[kKey.size()] == ' ' || line[kKey.size()] == '\t');
            continue;
        }
        if (!inKey) continue;
        std::size_t pos = 0;
        const auto name = Quoted(line, pos);
        if (!name || name->size() != 2 || !IsAsciiLetter((*name)[0]) || (*name)[1] != ':') continue;
        if (pos >= line.size() || line[pos] != '=') continue;
        ++pos;
        const auto value = Quoted(line, pos);
        if (value && EqualsIgnoringAsciiCase(*value, "cdrom")) {
            cdrom[static_cast<std::size_t>(AsciiUpper((*name)[0]) - 'A')] = true;
        }
    }
    return cdrom;
}

// The label of a drive whose root can be read: the first line of its
// .windows-label file, or empty when it has none. Nothing when the root
// cannot be read, or the label cannot be read or has no Windows-1252 form.
std::optional<std::string> DriveLabel(const std::string& root) {
    if (!Dir(root).IsOpen()) return std::nullopt;
    const std::string file = Child(root, ".windows-label");
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) return std::string();
        return std::nullopt;
    }
    auto text = ReadRegularFile(file);
    if (!text) return std::nullopt;
    text->resize(std::min(text->find('\n'), text->size()));
    while (!text->empty() && (text->back() == '\r' || text->back() == ' ' || text->back() == '\t')) {
        text->pop_back();
    }
    return Windows1252FromUtf8(*text);
}

// How many folders FindWithoutCase has read (a scan's tests bound it).
std::atomic<uint64_t> gCaseBlindFolderReads{0};

// The entry of `dir` whose Windows-1252 name equals `name` without regard to
// case; among several, the smallest by bytes, so the choice never depends on
// the order the disk returns entries in.
std::optional<std::string> FindWithoutCase(const std::string& dir, const std::string& name) {
    gCaseBlindFolderReads.fetch_add(1, std::memory_order_relaxed);
    Dir stream(dir);
    if (!stream.IsOpen()) return std::nullopt;
    const std::string wanted = UpperCase1252(name);
    std::optional<std::string> best;
    while (auto entry = stream.Next()) {
        const auto converted = Windows1252FromUtf8(*entry);
        if (!converted || UpperCase1252(*converted) != wanted) continue;
        if (!best || *entry < *best) best = *entry;
    }
    return best;
}

// The longest path the system takes: PATH_MAX less its terminating zero.
constexpr std::size_t kMaxPathLength = PATH_MAX - 1;

// The host path for a Windows-1252 path: "X:" through the drive list, "/..."
// as it is, anything else from the current directory. "\" and "/" separate,
// empty components and "." vanish, ".." goes up but never above a root.
// Each component that exists is taken with its case on the disk (an exact
// match first); one that does not is kept as written, and so is everything
// after it (nothing can exist below it). A path longer than the system
// takes, as written or as mapped, is refused (ENAMETOOLONG); so is one
// whose drive is not in the list, and an empty one (ENOENT). The path is
// built once, component by component: its cost grows with its length.
std::optional<std::string> Resolve(const std::string& path, int& error) {
    error = ENOENT;
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    if (path.size() > kMaxPathLength) {
        error = ENAMETOOLONG;
        return std::nullopt;
    }
    std::string current;
    std::size_t begin = 0;
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
        auto drive = DriveRoot(path[0]);
        if (!drive) return std::nullopt;
        current = *drive;
        begin = 2;
    } else if (path[0] == '/' || path[0] == '\\') {
        current = "/";
    }
    const bool relative = current.empty();

    // Below the root: where each component began in `current`, whether the
    // ones before it were all found, and whether it is a kept "..".
    struct Level {
        std::size_t Start;
        bool MissingBefore;
        bool Up;
    };
    std::vector<Level> levels;
    bool missing = false;
    const auto append = [&](const std::string& name, bool up) {
        levels.push_back({current.size(), missing, up});
        if (!current.empty() && current.back() != '/') current += '/';
        current += name;
    };
    while (begin <= path.size()) {
        auto end = path.find_first_of("\\/", begin);
        if (end == std::string::npos) end = path.size();
        const std::string component = path.substr(begin, end - begin);
        begin = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (!levels.empty() && !levels.back().Up) {
                current.resize(levels.back().Start);
                missing = levels.back().MissingBefore;
                levels.pop_back();
            } else if (relative) {
                append("..", true);
            }
            continue;
        }
        std::string name = Utf8FromWindows1252(component);
        if (!missing && !Exists(Child(current, name))) {
            if (auto found = FindWithoutCase(current, component)) {
                name = std::move(*found);
            } else {
                missing = true;
            }
        }
        append(name, false);
        if (current.size() > kMaxPathLength) {
            error = ENAMETOOLONG;
            return std::nullopt;
        }
    }
    return current.empty() ? std::string(".") : current;
}

std::optional<std::string> Resolve(const std::string& path) {
    int error = 0;
    return Resolve(path, error);
}

FileStamp StampOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 10'000'000 + static_cast<int64_t>(st.st_mtim.tv_nsec / 100)};
}

bool StatRegular(const std::string& path, struct stat& st) {
    const auto host = Resolve(path);
    return host && ::stat(host->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes, int& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A host path cut into its folder ("" for the current one) and its name.
struct FolderAndName {
    std::string Folder, Name;
};

FolderAndName Split(const std::string& host) {
    const auto slash = host.rfind('/');
    if (slash == std::string::npos) return {std::string(), host};
    return {slash == 0 ? std::string("/") : host.substr(0, slash), host.substr(slash + 1)};
}

// The folder's entries on the disk. A failure is not the write's: some file
// systems cannot flush a folder, and the file itself is flushed already.
void FlushFolder(const std::string& folder) {
    Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) ::fsync(dir.Get());
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the entry at `host` is still the file open as `fd`.
bool StillNamed(int fd, const std::string& host) {
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::lstat(host.c_str(), &named) == 0 && SameFile(open, named);
}

}  // namespace

// A staging file is held by an exclusive flock on it, taken right after it
// is created and kept, through a second descriptor, past the checked close
// of the written one until the rename. RemoveStaleStagingFiles removes only
// files whose lock it gets, while it holds it.
struct StagingFile::Held {
    std::string Staging, Target;  // host paths
    int Fd = -1;                  // written, closed by Commit
    int LockFd = -1;              // keeps the lock until the rename
    bool Committed = false;
};

StagingFile::StagingFile() = default;

StagingFile::~StagingFile() {
    if (!held_) return;
    if (!held_->Committed && !held_->Staging.empty()) ::unlink(held_->Staging.c_str());
    if (held_->Fd >= 0) ::close(held_->Fd);
    if (held_->LockFd >= 0) ::close(held_->LockFd);
}

bool StagingFile::Create(const std::string& target, std::string& reason) {
    if (held_) {
        reason = Reason(EINVAL);
        return false;
    }
    int error = 0;
    const auto host = Resolve(target, error);
    if (!host) {
        reason = Reason(error);
        return false;
    }
    return CreateAtHostPath(*host, reason);
}

bool StagingFile::CreateAtHostPath(const std::string& hostPath, std::string& reason) {
    if (held_ || hostPath.empty() || hostPath.find('\0') != std::string::npos) {
        reason = Reason(EINVAL);
        return false;
    }
    const FolderAndName parts = Split(hostPath);
    if (parts.Name.empty() || parts.Name == "." || parts.Name == "..") {
        reason = Reason(EISDIR);
        return false;
    }
    // Only a name drawn before is ever in the way, or one a cleaner is
    // removing: a few draws always find a free one.
    for (int attempt = 0; attempt < 32; ++attempt) {
        const std::string staging = Child(parts.Folder, StagingName(parts.Name, RandomStagingNumber()));
        Fd fd(::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666));
        if (fd.Get() < 0) {
            if (errno == EEXIST) continue;
            reason = Reason(errno);
            return false;
        }
        // Between the creation and the lock a cleaner may have taken the
        // lock (it then removes the file) or already removed the file: then
        // draw again. On a file system without locks the file stays unheld.
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) continue;
        if (!StillNamed(fd.Get(), staging)) continue;
        Fd lock(::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
        if (lock.Get() < 0) {
            reason = Reason(errno);
            ::unlink(staging.c_str());
            return false;
        }
        held_ = std::make_unique<Held>();
        held_->Staging = staging;
        held_->Target = hostPath;
        held_->Fd = fd.Release();
        held_->LockFd = lock.Release();
        return true;
    }
    reason = Reason(EEXIST);
    return false;
}

bool StagingFile::Write(const std::vector<uint8_t>& bytes, std::string& reason) {
    if (!held_ || held_->Fd < 0) {
        reason = Reason(EBADF);
        return false;
    }
    int error = 0;
    if (!WriteAll(held_->Fd, bytes, error)) {
        reason = Reason(error);
        return false;
    }
    return true;
}

bool StagingFile::Commit(std::string& reason) {
    if (!held_ || held_->Fd < 0) {
        reason = Reason(EBADF);
        return false;
    }
    // The bytes are on the disk before the name is: after a power cut the
    // target is the old file or the new one, never an empty or a short one.
    if (::fsync(held_->Fd) != 0) {
        reason = Reason(errno);
        return false;
    }
    // A file system may report a failed write only at the close.
    const int closed = ::close(std::exchange(held_->Fd, -1));
    if (closed != 0) {
        reason = Reason(errno);
        return false;
    }
    const std::string folder = Split(held_->Staging).Folder;
    FlushFolder(folder);  // the staging file's own entry
    if (::rename(held_->Staging.c_str(), held_->Target.c_str()) != 0) {
        reason = Reason(errno);
        return false;
    }
    held_->Committed = true;
    FlushFolder(folder);  // the rename
    ::close(std::exchange(held_->LockFd, -1));
    return true;
}

const std::string& StagingFile::StagingHostPath() const {
    static const std::string kNone;
    return held_ ? held_->Staging : kNone;
}

void RemoveStaleStagingFiles(const std::string& target) {
    if (const auto host = Resolve(target)) RemoveStaleHostStagingFiles(*host);
}

void RemoveStaleHostStagingFiles(const std::string& hostPath) {
    if (hostPath.empty() || hostPath.find('\0') != std::string::npos) return;
    const FolderAndName parts = Split(hostPath);
    Dir stream(parts.Folder);
    if (!stream.IsOpen()) return;
    while (auto entry = stream.Next()) {
        if (!IsStagingName(*entry, parts.Name)) continue;
        const std::string path = Child(parts.Folder, *entry);
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (!S_ISREG(st.st_mode)) {  // a writer's staging file is always a regular file
            ::unlink(path.c_str());
            continue;
        }
        Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (fd.Get() < 0 || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;  // held: a write in progress
        if (StillNamed(fd.Get(), path)) ::unlink(path.c_str());
    }
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason) {
    StagingFile staging;
    return staging.Create(path, reason) && staging.Write(bytes, reason) && staging.Commit(reason);
}

bool WriteHostFileAtomically(const std::string& hostPath, const std::vector<uint8_t>& bytes, std::string& reason) {
    // Checked first so that nothing is left beside a path that cannot be
    // replaced; the rename itself refuses a folder put there meanwhile.
    struct stat st;
    if (!hostPath.empty() && ::lstat(hostPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        reason = kNotRegularFile;
        return false;
    }
    StagingFile staging;
    return staging.CreateAtHostPath(hostPath, reason) && staging.Write(bytes, reason) && staging.Commit(reason);
}

std::vector<DriveInfo> ListDrives() {
    std::vector<DriveInfo> drives;
    const auto prefix = PrefixFolder();
    if (!prefix) return drives;
    const std::string dosdevices = Child(*prefix, "dosdevices");
    std::array<bool, 26> present{};
    {
        Dir stream(dosdevices);
        if (!stream.IsOpen()) return drives;
        while (auto entry = stream.Next()) {
            // "c:" is a drive; "c::" (the raw device) and anything else is not.
            if (entry->size() == 2 && IsAsciiLetter((*entry)[0]) && (*entry)[1] == ':') {
                present[static_cast<std::size_t>(AsciiUpper((*entry)[0]) - 'A')] = true;
            }
        }
    }
    const auto cdrom = CdRomLetters(*prefix);
    for (std::size_t i = 0; i < present.size(); ++i) {
        if (!present[i]) continue;
        const char letter = static_cast<char>('A' + i);
        const auto root = DriveRoot(dosdevices, letter);
        if (!root) continue;  // vanished since the listing
        DriveInfo drive;
        drive.Name = std::string{letter, ':'};
        drive.Type = cdrom[i] ? DriveType::CdRom : DriveType::Fixed;
        drive.Label = DriveLabel(*root);
        drives.push_back(std::move(drive));
    }
    return drives;
}

std::vector<ListedFile> ListFilesWithHostPaths(const std::string& folder, const std::string& pattern) {
    std::vector<ListedFile> files;
    const auto host = Resolve(folder);
    if (!host) return files;
    Dir stream(*host);
    if (!stream.IsOpen()) return files;
    while (auto entry = stream.Next()) {
        auto name = Windows1252FromUtf8(*entry);
        if (!name || !MatchesWildcard(pattern, *name)) continue;
        std::string path = Child(*host, *entry);
        struct stat st;  // a link counts as what it points to, as on Windows
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        files.push_back({std::move(*name), std::move(path)});
    }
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
        reason = Reason(ENOENT);
        return std::nullopt;
    }
    return ReadRegularFileBytes(*host, reason);
}

bool OpenPieceReader(const std::string& path, PieceReader& reader) {
    const auto host = Resolve(path);
    return host && reader.Open(*host) == FileRead::Read;
}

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

std::optional<uint64_t> FileLength(const std::string& path) {
    struct stat st;
    if (!StatRegular(path, st)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

bool RemoveFile(const std::string& path) {
    const auto host = Resolve(path);
    struct stat st;
    if (!host || ::lstat(host->c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(host->c_str()) == 0;
}

std::string HostPath(const std::string& path) { return Resolve(path).value_or(std::string()); }

std::string HostPathText(const std::string& host) { return host; }

uint64_t CaseBlindFolderReads() { return gCaseBlindFolderReads.load(std::memory_order_relaxed); }

}  // namespace qmr::platform
