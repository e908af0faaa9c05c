/*
 * Pairs each text of the map update notice, its title, its button caption and its message, with a
 * number, so that the dialog refers to them by constant.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace tdb::strings {

inline constexpr win::String_t MapUpdateNotice{10516, L"Map Update Notice"};
inline constexpr win::String_t RemindMeLater{10519, L"Remind Me Later"};
inline constexpr win::String_t MapDataOld{10520, L"The following map data is more than one year old and should be "
                                                 L"updated.\n\nTo purchase updated map data please go to the "
                                                 L"following address on the world wide web."};

} // namespace tdb::strings
