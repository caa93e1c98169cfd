// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file system as the program sees it: Windows paths ("C:\FS2002\Scenery",
// backslashes, drive letters, names matched without regard to case), the
// list of drives with their type and volume label, wildcard listings, and
// whole-file reads and writes. Paths and names are Windows-1252 texts.
//
// On Windows these are the system's own calls. On Linux this layer stands
// in for them on top of a Wine prefix ($WINEPREFIX, else ~/.wine): its
// dosdevices folder gives the drives, "X:\..." is mapped through them, an
// absolute POSIX path is used as it is, and every path component is matched
// without regard to case (an exact match wins), so a lower-cased path still
// finds Scenery/World/scenery. Names on a Linux disk are UTF-8; they are
// converted to and from Windows-1252 here.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/RegularFile.h"

namespace qmr::platform {

enum class DriveType { Fixed, CdRom, Other };

struct DriveInfo {
    std::string Name;                  // "C:": the letter in upper case and a colon
    DriveType Type = DriveType::Other;
    std::optional<std::string> Label;  // volume label; absent when it cannot be read
};

// The machine's drives in letter order. On Linux: the prefix's
// dosdevices/x: entries (x:: device entries are ignored); CD-ROM where the
// prefix's system.reg marks the drive "cdrom" under
// [Software\\Wine\\Drives], fixed otherwise; the label from the drive root's
// .windows-label file when present. No prefix means no drives.
std::vector<DriveInfo> ListDrives();

// The names (not paths) of the files in `folder` matching `pattern` ("*.bgl",
// "*", "all_fs_airports.dat": * and ? wildcards, matched without regard to
// case). Files only, sorted by their upper-cased names (ordinal), the same on
// every machine. A folder that does not exist lists nothing. On Linux a name
// with no Windows-1252 form is left out.
std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern);

// A file a listing found: its name as ListFiles gives it, and the host
// path it is opened by (see HostPath): on Linux the file's own path on the
// disk, on Windows the folder and the name.
struct ListedFile {
    std::string Name;
    std::string Host;
    bool operator==(const ListedFile&) const = default;
};

// ListFiles, with each file's host path. The folder is resolved once, so a
// folder of many files costs one listing, where opening each by a name in
// another case would look the folder and the name up again for each file.
std::vector<ListedFile> ListFilesWithHostPaths(const std::string& folder, const std::string& pattern);

// What tells that a file changed: its length and its last modification
// time, in 100-nanosecond ticks since 1970 (the finest unit both systems
// give, so a Linux and a Windows build of the program see the same stamp).
struct FileStamp {
    uint64_t Length = 0;
    int64_t Modified = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file at a host path (a listing's ListedFile.Host),
// or nothing when there is none there.
std::optional<FileStamp> HostFileStamp(const std::string& hostPath);
// The same for a path in the program's Windows form.
std::optional<FileStamp> FileStampOf(const std::string& path);

// A listed file with its stamp.
struct StampedFile {
    std::string Name;
    FileStamp Stamp;
};

// ListFiles with each file's stamp, read in the same pass (on Windows the
// listing gives them; on Linux each entry is looked at once, as ListFiles
// does to tell files from folders).
std::vector<StampedFile> ListFilesWithStamps(const std::string& folder, const std::string& pattern);

// Whether a file (not a folder) exists at the path.
bool FileExists(const std::string& path);

// The whole file, or nothing when it is no regular file, is longer than
// 2 GiB, or cannot be opened, read or held in memory; then `reason` is the
// system's text for the error.
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, std::string& reason);
std::optional<std::vector<uint8_t>> ReadFile(const std::string& path);
// Opens the file to be read a piece at a time; false when it is no regular
// file or cannot be opened.
bool OpenPieceReader(const std::string& path, PieceReader& reader);

// The length of the file in bytes, or nothing when it does not exist.
std::optional<uint64_t> FileLength(const std::string& path);

// A new file beside `target` that the whole target is written to before it
// replaces the target in one step. Its name is a fresh staging name
// (platform/StagingName.h); it is created new and exclusive, never through
// a link (an entry already there is never opened: another name is drawn).
// The file is held while this object lives, so RemoveStaleStagingFiles
// passes it over. Commit flushes it to the disk and closes it, checking
// both, and renames it over the target, the folder flushed before and after
// the rename (Linux; Windows flushes the file); a staging file that is not
// committed, also one whose write or commit failed, is removed.
class StagingFile {
public:
    StagingFile();
    ~StagingFile();
    StagingFile(const StagingFile&) = delete;
    StagingFile& operator=(const StagingFile&) = delete;

