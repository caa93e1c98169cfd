// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exact 128-bit product of two 64-bit integers, in portable C++: the
// 32-bit Windows compiler has no 128-bit integer type.
#include <cstdint>

namespace qmr {

struct WideProduct {
    uint64_t High = 0, Low = 0;
    friend constexpr bool operator==(const WideProduct&, const WideProduct&) = default;
};

// a * b, from four products of the 32-bit halves.
constexpr WideProduct MultiplyWide(uint64_t a, uint64_t b) {
    const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
}

// a * b + c.
constexpr WideProduct MultiplyAddWide(uint64_t a, uint64_t b, uint64_t c) {
    WideProduct p = MultiplyWide(a, b);
    p.Low += c;
    if (p.Low < c) ++p.High;
    return p;
}

// Whether x1 * y1 == x2 * y2 exactly, for any 64-bit values.
constexpr bool ProductsEqual(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    const auto sign = [](int64_t x, int64_t y) { return (x == 0 || y == 0) ? 0 : ((x < 0) == (y < 0) ? 1 : -1); };
    // The magnitude as unsigned, INT64_MIN included.
    const auto magnitude = [](int64_t x) { return x < 0 ? uint64_t{0} - static_cast<uint64_t>(x) : uint64_t(x); };
    const int s = sign(x1, y1);
    if (s != sign(x2, y2)) return false;
    return s == 0 || MultiplyWide(magnitude(x1), magnitude(y1)) == MultiplyWide(magnitude(x2), magnitude(y2));
}

}  // namespace qmr
