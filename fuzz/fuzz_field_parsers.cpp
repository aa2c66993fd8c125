// The real and integer field parsers on arbitrary entries: a real is finite, below the
// settings file's limit and never -0; an entry strtod reads completely has the same value;
// every 16-bit integer comes back from its decimal and its "$" hexadecimal form.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "model/number_entry.h"

namespace {

bool plainDecimal(std::string_view entry) {
    return entry.find_first_not_of(" +-.0123456789eE") == std::string_view::npos;
}

void checkReal(std::string_view entry) {
    const std::optional<double> value = zel::convertReal(entry);
    if (!value) {
        return;
    }
    ZEL_FUZZ_CHECK(std::isfinite(*value));
    ZEL_FUZZ_CHECK(std::fabs(*value) < 0x1p127);
    ZEL_FUZZ_CHECK(!(*value == 0 && std::signbit(*value)));
    // Compared with the C library where it reads the same text: the field's decimal forms are
    // a subset of strtod's, and both round correctly.
    const std::string text(entry.substr(entry.find_first_not_of(' ')));
    if (entry.size() <= zel::kEntryLength && plainDecimal(text)) {
        char* end = nullptr;
        const double reference = std::strtod(text.c_str(), &end);
        if (end == text.c_str() + text.size() && std::isfinite(reference)) {
            ZEL_FUZZ_CHECK(*value == reference);
        }
    }
}

void checkInteger(std::string_view entry) {
    if (const auto value = zel::convertInteger(entry)) {
        // Whatever was accepted reads back from its own decimal form.
        ZEL_FUZZ_CHECK(zel::convertInteger(std::to_string(*value)) == value);
    }
}

void checkIntegerRoundTrip(std::int16_t number) {
    ZEL_FUZZ_CHECK(zel::convertInteger(std::to_string(number)) == number);
    char hex[16];
    const int magnitude = number < 0 ? -int{number} : int{number};
    std::snprintf(hex, sizeof hex, "%s$%X", number < 0 ? "-" : "",
                  static_cast<unsigned>(magnitude));
    ZEL_FUZZ_CHECK(zel::convertInteger(hex) == number);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view entry(reinterpret_cast<const char*>(data), size);
    checkReal(entry);
    checkInteger(entry);
    if (size >= 2) {
        checkIntegerRoundTrip(static_cast<std::int16_t>(data[0] | data[1] << 8));
    }
    return 0;
}
