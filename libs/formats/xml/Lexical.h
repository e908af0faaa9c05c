#pragma once

#include <string_view>

// What the validating parser takes as a value of a built-in type, for code that reads without it. The text must be
// collapsed already, as the type's white-space rule asks. Any thread.
namespace xml {

bool IsDoubleText(std::u16string_view collapsed);
bool IsDateTimeText(std::u16string_view collapsed);

} // namespace xml
