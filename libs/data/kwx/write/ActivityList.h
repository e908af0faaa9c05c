#pragma once

#include "ko2/Activities.h"
#include "kwx/Forward.h"
#include "kwx/write/Detail.h"

namespace kwx {

/// The activities by sport and then oldest first, and the sessions, which are always in full. Left out are an
/// activity without laps, a session without legs or with a leg without laps, and an item with the start time of an
/// earlier one.
ko2::ActivityList_t MakeActivityList(const fdb::History_t& history, Detail_t detail = Detail_t::Full);

/// The same for a folder, followed by each of its subfolders.
ko2::ActivityList_t MakeActivityList(const fdb::BinaryActivitiesFolder_t& folder, Detail_t detail = Detail_t::Full);

} // namespace kwx
