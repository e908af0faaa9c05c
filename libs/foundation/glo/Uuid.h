#pragma once

#include <string>

namespace glo {

/// A new random UUID: 36 characters, lower case, no braces. Any thread may call.
std::string NewUuidText();

} // namespace glo
