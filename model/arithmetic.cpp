/*
 * Maps each arithmetic to its command-line and report name, one switch serving both the single
 * lookup and the whole list.
 */
#include "model/arithmetic.h"

namespace zel {

std::string_view arithmeticName(ArithmeticKind kind) {
    switch (kind) {
        case ArithmeticKind::Native:
            return "native";
        case ArithmeticKind::CmsisQ15:
            return "cmsis-q15";
        case ArithmeticKind::CmsisFastQ15:
            return "cmsis-fast-q15";
        case ArithmeticKind::CmsisQ31:
            return "cmsis-q31";
        case ArithmeticKind::CmsisFastQ31:
            return "cmsis-fast-q31";
        case ArithmeticKind::Df1:
            return "df1";
        case ArithmeticKind::Tdf2:
            return "tdf2";
    }
    // Reached only by a value outside the enumeration, which gets an empty name.
    return {};
}

std::array<std::string_view, kArithmetics.size()> arithmeticNames() {
    std::array<std::string_view, kArithmetics.size()> names;
    for (std::size_t i = 0; i < kArithmetics.size(); ++i) {
        // Filled by index, so entry i names kArithmetics[i] even if that list is reordered.
        names[i] = arithmeticName(kArithmetics[i]);
    }
    return names;
}

}  // namespace zel
