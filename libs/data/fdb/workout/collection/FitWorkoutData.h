#pragma once

#include "fdb/workout/FitScheduleMessage.h"
#include "fdb/workout/Workout.h"
#include "ftx/Sport.h"
#include "glo/Hook.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fdb {

/// An entry of a collection: a workout with its sport, and the files that carry it to a device.
///
/// An entry never changes. So its copies, which are cheap and may go to other threads, share the files, and each
/// file is made once, when it is first asked for.
class FitWorkoutData_t {
public:
    FitWorkoutData_t(Workout_t workout, ftx::Sport_t sport);

    /// With the element's dates. Throws `UnknownSportType_t`.
    explicit FitWorkoutData_t(const ko2::Workout_t& element);

    /// As the constructor of `Workout_t`, but a file without a workout throws `InvalidFitData_t` too.
    FitWorkoutData_t(const fit::MessageParser_t& workoutFile, const std::wstring& deviceName,
                     const fit::MessageParser_t* scheduleFile = nullptr);

    const Workout_t& GetWorkout() const { return *workout_; }
    const std::wstring& GetName() const { return workout_->GetName(); }
    const Schedule_t& GetSchedule() const { return workout_->GetSchedule(); }
    ftx::Sport_t GetSport() const { return sport_; }

    /// The same workout on other dates.
    FitWorkoutData_t WithSchedule(Schedule_t schedule) const;

    ko2::Workout_t ToKwx(IncludeSchedule_t& includeSchedule) const;

    /// The FIT files of the workout, their size in bytes, and the messages for its dates from today on.
    /// Each throws as `Workout_t::ToFit` does.
    const std::vector<fit::File_t>& GetMessages() const;
    std::uint64_t GetFitSize() const;
    FitScheduleMessage_t GetScheduleMessages() const;

    /// A temporary KWX file of the workout with its dates, deleted with the last entry that shares it, and its size.
    /// See `WorkoutFileWriter`.
    const std::wstring& GetKwxFile() const;
    std::uint64_t GetKwxSize() const;

private:
    class Files_t;

    std::shared_ptr<const Workout_t> workout_;
    ftx::Sport_t sport_;
    std::shared_ptr<Files_t> files_;
};

/// Writes an entry, dates included, as a KWX workout file. The document layer supplies it, before any entry is asked
/// for its file.
glo::Hook_t<void(const std::wstring& path, const FitWorkoutData_t& entry)>& WorkoutFileWriter();

} // namespace fdb
