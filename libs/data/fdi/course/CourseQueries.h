#pragma once

#include "fdi/course/Course.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <string>
#include <vector>

namespace fdi {

/// The whole course, marked as unchanged, or nothing when there is none with this id. The course and its laps
/// always come with both kinds of totals, which are empty where none are stored.
glo::Optional_t<Course_t> LoadCourse(Id_t courseId);

/// In time order, as are the next two.
std::vector<CourseLap_t> LoadCourseLaps(Id_t courseId);
std::vector<CoursePoint_t> LoadCoursePoints(Id_t courseId);
std::vector<CoursePointData_t> GetCoursePointRows(Id_t courseId);

/// The track of a course, which must exist.
Track_t LoadCourseTrack(Id_t courseId);

/// Computes the totals afresh and stores everything in the record, all or nothing; parts marked deleted are
/// removed. The record receives the new ids. After a failure it may hold ids that were rolled back: discard it.
void SaveCourse(Course_t& course);

/// Stores one lap or point with its totals. Its row must name its course.
void SaveCourseLap(CourseLap_t& lap);
void SaveCoursePoint(CoursePoint_t& point);

/// Stores `point` as a new point of a stored course, with totals taken from that course's track.
void AddCoursePoint(Id_t courseId, CoursePoint_t& point);

glo::Optional_t<CoursePointData_t> FindCoursePointAtTime(Id_t courseId, glo::Time_t pointTime);

/// Overwrites the course's point at the time of `row` with it. Returns false when there is none.
bool ReplaceCoursePointAtTime(Id_t courseId, CoursePointData_t& row);

/// Laps, points and folder entries go with the course; its track and totals stay until the database is next
/// opened.
void DeleteCourse(Id_t courseId);

std::vector<Id_t> GetAllCourseIds();
bool AnyCourseExists();
bool CourseHasTrackPoints(Id_t courseId);

/// Names are compared exactly, case included.
bool IsCourseNameFree(const std::wstring& name);

/// The stored courses that may be the same as one about to be stored: same name, same counts. Track points that
/// share a second count once. Gives nothing, as opposed to an empty list, when no course has the name.
glo::Optional_t<std::vector<Course_t>> FindMatchingCourses(const std::wstring& name, int numberOfLaps,
                                                           int numberOfPoints, int numberOfSegments,
                                                           int numberOfTrackPoints);

} // namespace fdi
