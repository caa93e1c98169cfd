// SPDX-License-Identifier: GPL-3.0-or-later
// Staged writes on Linux: a staging file beside the target, flushed and
// renamed over it, and the removal of staging files their writers left.
#include "platform/FileSystem.h"
#include "platform/FileSystemLinuxHost.h"
#include "platform/StagingName.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qmr::platform {

namespace {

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

}  // namespace qmr::platform
