#pragma once
// The run-time error an action ends with, for tests that check what a failure says.
#include <functional>
#include <optional>

#include "platform/program_error.h"

namespace zel {

// The error `action` threw, or nothing when it ended normally.
inline std::optional<ProgramError> runTimeErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ProgramError& error) {
        return error;
    }
    return std::nullopt;
}

}  // namespace zel
