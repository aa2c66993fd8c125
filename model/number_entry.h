#pragma once
// Numbers as the dialog fields read them, for the fields and for the headless command's
// options alike: one reading of "12.5", "1e3" or "$10" wherever a number is typed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zel {

// The most characters a field takes.
inline constexpr std::size_t kEntryLength = 10;

// A real as a field reads it, or nothing when the entry is refused.
std::optional<double> convertReal(std::string_view entry);
// Whether a field could hold the number: 0, or a normal double below the field's limit in
// magnitude (a field reads a smaller magnitude as 0). A value read from a file is held to the
// rules of the fields only once it is one of these.
bool enterable(double value);
// A 16-bit integer as a field reads it: decimal, or "$" and hexadecimal digits.
std::optional<std::int16_t> convertInteger(std::string_view entry);

}  // namespace zel
