#pragma once
// The arithmetic helpers every numeric stage shares: Round (halves to the even neighbour),
// Int (drop the fraction), Frac, and narrowing to the fixed-width integer fields, which is
// checked: a value outside the target type is a range-check run-time error, never UB.
#include <cstdint>
#include <limits>

#include "platform/program_error.h"

namespace zel {

// Round(x): nearest integer, halves to even. NaN or a value beyond 64 bits is an
// invalid floating-point operation.
std::int64_t roundEven(double x);

// Int(x): the integer part, towards zero, as a real.
double intPart(double x);

// Frac(x) = x - Int(x).
double fracPart(double x);

[[noreturn]] void failRangeCheck();

template <typename T>
T narrowTo(std::int64_t v) {
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
        failRangeCheck();
    }
    return static_cast<T>(v);
}

inline std::int16_t toInt16(std::int64_t v) {
    return narrowTo<std::int16_t>(v);
}
inline std::int32_t toInt32(std::int64_t v) {
    return narrowTo<std::int32_t>(v);
}

// Round(x) stored into a 16-bit field.
inline std::int16_t roundToInt16(double x) {
    return toInt16(roundEven(x));
}

}  // namespace zel
