// SPDX-License-Identifier: GPL-3.0-or-later
// Image memory from the heap, left as it comes.
#include <new>

#include "platform/ByteImage.h"
#include "platform/ByteImageMemory.h"

namespace qmr::platform {

uint8_t* AllocateImageMemory(std::size_t size) { return new (std::nothrow) uint8_t[size]; }

void FreeImageMemory(uint8_t* data, std::size_t) { delete[] data; }

}  // namespace qmr::platform
