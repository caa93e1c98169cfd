// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <cstdint>
#include <limits>
#include <string>

namespace qmr {
namespace {

// Checks the rounding, clamping and number-printing helpers against tables of expected results,
// and RoundToPlaces also against the standard library's decimal conversion over 200000 generated
// values. Results are compared for exact equality with no tolerance, so a result one representable
// double away fails. Not-a-number never equals itself, so the floating-point tests check it apart
// from their tables, while the integer tables expect it to become 0.
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double x, expected;
    };
    // 0.49999999999999994 is the largest double below 0.5; adding 0.5 and taking the floor would
    // wrongly give 1. 4503599627370497 is 2^52 + 1, where doubles are already whole numbers, and
    // adding 0.5 there would move it to the even neighbour 4503599627370498.
    const Case cases[] = {
        {0.5, 0},    {1.5, 2},   {2.5, 2},           {3.5, 4},  {-0.5, -0.0}, {-1.5, -2},  {-2.5, -2},
        {2.4999, 2}, {2.5001, 3}, {-0.3, -0.0},      {0.49999999999999994, 0},  {-0.49999999999999994, -0.0},
        {4503599627370497.0, 4503599627370497.0},    {1e300, 1e300}, {-1e300, -1e300},
        {Inf, Inf},  {-Inf, -Inf}, {0.0, 0.0},       {-0.0, -0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x = " << c.x);
        const double r = RoundHalfEven(c.x);
        EXPECT_EQ(r, c.expected);
        // 0.0 and -0.0 compare equal, so the sign needs a check of its own: -0.3 must become -0.0.
        EXPECT_EQ(std::signbit(r), std::signbit(c.expected)) << "sign of " << r;
    }
    EXPECT_TRUE(std::isnan(RoundHalfEven(NaN)));
}

// Ties are judged on the exact binary value, as a decimal printer does:
// 0.125 and 0.375 are exact ties, 2.675 lies just below one.
TEST(RoundToPlaces, DecidedOnTheExactBinaryValue) {
    struct Case {
        double x;
        int places;
        double expected;
    };
    // 1.000005 is stored slightly above its tie and goes up to 1.00001; 2.000015 is stored
    // slightly below and stays at 2.00001, although the even neighbour would be 2.00002.
    const Case cases[] = {
        {0.125, 2, 0.12},         {0.375, 2, 0.38},          {2.675, 2, 2.67},         {-2.675, 2, -2.67},
        {-0.125, 2, -0.12},       {0.123455, 5, 0.12345},    {1.000005, 5, 1.00001},   {2.000015, 5, 2.00001},
        {1.0 / 60, 5, 0.01667},   {0.1234565, 6, 0.123456},  {1.0000005, 6, 1.000001}, {1.0000015, 6, 1.000001},
        {1.0 / 60, 6, 0.016667},  {-179.99333333, 5, -179.99333}, {12345.678, 0, 12346}, {1e20, 5, 1e20},
        {0, 5, 0},                {Inf, 5, Inf},             {-Inf, 6, -Inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " to " << c.places << " places");
        EXPECT_EQ(RoundToPlaces(c.x, c.places), c.expected);
    }
    EXPECT_TRUE(std::isnan(RoundToPlaces(NaN, 5)));
}

// The quick scaled path must give what the decimal text gives, ties and
// near-ties included.
TEST(RoundToPlaces, AgreesWithTheDecimalTextEverywhere) {
    auto byText = [](double x, int places) {
        // Room for any finite double: the largest has 309 digits before the point, plus sign,
        // point and places.
        char text[400];
        const auto printed = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, places);
        double back = 0;
        // to_chars writes no terminating zero, so the end pointer it returned bounds the text.
        std::from_chars(text, printed.ptr, back, std::chars_format::fixed);
        return back;
    };
    // The fixed seed makes a failure repeat on the next run with the same standard library.
    std::mt19937_64 random(20021);
    std::uniform_real_distribution<double> degrees(-400, 400);
    for (int i = 0; i < 200000; ++i) {
        const int places = 5 + i % 2;
        double x = degrees(random);
        if (i % 4 == 0) {
            // A decimal tie k + 0.5 units of the last place, and its neighbours.
            const double unit = places == 5 ? 1e-5 : 1e-6;
            // For x = 1.234567 at 5 places the floor is 123456, giving the tie 1.234565. The
            // product is itself rounded to a double, so it may lie just beside the decimal tie.
            x = (std::floor(x / unit) + 0.5) * unit;
            // Of the ties, i = 0 is moved up by one double, i = 8 down by one, and i = 4 stays as
            // computed.
            if (i % 8 == 0) x = std::nextafter(x, i % 16 == 0 ? INFINITY : -INFINITY);
        }
        // The first mismatch ends the test, and the hexadecimal form shows the exact bits of x.
        ASSERT_EQ(RoundToPlaces(x, places), byText(x, places)) << std::hexfloat << x << " to " << places;
    }
}

