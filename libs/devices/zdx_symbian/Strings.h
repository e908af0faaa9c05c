#pragma once

#include "glo/win/ResourceString.h"

namespace zdx::symbian::strings {

inline constexpr win::String_t ExitPhoneProgram{8444, L"Please exit Pathlet on your phone or device and try again."};

} // namespace zdx::symbian::strings
