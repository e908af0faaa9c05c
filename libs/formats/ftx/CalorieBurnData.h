#pragma once

#include "ftx/Sport.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ftx {

/// What a fitness assessment found the athlete to burn at each heart rate, for each sport.
struct CalorieBurnData_t {
    /// One band of heart rates. The rates are in tenths of a kilocalorie per minute.
    struct Entry_t {
        std::uint16_t total = 0;
        std::uint8_t lowHeartRate = 0;
        std::uint8_t fat = 0;

        bool IsEmpty() const { return total == 0 && lowHeartRate == 0 && fat == 0; }

        bool operator==(const Entry_t&) const = default;
    };

    static constexpr std::size_t EntryCount = 21;
    using ValueList_t = std::array<Entry_t, EntryCount>;

    std::array<ValueList_t, SportCount> lists{}; ///< In the order of Sport_t.

    ValueList_t& operator[](Sport_t sport) { return lists.at(static_cast<std::size_t>(sport)); }
    const ValueList_t& operator[](Sport_t sport) const { return lists.at(static_cast<std::size_t>(sport)); }

    bool operator==(const CalorieBurnData_t&) const = default;
};

} // namespace ftx
