#include "fdx/massstorage/VelmorMassStorage.h"

#include "fdb/course/CourseData.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdx/Exception.h"
#include "glo/win/DebugServer.h"
#include "glo/win/ScopedTrace.h"
#include "thr/CancelRequested.h"

#include <algorithm>

// Sending workouts and courses, as FIT or KWX files, within the unit's limits and room. Both go through the same
// steps; what differs is told by a small description of each kind.
namespace fdx {
namespace {

/// What the send of workouts needs to know of them.
struct WorkoutKind_t {
    using Item_t = fdb::FitWorkoutData_t;
    static constexpr int FitCapabilities[]{zdx::CapFitWorkouts, zdx::CapFitSendWorkouts};
    static constexpr int KwxCapabilities[]{zdx::CapWorkouts, zdx::CapSendWorkouts};
    static constexpr KwxData_t Kwx = KwxData_t::Workouts;
    static constexpr ftx::Phase_t Phase = ftx::Phase_t::SendingWorkouts;

    static std::wstring NameOf(const Item_t& workout) { return workout.GetName(); }
    static std::wstring KwxFileOf(const Item_t& workout) { return workout.GetKwxFile(); }
    static const std::vector<fit::File_t>& FitFilesOf(const Item_t& workout) { return workout.GetMessages(); }
};

/// The same of courses.
struct CourseKind_t {
    using Item_t = fdb::CourseEntry_t;
    static constexpr int FitCapabilities[]{zdx::CapFitCourses, zdx::CapFitSendCourses};
    static constexpr int KwxCapabilities[]{zdx::CapCourses, zdx::CapSendCourses};
    static constexpr KwxData_t Kwx = KwxData_t::Courses;
    static constexpr ftx::Phase_t Phase = ftx::Phase_t::SendingCourses;

