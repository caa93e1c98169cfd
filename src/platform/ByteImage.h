// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A buffer for bytes read straight into it from a file: made and grown
// without filling it with zeros first, and, where the system offers them,
// backed by large pages when it is large (fewer page faults to fill it).
#include <cstddef>
#include <cstdint>

namespace qmr::platform {

class ByteImage {
public:
    ByteImage() = default;
    ByteImage(ByteImage&& other) noexcept;
    ByteImage& operator=(ByteImage&& other) noexcept;
    ByteImage(const ByteImage&) = delete;
    ByteImage& operator=(const ByteImage&) = delete;
    ~ByteImage();

    const uint8_t* data() const { return data_; }
    uint8_t* data() { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }

    // Sets the size. Bytes kept from before stay; new ones are not set.
    // Throws std::bad_alloc when the memory cannot be had.
    void resize(std::size_t size);
    // Size 0, the memory kept.
    void clear() { size_ = 0; }
    // Size 0, the memory given back.
    void release();

private:
    uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace qmr::platform
