#pragma once

#include "fdb/course/CoursePoint.h"
#include "ko2/Courses.h"
#include "ko2/Folders.h"
#include "kwx/Forward.h"
#include "kwx/write/Detail.h"

#include <vector>

// Names are keys in a list, so those that are equal once cut get a number. A collection that is "header only" gives
// just names and laps, whatever the detail.
namespace kwx {

/// Appends an element for each model point, in time order.
void MakeCoursePointList(std::vector<ko2::CoursePoint_t>& elements, const fdb::CoursePoints_t& points);

ko2::CourseList_t MakeCourseList(const fdb::CourseData_t& courses, Detail_t detail = Detail_t::Full);

/// The folder tree, empty folders included. `list` receives the courses that it refers to, those of a folder before
/// those of its subfolders.
ko2::Courses_t MakeCourses(const fdb::BinaryCoursesFolder_t& root, ko2::CourseList_t& list,
                           Detail_t detail = Detail_t::Full);

} // namespace kwx
