#include "fdx/massstorage/VelmorMassStorage.h"

#include "fdb/course/CourseData.h"
#include "fdb/files/FitDataSizeFunctor.h"
#include "fdb/files/KwxDataSizeFunctor.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdx/DeviceLimits.h"
#include "fdx/Strings.h"
#include "fdx/massstorage/VelmorDeviceFile.h"
#include "fdx/massstorage/impl/MassStorageFiles.h"
#include "fit/profile/Values.h"
#include "glo/Exception.h"
#include "glo/win/Error.h"
#include "glo/win/FileSystem.h"
#include "glo/win/FoundFile.h"
#include "glo/win/LocalizedTime.h"
#include "glo/win/Path.h"

// What fits the unit: its stated limits, its room, and the measures of workouts and courses against them.
namespace fdx {

const glo::Optional_t<ftx::WorkoutLimits_t>& VelmorMassStorage_t::GetWorkoutLimits()
{
    if (!workoutLimits_) {
        if (const auto* description = dynamic_cast<const VelmorDeviceFilev2_t*>(&GetDescriptionFile()))
            workoutLimits_ = description->GetWorkoutLimits();
    }
    return workoutLimits_;
}

const glo::Optional_t<ftx::CourseLimits_t>& VelmorMassStorage_t::GetCourseLimits()
{
    if (!courseLimits_) {
        if (const auto* description = dynamic_cast<const VelmorDeviceFilev2_t*>(&GetDescriptionFile()))
            courseLimits_ = description->GetCourseLimits();
    }
    return courseLimits_;
}

std::uint64_t VelmorMassStorage_t::GetFreeSpace() const
{
    // The texts say what went wrong to whoever traces a failed transfer; the user is told the transfer's own message.
    glo::Optional_t<std::uint64_t> free;
    try {
        free = GetTransfer().GetAvailableSpace(L"");
    } catch (const win::Error_t& failure) {
        throw glo::CommunicationsError_t{L"The free space of the unit cannot be read: " + failure.GetMessage()};
    }
    if (!free)
        throw glo::CommunicationsError_t{L"The unit gives no free space"};
    return *free;
}

std::uint64_t VelmorMassStorage_t::GetKwxCapacity(KwxData_t kind) const
{
    const std::wstring location = GetKwxLocation(kind, zdx::ToUnit);
    if (location.empty())
        throw glo::CommunicationsError_t{L"The unit's description names no location for this kind of data to the unit"};
    // The room counts the files that a send deletes, and so the same ones as the send takes: every file of the
    // extension in the folder (".kwx" where the description gives none), but not those of the other kinds that the
    // send spares. A folder that cannot be listed is no error here: it counts no files that a send replaces, so the
    // room is the free space alone, never more than the send may use, and a unit whose folder cannot be read fails
    // the send when its files are written, with that error.
    std::wstring extension = win::SplitPath_t{location}.GetExtension();
    if (extension.empty())
        extension = L".kwx";
    std::uint64_t replaced = 0;
    for (const std::wstring& path : FindReplacedKwxFiles(win::SplitPath_t{location}.GetFolder(), extension)) {
        const win::FoundFile_t found{path};
        if (found.IsFound())
            replaced += found.GetSize();
    }
    return replaced + GetFreeSpace();
}

std::uint64_t VelmorMassStorage_t::GetFitCapacity(int fitType) const
{
    if (GetFitFileLocation(zdx::ToUnit, fitType).empty())
        throw glo::CommunicationsError_t{L"The unit's description names no location for FIT files of type " +
                                         std::to_wstring(fitType) + L" to the unit"};
    return GetFreeSpace();
}

std::unique_ptr<fdb::DataSizeFunctor_t> VelmorMassStorage_t::CreateWorkoutSizeFunctor() const
{
    constexpr int WorkoutType = static_cast<int>(fit::FileType_t::Workout);
    if (HasCapability(zdx::CapFitWorkouts) || HasCapability(zdx::CapFitSendWorkouts))
        return std::make_unique<fdb::FitDataSizeFunctor_t>(GetFitCapacity(WorkoutType),
                                                           GetFitFileLocation(zdx::ToUnit, WorkoutType));
    return std::make_unique<fdb::KwxDataSizeFunctor_t>(GetKwxCapacity(KwxData_t::Workouts));
}

std::unique_ptr<fdb::DataSizeFunctor_t> VelmorMassStorage_t::CreateCourseSizeFunctor() const
{
    constexpr int CourseType = static_cast<int>(fit::FileType_t::Course);
    if (HasCapability(zdx::CapFitCourses) || HasCapability(zdx::CapFitSendCourses))
        return std::make_unique<fdb::FitDataSizeFunctor_t>(GetFitCapacity(CourseType),
                                                           GetFitFileLocation(zdx::ToUnit, CourseType));
    return std::make_unique<fdb::KwxDataSizeFunctor_t>(GetKwxCapacity(KwxData_t::Courses));
}

void VelmorMassStorage_t::SelectWorkoutsWithinLimits(fdb::WorkoutData_t& selection, const fdb::WorkoutData_t& library,
                                                     const Names_t& preferred, const thr::CancelRequested_t& cancel,
                                                     Progress_t* progress)
{
    const auto measure = CreateWorkoutSizeFunctor();
    selection = library.SelectBySize(*measure, preferred, cancel, progress);
    if (const auto& limits = GetWorkoutLimits())
        selection = selection.SelectForDevice(*limits, preferred);
}

void VelmorMassStorage_t::SelectCoursesWithinLimits(const fdb::CourseData_t& courses, const Names_t& preferred,
                                                    Names_t& selected, const thr::CancelRequested_t& cancel,
                                                    Progress_t* progress)
{
    const auto measure = CreateCourseSizeFunctor();
    CourseNames_t chosen = courses.SelectWithinSize(*measure, InCourseOrder(preferred), cancel, progress);
    if (const auto& limits = GetCourseLimits())
        chosen = courses.SelectWithinLimits(*limits, chosen);
    selected = AsNames(chosen);
}

bool VelmorMassStorage_t::WorkoutFitsLimits(const fdb::WorkoutData_t& workouts, const thr::CancelRequested_t& cancel,
                                            Progress_t* progress)
{
    // The phase is told before the limits, so that a refusal does not leave the phase of what came before on show.
    if (progress)
        progress->SetPhase(ftx::Phase_t::PreparingWorkouts, static_cast<std::uint32_t>(workouts.GetCount()));
    if (const auto& limits = GetWorkoutLimits(); limits && !workouts.FitsLimits(*limits))
        return false;
    const auto measure = CreateWorkoutSizeFunctor();
    return workouts.AllFit(*measure, cancel, progress);
}

bool VelmorMassStorage_t::CourseFitsLimits(const fdb::CourseData_t& courses, const Names_t& names,
                                           const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    const CourseNames_t ordered = InCourseOrder(names);
    if (const auto& limits = GetCourseLimits(); limits && !courses.FitsLimits(*limits, ordered, cancel, progress))
        return false;
    const auto measure = CreateCourseSizeFunctor();
    return courses.FitsSize(*measure, ordered, cancel, progress);
}

std::wstring VelmorMassStorage_t::DescribeWorkoutLimits(const fdb::WorkoutData_t& selection)
{
    if (const auto& limits = GetWorkoutLimits())
        return fdx::DescribeWorkoutLimits(*limits, selection);
    const std::wstring room = win::FormatByteSize(CreateWorkoutSizeFunctor()->WorkoutsRoomLeft(selection));
    if (const auto last = selection.GetLastScheduleDate()) {
        const std::wstring date = win::LocalizedTime_t{*last, glo::TimeSpan_t{}}.FormatDate();
        return win::ResourceString_t{strings::ScheduleAndWorkoutSpace}.Format({date, room});
    }
    return win::ResourceString_t{strings::WorkoutSpace}.Format(room);
}

std::wstring VelmorMassStorage_t::DescribeCourseLimits(const fdb::CourseData_t& courses, const Names_t& names)
{
    if (const auto& limits = GetCourseLimits())
        return fdx::DescribeCourseLimits(*limits);
    const std::uint64_t room = CreateCourseSizeFunctor()->CoursesRoomLeft(courses, InCourseOrder(names));
    return win::ResourceString_t{strings::CourseSpace}.Format(win::FormatByteSize(room));
}

double VelmorMassStorage_t::WorkoutLimitValue(const fdb::WorkoutData_t& workouts, const Names_t& names)
{
    if (const auto& limits = GetWorkoutLimits())
        return workouts.GetUsagePercent(*limits, names);
    return CreateWorkoutSizeFunctor()->WorkoutsPercent(workouts, names);
}

double VelmorMassStorage_t::CourseLimitValue(const fdb::CourseData_t& courses, const Names_t& names)
{
    if (const auto& limits = GetCourseLimits())
        return courses.GetLimitUsage(*limits, InCourseOrder(names));
    return CreateCourseSizeFunctor()->CoursesPercent(courses, InCourseOrder(names));
}

} // namespace fdx
