#pragma once

#include "glo/win/ResourceString.h"

namespace net::strings {

inline constexpr win::String_t NotEnoughDiskSpace{
    7710,
    L"There is not enough free disk space on %1$@ to download the files.\nPlease free up some space and try again."};

} // namespace net::strings
