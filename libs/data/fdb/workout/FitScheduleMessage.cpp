/*
 * Writes the schedule messages that tie dates to a workout's file id, and reads the dates back.
 * Writing copies four fields of the file id into each message and reading compares the same four,
 * so a field changed on one side must change on the other. Collected messages stay in one list
 * until `ToFitFile` puts a file id before them.
 */
#include "fdb/workout/FitScheduleMessage.h"

#include "fit/File.h"
#include "fit/codec/Encoder.h"
#include "fit/profile/Fields.h"
#include "ioa/UnitTime.h"

namespace fdb {

namespace {

/// A field that is absent on either side matches anything.
bool ScheduleMatchesFileId(const fit::Message_t& schedule, const fit::Message_t& fileId)
{
    return schedule.Get(fit::schedule::SerialNumber).Matches(fileId.Get(fit::file_id::SerialNumber)) &&
           schedule.Get(fit::schedule::TimeCreated).Matches(fileId.Get(fit::file_id::TimeCreated)) &&
           schedule.Get(fit::schedule::Manufacturer).Matches(fileId.Get(fit::file_id::Manufacturer)) &&
           schedule.Get(fit::schedule::Product).Matches(fileId.Get(fit::file_id::Product));
}

bool IsWorkoutSchedule(const fit::Message_t& message)
{
    // A field number has meaning only within its message type, so the message number is tested
    // before `Type` is read.
    return message.number == fit::MessageNumber_t::Schedule &&
           message.GetRaw(fit::schedule::Type) == fit::ScheduleType_t::Workout;
}

} // namespace

void FitScheduleMessage_t::AddSchedules(const fit::Message_t& workoutFileId, const Schedule_t& dates)
{
    fit::Message_t schedule{fit::MessageNumber_t::Schedule};
    schedule.Set(fit::schedule::Type, fit::ScheduleType_t::Workout)
        .Set(fit::schedule::SerialNumber, workoutFileId.GetRaw(fit::file_id::SerialNumber))
        .Set(fit::schedule::TimeCreated, workoutFileId.GetRaw(fit::file_id::TimeCreated))
        .Set(fit::schedule::Manufacturer, workoutFileId.GetRaw(fit::file_id::Manufacturer))
        .Set(fit::schedule::Product, workoutFileId.GetRaw(fit::file_id::Product));
    // One message serves for all the dates: `push_back` stores a copy, so setting the next time
    // leaves the stored ones as they are. No dates add no message.
    for (const glo::Time_t& date : dates)
        schedules_.push_back(schedule.Set(fit::schedule::ScheduledTime, ioa::ToUnitTime(date)));
}

void FitScheduleMessage_t::Append(const FitScheduleMessage_t& other)
{
    schedules_.insert(schedules_.end(), other.schedules_.begin(), other.schedules_.end());
}

fit::File_t FitScheduleMessage_t::ToFitFile() const
{
    std::vector<fit::Message_t> messages;
    messages.emplace_back(fit::MessageNumber_t::FileId)
        .Set(fit::file_id::Manufacturer, fit::VelmorManufacturer)
        .Set(fit::file_id::Type, fit::FileType_t::Schedules);
    messages.insert(messages.end(), schedules_.begin(), schedules_.end());
    return {std::move(messages), /*keepDeviceIdentity=*/true};
}

std::uint64_t FitScheduleMessage_t::GetFileSize(std::size_t count)
{
    // These runs mirror what `ToFitFile` puts in the file, so a message added there must be
    // counted here too. Three schedules count as one file id and three schedule messages.
    const fit::MessageRun_t runs[] = {{fit::MessageNumber_t::FileId, 1}, {fit::MessageNumber_t::Schedule, count}};
    return fit::GetEncodedSize(runs);
}

Schedule_t ReadFitScheduleDates(const fit::MessageParser_t& scheduleFile, const fit::Message_t& workoutFileId)
{
    Schedule_t dates;
    // Since absent fields match anything, the id of another type of file could match by chance; it
    // gets no dates.
    if (workoutFileId.GetRaw(fit::file_id::Type) != fit::FileType_t::Workout)
        return dates;
    for (const fit::Message_t& message : scheduleFile.GetMessages()) {
        if (!IsWorkoutSchedule(message) || !ScheduleMatchesFileId(message, workoutFileId))
            continue;
        // A message whose time gives no date is skipped, and the set keeps a date that occurs
        // twice only once.
        if (const auto date = glo::Time_t::FromDeviceTime(message.GetRaw(fit::schedule::ScheduledTime)))
            dates.insert(*date);
    }
    return dates;
}

} // namespace fdb
