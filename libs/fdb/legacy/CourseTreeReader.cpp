/*
 * Reads the old course tree depth first from a stream into folder objects. ReadDB wraps the
 * stream, the cancel request and the progress in one reading, which all methods of the reader
 * share; ReadFolder and ReadChildNodes then call each other down the tree. Folder levels answer
 * with a Result_t, while courses and their points report trouble by exceptions, which
 * ReadChildNodes turns into results. After a problem, folders that already hold courses are still
 * handed up; after a cancel, nothing is. Each read moves the stream on, so the reads must keep
 * exactly to the stored order.
 */
#include "fdb/course/BinaryCoursesFolder.h"
#include "fdb/legacy/impl/TreeReading.h"
#include "win/CodePage.h"
#include "win/StopWatch.h"

#include <utility>

// The course tree of the old database: one Courses folder, a tree of folders and courses with their points.
namespace fdb {
namespace {

using legacy::Result_t;
using legacy::TreeReading_t;
using Tree_t = BinaryCoursesFolder_t;

/// The version whose program let two courses of one folder share a name.
constexpr std::uint16_t DuplicateNamesVersion = 108;
// Bounds the recursion, so that damaged data cannot nest without end. The top folder has depth 0:
// a folder at depth 64 is still read, one at depth 65 is a problem.
constexpr int MaxFolderDepth = 64;

// Has no state but the reference to the reading, which is why its methods can be const and call
// each other freely.
class CourseReader_t {
public:
    explicit CourseReader_t(const TreeReading_t& reading) : r_(reading) {}

    // Leaves `folder` set after Complete, and after a Problem that came when some courses had been
    // read. The caller must therefore test the pointer as well as the result.
    Result_t ReadTopFolder(glo::SmartPtr_t<Tree_t>& folder) const
    {
        if (!r_.IsUsable()) {
            r_.Trace("ReadTopFolder: Problem with Stream State at start");
            return Result_t::Problem;
        }
        folder = {};
        // Has to come before ReadFolder, since the names and notes in the tree are text that is
        // read from this stream.
        r_.Stream().SetCodePage(win::GetUserAnsiCodePage());
        const std::uint8_t type = r_.ReadType();
        r_.Trace("ReadTopFolder: Type: ", static_cast<int>(type));
        // The state is tested before the type is judged, because a failed read gives a type that
        // means nothing.
        if (!r_.IsUsable()) {
            r_.Trace("ReadTopFolder: Problem with stream state after reading in node type");
            return Result_t::Problem;
        }
        if (type != legacy::FolderNode) {
            r_.Trace("ReadTopFolder: Problem with unexpected node type ", static_cast<char>(type));
            return Result_t::Problem;
        }
        return ReadFolder(folder, 0);
    }

private:
    // Builds the folder in `local` and moves it to `out` only at the end, so `out` is null unless
    // the folder is complete or a problem left courses in it.
    Result_t ReadFolder(glo::SmartPtr_t<Tree_t>& out, int depth) const
    {
        Tree_t local;
        out = {};
        // Comes after `out` is cleared, so a folder that is too deep gives the caller a null
        // pointer and no partial content.
        if (depth > MaxFolderDepth)
            return Result_t::Problem;
        // The folder's own members stand before its child count in the stream. If they cannot be
        // read, there is nothing worth keeping and `out` stays null.
        try {
            Folder_t folder;
            folder.Read(r_.Input());
            local.SetFolder(std::move(folder));
        } catch (const BadStream_t&) {
            r_.Trace("ReadFolder: Problem with stream state after reading in Folder members");
            return Result_t::Problem;
        } catch (const glo::Terminate_t&) {
            r_.Trace("ReadFolder: Cancel was called during read");
            return Result_t::Cancelled;
        }
        const Folder_t& folder = local.GetFolder();
        r_.Trace("Read Folder: Name: ", folder.GetName());
        if (folder.GetNotes().empty())
            r_.Trace("Read Folder: Notes: are empty");
        else
            r_.Trace("Read Folder: Notes: ", folder.GetNotes());
        r_.Trace("Read Folder: IsMainFolder: ", folder.IsNotRootFolder() ? "false" : "true");

        switch (ReadChildNodes(local, depth)) {
        case Result_t::Complete:
            out = glo::MakeSmart<Tree_t>(std::move(local));
            return Result_t::Complete;
        case Result_t::Cancelled:
            r_.Trace("ReadFolder: ReadChildNodes call returned Canceled");
            return Result_t::Cancelled;
        case Result_t::Problem:
            r_.Trace("ReadFolder: Problem with call to read child nodes");
            // Courses at any depth count, so a folder whose only content is a partly read
            // subfolder is kept too. The result is still Problem, which makes each level above
            // stop reading and do the same.
            if (local.HasCourses()) {
                r_.Trace("\nReadFolder: Already added some courses, so will add completed part of folder to output");
                out = glo::MakeSmart<Tree_t>(std::move(local));
            }
            return Result_t::Problem;
        }
        // Each case above returns, so only a value outside the three would come here.
        return Result_t::Problem;
    }

