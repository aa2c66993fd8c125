// Not built yet: filled by its own issue.
#include "design/validation.h"

namespace zel {

std::optional<DesignRefusal> checkSpecification(const DesignState&) {
    return std::nullopt;
}
std::optional<DesignRefusal> checkOrder(const DesignState&) {
    return std::nullopt;
}
std::optional<DesignRefusal> checkDesign(const DesignState&) {
    return std::nullopt;
}
}  // namespace zel
