#pragma once

#include "kwx/Forward.h"

// Both replace what their target holds with the courses of a KWX v2 root; any other root leaves it empty.
namespace kwx {

void ReadCourses(const xml::WildcardPtr_t& root, fdb::CourseData_t& courses);

/// The folder takes the name and notes of the file's top folder, and only the courses that a folder refers to are
/// read. A file without folders gives it all its courses.
void ReadCourseLibrary(const xml::WildcardPtr_t& root, fdb::BinaryCoursesFolder_t& folder);

} // namespace kwx
