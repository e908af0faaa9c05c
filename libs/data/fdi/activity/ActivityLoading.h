#pragma once

#include "fdi/activity/Activity.h"
#include "glo/Optional.h"

#include <vector>

namespace fdi {

/// The whole activity, marked as unchanged, or nothing when there is none with this id. The activity, its laps
/// and its segments always come with both kinds of totals, which are empty where none are stored.
glo::Optional_t<Activity_t> LoadActivity(Id_t activityId);
glo::Optional_t<Activity_t> LoadActivityOfLap(Id_t activityLapId);
glo::Optional_t<Activity_t> LoadActivityOfSegment(Id_t activitySegmentId);

/// In order of their start times.
std::vector<ActivityLap_t> LoadActivityLaps(Id_t activityId);

/// In order of their start times, each with its laps.
std::vector<ActivitySegment_t> LoadActivitySegments(Id_t activityId);

/// Appends the stored laps that lie wholly inside the segment.
void LoadSegmentLaps(ActivitySegment_t& segment);

/// The track of an activity, which must exist.
Track_t LoadActivityTrack(Id_t activityId);

/// A detached copy of the part of the track that a lap or a segment covers. The lap or segment must exist.
Track_t LoadLapTrack(Id_t activityLapId);
Track_t LoadSegmentTrack(Id_t activitySegmentId);

struct LapSport_t {
    glo::Optional_t<Id_t> sportCategoryId;
    glo::Optional_t<Id_t> sportId;
};

/// The sport of the lap's activity or, in a multisport activity, of the segment that holds the lap. A lap in a
/// transition or in no segment has none.
LapSport_t GetLapSport(Id_t activityLapId);

} // namespace fdi
