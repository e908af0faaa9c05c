#include "fdb/course/CourseEntry.h"

#include "fit/File.h"
#include "ftx/Limits.h"
#include "glo/win/FileSystem.h"
#include "glo/win/SmartTempFile.h"

#include <algorithm>
#include <utility>

namespace fdb {
namespace {

double ToPercent(std::uint64_t count, std::uint32_t limit)
{
    return count == 0 ? 0 : static_cast<double>(count) / limit * 100;
}

fit::File_t MakeFitFile(const Course_t& course, const CoursePoints_t& points)
{
    std::vector<fit::Message_t> messages;
    course.AppendFitMessages(messages);
    glo::Optional_t<std::uint16_t> lastIndex;
    for (const CoursePoint_t& point : points)
        point.AppendFitMessage(messages, lastIndex);

    fit::File_t file{std::move(messages), true};
    // Without a name, the file has no identity to be named after either.
    if (course.GetName().empty())
        file.SetFileName(L".FIT");
    return file;
}

} // namespace

CourseUsage_t& CourseUsage_t::operator+=(const CourseUsage_t& other)
{
    courses += other.courses;
    laps += other.laps;
    trackPoints += other.trackPoints;
    coursePoints += other.coursePoints;
    return *this;
}

// The counts are held against the limits themselves rather than their shares summed in percent: added in floating
// point, nine shares of 1/9 pass 100, and a unit that takes nine courses would be refused its ninth.
bool CourseUsage_t::Fits(const ftx::CourseLimits_t& limits) const
{
    return courses <= limits.GetMaxCourses() && laps <= limits.GetMaxCourseLaps() &&
           trackPoints <= limits.GetMaxCourseTrackPoints() && coursePoints <= limits.GetMaxCoursePoints();
}

double CourseUsage_t::GetPercent(const ftx::CourseLimits_t& limits) const
{
    return std::max({ToPercent(courses, limits.GetMaxCourses()), ToPercent(laps, limits.GetMaxCourseLaps()),
                     ToPercent(trackPoints, limits.GetMaxCourseTrackPoints()),
                     ToPercent(coursePoints, limits.GetMaxCoursePoints())});
}

CourseEntry_t::CourseEntry_t(Course_t course, CoursePoints_t points)
    : course_(std::move(course)), points_(std::move(points))
{
}

CourseEntry_t::CourseEntry_t(const fit::MessageParser_t& parser, const std::wstring& deviceName, double timeOffset)
    : course_(parser, deviceName, timeOffset)
{
    for (const fit::Message_t& message : parser.GetMessages()) {
        if (message.number != fit::MessageNumber_t::CoursePoint)
            continue;
        if (auto point = CoursePoint_t::FromFit(message))
            points_.insert(std::move(*point));
    }
}

CourseUsage_t CourseEntry_t::GetUsage() const
{
    const auto& track = course_.GetTrack();
    return {.courses = 1,
            .laps = course_.GetLaps().size(),
            .trackPoints = track ? track->GetDevicePointCount() : 0,
            .coursePoints = points_.size()};
}

std::array<double, 4> CourseEntry_t::GetUsagePercent(const ftx::CourseLimits_t& limits) const
{
    const CourseUsage_t usage = GetUsage();
    return {ToPercent(usage.courses, limits.GetMaxCourses()), ToPercent(usage.laps, limits.GetMaxCourseLaps()),
            ToPercent(usage.trackPoints, limits.GetMaxCourseTrackPoints()),
            ToPercent(usage.coursePoints, limits.GetMaxCoursePoints())};
}

const std::vector<fit::File_t>& CourseEntry_t::GetFitFiles() const
{
    if (!fitFiles_) {
        std::vector<fit::File_t> files;
        files.push_back(MakeFitFile(course_, points_));
        fitFiles_ = std::make_shared<const std::vector<fit::File_t>>(std::move(files));
    }
    return *fitFiles_;
}

std::uint64_t CourseEntry_t::GetFitSize() const
{
    return GetFitFiles().front().GetData().size();
}

const std::wstring& CourseEntry_t::GetKwxFilePath() const
{
    // Each entry writes a temporary file of its own, removed with the entry, rather than a file named after the
    // course in a shared folder: names such as "a/b" and "ab" would come to the same file name there, and one
    // course would be sent in the place of the other. The unit's copy is named after the course all the same.
    if (!kwxFile_) {
        const auto write = CourseFileWriter().Get();
        glo::Assert(write != nullptr);
        auto file = std::make_shared<const win::SmartTempFile_t>(L"course");
        write(file->GetPath(), *this);
        kwxFile_ = std::move(file);
    }
    return kwxFile_->GetPath();
}

std::uint64_t CourseEntry_t::GetKwxSize() const
{
    if (!kwxSize_)
        kwxSize_ = win::GetFileSize(GetKwxFilePath());
    return *kwxSize_;
}

glo::Hook_t<void(const std::wstring&, const CourseEntry_t&)>& CourseFileWriter()
{
    static glo::Hook_t<void(const std::wstring&, const CourseEntry_t&)> hook;
    return hook;
}

} // namespace fdb
