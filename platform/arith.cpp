#include "platform/arith.h"

#include <cmath>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace zel {

std::int64_t roundEven(double x) {
    // 2^63 is exactly representable: -2^63 still fits, 2^63 and beyond do not.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(x) || x >= kLimit || x < -kLimit) {
        throw ProgramError(ErrorCategory::InvalidFloatingPointOperation,
                           "недопустимая операция с плавающей точкой");
    }
    // Both follow the current rounding mode, which is round-to-nearest-even by default; the
    // conversion instruction does it inline (the sweep's test signal rounds every sample).
#if defined(__x86_64__)
    return _mm_cvtsd_si64(_mm_set_sd(x));
#else
    return static_cast<std::int64_t>(std::nearbyint(x));
#endif
}

double intPart(double x) {
    return std::trunc(x);
}

double fracPart(double x) {
    return x - std::trunc(x);
}

void failRangeCheck() {
    throw ProgramError(ErrorCategory::RangeCheckError, "выход за границы диапазона");
}

}  // namespace zel
