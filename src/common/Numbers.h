// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number rules used throughout: "rounded" is halves-to-even, "rounded to n
// places" goes through the decimal text, conversions to integer fields
// saturate instead of overflowing.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace qmr {

// The shortened pi every computation uses, and its double.
inline constexpr double Pi = 3.14159265358979;
inline constexpr double TwoPi = 6.28318530717958;

// Nearest whole number, halves to the even neighbour, whatever the
// floating-point environment's rounding mode. Non-finite values come back as they are.
inline double RoundHalfEven(double x) {
    if (!std::isfinite(x)) return x;
    const double lower = std::floor(x);
    const double diff = x - lower;  // exact: x and floor(x) share the exponent range
    double r;
    if (diff > 0.5) r = lower + 1.0;
    else if (diff < 0.5) r = lower;
    else r = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    // A negative value that rounds to zero gives -0, as the IEEE rounding does.
    return std::copysign(r, x);
}


// The double nearest to x correctly rounded to `places` decimals, ties to
// even (decided on the exact binary value, as a decimal printer does).
double RoundToPlaces(double x, int places);

// x converted to an integer of type T: NaN gives 0, values beyond the
// type's range give its minimum or maximum. No rounding: callers round first.
template <typename T>
T Saturate(double x) {
    if (x != x) return 0;
    if (x <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (x >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(x);
}

// Rounded (halves to even) and saturated in one step.
template <typename T>
T RoundTo(double x) {
    return Saturate<T>(RoundHalfEven(x));
}

// Truncated toward zero and saturated.
template <typename T>
T TruncateTo(double x) {
    return Saturate<T>(x);
}

// A 16-bit integer result of integer arithmetic, saturated rather than wrapped.
int16_t Saturate16(int32_t x);

// The shortest plain decimal text (no exponent) that reads back as x, with
// at most 15 significant digits: 118.3, 121, 118.25.
std::string ShortestDecimal(double x);

}  // namespace qmr
