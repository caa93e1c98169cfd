#include "common/Numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace qmr {

double RoundHalfEven(double x) {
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

double RoundToPlaces(double x, int places) {
    if (!std::isfinite(x)) return x;
    char text[400];
    // Fixed notation with `places` digits is the correctly rounded decimal
    // of the exact binary value, ties to even.
    const auto printed = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, places);
    if (printed.ec != std::errc{}) return x;
    double back = x;
    std::from_chars(text, printed.ptr, back, std::chars_format::fixed);
    return back;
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
