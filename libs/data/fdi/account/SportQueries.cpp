/*
 * Looks up sport ids in the Sports table of the current connection, where a category without a
 * default of its own falls back to the general default sport.
 */
#include "fdi/account/SportQueries.h"

#include "fdi/Connection.h"
#include "fdi/tables/ActivityTables.h"

namespace fdi {

Id_t GetDefaultSportId()
{
    // A flagged row sorts first and the lowest id breaks ties; the unchecked dereference needs at
    // least one row in Sports.
    return *GetConnection()->SelectValue<Id_t>("select SportId from Sports order by IsDefault desc, SportId");
}

Id_t GetCategoryDefaultSportId(Id_t sportCategoryId)
{
    const auto sportId = GetConnection()->SelectValue<Id_t>(
        "select SportId from Sports where IsCategoryDefault = 1 and SportCategoryId = @SportCategoryId",
        {{"@SportCategoryId", sportCategoryId}});
    return sportId ? *sportId : GetDefaultSportId();
}

Id_t GetDeviceSportForCategory(Id_t sportCategoryId, Id_t deviceId)
{
    // The left join keeps the category's default row when the device has no entry for it, and
    // ifnull then yields that row's SportId.
    const auto sportId = GetConnection()->SelectValue<Id_t>(
        "select ifnull( dcs.SportId, s.SportId ) as SportId from Sports s "
        "left join DeviceCategorySports dcs on dcs.DeviceId = @DeviceId and dcs.SportCategoryId = s.SportCategoryId "
        "where s.IsCategoryDefault = 1 and s.SportCategoryId = @SportCategoryId",
        {{"@DeviceId", deviceId}, {"@SportCategoryId", sportCategoryId}});
    return sportId ? *sportId : GetDefaultSportId();
}

Id_t GetMultisportSportId()
{
    // Needs a row with IsMultisport set, as no fallback follows.
    return *GetConnection()->SelectValue<Id_t>("select SportId from Sports where IsMultisport = 1");
}

std::uint8_t GetSportCategoryId(Id_t sportId)
{
    return static_cast<std::uint8_t>(SportDataManager_t::Select(sportId, MustExist)->sportCategoryId);
}

} // namespace fdi
