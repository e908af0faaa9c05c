/*
 * Converts the face name between wide strings and the fixed UTF-16 array.
 */
#include "gdi_intf/LogFont.h"

#include "glo/Encoding.h"

#include <algorithm>

namespace gdi {

std::wstring LogFont_t::GetFaceName() const
{
    return glo::FromUtf16({faceName.begin(), std::ranges::find(faceName, u'\0')});
}

void LogFont_t::SetFaceName(std::wstring_view name)
{
    // copy writes no terminator; the zeroes provide it and wipe the rest of a longer old name.
    faceName = {};
    glo::ToUtf16(name).copy(faceName.data(), faceName.size() - 1);
}

} // namespace gdi
