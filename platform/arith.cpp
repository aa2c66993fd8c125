#include "platform/arith.h"

#include <cmath>

namespace zel {

std::int64_t roundEven(double x) {
    // 2^63 is exactly representable: -2^63 still fits, 2^63 and beyond do not.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(x) || x >= kLimit || x < -kLimit) {
        throw RunTimeError(kInvalidFloatingPointOperation,
                           "недопустимая операция с плавающей точкой");
    }
    // nearbyint follows the current rounding mode, which is round-to-nearest-even by default.
    return static_cast<std::int64_t>(std::nearbyint(x));
}

double intPart(double x) {
    return std::trunc(x);
}

double fracPart(double x) {
    return x - std::trunc(x);
}

void failRangeCheck() {
    throw RunTimeError(kRangeCheckError, "выход за границы диапазона");
}

}  // namespace zel