    // On failure (as for the calls below) returns false and sets `reason`
    // to the system's text for the error.
    bool Create(const std::string& target, std::string& reason);
    // The same beside a host path (HostPath's kind of path, but one the user
    // gave: taken as it is, not looked up name by name; UTF-8 on Windows).
    bool CreateAtHostPath(const std::string& hostPath, std::string& reason);
    bool Write(const std::vector<uint8_t>& bytes, std::string& reason);
    bool Commit(std::string& reason);

    // The staging file's host path (see HostPath); empty before Create.
    const std::string& StagingHostPath() const;

private:
    struct Held;
    // Windows: the code page `target` is in (the program's or UTF-8).
    bool CreateIn(const std::string& target, unsigned codePage, std::string& reason);
    std::unique_ptr<Held> held_;
};

// Writes the whole file through a StagingFile: a reader finds the old file
// or the new one, never a part, and an existing file at the path (or a
// link there) is replaced, never written through. On failure the file is
// left as it was.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason);

// The reason given for a path that is there but is not a regular file.
inline constexpr const char* kNotRegularFile = "not a regular file";

// WriteFileAtomically for a host path the user gave (StagingFile's
// CreateAtHostPath), such as the PNG file of `qmr chart --out`. An entry at
// the path that is neither a regular file nor a link (a folder, a device, a
// FIFO) is refused with kNotRegularFile before anything is written; a link
// there is replaced itself, never followed.
bool WriteHostFileAtomically(const std::string& hostPath, const std::vector<uint8_t>& bytes, std::string& reason);

// Removes the staging files of `target` (its new and its old staging
// names) that no StagingFile holds: those left by a write that was ended
// before it finished. A link or another entry that is not a folder is
// removed itself; folders are left alone.
void RemoveStaleStagingFiles(const std::string& target);
// The same beside a host path the user gave (WriteHostFileAtomically's).
void RemoveStaleHostStagingFiles(const std::string& hostPath);

// Deletes the file; false when there was nothing to delete or it could not be deleted.
bool RemoveFile(const std::string& path);

// The host path the program would open for a Windows path (for messages and
// for libraries that take host paths). On Linux: the mapped and
// case-resolved POSIX path, UTF-8; components that do not exist are kept as
// written. Empty when a drive letter is not in the drive list, and on Linux
// for a path longer than the system takes (4095 bytes, as written or as
// mapped: such a path is found by none of these calls).
std::string HostPath(const std::string& path);
// A host path (a listing's ListedFile.Host, say) as UTF-8 text, for messages.
std::string HostPathText(const std::string& host);

// How many folders have been read, since the process started, to find a
// name that is not there as written (Linux: a component looked up without
// regard to case; Windows: 0, the system does it). A name found as written
// reads none, so a scan over a folder of many names reads a few, not one
// per name: the tests bound it.
uint64_t CaseBlindFolderReads();

// Text conversions at the display boundary.
std::string Utf8FromWindows1252(const std::string& text);
// Nothing when the text has a character with no Windows-1252 form (or is not UTF-8).
std::optional<std::string> Windows1252FromUtf8(const std::string& text);

}  // namespace qmr::platform
