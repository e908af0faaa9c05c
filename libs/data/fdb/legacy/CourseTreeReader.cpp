/*
 * Reads the course tree from a stream and hangs the resulting folder under this one. ReadDB starts
 * a CourseReader_t, whose base walks the folders and hands course nodes to ReadItem. The record of
 * a course or a point is followed by the number of its children and then by the children, a type
 * before each, so the reads cannot be reordered. A course is gathered apart with its points and
 * enters the folder only when both are read, which is why ReadDB can keep a partly read folder
 * after a problem.
 */
#include "fdb/course/BinaryCoursesFolder.h"
#include "fdb/legacy/impl/FolderReader.h"
#include "glo/Optional.h"
#include "glo/win/ScopedTrace.h"

#include <fmt/xchar.h>

#include <utility>

// The course tree of the old database: one Courses folder, a tree of folders and courses with their points.
namespace fdb {
namespace {

using legacy::Result_t;
using legacy::TreeReading_t;
using Tree_t = BinaryCoursesFolder_t;

/// The version whose program let two courses of one folder share a name.
constexpr std::uint16_t DuplicateNamesVersion = 108;

class CourseReader_t final : public legacy::FolderReader_t<Tree_t, glo::SmartPtr_t<Tree_t>> {
public:
    explicit CourseReader_t(const TreeReading_t& reading)
        : FolderReader_t(reading, {.state = "stream state", .items = "courses"})
    {
    }

private:
    Result_t ReadRecord(Tree_t& local) const override { return ReadFolderRecord(local); }
    bool HoldsItem(const Tree_t& folder) const override { return folder.HasCourses(); }
    void AddSubfolder(Tree_t& folder, Tree_t subfolder) const override { folder.AddSubfolder(std::move(subfolder)); }
    std::size_t CountSubfolders(const Tree_t& folder) const override { return folder.GetSubfolders().size(); }

    // An empty answer means that the type is no item of this tree and that nothing was read.
    // `child` is filled before the first read, so its words are there even if ReadCourse throws.
    glo::Optional_t<Result_t> ReadItem(std::uint8_t type, Tree_t& folder, int, Child_t& child) const override
    {
        if (type != legacy::CourseNode)
            return {};
        child = {.caught = "course", .cancelled = "Course"};
        r_.Trace("ReadChildNodes: Found a course");
        CourseData_t course;
        ReadCourse(course);
        // Lives until the return, so it spans the add and not the reading.
        const win::ScopedTrace_t trace{"ReadChildNodes: Add the course to output\n",
                                       "ReadChildNodes: Add the course to output ", " ms\n", r_.Log()};
        folder.AddCourses(std::move(course));
        return Result_t::Complete;
    }

    void ReadCourse(CourseData_t& collection) const
    {
        r_.Trace("ReadCourse: Start read in a course");
        Course_t course;
        r_.ThrowIfCancelled("ReadCourse: Cancel called before read");
        course.Read(r_.Input());
        r_.Trace("ReadCourse: Read in a course: Name:", course.GetName());
        r_.ThrowIfBad();
        r_.ThrowIfCancelled("ReadCourse: Cancel called after read");
        r_.ReportPosition();
        r_.Trace("ReadCourse: Start Reading CoursePoints");
        CoursePoints_t points;
        ReadCoursePoints(points);
        r_.Trace("ReadCourse: Done Reading CoursePoints");
        // Reached only if the course and all its points were read; an exception before it leaves
        // `collection` untouched.
        collection.Add(std::move(course), std::move(points));
        r_.Trace("ReadCourse: Done Reading Course: ");
    }

