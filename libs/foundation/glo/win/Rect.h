#pragma once

#include <cstdint>

namespace win {

/// A rectangle on the screen, in the form that settings store. `right` and `bottom` lie just outside it.
struct Rect_t {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend constexpr bool operator==(const Rect_t&, const Rect_t&) = default;
};

} // namespace win
