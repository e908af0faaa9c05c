#pragma once

#include "glo/win/ResourceString.h"

namespace gpxex::strings {

/// The name of a track that a file brings without one.
inline constexpr win::String_t DefaultTrackName{7576, L"Track"};

} // namespace gpxex::strings
