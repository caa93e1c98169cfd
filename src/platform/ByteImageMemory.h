// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a ByteImage's memory comes from: each system's own source file.
#include <cstddef>
#include <cstdint>

namespace qmr::platform {

// `size` (above 0) bytes, not set, or null when they cannot be had.
uint8_t* AllocateImageMemory(std::size_t size);
// Gives back what AllocateImageMemory(size) gave; null is ignored.
void FreeImageMemory(uint8_t* data, std::size_t size);

}  // namespace qmr::platform
