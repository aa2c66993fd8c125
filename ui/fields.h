#pragma once
// The numeric input fields: typed at the cursor, an empty line keeps the default, a malformed
// entry is refused in place and asked again.
#include <cstdint>

namespace zel {

void readRealField(double& value, double& remembered);
void readIntegerField(std::int16_t& value, std::int16_t& remembered);

}  // namespace zel
