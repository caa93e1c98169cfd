// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the check of a shared object's file made before it is mapped (the
// chart module's). A file it accepts has its program headers and every
// segment inside it, which is checked here again on its own terms.
#include <elf.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/SharedObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!qmr::platform::SharedObjectProblem(std::span<const uint8_t>(data, size)).empty()) return 0;
    if (size < sizeof(ElfW(Ehdr))) std::abort();
    ElfW(Ehdr) header;
    std::memcpy(&header, data, sizeof header);
    if (header.e_phoff > size || header.e_phnum > (size - header.e_phoff) / sizeof(ElfW(Phdr))) std::abort();
    for (size_t i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        std::memcpy(&segment, data + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_offset > size || segment.p_filesz > size - segment.p_offset) std::abort();
    }
    return 0;
}
