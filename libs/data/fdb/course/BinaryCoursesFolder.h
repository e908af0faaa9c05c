#pragma once

#include "fdb/course/CourseData.h"
#include "fdb/history/FolderTree.h"
#include "fdb/legacy/ReadResult.h"

#include <cstddef>
#include <utility>

namespace doc {
class VersionedIstream_t;
}
namespace thr {
class CancelRequested_t;
class Progress_t;
} // namespace thr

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

    /// Appends the one top folder of the old database's course tree, and returns, as BinaryActivitiesFolder_t::ReadDB
    /// does. Of two courses of one name in a folder, the first is kept.
    LegacyReadResult_t ReadDB(doc::VersionedIstream_t& input, const thr::CancelRequested_t& cancel,
                              thr::Progress_t* progress);

private:
    CourseData_t courses_;
};

} // namespace fdb
