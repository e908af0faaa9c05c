#pragma once

#include "fdb/Forward.h"
#include "fdb/workout/Schedule.h"
#include "fit/Message.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fdb {

/// The content of a device's schedule file: a message for each date of each workout, which it names by the file id
/// of the workout's file. It keeps the schedule messages alone: the file id that heads every schedule file is the same
/// for all, so `ToFitFile` puts it first, and `Append` and `IsEmpty` need not step over it.
class FitScheduleMessage_t {
public:
    /// Throws `glo::OutOfRange_t` for a date before the devices' epoch.
    void AddSchedules(const fit::Message_t& workoutFileId, const Schedule_t& dates);
    void Append(const FitScheduleMessage_t& other);

    bool IsEmpty() const { return schedules_.empty(); }
    std::size_t GetCount() const { return schedules_.size(); }
    fit::File_t ToFitFile() const;
    /// The bytes of `ToFitFile` for so many schedules, without making the file.
    static std::uint64_t GetFileSize(std::size_t count);

private:
    std::vector<fit::Message_t> schedules_;
};

/// The dates, past ones included, that a schedule file has for the workout file with this id.
Schedule_t ReadFitScheduleDates(const fit::MessageParser_t& scheduleFile, const fit::Message_t& workoutFileId);

} // namespace fdb
