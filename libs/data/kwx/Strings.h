#pragma once

#include "glo/win/ResourceString.h"

namespace kwx::strings {

// The names of the top folders in a file.
inline constexpr win::String_t Running{11200, L"Running"};
inline constexpr win::String_t Biking{11201, L"Biking"};
inline constexpr win::String_t Other{11202, L"Other"};

} // namespace kwx::strings