    // Adds the children to `folder` one by one. Those added before a problem stay in it, and
    // ReadFolder decides whether to pass them on.
    Result_t ReadChildNodes(Tree_t& folder, int depth) const
    {
        if (!r_.IsUsable()) {
            r_.Trace("ReadChildNodes: Problem with stream state at start");
            return Result_t::Problem;
        }
        // The count comes from the data and may be damaged. No memory is reserved by it, and the
        // loop stops at the first failed read, so a huge value does no more than start the loop.
        const std::uint32_t count = r_.ReadCount();
        r_.Trace("ReadChildNodes: Number of children ", count);
        if (!r_.IsUsable()) {
            r_.Trace("ReadChildNodes: Problem with stream state after reading the number of child nodes");
            return Result_t::Problem;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t type = r_.ReadType();
            r_.Trace("ReadChildNodes: Child number: ", i, "-Type: ", static_cast<int>(type));
            if (!r_.IsUsable()) {
                r_.Trace("ReadChildNodes: Problem with stream state after reading the node type");
                return Result_t::Problem;
            }
            // Tells the handlers below what was being read when an exception came.
            const char* kind = "Folder";
            try {
                if (type == legacy::FolderNode) {
                    r_.Trace("ReadChildNodes: Found a subfolder");
                    glo::SmartPtr_t<Tree_t> subfolder;
                    const Result_t result = ReadFolder(subfolder, depth + 1);
                    // Example: damage in a folder at depth 2 that already has a course. That
                    // folder is attached to its parent at depth 1 here, the parent to the top
                    // folder in the same way, and ReadDB keeps the top folder.
                    if (result == Result_t::Problem) {
                        r_.Trace("ReadChildNodes: Problem in function reading the subfolder");
                        if (subfolder && subfolder->HasCourses()) {
                            r_.Trace("\nReadChildNodes: Already added some courses, so will add completed part of "
                                     "folder to output");
                            folder.AddSubfolder(std::move(*subfolder));
                        }
                        return Result_t::Problem;
                    }
                    if (result == Result_t::Cancelled) {
                        r_.Trace("ReadChildNodes: Canceled during ReadFolder under a Folder");
                        return Result_t::Cancelled;
                    }
                    if (!r_.IsUsable()) {
                        r_.Trace("ReadChildNodes: Problem with stream state after reading the subfolder");
                        return Result_t::Problem;
                    }
                    // The pointer is set here: Complete is the only result left, and ReadFolder
                    // fills `subfolder` before it returns that.
                    folder.AddSubfolder(std::move(*subfolder));
                    r_.Trace("ReadChildNodes: Read in a subfolder: Total Subfolders size: ",
                             folder.GetSubfolders().size());
                } else if (type == legacy::CourseNode) {
                    kind = "Course";
                    r_.Trace("ReadChildNodes: Found a course");
                    // Each course is read into a collection of its own. When ReadCourse throws,
                    // the half-read course goes with it and `folder` still holds only whole ones.
                    CourseData_t course;
                    ReadCourse(course);
                    r_.Trace("ReadChildNodes: Add the course to output");
                    const win::StopWatch_t watch;
                    folder.AddCourses(std::move(course));
                    r_.Trace("ReadChildNodes: Add the course to output ", watch.GetElapsed(), " ms");
                } else {
                    // Nothing here tells how long an unknown node is, so it cannot be skipped and
                    // reading has to end.
                    r_.Trace("ReadChildNodes: Unexpected Node Type: ", static_cast<char>(type));
                    return Result_t::Problem;
                }
            } catch (const BadStream_t& error) {
                legacy::TraceCaught(r_,
                                    kind == std::string_view{"Course"}
                                        ? "ReadChildNodes: BadStream Exception caught reading in course in "
                                        : "ReadChildNodes: BadStream Exception caught reading in Folder in ",
                                    error, i);
                return Result_t::Problem;
            } catch (const glo::Terminate_t&) {
                r_.Trace("ReadChildNodes: Cancel was called during ", kind, " read of child number: ", i);
                return Result_t::Cancelled;
            }
            // A read can leave the stream unusable without throwing, so the state is tested again
            // before the next type is read.
            if (!r_.IsUsable()) {
                r_.Trace("ReadChildNodes: Problem with stream state at end");
                return Result_t::Problem;
            }
            // The child just read is already in `folder`, but ReadFolder drops the whole folder on
            // Cancelled.
            if (r_.IsCancelled()) {
                r_.Trace("ReadChildNodes: Cancel called during read of child number ", i);
                return Result_t::Cancelled;
            }
            r_.ReportPosition();
        }
        return Result_t::Complete;
    }