    static std::wstring NameOf(const Item_t& course) { return course.GetCourse().GetName(); }
    static std::wstring KwxFileOf(const Item_t& course) { return course.GetKwxFilePath(); }
    static const std::vector<fit::File_t>& FitFilesOf(const Item_t& course) { return course.GetFitFiles(); }
};

bool HasAny(const VelmorMassStorage_t& unit, const int (&capabilities)[2])
{
    return std::ranges::any_of(capabilities, [&](int capability) { return unit.HasCapability(capability); });
}

/// The names and files of the items, for a send as KWX files.
template <class Kind, class Items>
std::vector<std::pair<std::wstring, std::wstring>> KwxItems(const Items& items)
{
    std::vector<std::pair<std::wstring, std::wstring>> named;
    for (const typename Kind::Item_t& item : items)
        named.emplace_back(Kind::NameOf(item), Kind::KwxFileOf(item));
    return named;
}

/// Writes the FIT files of each item in order and hands each item written to `sent`. An item whose files would take
/// the name of one written before it in the same send is left out: the file names come from a short checksum of the
/// name, which two items may share. The names left out.
template <class Kind, class Items, class Sent>
std::set<std::wstring> SendFitItems(const VelmorMassStorage_t& unit, const Items& items, std::size_t count,
                                    const Sent& sent, const thr::CancelRequested_t& cancel, Progress_t* progress)
{
    if (progress)
        progress->SetPhase(Kind::Phase, static_cast<std::uint32_t>(count));
    std::set<std::wstring> written;
    std::set<std::wstring> refused;
    for (const typename Kind::Item_t& item : items) {
        thr::ThrowIfCancelled(cancel);
        const std::vector<fit::File_t>& files = Kind::FitFilesOf(item);
        std::vector<std::wstring> targets;
        targets.reserve(files.size());
        for (const fit::File_t& file : files)
            targets.push_back(unit.GetFitFileTarget(file));
        if (std::ranges::any_of(targets, [&](const std::wstring& target) { return written.contains(target); })) {
            refused.insert(Kind::NameOf(item));
            continue;
        }
        for (std::size_t index = 0; index < targets.size(); ++index) {
            thr::ThrowIfCancelled(cancel);
            unit.SendFitData(targets[index], files[index]);
            written.insert(targets[index]);
        }
        sent(item);
        // A cancel asked for while the item's files were written ends the send before the item counts as sent.
        thr::ThrowIfCancelled(cancel);
        if (progress)
            progress->Advance(1);
    }
    thr::ThrowIfCancelled(cancel);
    return refused;
}

} // namespace

void VelmorMassStorage_t::SendWorkouts(const fdb::WorkoutData_t& library, const thr::CancelRequested_t& cancel,
                                       Progress_t* progress)
{
    using Kind = WorkoutKind_t;
    const bool fit = HasAny(*this, Kind::FitCapabilities);
    // A unit that takes workouts in neither form is sent nothing, and its room is not measured first: the measure
    // asks its description for the folder of such files, which it does not name, and would fail the send over room
    // that nothing is going to use.
    if (!fit && !HasAny(*this, Kind::KwxCapabilities))
        return;
    // Only what the unit can hold is written: its stated limits first, then its room, in name order, passing over
    // a workout that does not fit and trying the next.
    const fdb::WorkoutData_t within = GetWorkoutLimits() ? library.SelectWithinLimits(*GetWorkoutLimits()) : library;
    const fdb::WorkoutData_t workouts = within.SelectFitting(*CreateWorkoutSizeFunctor(), cancel, progress);
    if (!fit) {
        SendKwxFiles(Kind::Kwx, Kind::Phase, KwxItems<Kind>(workouts), cancel, progress);
        return;
    }
    fdb::FitScheduleMessage_t schedules;
    std::set<std::wstring> refused = SendFitItems<Kind>(
        *this, workouts, workouts.GetCount(),
        [&](const fdb::FitWorkoutData_t& workout) { schedules.Append(workout.GetScheduleMessages()); }, cancel,
        progress);
    if (!schedules.IsEmpty()) {
        const fit::File_t file = schedules.ToFitFile();
        SendFitData(GetFitFileTarget(file), file);
    }
    if (!refused.empty())
        throw UnsupportedWorkouts_t{std::move(refused)};
}

void VelmorMassStorage_t::SendCourses(const fdb::CourseData_t& library, const thr::CancelRequested_t& cancel,
                                      Progress_t* progress)
{
    using Kind = CourseKind_t;
    const bool fit = HasAny(*this, Kind::FitCapabilities);
    // Nothing to a unit that takes courses in neither form, and no measure of its room, as for workouts.
    if (!fit && !HasAny(*this, Kind::KwxCapabilities))
        return;
    // As for workouts: the stated limits, then the room, passing over a course that does not fit.
    const fdb::CourseData_t within = GetCourseLimits() ? library.CopyWithinLimits(*GetCourseLimits()) : library;
    if (!fit) {
        // Only the KWX send is traced, from its selection by size to its last file. A send that fails or is
        // cancelled writes no end line: the log tells of its failure otherwise, and not as complete.
        win::ScopedTrace_t trace{"Send KWX Courses started\n", "End KWX Courses complete: elapsed time: "};
        try {
            const fdb::CourseData_t courses = within.CopyWithinSize(*CreateCourseSizeFunctor(), cancel, progress);
            SendKwxFiles(Kind::Kwx, Kind::Phase, KwxItems<Kind>(courses), cancel, progress);
        } catch (...) {
            trace.Dismiss();
            throw;
        }
        return;
    }
    const fdb::CourseData_t courses = within.CopyWithinSize(*CreateCourseSizeFunctor(), cancel, progress);
    std::set<std::wstring> unsent = SendFitItems<Kind>(
        *this, courses, courses.size(), [](const fdb::CourseEntry_t&) {}, cancel, progress);
    if (!unsent.empty())
        throw UnsentCourses_t{std::move(unsent)};
}

} // namespace fdx
