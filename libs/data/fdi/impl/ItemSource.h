#pragma once

#include "fdi/items/FolderItem.h"
#include "glo/AutoPtr.h"
#include "sql/Query.h"
#include "sql/Value.h"

#include <string>
#include <string_view>

namespace fdi {

/// How the folder items of one type are selected and read. Listings and lookups differ only in the condition that they
/// add, so an item is the same however it was reached.
struct ItemSource_t {
    /// Up to, and without, "where".
    std::string select;
    glo::AutoPtr_t<FolderItem_t> (*read)(const sql::Query_t& row);

    FolderItems_t List(std::string_view condition, sql::Bindings_t bindings) const;
    /// The first match, or an empty pointer.
    glo::AutoPtr_t<FolderItem_t> Find(std::string_view condition, sql::Bindings_t bindings) const;
};

/// The comments name the aliases that a condition may use.
namespace sources {

/// f
const ItemSource_t& Folders();
/// fa (FolderActivities): the distinct weeks in which the filed activities start.
const ItemSource_t& Weeks();
/// f and w (FolderWeeks): every week with every folder, for a condition that names the folder and asks for an activity.
const ItemSource_t& FolderWeeks();
/// a
const ItemSource_t& Activities();
/// seg
const ItemSource_t& Segments();
/// lap, with the sport of its activity.
const ItemSource_t& ActivityLaps();
/// lap and seg: each lap with the sport of the segment that holds it, if one does.
const ItemSource_t& SegmentLaps();
/// c
const ItemSource_t& Courses();
/// None.
const ItemSource_t& CoursePoints();
/// w
const ItemSource_t& Workouts();

} // namespace sources
} // namespace fdi
