#include "platform/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace zel {
namespace {

// The longest fixed-notation fraction we write; more is noise for a double anyway.
constexpr int kMaxDecimals = 30;
constexpr int kMinSignificant = 2;
constexpr int kMaxSignificant = 18;
// Blank or minus, first digit, point, 'E', exponent sign, four exponent digits.
constexpr int kExponentOverhead = 8;

std::string padLeft(std::string text, int width, char fill = ' ') {
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), fill);
    }
    return text;
}

// No screen is meant to show a NaN or an infinity, but if one slips
// through it must read as such rather than as a plausible number.
std::string nonFinite(double value) {
    return std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "+INF";
}

// |value| = 0.digits x 10^pointPosition, digits the exact decimal expansion of the binary
// value (every double has a finite one, at most 767 significant digits). Rounding these once
// is the only way to be right: rounding a shorter decimal form first rounds twice, and
// 0.520546104364330464... would carry up in its fifteenth digit.
struct Decimal {
    std::string digits;
    int pointPosition = 0;
};

// Enough fraction digits in scientific form for the exact expansion of any double.
constexpr int kExactPrecision = 780;

// A bound on the significant digits of the exact expansion, so that ordinary values do not
// pay for the longest one: with magnitude = m x 2^(e - 53), m below 2^53 (16 digits), the
// expansion is m x 5^(53 - e) / 10^(53 - e) or m x 2^(e - 53), and each factor of 5 or 2
// adds less than one digit.
int exactPrecision(double magnitude) {
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    return std::min(kExactPrecision, 17 + std::abs(53 - exponent));
}

Decimal decimalOf(double magnitude) {
    char buffer[kExactPrecision + 16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, exactPrecision(magnitude));
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const auto e = text.find('e');
    Decimal decimal;
    for (const char ch : text.substr(0, e)) {
        if (ch != '.') {
            decimal.digits.push_back(ch);
        }
    }
    // The expansion ends before the precision: its padding zeros round nothing.
    decimal.digits.erase(decimal.digits.find_last_not_of('0') + 1);
    // to_chars writes no terminating zero: the exponent is read from the text itself.
    const std::string_view exponentText = text.substr(e + 1);
    const char* first = exponentText.data();
    if (*first == '+') {
        ++first;
    }
    int exponent = 0;
    std::from_chars(first, exponentText.data() + exponentText.size(), exponent);
    decimal.pointPosition = exponent + 1;
    return decimal;
}

// The first `count` digits (zeros past the end), rounded half away from zero on the next
// digit: the digits are exact, so a 5 there with nothing after it is a true half. The result has
// count + 1 digits when the rounding carries out (999 -> 1000).
std::string roundedDigits(const std::string& digits, int count) {
    if (count < 0) {
        return {};
    }
    const auto kept = static_cast<std::size_t>(count);
    std::string result = digits.substr(0, std::min(kept, digits.size()));
    result.resize(kept, '0');
    if (kept >= digits.size() || digits[kept] < '5') {
        return result;
    }
    for (auto i = result.size(); i-- > 0;) {
        if (result[i] != '9') {
            ++result[i];
            return result;
        }
        result[i] = '0';
    }
    return '1' + result;
}

std::string signOf(double value, const char* positive) {
    return value < 0 ? "-" : positive;
}

// 'E', the exponent's sign and its magnitude in four digits.
std::string exponentPart(int exponent) {
    return (exponent < 0 ? "E-" : "E+") + padLeft(std::to_string(std::abs(exponent)), 4, '0');
}

}  // namespace

std::string formatFixed(double value, int width, int decimals) {
    if (!std::isfinite(value)) {
        return padLeft(nonFinite(value), width);
    }
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    const Decimal decimal = decimalOf(std::fabs(value));
    // The digits of |value| x 10^decimals, rounded to an integer.
    // At least one digit before the point.
    const std::string digits =
        padLeft(roundedDigits(decimal.digits, decimal.pointPosition + decimals), decimals + 1, '0');
    const std::size_t integerLength = digits.size() - static_cast<std::size_t>(decimals);
    std::string text = signOf(value, "") + digits.substr(0, integerLength);
    if (decimals > 0) {
        text += '.' + digits.substr(integerLength);
    }
    return padLeft(text, width);
}

std::string formatExponent(double value, int width) {
    if (!std::isfinite(value)) {
        return padLeft(nonFinite(value), width);
    }
    const int significant = std::clamp(width - kExponentOverhead, kMinSignificant, kMaxSignificant);
    const Decimal decimal = decimalOf(std::fabs(value));
    std::string digits = roundedDigits(decimal.digits, significant);
    int exponent = decimal.pointPosition - 1;
    if (static_cast<int>(digits.size()) > significant) {
        digits.pop_back();
        ++exponent;
    }
    std::string text = signOf(value, " ");
    text += digits[0];
    text += '.';
    text += digits.substr(1);
    text += exponentPart(exponent);
    return padLeft(text, width);
}

std::string formatInteger(std::int64_t value, int width) {
    return padLeft(std::to_string(value), width);
}

}  // namespace zel
