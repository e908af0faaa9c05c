/*
 * Writes a library's workouts or courses to the unit: it checks the capabilities, narrows the
 * library to what the unit can hold, sends the files and reports the names left out. A unit with a
 * FIT capability gets FIT files one at a time through SendFitData; another gets a single call of
 * SendKwxFiles. On the FIT path, an item whose target was already written in the same call is left
 * out whole, and the exception that names it comes after the other items have been sent.
 */
#include "fdx/massstorage/VelmorMassStorage.h"

#include "fdb/course/CourseData.h"
#include "fdb/workout/collection/WorkoutData.h"
#include "fdx/Exception.h"
#include "thr/CancelRequested.h"
#include "win/DebugServer.h"
#include "win/StopWatch.h"

// Sending workouts and courses, as FIT or KWX files, within the unit's limits and room.
namespace fdx {

void VelmorMassStorage_t::SendWorkouts(const fdb::WorkoutData_t& library, const thr::CancelRequested_t& cancel,
                                       Progress_t* progress)
{
    // Either FIT capability is enough, and FIT wins when the unit has the KWX ones too. A unit
    // with none of the four gets nothing, without an error.
    const bool fit = HasCapability(zdx::CapFitWorkouts) || HasCapability(zdx::CapFitSendWorkouts);
    if (!fit && !HasCapability(zdx::CapWorkouts) && !HasCapability(zdx::CapSendWorkouts))
        return;
    // Only what the unit can hold is written: its stated limits first, then its room, in name order, passing over
    // a workout that does not fit and trying the next.
    const fdb::WorkoutData_t within = GetWorkoutLimits() ? library.SelectWithinLimits(*GetWorkoutLimits()) : library;
    const fdb::WorkoutData_t workouts = within.SelectFitting(*CreateWorkoutSizeFunctor(), cancel, progress);
    if (!fit) {
        std::vector<std::pair<std::wstring, std::wstring>> items;
        for (const fdb::FitWorkoutData_t& workout : workouts)
            items.emplace_back(workout.GetName(), workout.GetKwxFile());
        SendKwxFiles(KwxData_t::Workouts, ftx::Phase_t::SendingWorkouts, items, cancel, progress);
        return;
    }
    if (progress)
        progress->SetPhase(ftx::Phase_t::SendingWorkouts, static_cast<std::uint32_t>(workouts.GetCount()));
    // Holds the targets of this call alone: a file that an earlier transfer left on the unit is
    // not a clash.
    std::set<std::wstring> written;
    std::set<std::wstring> refused;
    fdb::FitScheduleMessage_t schedules;
    for (const fdb::FitWorkoutData_t& workout : workouts) {
        thr::ThrowIfCancelled(cancel);
        std::vector<std::wstring> targets;
        for (const fit::File_t& file : workout.GetMessages())
            targets.push_back(GetFitFileTarget(file));
        // Checked before the first file of the workout goes out, so a clash leaves none of it
        // behind: if A wrote x and B has y and x, B is refused and y is not sent.
        if (std::ranges::any_of(targets, [&](const std::wstring& target) { return written.contains(target); })) {
            refused.insert(workout.GetName());
            continue;
        }
        for (std::size_t index = 0; index < targets.size(); ++index) {
            thr::ThrowIfCancelled(cancel);
            SendFitData(targets[index], workout.GetMessages()[index]);
            written.insert(targets[index]);
        }
        // Reached only by workouts that were sent, so the schedule takes nothing from a refused
        // one.
        schedules.Append(workout.GetScheduleMessages());
        if (progress)
            progress->Advance(1);
    }
    thr::ThrowIfCancelled(cancel);
    if (!schedules.IsEmpty()) {
        const fit::File_t file = schedules.ToFitFile();
        SendFitData(GetFitFileTarget(file), file);
    }
    // Thrown last so that one clash does not cost the other workouts their transfer. Being a set,
    // it lists two refused workouts of the same name once.
    if (!refused.empty())
        throw UnsupportedWorkouts_t{std::move(refused)};
}

void VelmorMassStorage_t::SendCourses(const fdb::CourseData_t& library, const thr::CancelRequested_t& cancel,
                                      Progress_t* progress)
{
    const bool fit = HasCapability(zdx::CapFitCourses) || HasCapability(zdx::CapFitSendCourses);
    if (!fit && !HasCapability(zdx::CapCourses) && !HasCapability(zdx::CapSendCourses))
        return;
    // Started ahead of the selection, so the time logged at the end of the KWX branch covers
    // choosing the courses as well as sending them.
    const win::StopWatch_t watch;
    if (!fit)
        win::DebugServer_t::Instance() << "Send KWX Courses started\n";
    // As for workouts: the stated limits, then the room, passing over a course that does not fit.
    const fdb::CourseData_t within = GetCourseLimits() ? library.CopyWithinLimits(*GetCourseLimits()) : library;
    const fdb::CourseData_t courses = within.CopyWithinSize(*CreateCourseSizeFunctor(), cancel, progress);
    if (!fit) {
        std::vector<std::pair<std::wstring, std::wstring>> items;
        for (const fdb::CourseEntry_t& course : courses)
            items.emplace_back(course.GetCourse().GetName(), course.GetKwxFilePath());
        SendKwxFiles(KwxData_t::Courses, ftx::Phase_t::SendingCourses, items, cancel, progress);
        win::DebugServer_t::Instance() << "End KWX Courses complete: elapsed time: " << watch.GetElapsed() << " ms\n";
        return;
    }
    if (progress)
        progress->SetPhase(ftx::Phase_t::SendingCourses, static_cast<std::uint32_t>(courses.size()));
    std::set<std::wstring> written;
    std::set<std::wstring> unsent;
    for (const fdb::CourseEntry_t& course : courses) {
        thr::ThrowIfCancelled(cancel);
        std::vector<std::wstring> targets;
        for (const fit::File_t& file : course.GetFitFiles())
            targets.push_back(GetFitFileTarget(file));
        // The file names come from a short checksum of the name, which two courses may share.
        if (std::ranges::any_of(targets, [&](const std::wstring& target) { return written.contains(target); })) {
            unsent.insert(course.GetCourse().GetName());
            continue;
        }
        // The targets were filled from GetFitFiles() in its order, so one index serves both.
        for (std::size_t index = 0; index < targets.size(); ++index) {
            thr::ThrowIfCancelled(cancel);
            SendFitData(targets[index], course.GetFitFiles()[index]);
            written.insert(targets[index]);
        }
        if (progress)
            progress->Advance(1);
    }
    // A cancel takes precedence over the list of unsent names.
    thr::ThrowIfCancelled(cancel);
    if (!unsent.empty())
        throw UnsentCourses_t{std::move(unsent)};
}

} // namespace fdx
