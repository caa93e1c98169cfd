// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SharedObject.h"

#include <elf.h>
#include <link.h>

#include <cstring>

namespace qmr::platform {

namespace {

// This program's own kind of ELF file.
#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__i386__)
constexpr uint16_t kMachine = EM_386;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr uint16_t kMachine = EM_ARM;
#elif defined(__riscv)
constexpr uint16_t kMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr uint16_t kMachine = EM_PPC64;
#elif defined(__s390x__)
constexpr uint16_t kMachine = EM_S390;
#else
#error "the ELF machine of this system is not known here"
#endif
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kByteOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// Whether `count` entries of `size` bytes from `offset` lie inside a file of
// `length` bytes (no sum or product may wrap).
bool Inside(uint64_t offset, uint64_t count, uint64_t size, uint64_t length) {
    if (offset > length) return false;
    if (size != 0 && count > (length - offset) / size) return false;
    return true;
}

template <typename T>
T At(std::span<const uint8_t> file, uint64_t offset) {
    T value;
    std::memcpy(&value, file.data() + offset, sizeof value);
    return value;
}

std::string Cut(const char* what, uint64_t needed, uint64_t length) {
    return "it is cut short (" + std::to_string(length) + " bytes; its " + what + " reach to byte " +
           std::to_string(needed) + ")";
}

}  // namespace

std::string SharedObjectProblem(std::span<const uint8_t> file) {
    const uint64_t length = file.size();
    if (length < SELFMAG || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0) return "it is not an ELF file";
    if (length < EI_NIDENT) return Cut("ELF header", sizeof(ElfW(Ehdr)), length);
    if (file[EI_CLASS] != kClass || file[EI_DATA] != kByteOrder || file[EI_VERSION] != EV_CURRENT)
        return "it is an ELF file of another kind of system";
    if (length < sizeof(ElfW(Ehdr))) return Cut("ELF header", sizeof(ElfW(Ehdr)), length);
    const auto header = At<ElfW(Ehdr)>(file, 0);
    if (header.e_machine != kMachine) return "it is an ELF file for another kind of processor";
    if (header.e_type != ET_DYN) return "it is no shared object";
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 || header.e_phnum == PN_XNUM)
        return "its program headers are damaged";
    if (!Inside(header.e_phoff, header.e_phnum, sizeof(ElfW(Phdr)), length))
        return Cut("program headers", header.e_phoff + uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)), length);
    bool loaded = false, dynamic = false;
    for (uint64_t i = 0; i < header.e_phnum; ++i) {
        const auto segment = At<ElfW(Phdr)>(file, header.e_phoff + i * sizeof(ElfW(Phdr)));
        if (segment.p_type == PT_LOAD) {
            loaded = true;
            if (segment.p_filesz > segment.p_memsz) return "a segment is longer in the file than in memory";
        }
        dynamic = dynamic || segment.p_type == PT_DYNAMIC;
        // Every segment with bytes in the file (loaded, dynamic, notes,
        // unwinding tables) is read from the mapping.
        if (!Inside(segment.p_offset, 1, segment.p_filesz, length))
            return Cut("segments", segment.p_offset + uint64_t{segment.p_filesz}, length);
    }
    if (!loaded || !dynamic) return "it has nothing to load or link";
    // The section headers the file has come last: a file cut anywhere is
    // refused, not only one cut inside what is mapped.
    if (header.e_shoff != 0) {
        if (header.e_shentsize != sizeof(ElfW(Shdr))) return "its section headers are damaged";
        if (!Inside(header.e_shoff, 1, sizeof(ElfW(Shdr)), length))
            return Cut("section headers", header.e_shoff + uint64_t{sizeof(ElfW(Shdr))}, length);
        // More than 0xff00 sections: the count is in the first one's size.
        const uint64_t count = header.e_shnum != 0 ? header.e_shnum : At<ElfW(Shdr)>(file, header.e_shoff).sh_size;
        if (!Inside(header.e_shoff, count, sizeof(ElfW(Shdr)), length))
            return Cut("section headers", header.e_shoff + count * sizeof(ElfW(Shdr)), length);
    }
    return {};
}

}  // namespace qmr::platform
