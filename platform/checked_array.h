#pragma once
// A fixed array indexed First..Last whose every access is checked: a bad index is a
// range-check run-time error. Elements are value-initialised (zero for numbers).
#include <array>
#include <cstddef>
#include <span>

#include "platform/arith.h"

namespace zel {

template <typename T, int First, int Last>
class CheckedArray {
    static_assert(First <= Last);

  public:
    static constexpr int first = First;
    static constexpr int last = Last;

    T& operator[](int i) {
        check(i);
        return items_[static_cast<std::size_t>(i - First)];
    }
    const T& operator[](int i) const {
        check(i);
        return items_[static_cast<std::size_t>(i - First)];
    }
    // Elements First .. First + count - 1, indexed from 0; a count beyond the array is a
    // range-check error.
    std::span<const T> leading(int count) const {
        if (count < 0 || count > Last - First + 1) {
            failRangeCheck();
        }
        return {items_.data(), static_cast<std::size_t>(count)};
    }
    void fill(const T& value) { items_.fill(value); }
    bool operator==(const CheckedArray&) const = default;

  private:
    static void check(int i) {
        if (i < First || i > Last) {
            failRangeCheck();
        }
    }
    std::array<T, Last - First + 1> items_{};
};

}  // namespace zel
