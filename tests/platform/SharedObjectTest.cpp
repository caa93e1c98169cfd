// SPDX-License-Identifier: GPL-3.0-or-later
// The check of a shared object's file before it is mapped, on this test
// program's own file (an ELF file of this machine, position-independent as
// a shared object is) with its headers spoiled one way at a time: counts
// and offsets chosen so that a sum or a product of them would wrap.
#include "platform/SharedObject.h"

#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "../TempFolder.h"

namespace qmr::platform {
namespace {

constexpr auto kMax = std::numeric_limits<ElfW(Off)>::max();

std::vector<uint8_t> OwnFile() { return test::ReadBytes("/proc/self/exe"); }

ElfW(Ehdr) HeaderOf(const std::vector<uint8_t>& file) {
    ElfW(Ehdr) header;
    std::memcpy(&header, file.data(), sizeof header);
    return header;
}

// The first program header of `type`, to be changed in place.
ElfW(Phdr)* SegmentOf(std::vector<uint8_t>& file, uint32_t type) {
    const ElfW(Ehdr) header = HeaderOf(file);
    for (size_t i = 0; i < header.e_phnum; ++i) {
        auto* segment = reinterpret_cast<ElfW(Phdr)*>(file.data() + header.e_phoff + i * sizeof(ElfW(Phdr)));
        if (segment->p_type == type) return segment;
    }
    return nullptr;
}

ElfW(Ehdr)* Header(std::vector<uint8_t>& file) { return reinterpret_cast<ElfW(Ehdr)*>(file.data()); }

TEST(SharedObjectProblem, EachSpoiledHeaderIsTold) {
    const std::vector<uint8_t> own = OwnFile();
    ASSERT_EQ(HeaderOf(own).e_type, ET_DYN) << "the test program is not position-independent";
    EXPECT_EQ(SharedObjectProblem(own), "");
    const struct {
        const char* Name;
        std::function<void(std::vector<uint8_t>&)> Spoil;
        std::string Problem;  // what the text starts with
    } cases[] = {
        {"no magic", [](auto& f) { f[1] = 'X'; }, "it is not an ELF file"},
        {"empty", [](auto& f) { f.clear(); }, "it is not an ELF file"},
        {"another byte order", [](auto& f) { f[EI_DATA] = f[EI_DATA] == ELFDATA2LSB ? ELFDATA2MSB : ELFDATA2LSB; },
         "it is an ELF file of another kind of system"},
        {"an executable", [](auto& f) { Header(f)->e_type = ET_EXEC; }, "it is no shared object"},
        {"no program headers", [](auto& f) { Header(f)->e_phnum = 0; }, "its program headers are damaged"},
        {"program headers of another size", [](auto& f) { Header(f)->e_phentsize = 1; },
         "its program headers are damaged"},
        {"program headers at the end of offsets", [](auto& f) { Header(f)->e_phoff = kMax - 8; }, "it is cut short"},
        {"a segment whose end wraps",
         [](auto& f) {
             ElfW(Phdr)* load = SegmentOf(f, PT_LOAD);
             load->p_offset = 16;
             load->p_filesz = kMax - 8;
             load->p_memsz = kMax;
         },
         "it is cut short"},
        {"a segment longer in the file than in memory",
         [](auto& f) {
             ElfW(Phdr)* load = SegmentOf(f, PT_LOAD);
             load->p_memsz = load->p_filesz - 1;
         },
         "a segment is longer in the file than in memory"},
        {"the dynamic section past the end", [](auto& f) { SegmentOf(f, PT_DYNAMIC)->p_offset = f.size(); },
         "it is cut short"},
        {"nothing to link", [](auto& f) { SegmentOf(f, PT_DYNAMIC)->p_type = PT_NULL; }, "it has nothing to load or link"},
        {"section headers past the end", [](auto& f) { Header(f)->e_shoff = kMax; }, "it is cut short"},
        {"section headers of another size", [](auto& f) { Header(f)->e_shentsize = 7; },
         "its section headers are damaged"},
        {"a section count that wraps",
         [](auto& f) {
             ElfW(Ehdr)* header = Header(f);
             header->e_shnum = 0;  // then the first section's size is the count
             reinterpret_cast<ElfW(Shdr)*>(f.data() + header->e_shoff)->sh_size = kMax / sizeof(ElfW(Shdr)) + 2;
         },
         "it is cut short"},
        {"the last byte missing", [](auto& f) { f.pop_back(); }, "it is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint8_t> file = own;
        c.Spoil(file);
        const std::string problem = SharedObjectProblem(file);
        EXPECT_EQ(problem.substr(0, c.Problem.size()), c.Problem) << problem;
    }
}

}  // namespace
}  // namespace qmr::platform
