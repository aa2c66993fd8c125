#pragma once
// The numeric input fields: typed at the cursor, an empty line keeps the default, a malformed
// entry is refused in place and asked again.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace zel {

// A value rule of the dialog: a value it refuses is treated like a malformed entry (the field
// is blanked and asked again), whether it was typed or taken from the default.
using RealRule = std::function<bool(double)>;
using IntegerRule = std::function<bool(std::int16_t)>;

// The most characters a field takes.
inline constexpr std::size_t kEntryLength = 10;

// A real as a field reads it, or nothing when the entry is refused.
std::optional<double> convertReal(std::string_view entry);
// A 16-bit integer as a field reads it: decimal, or "$" and hexadecimal digits.
std::optional<std::int16_t> convertInteger(std::string_view entry);

void readRealField(double& value, double& remembered, const RealRule& accepts = {});
void readIntegerField(std::int16_t& value, std::int16_t& remembered,
                      const IntegerRule& accepts = {});

}  // namespace zel
