// SPDX-License-Identifier: GPL-3.0-or-later
// Image memory straight from mmap: the pages are the kernel's zeroed ones,
// touched first by the read itself, and a large image is advised into huge
// pages before that first touch.
#include <sys/mman.h>

#include <cstdint>

#include "platform/ByteImage.h"
#include "platform/ByteImageMemory.h"

namespace qmr::platform {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

uint8_t* AllocateImageMemory(std::size_t size) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    // Only advice: where huge pages are off or short, small ones serve.
    if (size >= kHugePage) ::madvise(p, size, MADV_HUGEPAGE);
    return static_cast<uint8_t*>(p);
}

void FreeImageMemory(uint8_t* data, std::size_t size) {
    if (data) ::munmap(data, size);
}

}  // namespace qmr::platform
