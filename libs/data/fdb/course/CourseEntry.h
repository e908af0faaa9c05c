#pragma once

#include "fdb/course/Course.h"
#include "fdb/course/CoursePoint.h"
#include "glo/Hook.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ftx {
class CourseLimits_t;
}

namespace win {
class SmartTempFile_t;
}

namespace fdb {

/// How many of the things that a unit has limited room for some courses need.
struct CourseUsage_t {
    std::uint64_t courses = 0;
    std::uint64_t laps = 0;
    std::uint64_t trackPoints = 0;
    std::uint64_t coursePoints = 0;

    CourseUsage_t& operator+=(const CourseUsage_t& other);
    bool operator==(const CourseUsage_t&) const = default;

    bool Fits(const ftx::CourseLimits_t& limits) const;
    /// The largest of the four shares; infinite where there is a need and a limit of 0.
    double GetPercent(const ftx::CourseLimits_t& limits) const;
};

/// A course with its points, and the forms in which it goes to a device. Those are made when first asked for and then
/// kept, so even reading is for one thread at a time. An entry never changes, so its copies share them.
class CourseEntry_t {
public:
    CourseEntry_t(Course_t course, CoursePoints_t points);
    /// From a FIT course file, as Course_t is. Throws glo::OutOfRange_t for a course point beyond a pole.
    CourseEntry_t(const fit::MessageParser_t& parser, const std::wstring& deviceName, double timeOffset = 0);

    const Course_t& GetCourse() const { return course_; }
    const CoursePoints_t& GetPoints() const { return points_; }

    /// Counted at each call rather than kept: the count of track points adds up the sizes of the segments and does
    /// not walk the points, so a cache would save nothing and would be one more thing for copies to share.
    CourseUsage_t GetUsage() const;
    /// The share of each limit that this course takes, in percent: courses, laps, track points and course points,
    /// in that order. A need against a limit of 0 is an infinite share.
    std::array<double, 4> GetUsagePercent(const ftx::CourseLimits_t& limits) const;

    /// The one FIT file of the course.
    const std::vector<fit::File_t>& GetFitFiles() const;
    std::uint64_t GetFitSize() const;

    /// A temporary KWX file of the course, deleted with the last entry that shares it. See CourseFileWriter.
    const std::wstring& GetKwxFilePath() const;
    std::uint64_t GetKwxSize() const;

private:
    Course_t course_;
    CoursePoints_t points_;
    mutable std::shared_ptr<const std::vector<fit::File_t>> fitFiles_;
    mutable std::shared_ptr<const win::SmartTempFile_t> kwxFile_;
    mutable glo::Optional_t<std::uint64_t> kwxSize_;
};

/// Writes an entry as a KWX course file. The document layer supplies it, before any entry is asked for its file.
glo::Hook_t<void(const std::wstring& path, const CourseEntry_t& entry)>& CourseFileWriter();

} // namespace fdb