    void ReadCoursePoints(CoursePoints_t& points) const
    {
        r_.Trace("ReadCoursePoints: read in course points");
        // None is valid: the loop does not run and `points` stays as it was.
        const std::uint32_t count = r_.ReadCount();
        r_.Trace("ReadCoursePoints: Number of children ", count);
        // Checked before the loop, which a count from a failed stream would otherwise drive.
        if (!r_.IsUsable()) {
            r_.Trace("ReadCoursePoints: Problem with stream state after reading the number of child nodes");
            r_.Refuse(L"Course points: the number of children");
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t type = r_.ReadType();
            r_.Trace("ReadCoursePoints: Child number: ", i, "-Type: ", static_cast<int>(type));
            // A course holds nothing but points, so another type ends the reading here rather than
            // having its bytes taken for a point.
            if (!r_.IsUsable() || type != legacy::CoursePointNode) {
                r_.Trace("ReadCoursePoints: Problem reading the node type");
                if (!r_.IsUsable())
                    r_.Trace("ReadCoursePoints: Invalid stream state");
                else
                    r_.Trace("ReadCoursePoints: read in type: ", static_cast<int>(type));
                r_.Refuse(fmt::format(L"Course point {}: node type", i),
                          fmt::format(L"{}, expected {}", type, static_cast<int>(legacy::CoursePointNode)));
            }
            CoursePoint_t point;
            point.Read(r_.Input());
            r_.Trace("ReadCoursePoints: Read in a coursepoint: Name:", point.GetName());
            if (!r_.IsUsable()) {
                r_.Log() << "ReadCoursePoints: Problem with stream state after reading in coursepoint";
                r_.Refuse(fmt::format(L"Course point {}: its record", i));
            }
            points.insert(std::move(point));
            // A point is a leaf, yet the file stores a child count for it. It must be read even
            // though only 0 is accepted, or the next type would be taken from these bytes.
            const std::uint32_t children = r_.ReadCount();
            r_.Trace("ReadCoursepoints: TempNum Children: ", children);
            // A count that could not be read is refused as well: what it holds then is no count of this file's.
            if (!r_.IsUsable() || children != 0) {
                r_.Trace("ReadCoursePoints: Problem reading in TempNum Children after coursepoint");
                r_.Refuse(fmt::format(L"Course point {}: children", i), fmt::format(L"{}, expected none", children));
            }
            r_.ThrowIfCancelled("ReadCoursepoints: Cancel called during read of child number ", i);
            r_.ReportPosition();
        }
    }
};

} // namespace

// Appends at most one folder to subfolders_; what was there stays.
LegacyReadResult_t BinaryCoursesFolder_t::ReadDB(doc::VersionedIstream_t& input, const thr::CancelRequested_t& cancel,
                                                 thr::Progress_t* progress)
{
    const TreeReading_t reading{input, cancel, progress};
    const CourseReader_t reader{reading};
    reading.Trace("ReadDB app data version: ", input.GetDataVersion());
    reading.Trace("ReadDB: reading in top level Courses folder");
    glo::SmartPtr_t<Tree_t> folder;
    switch (reader.ReadTopFolder(folder)) {
    case Result_t::Complete:
        subfolders_.push_back(std::move(folder));
        // For version 108 this log line is all that differs; the folder has been added in the same
        // way.
        if (input.GetDataVersion() == DuplicateNamesVersion)
            reading.Log() << "ReadDB: This version of the QKR binary files might have allowed duplicate course names";
        reading.Trace("ReadDB: Total Subfolders: ", subfolders_.size());
        reading.Trace("ReadDB: Done");
        return LegacyReadResult_t::Complete;
    case Result_t::Problem:
        reading.Trace("ReadDB: Problem reading in the top level Courses folder");
        // An empty pointer or a folder without courses adds nothing.
        if (folder && folder->HasCourses()) {
            reading.Trace("\nReadDB: Already added some courses, so will add completed part of folder to output");
            subfolders_.push_back(std::move(folder));
        }
        return LegacyReadResult_t::Problem;
    // Unlike after a problem, the courses read so far are dropped with `folder`.
    case Result_t::Cancelled:
        reading.Trace("ReadDB: Canceled during ReadTopFolder call for Courses");
        return LegacyReadResult_t::Cancelled;
    }
    // Each case above returns, so this answers only a value that none of them names.
    return LegacyReadResult_t::Problem;
}

} // namespace fdb
