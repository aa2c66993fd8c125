#pragma once
// The numeric input fields: typed at the cursor, an empty line keeps the default, a malformed
// entry is refused in place and asked again.
#include <cstdint>
#include <functional>

#include "model/number_entry.h"

namespace zel {

// A value rule of the dialog: a value it refuses is treated like a malformed entry (the field
// is blanked and asked again), whether it was typed or taken from the default.
using RealRule = std::function<bool(double)>;
using IntegerRule = std::function<bool(std::int16_t)>;

void readRealField(double& value, double& remembered, const RealRule& accepts = {});
void readIntegerField(std::int16_t& value, std::int16_t& remembered,
                      const IntegerRule& accepts = {});

}  // namespace zel
