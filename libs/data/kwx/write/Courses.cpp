#include "kwx/write/Courses.h"

#include "fdb/course/BinaryCoursesFolder.h"
#include "glo/Encoding.h"
#include "kwx/impl/FolderElements.h"
#include "kwx_common/Names.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace kwx {
namespace {

ko2::Course_t MakeFullCourse(const fdb::CourseEntry_t& entry)
{
    std::vector<ko2::CoursePoint_t> points;
    MakeCoursePointList(points, entry.GetPoints());
    return entry.GetCourse().ToKwx(std::move(points));
}

class ListBuilder_t {
public:
    explicit ListBuilder_t(Detail_t detail) : detail_(detail) {}

    std::vector<ko2::NameKeyReference_t> AddCourses(const fdb::CourseData_t& courses)
    {
        // A collection that carries no points has nothing for the full form: its courses go as their headers too.
        const bool headerOnly = detail_ == Detail_t::Summary || courses.IsHeaderOnly();
        std::vector<ko2::NameKeyReference_t> references;
        for (const fdb::CourseEntry_t& entry : courses) {
            ko2::Course_t element = headerOnly ? entry.GetCourse().ToKwxHeader() : MakeFullCourse(entry);
            // The name is the key that folders refer to: two courses whose names agree in their first 15
            // characters would give the file one key twice, which a reader refuses, so the later one is numbered.
            element.name = ko2::RestrictedToken_t{names_.Claim(entry.GetCourse().GetName())};
            references.push_back({element.name});
            list_.courses.push_back(std::move(element));
        }
        return references;
    }

    ko2::CourseFolder_t AddFolderCourses(const fdb::BinaryCoursesFolder_t& tree)
    {
        auto element = MakeFolderElement<ko2::CourseFolder_t>(tree.GetFolder());
        element.courseNameRefs = AddCourses(tree.GetCourses());
        for (const auto& subtree : tree.GetSubfolders())
            element.folders.push_back(AddFolderCourses(*subtree));
        return element;
    }

    ko2::CourseList_t TakeList()
    {
        // Greatest first by UTF-16 code units. Comparing this platform's 32-bit characters instead would put a
        // character beyond U+FFFF after those from U+E000 to U+FFFF rather than before them. Each name was made
        // unique as its course was added, so no two compare equal and the order needs no stable sort.
        if (detail_ == Detail_t::Summary)
            std::ranges::sort(list_.courses, std::greater{},
                              [](const ko2::Course_t& course) { return glo::ToUtf16(course.name.Get()); });
        return std::move(list_);
    }

private:
    Detail_t detail_;
    ko2::CourseList_t list_;
    common::UniqueNames_t names_;
};

} // namespace

void MakeCoursePointList(std::vector<ko2::CoursePoint_t>& elements, const fdb::CoursePoints_t& points)
{
    for (const fdb::CoursePoint_t& point : points)
        elements.push_back(point.ToKwx());
}

ko2::CourseList_t MakeCourseList(const fdb::CourseData_t& courses, Detail_t detail)
{
    ListBuilder_t builder{detail};
    builder.AddCourses(courses);
    return builder.TakeList();
}

ko2::Courses_t MakeCourses(const fdb::BinaryCoursesFolder_t& root, ko2::CourseList_t& list, Detail_t detail)
{
    ListBuilder_t builder{detail};
    ko2::Courses_t top;
    top.courseFolder = builder.AddFolderCourses(root);
    list = builder.TakeList();
    return top;
}

} // namespace kwx
