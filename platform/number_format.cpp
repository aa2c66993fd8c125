#include "platform/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace zel {
namespace {

std::string padLeft(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

// The classic console shows no NaN or infinity; ours never should either, but if one slips
// through it must read as such rather than as a plausible number.
std::string nonFinite(double value) {
    return std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "+INF";
}

}  // namespace

std::string formatFixed(double value, int width, int decimals) {
    if (!std::isfinite(value)) {
        return padLeft(nonFinite(value), width);
    }
    decimals = std::clamp(decimals, 0, 30);
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return padLeft(buffer, width);
}

std::string formatExponent(double value, int width) {
    if (!std::isfinite(value)) {
        return padLeft(nonFinite(value), width);
    }
    const int digits = std::clamp(width - 8, 2, 18);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, std::fabs(value));
    const std::string_view text(buffer);
    const auto e = text.find('e');
    const int exponent = std::atoi(buffer + e + 1);
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "E%c%04d", exponent < 0 ? '-' : '+',
                  std::abs(exponent));
    std::string result = std::signbit(value) && value != 0.0 ? "-" : " ";
    result.append(text.substr(0, e));
    result.append(exponentText);
    return padLeft(result, width);
}

std::string formatInteger(std::int64_t value, int width) {
    return padLeft(std::to_string(value), width);
}

}  // namespace zel
