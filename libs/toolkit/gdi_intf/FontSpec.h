#pragma once

#include <string>

namespace gdi {

/// The face used where none is chosen, and tried first when the chosen one is not installed.
inline constexpr wchar_t DefaultFontFace[] = L"Verdana";

/// A font in its regular style.
struct FontSpec_t {
    std::wstring face = DefaultFontFace;
    float size = 10.5F; ///< points

    bool operator==(const FontSpec_t&) const = default;
};

} // namespace gdi
