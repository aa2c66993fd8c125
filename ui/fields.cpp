// Not built yet: filled by its own issue.
#include "ui/fields.h"

namespace zel {

void readRealField(double& value, double& remembered, const RealRule&) { value = remembered; }
void readIntegerField(std::int16_t& value, std::int16_t& remembered, const IntegerRule&) {
    value = remembered;
}

}  // namespace zel
