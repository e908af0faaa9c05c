/*
 * Turns the course list of a KWX v2 database into model courses, either as one flat collection or
 * as a tree of folders. Both entry points empty their target before they look at the root, so an
 * early return leaves no courses behind. In the tree, a folder names its courses, and
 * ReadCourseFolder looks each name up in one index that serves the whole recursion.
 */
#include "kwx/read/Courses.h"

#include "fdb/course/BinaryCoursesFolder.h"
#include "ko2/KorrimoDatabase.h"
#include "kwx/impl/FolderElements.h"

#include <string>
#include <utility>

namespace kwx {
namespace {

using CourseIndex_t = ListIndex_t<ko2::Course_t, std::wstring>;

void ReadCourse(fdb::CourseData_t& courses, const ko2::Course_t& element)
{
    fdb::CoursePoints_t points;
    AddCoursePoints(points, element.coursePoints);
    courses.Add(fdb::Course_t{element}, std::move(points));
}

void ReadCourseFolder(fdb::BinaryCoursesFolder_t& tree, const ko2::CourseFolder_t& element, const CourseIndex_t& index)
{
    tree.SetFolder(ReadFolder(element));

    // Each course goes into the folder as soon as it is read, so that one which cannot be read leaves the folder
    // with those before it.
    for (const ko2::NameKeyReference_t& reference : element.courseNameRefs) {
        fdb::CourseData_t course;
        ReadCourse(course, index.Get(reference.id));
        tree.AddCourses(std::move(course));
    }

    for (const ko2::CourseFolder_t& subfolder : element.folders) {
        // A subtree is built apart and attached only when complete. If a course below it cannot be
        // read, the exception drops this subtree, while what the parent has received before stays.
        fdb::BinaryCoursesFolder_t subtree;
        ReadCourseFolder(subtree, subfolder, index);
        tree.AddSubfolder(std::move(subtree));
    }
}

} // namespace

void AddCoursePoints(fdb::CoursePoints_t& points, const std::vector<ko2::CoursePoint_t>& elements)
{
    for (const ko2::CoursePoint_t& element : elements)
        points.emplace(element);
}

void ReadCourses(const xml::WildcardPtr_t& root, fdb::CourseData_t& courses)
{
    courses.Clear();
    const auto* database = root.Find<ko2::KorrimoDatabase_t>();
    if (!database || !database->courses)
        return;
    for (const ko2::Course_t& course : database->courses->courses)
        ReadCourse(courses, course);
}

void ReadCourseLibrary(const xml::WildcardPtr_t& root, fdb::BinaryCoursesFolder_t& folder)
{
    folder.ClearCourses();
    const auto* database = root.Find<ko2::KorrimoDatabase_t>();
    if (!database || !database->courses)
        return;

    if (database->folders && database->folders->courses) {
        const CourseIndex_t index{database->courses->courses, &ko2::Course_t::name};
        ReadCourseFolder(folder, database->folders->courses->courseFolder, index);
    } else {
        // ReadCourses clears its target, so it fills a collection of its own, which then moves
        // into the folder.
        fdb::CourseData_t courses;
        ReadCourses(root, courses);
        folder.AddCourses(std::move(courses));
    }
}

} // namespace kwx
