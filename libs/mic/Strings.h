#pragma once

#include "win/ResourceString.h"

namespace mic::strings {

inline constexpr win::String_t MapImagesUnavailable{
    8459, L"Maps cannot be sent to a device by this version of Korrimo.\nYour waypoints, routes and tracks can still "
          L"be sent."};

} // namespace mic::strings
