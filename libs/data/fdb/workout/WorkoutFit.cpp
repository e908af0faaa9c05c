#include "adm_checksum/Crc.h"
#include "fdb/Exception.h"
#include "fdb/workout/FitScheduleMessage.h"
#include "fdb/workout/Workout.h"
#include "fdb/workout/step/Factories.h"
#include "fit/File.h"
#include "fit/profile/Fields.h"
#include "glo/Encoding.h"
#include "glo/Numeric.h"

#include <algorithm>

namespace fdb {

namespace {

/// What a device must be able to do to run our workouts.
constexpr std::uint32_t WorkoutCapabilities = 0x20;

/// A workout without a name has no identity either, and its file is called after that empty name.
constexpr std::wstring_view UnnamedFileName = L".FIT";

const fit::Message_t* FindLast(const fit::MessageParser_t& file, fit::MessageNumber_t number)
{
    const auto& messages = file.GetMessages();
    const auto found = std::ranges::find(messages.rbegin(), messages.rend(), number, &fit::Message_t::number);
    return found == messages.rend() ? nullptr : &*found;
}

std::uint16_t GetNameChecksum(std::wstring_view name)
{
    std::uint16_t crc = 0;
    for (const char byte : glo::ToUtf8(name))
        crc = adm::Crc16Step(crc, static_cast<std::uint8_t>(byte));
    return crc;
}

fit::Sport_t ToFitSport(ftx::Sport_t sport)
{
    switch (sport) {
    case ftx::Sport_t::Running:
        return fit::Sport_t::Running;
    case ftx::Sport_t::Biking:
        return fit::Sport_t::Cycling;
    case ftx::Sport_t::Other:
        return fit::Sport_t::Generic;
    }
    glo::FailAssertion();
}

/// The file id and the file creator.
std::vector<fit::Message_t> MakeHeader(const Workout_t& workout)
{
    fit::Message_t fileId{fit::MessageNumber_t::FileId};
    fileId.Set(fit::file_id::Manufacturer, fit::VelmorManufacturer).Set(fit::file_id::Type, fit::FileType_t::Workout);
    fit::Message_t fileCreator{fit::MessageNumber_t::FileCreator};
    if (workout.GetCreator().HasSource())
        workout.GetCreator().ToFit(fileId, fileCreator);

    // Not a time: a workout keeps its identity from one transfer to the next, and so replaces itself on the device.
    if (!workout.GetName().empty())
        fileId.Set(fit::file_id::TimeCreated, GetNameChecksum(workout.GetName()));
    return {fileId, fileCreator};
}

} // namespace

// The steps are gathered by StepFactory::FromFit, beside the factories of durations and targets that they are made
// with, and the last workout and file_id messages are looked up here, the one place that needs them: no reader needs
// the three read together into one result.
Workout_t::Workout_t(const fit::MessageParser_t& workoutFile, const std::wstring& deviceName,
                     const fit::MessageParser_t* scheduleFile)
    : CreatorHolder_t(Creator_t{workoutFile, deviceName})
{
    const fit::Message_t* workout = FindLast(workoutFile, fit::MessageNumber_t::Workout);
    if (!workout)
        return;

    name_ = workout->GetText(fit::workout::Name);
    steps_ = StepFactory::FromFit(workoutFile.GetMessages());
    if (const fit::Message_t* fileId = FindLast(workoutFile, fit::MessageNumber_t::FileId); fileId && scheduleFile)
        schedule_ = ReadFitScheduleDates(*scheduleFile, *fileId);
    Validate(/*requireName=*/true);
}

void Workout_t::Validate(bool requireName) const
{
    if (requireName && name_.empty())
        throw InvalidFitData_t{L"Workout has no Name"};
    if (steps_.empty())
        throw InvalidFitData_t{L"Workout has no steps"};
}

void Workout_t::ToFit(std::vector<fit::File_t>& files, FitScheduleMessage_t& schedules, ftx::Sport_t sport) const
{
    // A workout without steps has no last message index to count its steps by, and no unit could run it: it is
    // refused before anything is made, so that the caller's list gains no file.
    Validate(/*requireName=*/false);
    std::vector<fit::Message_t> stepMessages;
    for (const auto& step : steps_)
        step->AppendFitMessages(stepMessages);

    std::vector<fit::Message_t> messages = MakeHeader(*this);
    messages.emplace_back(fit::MessageNumber_t::Workout)
        .Set(fit::workout::Capabilities, WorkoutCapabilities)
        .SetText(fit::workout::Name, name_)
        .Set(fit::workout::Sport, ToFitSport(sport))
        .Set(fit::workout::NumValidSteps, glo::NarrowCast<std::uint16_t>(stepMessages.size()));
    messages.insert(messages.end(), stepMessages.begin(), stepMessages.end());

    fit::File_t file{messages, /*keepDeviceIdentity=*/false};
    if (name_.empty())
        file.SetFileName(std::wstring{UnnamedFileName});
    schedules.AddSchedules(messages.front(), GetScheduleFromToday());
    files.push_back(std::move(file));
}

} // namespace fdb
