#pragma once

#include "fdb/course/CourseData.h"
#include "fdb/history/FolderTree.h"

#include <cstddef>
#include <utility>

namespace fdb {

/// A tree of course folders with their courses.
class BinaryCoursesFolder_t : public FolderTree_t<BinaryCoursesFolder_t> {
public:
    /// Those of this folder alone.
    const CourseData_t& GetCourses() const { return courses_; }
    void AddCourses(CourseData_t courses) { courses_.Merge(std::move(courses)); }

    /// At any depth.
    bool HasCourses() const;
    /// The named folders and the courses at any depth.
    std::size_t CountItems() const { return CountFolderAndSubfolderItems() + courses_.size(); }

    /// Empties the subfolders, also for the trees that share them, and drops them. Name and notes stay.
    void ClearCourses();

private:
    CourseData_t courses_;
};

} // namespace fdb
