#pragma once

#include "fdb/course/CoursePoint.h"
#include "ko2/Courses.h"
#include "kwx/Forward.h"

#include <vector>

// Both replace what their target holds with the courses of a KWX v2 root; any other root leaves it empty.
namespace kwx {

void ReadCourses(const xml::WildcardPtr_t& root, fdb::CourseData_t& courses);

/// The folder takes the name and notes of the file's top folder, and only the courses that a folder refers to are
/// read. A file without folders gives it all its courses.
void ReadCourseLibrary(const xml::WildcardPtr_t& root, fdb::BinaryCoursesFolder_t& folder);

/// Adds a model point for each element, in time order; of two with one time, the one added first stays.
void AddCoursePoints(fdb::CoursePoints_t& points, const std::vector<ko2::CoursePoint_t>& elements);

} // namespace kwx