TEST(Saturate, ConversionsClampInsteadOfOverflowing) {
    struct Case16 {
        double x;
        int16_t round, truncate;
    };
    // Rounding comes before clamping: 32767.5 rounds to 32768 and is clamped, while truncation
    // gives 32767 directly. -32768.5 is a tie whose even neighbour, -32768, is still in range.
    const Case16 cases16[] = {
        {NaN, 0, 0},
        {Inf, INT16_MAX, INT16_MAX},
        {-Inf, INT16_MIN, INT16_MIN},
        {40000, INT16_MAX, INT16_MAX},
        {-40000, INT16_MIN, INT16_MIN},
        {32767.4, 32767, 32767},
        {32767.5, INT16_MAX, 32767},
        {-32768.5, -32768, -32768},
        {-32769, INT16_MIN, INT16_MIN},
        {1.5, 2, 1},
        {2.5, 2, 2},
        {-2.5, -2, -2},
        {-2.9, -3, -2},
        {0.4, 0, 0},
    };
    for (const Case16& c : cases16) {
        SCOPED_TRACE(testing::Message() << "int16 from " << c.x);
        EXPECT_EQ(RoundTo<int16_t>(c.x), c.round);
        EXPECT_EQ(TruncateTo<int16_t>(c.x), c.truncate);
        // Saturate on a double drops the fraction, so it shares the truncate column: -2.9 gives
        // -2.
        EXPECT_EQ(Saturate<int16_t>(c.x), c.truncate);
    }

    struct Case32 {
        double x;
        int32_t round;
    };
    // 2147483646.5 goes down to its even neighbour and never reaches the limit; 3e9 is outside the
    // range and is clamped.
    const Case32 cases32[] = {
        {NaN, 0},
        {Inf, INT32_MAX},
        {-Inf, INT32_MIN},
        {3e9, INT32_MAX},
        {-3e9, INT32_MIN},
        {2147483647.0, INT32_MAX},
        {2147483646.5, 2147483646},
        {-2147483648.5, INT32_MIN},
        {1e300, INT32_MAX},
        {123456.5, 123456},
    };
    for (const Case32& c : cases32) {
        SCOPED_TRACE(testing::Message() << "int32 from " << c.x);
        EXPECT_EQ(RoundTo<int32_t>(c.x), c.round);
    }

    EXPECT_EQ(Saturate16(40000), INT16_MAX);
    EXPECT_EQ(Saturate16(-40000), INT16_MIN);
    EXPECT_EQ(Saturate16(-123), -123);
}

TEST(ShortestDecimal, PlainTextThatReadsBack) {
    struct Case {
        double x;
        const char* expected;
    };
    // The text never uses an exponent and need not give back the same double: 0.1 + 0.2 is
    // 0.30000000000000004 but prints as 0.3, and 123456789012345678 keeps 15 digits followed by
    // zeros.
    const Case cases[] = {
        {118.3, "118.3"},   {121, "121"},         {118.25, "118.25"},     {0, "0"},
        {1000000, "1000000"}, {0.1 + 0.2, "0.3"}, {-75.5, "-75.5"},       {0.0000001, "0.0000001"},
        {1e22, "10000000000000000000000"},        {123456789012345678.0, "123456789012346000"},
        {109.1, "109.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x = " << c.x);
        EXPECT_EQ(ShortestDecimal(c.x), c.expected);
    }
}

}  // namespace
}  // namespace qmr
