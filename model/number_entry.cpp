#include "model/number_entry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace zel {
namespace {

constexpr std::int64_t kLargestExponent = 4998;
// The settings file keeps reals in six bytes, whose largest magnitude is below 2^127.
constexpr double kRealLimit = 0x1p127;
constexpr std::int64_t kSmallestInteger = -32768;
constexpr std::int64_t kLargestInteger = 32767;
// Any magnitude beyond this is refused anyway; accumulating stops growing there.
constexpr std::int64_t kSaturation = std::int64_t{1} << 40;

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// The value of a hexadecimal digit, or -1.
int hexDigitValue(char ch) {
    if (isDigit(ch)) {
        return ch - '0';
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    return -1;
}

void skipBlanks(std::string_view& rest) {
    while (!rest.empty() && rest.front() == ' ') {
        rest.remove_prefix(1);
    }
}

bool takeChar(std::string_view& rest, char ch) {
    if (rest.empty() || rest.front() != ch) {
        return false;
    }
    rest.remove_prefix(1);
    return true;
}

// Consumes an optional sign; true when it was a minus.
bool takeSign(std::string_view& rest) {
    if (takeChar(rest, '-')) {
        return true;
    }
    takeChar(rest, '+');
    return false;
}

std::string_view takeDigits(std::string_view& rest) {
    std::size_t length = 0;
    while (length < rest.size() && isDigit(rest[length])) {
        ++length;
    }
    const std::string_view digits = rest.substr(0, length);
    rest.remove_prefix(length);
    return digits;
}

// Digits in the given base (10 or 16) as a magnitude; nothing when there is no digit.
std::optional<std::int64_t> takeNumber(std::string_view& rest, int base) {
    std::int64_t magnitude = 0;
    bool anyDigit = false;
    for (; !rest.empty(); rest.remove_prefix(1)) {
        const int digit = hexDigitValue(rest.front());
        if (digit < 0 || digit >= base) {
            break;
        }
        magnitude = std::min(magnitude * base + digit, kSaturation);
        anyDigit = true;
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    return magnitude;
}

// Digits with an optional point; at least one digit or the point.
std::optional<std::string> takeMantissa(std::string_view& rest) {
    std::string mantissa(takeDigits(rest));
    if (takeChar(rest, '.')) {
        mantissa += '.';
        mantissa += takeDigits(rest);
    }
    if (mantissa.empty()) {
        return std::nullopt;
    }
    return mantissa;
}

// "E" or "e" and an optionally signed integer within the exponent limits; 0 when absent.
std::optional<std::int64_t> takeExponent(std::string_view& rest) {
    if (!takeChar(rest, 'E') && !takeChar(rest, 'e')) {
        return 0;
    }
    const bool negative = takeSign(rest);
    const std::optional<std::int64_t> magnitude = takeNumber(rest, 10);
    if (!magnitude || *magnitude > kLargestExponent) {
        return std::nullopt;
    }
    return negative ? -*magnitude : *magnitude;
}

// The value of a checked mantissa and exponent, computed without the C locale's help; a
// value too small for a double is 0, one too large is nothing.
std::optional<double> realValue(const std::string& mantissa, std::int64_t exponent) {
    if (mantissa == ".") {
        return 0.0;
    }
    const std::string text = mantissa + 'e' + std::to_string(exponent);
    double magnitude = 0.0;
    const std::from_chars_result result =
        std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (result.ec == std::errc::result_out_of_range) {
        // At most ten mantissa characters: only the exponent's sign tells under from over.
        return exponent < 0 ? std::optional<double>(0.0) : std::nullopt;
    }
    return magnitude;
}

}  // namespace

std::optional<double> convertReal(std::string_view entry) {
    std::string_view rest = entry;
    skipBlanks(rest);
    const bool negative = takeSign(rest);
    const std::optional<std::string> mantissa = takeMantissa(rest);
    if (!mantissa) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> exponent = takeExponent(rest);
    if (!exponent || !rest.empty()) {
        return std::nullopt;
    }
    const std::optional<double> magnitude = realValue(*mantissa, *exponent);
    if (!magnitude || *magnitude >= kRealLimit) {
        return std::nullopt;
    }
    // No negative zero: "-0" is the number 0.
    return negative && *magnitude != 0.0 ? -*magnitude : *magnitude;
}

bool enterable(double value) {
    return value == 0 || (std::isnormal(value) && std::fabs(value) < kRealLimit);
}

std::optional<std::int16_t> convertInteger(std::string_view entry) {
    std::string_view rest = entry;
    skipBlanks(rest);
    const bool negative = takeSign(rest);
    const int base = takeChar(rest, '$') ? 16 : 10;
    const std::optional<std::int64_t> magnitude = takeNumber(rest, base);
    if (!magnitude || !rest.empty()) {
        return std::nullopt;
    }
    const std::int64_t number = negative ? -*magnitude : *magnitude;
    if (number < kSmallestInteger || number > kLargestInteger) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(number);
}

}  // namespace zel
