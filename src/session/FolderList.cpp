// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/FolderList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace qmr {

namespace {

// Turns paths into the rows of the drive list and the folder list. IsDrivePath tells the two path
// forms apart by their text alone, and splitting, joining and translating to a host folder all
// follow its answer. DriveEntries makes the rows from which ChooseInitialFolder picks a starting
// path; FolderListEntries splits such a path, lists its folders from the root down, and reads the
// sub-folders through HostFolder. A read error ends the listing early and is not reported.
bool IsDrivePath(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

char Separator(const std::string& path) { return IsDrivePath(path) ? '\\' : '/'; }

// The root ("C:\" or "/") and the folder names under it.
void SplitPath(const std::string& path, std::string& root, std::vector<std::string>& parts) {
    parts.clear();
    std::string rest;
    if (IsDrivePath(path)) {
        root = path.substr(0, 2);
        root += '\\';
        // The rest keeps its leading separator: "C:\A\B" leaves "\A\B", whose empty first piece is
        // dropped below.
        rest = path.substr(2);
    } else {
        root = "/";
        rest = path;
    }
    const char separator = Separator(path);
    std::string part;
    for (const char c : rest) {
        if (c == separator) {
            // Empty pieces are skipped, so doubled and trailing separators vanish: "/home//me/"
            // gives "home" and "me".
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last name has no separator after it to push it in the loop.
    if (!part.empty()) parts.push_back(part);
}

std::string UpperAscii(std::string text) {
    // Bytes outside a to z stay as they are, so multi-byte UTF-8 characters are not broken.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

bool IsUtf8(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else {
            // Reached by a continuation byte without a lead, by C0 and C1, which could only begin
            // over-long forms, and by F5 and above, which lie past U+10FFFF.
            return false;
        }
        // The sequence's last byte is at i + extra, so a character cut off by the end of the text
        // is refused before it is read.
        if (i + extra >= n) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (d & 0x3F);
        }
        // Over-long forms, surrogates and values past U+10FFFF.
        if ((extra == 2 && code < 0x800) || (extra == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::vector<DriveEntry> DriveEntries(const std::vector<platform::DriveInfo>& drives, bool withRootFolder) {
    std::vector<DriveEntry> out;
    for (const platform::DriveInfo& drive : drives) {
        DriveEntry entry;
        entry.Text = drive.Name;
        if (drive.Label && !drive.Label->empty()) entry.Text += " [" + platform::Utf8FromWindows1252(*drive.Label) + "]";
        entry.Root = drive.Name + "\\";
        out.push_back(entry);
    }
    if (withRootFolder) out.push_back({"/", "/"});
    return out;
}

std::optional<InitialFolder> ChooseInitialFolder(const std::vector<DriveEntry>& drives,
                                                 const std::string& currentFolder) {
    if (drives.empty()) return std::nullopt;
    for (size_t i = 0; i < drives.size(); ++i) {
        const std::string& root = drives[i].Root;
        // Only the letter and colon are compared, without regard to case, so "c:\Games" is found
        // on the drive whose root is "C:\".
        const bool onDrive = root != "/" && IsDrivePath(currentFolder) &&
                             UpperAscii(currentFolder.substr(0, 2)) == UpperAscii(root.substr(0, 2));
        const bool underRoot = root == "/" && !currentFolder.empty() && currentFolder[0] == '/';
        if (onDrive || underRoot) return InitialFolder{i, currentFolder};
    }
    return InitialFolder{0, drives[0].Root};
}

std::string ChildPath(const std::string& path, const std::string& name) {
    const char separator = Separator(path);
    // A root already ends in its separator: "C:\" and "Games" give "C:\Games", with no second
    // backslash.
    if (!path.empty() && path.back() == separator) return path + name;
    return path + separator + name;
}

std::string HostFolder(const std::string& path) {
    std::string root;
    std::vector<std::string> parts;
    SplitPath(path, root, parts);
    std::string host = root;
    if (root != "/") {
        host = platform::HostPath(root);
        // Without a host folder for the drive, the parts alone would form a path from the host's
        // own root.
        if (host.empty()) return "";
    }
    for (const std::string& part : parts) {
        // Host paths are joined with '/' even when the listed path uses backslashes.
        if (host.empty() || host.back() != '/') host += '/';
        host += part;
    }
    return host;
}

std::vector<FolderEntry> FolderListEntries(const std::string& path) {
    std::vector<FolderEntry> out;
    if (path.empty()) return out;
    std::string root;
    std::vector<std::string> parts;
    SplitPath(path, root, parts);

    std::string walked = root;
    out.push_back({root, root, 0, true});
    for (const std::string& part : parts) {
        walked = ChildPath(walked, part);
        // The size is taken before the entry is added, so the root has depth 0 and the first
        // folder below it 1.
        out.push_back({walked, part, static_cast<int32_t>(out.size()), true});
    }
    // Sub-folders sit one level below the path itself: "C:\A\B" fills depths 0 to 2, and its
    // children get 3.
    const int32_t childDepth = static_cast<int32_t>(out.size());

    std::vector<std::string> names;
    const std::string host = HostFolder(path);
    std::error_code error;
    if (!host.empty()) {
        std::filesystem::directory_iterator it(host, std::filesystem::directory_options::skip_permission_denied, error);
        // Incrementing with an error code avoids an exception; a failure ends the loop and keeps
        // the names read so far.
        for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
            // A separate error code lets one entry that can't be examined be skipped without
            // ending the whole listing.
            std::error_code kindError;
            if (!it->is_directory(kindError) || kindError) continue;
            std::string name = it->path().filename().string();
            if (name.empty() || name[0] == '.' || !IsUtf8(name)) continue;
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = UpperAscii(a), ub = UpperAscii(b);
        // Names that differ only in case fall back to byte order, so "ABC" comes before "abc"
        // whatever order the directory gave them in.
        return ua != ub ? ua < ub : a < b;
    });
    for (const std::string& name : names) out.push_back({ChildPath(walked, name), name, childDepth, false});
    return out;
}

}  // namespace qmr
