#pragma once

#include "fdb_records/Totals.h"
#include "fds/nodes/Node.h"
#include "fds/views/TotalsInfo.h"
#include "ftx/Sport.h"
#include "glo/Optional.h"

#include <vector>

namespace ko {

/// What a course was made for, as far as its totals tell: power is measured on a bike, and a ride goes faster than
/// runners keep up over a course. Nothing for a course that takes no time and has no power.
glo::Optional_t<ftx::Sport_t> GuessCourseSport(const fdb::Totals_t& totals);

/// The sport by which an item tells how fast it went, as pace on foot or as speed on a bike: that of the item itself
/// (activities, legs and laps); what a course, or the course of a course point, was made for; the sport of most of
/// the rows below a folder or a week. `rows` are the item's data view's totals, its own row first.
glo::Optional_t<ftx::Sport_t> GetMotionSport(const fds::Node_t& node, const std::vector<fds::TotalsInfo_t>& rows);

} // namespace ko
