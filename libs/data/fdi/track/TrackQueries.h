#pragma once

#include "fdi/track/Track.h"
#include "glo/Time.h"

namespace fdi {

/// The stored track, which must exist. Segments without points are left out.
Track_t LoadTrack(Id_t trackId);

/// Replaces the segments of `track` with those stored under the id of its row.
void LoadTrackPoints(Track_t& track);

/// A detached copy of the points from `startTime` to `endTime`, both included: none of its rows has an id.
/// Segments come in the order in which they were stored.
Track_t LoadTrackRange(Id_t trackId, glo::Time_t startTime, glo::Time_t endTime);

/// Stores the track with its segments and points, all or nothing, and writes the new ids into them.
void SaveTrack(Track_t& track);

/// The same for one segment whose row names its track. A negative distance is stored as no distance.
void SaveTrackSegment(TrackSegment_t& segment);

/// Stores `point` as a new point of the segment whose time span holds it. Returns false, and stores nothing,
/// when there is no such segment or the track already has a point at that second.
bool InsertTrackPointAtTime(Id_t trackId, TrackPointData_t& point);

} // namespace fdi