    // Reads the members of one course, then its points. Returns only when everything was read;
    // damage and cancelling leave by exception, which ReadChildNodes catches.
    void ReadCourse(CourseData_t& collection) const
    {
        r_.Trace("ReadCourse: Start read in a course");
        Course_t course;
        r_.ThrowIfCancelled("ReadCourse: Cancel called before read");
        course.Read(r_.Input());
        r_.Trace("ReadCourse: Read in a course: Name:", course.GetName());
        // Tested before the points, as their count follows directly in the stream and would be
        // meaningless after a failed read.
        r_.ThrowIfBad();
        r_.ThrowIfCancelled("ReadCourse: Cancel called after read");
        r_.ReportPosition();
        r_.Trace("ReadCourse: Start Reading CoursePoints");
        CoursePoints_t points;
        ReadCoursePoints(points);
        r_.Trace("ReadCourse: Done Reading CoursePoints");
        // The course is added only now, together with its points, so one with a damaged point is
        // left out whole and never appears with some points lacking.
        collection.Add(std::move(course), std::move(points));
        r_.Trace("ReadCourse: Done Reading Course: ");
    }

    void ReadCoursePoints(CoursePoints_t& points) const
    {
        r_.Trace("ReadCoursePoints: read in course points");
        const std::uint32_t count = r_.ReadCount();
        r_.Trace("ReadCoursePoints: Number of children ", count);
        if (!r_.IsUsable()) {
            r_.Trace("ReadCoursePoints: Problem with stream state after reading the number of child nodes");
            throw BadStream_t{};
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t type = r_.ReadType();
            r_.Trace("ReadCoursePoints: Child number: ", i, "-Type: ", static_cast<int>(type));
            // A good stream with another node type is as fatal as a bad stream: the position no
            // longer matches the layout. The inner test only picks the trace text.
            if (!r_.IsUsable() || type != legacy::CoursePointNode) {
                r_.Trace("ReadCoursePoints: Problem reading the node type");
                if (!r_.IsUsable())
                    r_.Trace("ReadCoursePoints: Invalid stream state");
                else
                    r_.Trace("ReadCoursePoints: read in type: ", static_cast<int>(type));
                throw BadStream_t{};
            }
            CoursePoint_t point;
            point.Read(r_.Input());
            r_.Trace("ReadCoursePoints: Read in a coursepoint: Name:", point.GetName());
            if (!r_.IsUsable()) {
                r_.Log() << "ReadCoursePoints: Problem with stream state after reading in coursepoint";
                throw BadStream_t{};
            }
            points.insert(std::move(point));
            // A point has no children, yet a count of 0 is stored after it. It must be read all
            // the same, or the next point's type would be taken from it; any other value means
            // damage.
            const std::uint32_t children = r_.ReadCount();
            r_.Trace("ReadCoursepoints: TempNum Children: ", children);
            if (!r_.IsUsable() || children != 0) {
                r_.Trace("ReadCoursePoints: Problem reading in TempNum Children after coursepoint");
                throw BadStream_t{};
            }
            r_.ThrowIfCancelled("ReadCoursepoints: Cancel called during read of child number ");
            r_.ReportPosition();
        }
    }

    // The reading must outlive the reader, so ReadDB declares it first.
    const TreeReading_t& r_;
};

} // namespace

// Adds at most one folder to subfolders_ and leaves those already there alone. Complete adds the
// whole tree, Problem only a part that has courses, Cancelled nothing.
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
        // Only leaves a note in the log; the tree is kept just as it was read.
        if (input.GetDataVersion() == DuplicateNamesVersion)
            reading.Log() << "ReadDB: This version of the binary files might have allowed duplicate course names";
        reading.Trace("ReadDB: Total Subfolders: ", subfolders_.size());
        reading.Trace("ReadDB: Done");
        return LegacyReadResult_t::Complete;
    case Result_t::Problem:
        reading.Trace("ReadDB: Problem reading in the top level Courses folder");
        if (folder && folder->HasCourses()) {
            reading.Trace("\nReadDB: Already added some courses, so will add completed part of folder to output");
            subfolders_.push_back(std::move(folder));
        }
        return LegacyReadResult_t::Problem;
    case Result_t::Cancelled:
        reading.Trace("ReadDB: Canceled during ReadTopFolder call for Courses");
        return LegacyReadResult_t::Cancelled;
    }
    return LegacyReadResult_t::Problem;
}

} // namespace fdb
