// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ByteImage.h"

#include <cstring>
#include <new>
#include <utility>

#include "platform/ByteImageMemory.h"

namespace qmr::platform {

// Holds a block from AllocateImageMemory: moves hand it over and leave the source empty, while
// growth copies into a new block and then frees the old one with the capacity it was allocated
// with.
ByteImage::ByteImage(ByteImage&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

ByteImage& ByteImage::operator=(ByteImage&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

ByteImage::~ByteImage() { release(); }

void ByteImage::resize(std::size_t size) {
    // Grows to exactly the size asked; shrinking from 10 to 4 keeps the block, so going back to 10
    // allocates nothing.
    if (size > capacity_) {
        uint8_t* grown = AllocateImageMemory(size);
        // Thrown before a member changes, so a failed growth keeps the old bytes.
        if (!grown) throw std::bad_alloc();
        if (size_ > 0) std::memcpy(grown, data_, size_);
        FreeImageMemory(data_, capacity_);
        data_ = grown;
        capacity_ = size;
    }
    size_ = size;
}

void ByteImage::release() {
    FreeImageMemory(data_, capacity_);
    data_ = nullptr;
    size_ = capacity_ = 0;
}

}  // namespace qmr::platform
