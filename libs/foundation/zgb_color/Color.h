#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace zgb {

/// The colour of a waypoint, route or track. Stored by number.
enum class Color_t : std::int32_t {
    Default,
    Black,
    DarkRed,
    DarkGreen,
    DarkYellow,
    DarkBlue,
    DarkMagenta,
    DarkCyan,
    LightGray,
    DarkGray,
    Red,
    Green,
    Yellow,
    Blue,
    Magenta,
    Cyan,
    White,
    Transparent,
};

struct ColorInfo_t {
    std::wstring name;

    /// As the map draws it: 0x00BBGGRR.
    std::uint32_t color = 0;
};

/// The names are in the language that was in use at the first call.
const std::map<Color_t, ColorInfo_t>& GetColorTable();

/// Throws `glo::OutOfRange_t` for a number that is no colour.
const ColorInfo_t& GetColorInfo(Color_t color);
/// The colour as the map draws it (0x00BBGGRR); throws as `GetColorInfo`.
std::uint32_t GetColorRef(Color_t color);

} // namespace zgb
