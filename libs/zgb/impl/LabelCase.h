#pragma once

#include "glo/LocaleId.h"

#include <string>

namespace zgb::impl {

/// The mixed case of map labels: a word written all in capitals keeps its first letter and lowers the rest
/// ("MAIN STREET" becomes "Main Street"); a word with a small letter is the user's own and stays. Only for the
/// languages whose labels the maps write that way; other languages keep the text.
void ToLabelCase(std::wstring& text, glo::LocaleId_t locale);

} // namespace zgb::impl
