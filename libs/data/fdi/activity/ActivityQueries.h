#pragma once

#include "fdi/activity/Activity.h"
#include "glo/Optional.h"
#include "glo/Time.h"

namespace fdi {

/// Computes the totals afresh and stores everything in the record, all or nothing; parts marked deleted are
/// removed. The record receives the new ids. After a failure it may hold ids that were rolled back: discard it.
void SaveActivity(Activity_t& activity);

/// Stores one lap or segment with its totals. Its row must name its activity.
void SaveActivityLap(ActivityLap_t& lap);
void SaveActivitySegment(ActivitySegment_t& segment);

/// Gives each stored lap the sensor type that most of its track points carry. A lap without any keeps its own.
void UpdateLapLegacySensorTypes(Id_t activityId);

/// Laps, segments and folder entries go with the activity; its track and totals stay until the database is
/// next opened.
void DeleteActivity(Id_t activityId);

void SetActivitySport(Id_t activityId, Id_t sportId);

/// No sport turns the segment into a transition.
void SetActivitySegmentSport(Id_t activitySegmentId, glo::Optional_t<Id_t> sportId);

bool ActivityHasSegments(Id_t activityId);
bool ActivityHasTrackPoints(Id_t activityId);

/// The activity that started last.
glo::Optional_t<Id_t> GetLatestActivityId();

/// The same among those filed in the folder or below it.
glo::Optional_t<Id_t> GetLatestActivityIdInFolderTree(Id_t folderId);

/// An activity filed in the folder or below it that starts at this second.
glo::Optional_t<Id_t> FindActivityByStartTime(glo::Time_t startTime, Id_t folderId);

} // namespace fdi
