#include "fdb/stream/Record.h"
#include "fdb/workout/Workout.h"
#include "fdb/workout/WorkoutType.h"
#include "fdb/workout/step/Factories.h"
#include "glo/Date.h"

namespace fdb {

namespace {

/// Before it, a date was stored as any time of its local day.
constexpr std::uint16_t FirstNoonDateVersion = 102;
constexpr std::uint16_t FirstCreatorVersion = 110;

Schedule_t ReadSchedule(doc::VersionedIstream_t& document)
{
    Schedule_t schedule;
    auto left = document.GetStream().Get<std::uint32_t>();
    CheckStream(document);
    for (; left > 0; --left) {
        glo::Time_t date{0};
        ReadField(document, date);
        CheckStream(document);
        if (document.GetDataVersion() < FirstNoonDateVersion)
            date = glo::Time_t{glo::Date_t{date.ToLocalTm()}};
        schedule.insert(date);
    }
    return schedule;
}

} // namespace

void Workout_t::Write(doc::VersionedOstream_t& document) const
{
    BeginWrite(document);
    WriteFields(document, name_, notes_, static_cast<std::uint32_t>(schedule_.size()));
    for (const glo::Time_t& date : schedule_)
        WriteField(document, date);
    WriteFields(document, steps_, creator_);
}

void Workout_t::Read(doc::VersionedIstream_t& document)
{
    BeginRead(document);
    Workout_t read;
    ReadFields(document, read.name_, read.notes_);
    read.schedule_ = ReadSchedule(document);
    read.steps_ = StepFactory::Read(document);
    if (document.GetDataVersion() >= FirstCreatorVersion)
        read.creator_.Read(document);
    CheckStream(document);
    *this = std::move(read);
}

void WorkoutType_t::Write(doc::VersionedOstream_t& document) const
{
    WriteFields(document, programType_, workout_);
}

void WorkoutType_t::Read(doc::VersionedIstream_t& document)
{
    CheckStream(document);
    const ProgramType_t stored{document.GetStream().Get()};
    CheckStream(document);
    workout_.Read(document);
    // A kind other than the two is taken for a workout; the name is kept as stored, with nothing of the kind put in it.
    programType_ = stored == ProgramType_t::Course ? ProgramType_t::Course : ProgramType_t::Workout;
}

} // namespace fdb
