/*
 * Turns numbers and enumerated settings into the text the reports print. The number functions
 * differ in precision and in their treatment of NaN and infinity, so they are not interchangeable;
 * the name functions map a code to a fixed word, and a code outside the approximation table ends
 * in a range-check error.
 */
#include "headless/report_numbers.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "platform/arith.h"
#include "platform/number_format.h"

namespace zel {
namespace {

std::string printed(const char* format, double value) {
    // The longest text "%.17g" gives a double has 24 characters, such as -1.7976931348623157e+308,
    // so the length never exceeds the buffer.
    char buffer[40];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    return std::string(buffer, static_cast<std::size_t>(length));
}

// Element i, counted from 1, of a list of names; any other index is a range-check error.
template <std::size_t N>
std::string_view nth(const std::array<std::string_view, N>& names, int i) {
    if (i < 1 || i > static_cast<int>(N)) {
        failRangeCheck();
    }
    return names[static_cast<std::size_t>(i - 1)];
}

}  // namespace

std::string exactNumber(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    return printed("%.17g", value);
}

std::string shortNumber(double value) {
    return printed("%.10g", value);
}

std::string signedNumber(double value, int decimals) {
    const std::string text = formatFixed(value, 0, decimals);
    // Infinities and NaN get no plus sign.
    return text.starts_with('-') || !std::isfinite(value) ? text : "+" + text;
}

std::string withoutControls(std::string_view text) {
    std::string shown;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up are kept, so UTF-8 text survives.
        shown += byte < 0x20 || byte == 0x7f ? '?' : ch;
    }
    return shown;
}

std::string_view approximationName(std::uint8_t approximationKind) {
    // Handled first, because nth counts from 1 and would reject 0.
    if (approximationKind == 0) {
        return "external";
    }
    constexpr std::array<std::string_view, 3> kNames{"butterworth", "chebyshev", "zolotarev"};
    return nth(kNames, approximationKind);
}

std::string_view instabilityName(Instability instability) {
    switch (instability) {
        case Instability::BeforeQuantisation:
            return "before";
        case Instability::AfterQuantisation:
            return "after";
        case Instability::None:
            break;
    }
    return "false";
}

}  // namespace zel
