#include "fdb/course/BinaryCoursesFolder.h"

#include <algorithm>

namespace fdb {

bool BinaryCoursesFolder_t::HasCourses() const
{
    return !courses_.IsEmpty() ||
           std::ranges::any_of(subfolders_, [](const auto& folder) { return folder->HasCourses(); });
}

void BinaryCoursesFolder_t::ClearCourses()
{
    courses_.Clear();
    for (const auto& subfolder : subfolders_)
        subfolder->ClearCourses();
    subfolders_.clear();
}

} // namespace fdb
