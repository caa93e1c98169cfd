// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link's wire on Linux: everything a server (the stand-in, or a bridge
// to a simulator under Wine) must do to be found and to answer.
//
// Where: a sequenced-packet local socket (SOCK_SEQPACKET) named after the
// window class ("UIPCMAIN" or "FS98MAIN") in the rendezvous folder:
// $XDG_RUNTIME_DIR when it is an absolute path, else quillmere-UID under the
// temporary folder. Both sides use the folder only when it is a folder (not
// a link) of the user's own with no permission for group or others (mode
// 0700); a server creates it so when it is missing. Both sides talk only to
// a peer of their own user (the socket's peer credentials).
//
// A window message: one packet of a WireMessage. For the link's message
// ("FSASMLIB:IPC") the shared block travels with it as exactly one
// descriptor (SCM_RIGHTS): an anonymous memory file (memfd) of at least
// 32768 bytes, sealed against shrinking. The server maps its first 32768
// bytes shared, read and write, works on them, unmaps them and closes the
// descriptor before it answers. A message whose block is missing, is not
// sealed against shrinking, is shorter or comes with more descriptors than
// one is answered 0 and left alone; so is every other message number. The
// block name is the atom's name (FSASMLIB:IPC:PID:1): a bridge names its
// Windows section after it; the block itself is never looked up by name.
//
// An answer: one packet of a WireAnswer with the message's serial number
// and the 32-bit result (1 = the requests were carried out). A client drops
// an answer whose serial is not that of the message it waits for (the late
// answer to a message it gave up on). Fields are in the machine's order.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace qmr::simlink::linux_ipc {

inline constexpr size_t kNameField = 24;  // the block name's field, NUL-terminated

struct WireMessage {
    uint32_t Serial;
    uint32_t Message;
    uint32_t WParam;
    uint32_t LParam;
    char BlockName[kNameField];
};

struct WireAnswer {
    uint32_t Serial;
    int32_t Result;
};

inline std::string SocketPath(const std::string& folder, const std::string& className) {
    return folder + "/" + className;
}

// Windows gives every process the same number for one registered name;
// here both sides derive it from the name: 0xC000..0xFFFF.
inline uint32_t MessageNumber(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return 0xC000u + h % 0x4000u;
}

// The rendezvous folder is usable: a folder, not a link, of this user
// alone. Nobody else can then put a socket there or replace ours.
inline bool FolderIsOurs(const std::string& folder) {
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

}  // namespace qmr::simlink::linux_ipc
