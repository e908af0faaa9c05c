#include "fdb/workout/collection/FitWorkoutData.h"

#include "fdb/Exception.h"
#include "fdb/conversion/Tokens.h"
#include "fit/File.h"
#include "fit/profile/Fields.h"
#include "glo/ThreadSafety.h"
#include "glo/win/FileSystem.h"
#include "glo/win/SmartTempFile.h"
#include "ko2/Workouts.h"

#include <algorithm>
#include <map>
#include <utility>

namespace fdb {

namespace {

ftx::Sport_t GetFitSport(const fit::MessageParser_t& workoutFile)
{
    const auto& messages = workoutFile.GetMessages();
    const auto workout = std::ranges::find(messages, fit::MessageNumber_t::Workout, &fit::Message_t::number);
    if (workout == messages.end())
        throw InvalidFitData_t{L"Workout has no Name"};
    return fit::ToDeviceSport(workout->GetRaw(fit::workout::Sport));
}

} // namespace

/// The files of one workout, for all the schedules with which it has been tried. Only a KWX file holds the dates.
/// The FIT files stay in memory, where the transfer takes them to write onto the unit under names of its own, so no
/// temporary copy is left behind under the workout's name.
class FitWorkoutData_t::Files_t {
public:
    struct KwxFile_t {
        std::unique_ptr<win::SmartTempFile_t> file;
        std::uint64_t size = 0;
    };

    const std::vector<fit::File_t>& GetFitFiles(const FitWorkoutData_t& entry)
    {
        const glo::Lock_t lock{mutex_};
        if (fitFiles_.empty()) {
            FitScheduleMessage_t schedules;
            entry.GetWorkout().ToFit(fitFiles_, schedules, entry.GetSport());
        }
        return fitFiles_;
    }

    const KwxFile_t& GetKwxFile(const FitWorkoutData_t& entry)
    {
        const glo::Lock_t lock{mutex_};
        KwxFile_t& kept = kwxFiles_[entry.GetSchedule()];
        if (!kept.file)
            kept = WriteKwxFile(entry);
        return kept;
    }

private:
    static KwxFile_t WriteKwxFile(const FitWorkoutData_t& entry)
    {
        const auto write = WorkoutFileWriter().Get();
        glo::Assert(write != nullptr);
        // A temporary file of its own, gone with the entry, rather than one named after the workout in a shared
        // folder, where two names that differ only in characters a file name cannot hold would share one file.
        auto file = std::make_unique<win::SmartTempFile_t>(L"workout");
        write(file->GetPath(), entry);
        const std::uint64_t size = win::GetFileSize(file->GetPath());
        return {std::move(file), size};
    }

    glo::Mutex_t mutex_;
    std::vector<fit::File_t> fitFiles_ GLO_GUARDED_BY(mutex_);
    std::map<Schedule_t, KwxFile_t> kwxFiles_ GLO_GUARDED_BY(mutex_);
};

FitWorkoutData_t::FitWorkoutData_t(Workout_t workout, ftx::Sport_t sport)
    : workout_(std::make_shared<const Workout_t>(std::move(workout))),
      sport_(sport),
      files_(std::make_shared<Files_t>())
{
}

FitWorkoutData_t::FitWorkoutData_t(const ko2::Workout_t& element)
    : FitWorkoutData_t(Workout_t{element, /*includeSchedule=*/true}, FromToken<ftx::Sport_t>(element.sport))
{
}

// The entry checks neither name nor steps of its own: the workout refuses a file without either as it is read, with
// "Workout has no steps" for the steps, so an entry's check of its own could never be reached. A file without a
// workout message gives an empty workout, and GetFitSport refuses it for its missing name.
FitWorkoutData_t::FitWorkoutData_t(const fit::MessageParser_t& workoutFile, const std::wstring& deviceName,
                                   const fit::MessageParser_t* scheduleFile)
    : FitWorkoutData_t(Workout_t{workoutFile, deviceName, scheduleFile}, GetFitSport(workoutFile))
{
}

FitWorkoutData_t FitWorkoutData_t::WithSchedule(Schedule_t schedule) const
{
    FitWorkoutData_t entry = *this;
    if (schedule != GetSchedule()) {
        auto workout = std::make_shared<Workout_t>(*workout_);
        workout->SetSchedule(std::move(schedule));
        entry.workout_ = std::move(workout);
    }
    return entry;
}

ko2::Workout_t FitWorkoutData_t::ToKwx(IncludeSchedule_t& includeSchedule) const
{
    return workout_->ToKwx(includeSchedule, sport_);
}

const std::vector<fit::File_t>& FitWorkoutData_t::GetMessages() const
{
    return files_->GetFitFiles(*this);
}

std::uint64_t FitWorkoutData_t::GetFitSize() const
{
    return GetMessages().front().GetData().size();
}

// Made at each call rather than kept beside the FIT files: those are shared with the copies of the entry, among them
// the copies that WithSchedule gives other dates, while these messages belong to this entry's own dates. They are few
// and quick to make, and they refer to the workout by the identity of the file actually built for it.
FitScheduleMessage_t FitWorkoutData_t::GetScheduleMessages() const
{
    FitScheduleMessage_t schedules;
    if (!GetSchedule().empty())
        schedules.AddSchedules(*GetMessages().front().GetParser().GetFileId(), workout_->GetScheduleFromToday());
    return schedules;
}

const std::wstring& FitWorkoutData_t::GetKwxFile() const
{
    return files_->GetKwxFile(*this).file->GetPath();
}

std::uint64_t FitWorkoutData_t::GetKwxSize() const
{
    return files_->GetKwxFile(*this).size;
}

glo::Hook_t<void(const std::wstring&, const FitWorkoutData_t&)>& WorkoutFileWriter()
{
    static glo::Hook_t<void(const std::wstring&, const FitWorkoutData_t&)> hook;
    return hook;
}

} // namespace fdb
