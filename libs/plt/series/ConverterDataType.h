#pragma once

#include <cstdint>
#include <vector>

namespace plt {

/// One value of a series. The colour (0xAARRGGBB) only travels with it.
class ConverterDataType_t {
public:
    constexpr ConverterDataType_t(double value = 0, std::uint32_t colour = 0) : value_{value}, colour_{colour} {}

    constexpr double GetValue() const { return value_; }
    constexpr std::uint32_t GetColour() const { return colour_; }

    bool operator==(const ConverterDataType_t&) const = default;

private:
    double value_;
    std::uint32_t colour_;
};

using Coordinates_t = std::vector<ConverterDataType_t>;

} // namespace plt
