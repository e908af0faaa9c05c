#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace gdi {

/// A font described in full. Drawing goes by face, height, weight and the three style switches; the other fields are
/// carried along. Its bytes are the form in which the settings store a font.
struct LogFont_t {
    static constexpr std::int32_t NormalWeight = 400;
    static constexpr std::int32_t BoldWeight = 700;

    std::int32_t height = 0; ///< pixels: of a whole line when positive, of the characters when negative
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = NormalWeight;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 1; ///< 1 stands for that of the user's language
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::array<char16_t, 32> faceName{};

    std::wstring GetFaceName() const;
    /// Keeps the first 31 characters.
    void SetFaceName(std::wstring_view name);

    bool operator==(const LogFont_t&) const = default;
};

static_assert(sizeof(LogFont_t) == 92 && std::has_unique_object_representations_v<LogFont_t>);

} // namespace gdi
