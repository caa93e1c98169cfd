// SPDX-License-Identifier: GPL-3.0-or-later
// Built with Wine's compiler (wineg++), against the Windows headers alone.
#include <windows.h>

#include "BridgeSharedPages.h"

// Wine's own call (ntdll) that makes a Windows handle of a Linux file
// descriptor; Debian ships no header for it: NTSTATUS is a LONG.
extern "C" LONG CDECL wine_server_fd_to_handle(int fd, unsigned int access, unsigned int attributes,
                                               HANDLE* handle);

namespace qmr::bench {

uint64_t SectionOverFile(int fd, const std::string& name, uint32_t size) {
    HANDLE file = nullptr;
    if (wine_server_fd_to_handle(fd, GENERIC_READ | GENERIC_WRITE | SYNCHRONIZE, 0, &file) != 0) return 0;
    HANDLE section = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, size, name.c_str());
    const bool existed = section && GetLastError() == ERROR_ALREADY_EXISTS;
    CloseHandle(file);  // the section holds the file
    if (existed) {
        CloseHandle(section);
        return 0;
    }
    return reinterpret_cast<uintptr_t>(section);
}

void CloseSectionOverFile(uint64_t section) { CloseHandle(reinterpret_cast<HANDLE>(uintptr_t(section))); }

}  // namespace qmr::bench
