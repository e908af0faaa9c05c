/*
 * Makes the store for received data with the name prefix and name length of the user's waypoint
 * preferences.
 */
#include "zdx_userdata/TransferScope.h"

#include "zgb/Database.h"
#include "zgb/WaypointPreferences.h"

namespace zdx {

// The caller owns the returned store and has to delete it.
zgb::Database_t* MakeReceiveStore()
{
    const zgb::WaypointPreferences_t& preferences = zgb::WaypointPreferences_t::Instance();
    return new zgb::Database_t{preferences.GetDefaultNamePrefix(), preferences.GetMaxNameLength()};
}

} // namespace zdx
