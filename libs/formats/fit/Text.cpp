/*
 * Converts text as strict UTF-8, then on failure by the user's ANSI code page.
 */
#include "fit/Text.h"

#include "glo/win/Error.h"

namespace fit {

std::wstring ToWideString(std::string_view text)
{
    try {
        return glo::ToWideStrict(text, GetStringCodePage());
    } catch (const win::Error_t&) {
        // An exception thrown here reaches the caller.
        return glo::ToWide(text, GetFallbackCodePage());
    }
}

} // namespace fit
