// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/Numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace qmr {

namespace {

double RoundToPlacesByText(double x, int places) {
    char text[400];
    // Fixed notation with `places` digits is the correctly rounded decimal
    // of the exact binary value, ties to even.
    const auto printed = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, places);
    if (printed.ec != std::errc{}) return x;
    double back = x;
    std::from_chars(text, printed.ptr, back, std::chars_format::fixed);
    return back;
}

}  // namespace

double RoundToPlaces(double x, int places) {
    if (!std::isfinite(x)) return x;
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (places < 0 || places > 8) return RoundToPlacesByText(x, places);
    // Fast path with the same result: the scaled value x * 10^places is off
    // the exact one by at most half an ulp, so unless it lies within a few
    // ulps of a tie its nearest whole number n is the right one, and n / 10^places
    // is the double nearest to the decimal (one correctly rounded division).
    const double scale = kPowers[places];
    const double scaled = x * scale;
    const double magnitude = std::fabs(scaled);
    if (magnitude >= 4503599627370496.0) return RoundToPlacesByText(x, places);  // 2^52
    const double fraction = magnitude - std::floor(magnitude);
    // magnitude * 2^-52 is at least one ulp of magnitude.
    if (std::fabs(fraction - 0.5) <= 4 * magnitude * 0x1p-52) return RoundToPlacesByText(x, places);
    // Away from a tie, rounding is symmetric: the magnitude's nearest whole
    // number with the sign put back is RoundHalfEven(scaled), -0 included.
    const double whole = (magnitude - fraction) + (fraction > 0.5 ? 1.0 : 0.0);
    return std::copysign(whole, scaled) / scale;
}

int16_t Saturate16(int32_t x) {
    if (x > INT16_MAX) return INT16_MAX;
    if (x < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(x);
}

namespace {

int SignificantDigits(const std::string& text) {
    int count = 0;
    bool leading = true;
    for (char c : text) {
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++count;
    }
    return count;
}

std::string FixedShortest(double x) {
    char text[400];
    const auto printed = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed);
    return std::string(text, printed.ptr);
}

}  // namespace

std::string ShortestDecimal(double x) {
    if (!std::isfinite(x)) return "0";
    std::string text = FixedShortest(x);
    // Trailing zeros of a whole number count as significant in the digit
    // count above, so measure on the general form instead.
    char general[64];
    const auto printed = std::to_chars(general, general + sizeof general, x, std::chars_format::general);
    std::string shortest(general, printed.ptr);
    const auto e = shortest.find('e');
    if (SignificantDigits(e == std::string::npos ? shortest : shortest.substr(0, e)) <= 15) return text;
    // More than 15 significant digits: round to 15 and print that value.
    const auto rounded = std::to_chars(general, general + sizeof general, x, std::chars_format::general, 15);
    double back = x;
    std::from_chars(general, rounded.ptr, back);
    return FixedShortest(back);
}

}  // namespace qmr
