#pragma once

#include "fdb/Forward.h"
#include "fdb/creator/Creator.h"
#include "fdb/workout/Schedule.h"
#include "fdb/workout/step/Step.h"
#include "ftx/Sport.h"
#include "ftx/WorkoutContent.h"

#include <string>
#include <utility>
#include <vector>

namespace ko1 {
struct Workout_t;
}
namespace ko2 {
struct Workout_t;
}
namespace wd1 {
struct Workout_t;
}

namespace fdb {

class FitScheduleMessage_t;

/// A named plan of steps that a device guides the athlete through. Its sport is kept by whoever holds it.
class Workout_t : public CreatorHolder_t {
public:
    Workout_t() = default;
    Workout_t(StepList_t steps, Creator_t creator, Schedule_t schedule);

    /// From a unit's record. Throws as `BuildWorkoutSteps` does.
    Workout_t(const ftx::WorkoutContent_t& record, Creator_t creator, Schedule_t schedule = {});

    /// The element's dates are taken only when the answer is yes; nobody is asked.
    Workout_t(const ko2::Workout_t& element, const IncludeSchedule_t& includeSchedule);
    Workout_t(const ko1::Workout_t& element, const IncludeSchedule_t& includeSchedule);
    Workout_t(const wd1::Workout_t& element, const IncludeSchedule_t& includeSchedule);

    /// From a FIT workout file, with the dates that the device's schedule file, if any, has for it. A file without a
    /// workout message gives a workout without name or steps. Throws `InvalidFitData_t`.
    Workout_t(const fit::MessageParser_t& workoutFile, const std::wstring& deviceName,
              const fit::MessageParser_t* scheduleFile = nullptr);

    const std::wstring& GetName() const { return name_; }
    void SetName(std::wstring name) { name_ = std::move(name); }

    /// Lines end with CR LF.
    const std::wstring& GetNotes() const { return notes_; }
    void SetNotes(std::wstring notes) { notes_ = std::move(notes); }

    const StepList_t& GetSteps() const { return steps_; }
    StepList_t& GetSteps() { return steps_; }
    int CountSteps() const { return steps_.CountSteps(); }

    const Schedule_t& GetSchedule() const { return schedule_; }
    void SetSchedule(Schedule_t schedule) { schedule_ = std::move(schedule); }
    /// The dates that are not before the local date of today.
    Schedule_t GetScheduleFromToday() const;

    bool Equals(const Workout_t& other) const;
    bool operator==(const Workout_t& other) const { return Equals(other); }

    void Write(doc::VersionedOstream_t& document) const;
    /// Throws `BadStream_t`, and then is as it was.
    void Read(doc::VersionedIstream_t& document);

    /// Throws as `Step_t::ToDevice` does.
    ftx::WorkoutContent_t ToDevice(ftx::Sport_t sport) const;

    /// A workout with dates asks whether to export them, unless that is answered. Names are cut to the length that
    /// the schema allows. Throws `glo::OutOfRange_t` for what else it refuses: no name, no steps, over 20 of them.
    ko2::Workout_t ToKwx(IncludeSchedule_t& includeSchedule, ftx::Sport_t sport) const;

    /// Appends its workout file to `files`, and its dates from today on to `schedules`. Throws `InvalidFitData_t`
    /// for a workout without steps, and what `Step_t::AppendFitMessages` does; neither list is changed then.
    void ToFit(std::vector<fit::File_t>& files, FitScheduleMessage_t& schedules, ftx::Sport_t sport) const;

private:
    template <class Element>
    void ReadElement(const Element& element, const IncludeSchedule_t& includeSchedule);
    void Validate(bool requireName) const;

    std::wstring name_;
    std::wstring notes_;
    Schedule_t schedule_;
    StepList_t steps_;
};

} // namespace fdb
