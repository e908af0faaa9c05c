#pragma once

#include "fdi/tables/Row.h"

#include <cstdint>

// The database files items under sports; the rest of the program knows only their categories.

namespace fdi {

/// The sport flagged as the default, else the one with the lowest id.
Id_t GetDefaultSportId();
/// The default sport of the category, else GetDefaultSportId.
Id_t GetCategoryDefaultSportId(Id_t sportCategoryId);
/// The sport that the device means by the category, else GetCategoryDefaultSportId.
Id_t GetDeviceSportForCategory(Id_t sportCategoryId, Id_t deviceId);
Id_t GetMultisportSportId();
/// The sport must exist.
std::uint8_t GetSportCategoryId(Id_t sportId);

} // namespace fdi
