#pragma once

#include "geo/Box.h"
#include "kml/Folder.h"

#include <string>

namespace fdb {
class CourseData_t;
class FitnessTrack_t;
class History_t;

/// One path for each segment of the track that has a position, with every positioned point in order.
void MakeKmlPaths(kml::Paths_t& paths, const FitnessTrack_t& track);

/// One placemark for each positioned point of the track, described by its time, the time and distance since the
/// start, speed, pace, heart rate and cadence in the user's units. The first carries `startIcon`.
///
/// A function of the export rather than of the laps: it writes the KML library's placemarks, which the fitness model
/// does not link, and it serves the tracks of courses as well as those of laps and transitions.
void MakeKmlBalloon(kml::Placemarks_t& placemarks, const FitnessTrack_t& track, const std::wstring& startIcon);

} // namespace fdb

namespace ko {

/// Writes the selected activities and courses as a KML file: the history by sport, the multisport sessions with
/// their legs and transitions, the laps with their tracks, and the courses with their tracks and points. Tells the
/// user and returns false when nothing has a position, or when the file cannot be written.
///
/// The laps of each run are those that the record holds under its start time, and those of each leg likewise; a run
/// or leg without any there shows no folder.
bool WriteKml(const fdb::History_t& history, const fdb::CourseData_t& courses, const geo::Box_t& box,
              const std::wstring& path);

/// The box of every positioned point of the record's laps and transitions and of the courses' tracks.
geo::Box_t GetKmlBox(const fdb::History_t& history, const fdb::CourseData_t& courses);

} // namespace ko
