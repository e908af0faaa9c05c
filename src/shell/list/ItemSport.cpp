/*
 * Picks the sport that decides how an item's speed is told. GetMotionSport takes the item's own
 * sport first, then has GuessCourseSport judge a course by its totals, and for other items counts
 * the sports of the rows. An empty result means that none of these could tell.
 */
#include "shell/list/ItemSport.h"

#include "accounts/Database.h"
#include "fds/nodes/Nodes.h"

#include <algorithm>
#include <array>

namespace ko {
namespace {

/// Metres per second, 14.4 km/h or 4:10 per kilometre: above it a course is taken for a ride.
constexpr double FastestRunningSpeed = 4;

} // namespace

glo::Optional_t<ftx::Sport_t> GuessCourseSport(const fdb::Totals_t& totals)
{
    if (totals.averagePower || totals.maxPower)
        return ftx::Sport_t::Biking;
    if (!totals.averageSpeed || *totals.averageSpeed <= 0)
        return {};
    // Exactly 4 m/s still counts as running.
    return *totals.averageSpeed > FastestRunningSpeed ? ftx::Sport_t::Biking : ftx::Sport_t::Running;
}

glo::Optional_t<ftx::Sport_t> GetMotionSport(const fds::Node_t& node, const std::vector<fds::TotalsInfo_t>& rows)
{
    if (const auto own = fds::GetSportCategory(node))
        return own;
    const auto type = node.GetType();
    if (type == fds::NodeType_t::Course || type == fds::NodeType_t::CoursePoint) {
        const auto course = std::ranges::find(rows, fds::NodeType_t::Course, &fds::TotalsInfo_t::nodeType);
        return course != rows.end() && course->totals ? GuessCourseSport(*course->totals)
                                                      : glo::Optional_t<ftx::Sport_t>{};
    }
    // The sport's value is the index, so it must lie within 0 to 2.
    std::array<int, 3> counts{};
    for (const fds::TotalsInfo_t& row : rows)
        if (row.sportCategory)
            ++counts[static_cast<std::size_t>(*row.sportCategory)];
    // On a tie the first of the largest wins: counts of 2, 2 and 0 give the sport of value 0.
    const auto most = std::ranges::max_element(counts);
    if (*most == 0)
        return {};
    return static_cast<ftx::Sport_t>(most - counts.begin());
}

} // namespace ko
