// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Little-endian reading and writing of the program's own files (the settings
// record and the airport database): packed numbers, and texts stored as a
// 16-bit length followed by their bytes.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qmr {

// Reads from a byte range; a read past its end fails, gives 0 or the empty
// text, and every later read fails too.
struct ByteReader {
    const uint8_t* Data = nullptr;
    size_t Size = 0;
    size_t Position = 0;
    bool Failed = false;

    ByteReader(const uint8_t* data, size_t size) : Data(data), Size(size) {}
    explicit ByteReader(const std::vector<uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    bool Has(size_t n) {
        if (!Failed && Size - Position >= n) return true;
        Failed = true;
        return false;
    }
    size_t Left() const { return Size - Position; }
    uint8_t U8() { return Has(1) ? Data[Position++] : 0; }
    uint16_t U16() { return static_cast<uint16_t>(Unsigned(2)); }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(static_cast<uint32_t>(Unsigned(4))); }
    double F64() {
        const uint64_t bits = Unsigned(8);
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    std::string Text() {
        const uint16_t n = U16();
        if (!Has(n)) return {};
        std::string s(reinterpret_cast<const char*>(Data + Position), n);
        Position += n;
        return s;
    }

private:
    uint64_t Unsigned(int bytes) {
        if (!Has(static_cast<size_t>(bytes))) return 0;
        uint64_t v = 0;
        // Little-endian bytes: on a little-endian machine, one load.
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(&v, Data + Position, static_cast<size_t>(bytes));
        else
            for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | Data[Position + static_cast<size_t>(i)];
        Position += static_cast<size_t>(bytes);
        return v;
    }
};

// Appends to a byte vector; a text too long for its 16-bit length marks the
// writer failed (and is not written).
struct ByteWriter {
    std::vector<uint8_t>& Out;
    bool Ok = true;

    void U8(uint8_t v) { Out.push_back(v); }
    void U16(uint16_t v) { Unsigned(v, 2); }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { Unsigned(static_cast<uint32_t>(v), 4); }
    void F64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        Unsigned(bits, 8);
    }
    void Text(const std::string& s) {
        if (s.size() > UINT16_MAX) {
            Ok = false;
            return;
        }
        U16(static_cast<uint16_t>(s.size()));
        Out.insert(Out.end(), s.begin(), s.end());
    }

private:
    void Unsigned(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) Out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
};

}  // namespace qmr
