#pragma once
// The box that tells why a specification or its order is refused; returns after Enter.
#include "design/validation.h"

namespace zel {

void showDesignRefusal(const DesignRefusal& refusal);

}  // namespace zel
