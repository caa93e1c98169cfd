// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/WideProduct.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

namespace qmr {
namespace {

// Checks the 128-bit helpers against known values. MultiplyAddWide is tried on hand-worked
// products, then on random ones where the compiler has a 128-bit integer type. ProductsEqual is
// tried on signed pairs whose products can pass 64 bits. The tests share no state beyond the
// constants here.
constexpr uint64_t Max = std::numeric_limits<uint64_t>::max();
constexpr int64_t Min64 = std::numeric_limits<int64_t>::min(), Max64 = std::numeric_limits<int64_t>::max();

TEST(WideProduct, KnownProducts) {
    struct Case {
        uint64_t a, b, c;
        WideProduct expected;
    };
    const Case cases[] = {
        {0, 0, 0, {0, 0}},
        {1, 1, 0, {0, 1}},
        {Max, Max, 0, {Max - 1, 1}},               // (2^64 - 1)^2 = 2^128 - 2^65 + 1
        {Max, Max, Max, {Max, 0}},                 // and the carry of the sum
        {uint64_t{1} << 32, uint64_t{1} << 32, 0, {1, 0}},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0, {0, 0xFFFFFFFE00000001u}},
        {uint64_t{1} << 63, 2, 0, {1, 0}},
        {0x123456789ABCDEF0u, 0x0FEDCBA987654321u, 5, {0x0121FA00AD77D742u, 0x2236D88FE5618CF5u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " * " << c.b << " + " << c.c);
        EXPECT_EQ(MultiplyAddWide(c.a, c.b, c.c), c.expected);
    }
}

#ifdef __SIZEOF_INT128__
TEST(WideProduct, AgreesWithTheCompilersOwn128BitProducts) {
    std::mt19937_64 random(23);
    for (int i = 0; i < 100000; ++i) {
        // The second draw shifts the first by 0 to 63 bits, so small and large operands both turn
        // up. A shift by 64 would be undefined.
        const uint64_t a = random() >> (random() % 64), b = random() >> (random() % 64), c = random();
        // The cast must come before the multiplication, or the product would wrap at 64 bits.
        // Adding c cannot overflow: the largest sum is 2^128 - 2^64.
        const unsigned __int128 exact = static_cast<unsigned __int128>(a) * b + c;
        const WideProduct p = MultiplyAddWide(a, b, c);
        ASSERT_EQ(p.High, static_cast<uint64_t>(exact >> 64)) << a << " * " << b << " + " << c;
        ASSERT_EQ(p.Low, static_cast<uint64_t>(exact)) << a << " * " << b << " + " << c;
    }
}
#endif

TEST(WideProduct, ProductsComparedExactly) {
    struct Case {
        int64_t x1, y1, x2, y2;
        bool equal;
    };
    // Rows near the limits differ by very little: Min64 * 2 is -2^64 and -2 * Max64 is -2^64 + 2,
    // which a comparison in doubles would call equal.
    const Case cases[] = {
        {0, 5, -7, 0, true},
        {0, 5, 1, 1, false},
        {2, 3, 3, 2, true},
        {-2, 3, 2, -3, true},
        {-2, 3, 2, 3, false},
        {Min64, Min64, Min64, Min64, true},       // 2^126, beyond 64 bits
        {Min64, -1, Max64, 1, false},             // 2^63 against 2^63 - 1
        {Min64, 2, -2, Max64, false},
        {Min64, 2, Min64 / 2, 4, true},
        {int64_t{1} << 40, int64_t{3} << 40, int64_t{3} << 41, int64_t{1} << 39, true},
        {(int64_t{1} << 40) + 1, int64_t{3} << 40, int64_t{3} << 41, int64_t{1} << 39, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << " * " << c.y1 << " == " << c.x2 << " * " << c.y2);
        EXPECT_EQ(ProductsEqual(c.x1, c.y1, c.x2, c.y2), c.equal);
    }
}

}  // namespace
}  // namespace qmr
