#pragma once

#include "fdb/course/CourseData.h"
#include "glo/Time.h"

#include <string>

namespace fdb::testing {

/// 2010-05-01 08:00:00 UTC.
inline constexpr glo::Time_t SampleCourseStart{1'272'700'800};

/// A ride due north that climbs 4 %: a point every 10 seconds and 50 metres, from SampleCourseStart.
FitnessTrack_t MakeSampleCourseTrack(int pointCount = 25);

/// That track in two laps, of 300 and 900 metres, with notes. This program is its creator.
Course_t MakeSampleCourse(const std::wstring& name = L"Hill Loop");

/// Water after the first lap of that course, and a summit at its end.
CoursePoints_t MakeSampleCoursePoints();

/// That course and its points under each name.
CourseData_t MakeSampleCourses(const CourseData_t::Names_t& names);

} // namespace fdb::testing
