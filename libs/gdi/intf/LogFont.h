#pragma once

#include "gdi/intf/FontSpec.h"

#include <cstdint>
#include <string>

namespace gdi {

/// A font described in full, as the settings keep the map's font. Drawing goes by face, height, weight and the three
/// style switches; the other fields are carried along.
struct LogFont_t {
    static constexpr std::int32_t NormalWeight = 400;
    static constexpr std::int32_t BoldWeight = 700;

    std::int32_t height = 0; ///< pixels: of a whole line when positive, of the characters when negative
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = NormalWeight;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint8_t charSet = 1; ///< 1 stands for that of the user's language
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::wstring faceName = DefaultFontFace;

    bool operator==(const LogFont_t&) const = default;
};

} // namespace gdi
