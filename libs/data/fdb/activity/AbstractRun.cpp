/*
 * Holds, compares and streams what the kinds of run have in common. A record is handled in two
 * pieces, head and tail, called in that order, so that a derived class can put its own fields
 * between them. The document's version decides which fields are read, while writing has no such
 * test and uses one layout. The training plan is replaced as a whole and compared by content.
 */
#include "fdb/activity/AbstractRun.h"

#include "fdb/Enumerations.h"
#include "fdb/stream/Record.h"
#include "fdb/workout/WorkoutType.h"
#include "fdb_records/RunWorkout.h"

#include <cmath>

namespace fdb {
namespace {

constexpr std::uint16_t LapTracksSince = 104;
constexpr std::uint16_t FlagsSince = 108;
constexpr std::uint16_t CreatorSince = 110;

/// Quick-workout distances closer than a centimetre are the same distance: a device's float and a file's decimal text
/// of one result need not agree to the last bit.
constexpr double QuickWorkoutDistanceTolerance = 0.01;

bool AreEqual(const glo::Optional_t<QuickWorkoutResults_t>& a, const glo::Optional_t<QuickWorkoutResults_t>& b)
{
    // Times must match exactly, but 1000.004 m and 1000 m count as equal. Nearness does not carry
    // over: 0 equals 0.008 and 0.008 equals 0.016, yet 0 does not equal 0.016. Two absent results
    // are equal, and one absent result differs from any present one.
    return a && b ? a->time == b->time && std::abs(a->distance - b->distance) < QuickWorkoutDistanceTolerance
                  : !a && !b;
}

bool AreEqual(const WorkoutType_t* a, const WorkoutType_t* b)
{
    // The pointers themselves are compared only when at least one is null, so that comparison is
    // true just for two nulls.
    return a && b ? a->Equals(*b) : a == b;
}

glo::Optional_t<WorkoutType_t> MakePlan(const RunWorkout_t& record)
{
    if (!record.workout)
        return {};
    const bool isCourse = record.programType & RunWorkout_t::Program_t::Course;
    // The program type is a set of flags, and without the course flag the plan is a workout. Only
    // the content is taken from the record, so the creator is set to unknown.
    return WorkoutType_t{isCourse ? ProgramType_t::Course : ProgramType_t::Workout,
                         Workout_t{record.workout->GetContent(), Creator_t::Unknown()}};
}

glo::Optional_t<WorkoutType_t> ReadPlan(doc::VersionedIstream_t& document, bool isTyped)
{
    glo::Optional_t<WorkoutType_t> plan;
    if (isTyped) {
        ReadField(document, plan);
        return plan;
    }
    glo::Optional_t<Workout_t> workout;
    ReadField(document, workout);
    // A bare workout carries no type, so it gets the type Workout. An absent one leaves the plan
    // absent.
    if (workout)
        plan.Emplace(ProgramType_t::Workout, std::move(*workout));
    return plan;
}

} // namespace

AbstractRun_t::AbstractRun_t(glo::Time_t startTime, glo::Optional_t<FitnessTrack_t> track, const RunWorkout_t& record,
                             Creator_t creator)
    : CreatorHolder_t(std::move(creator)),
      startTime_(startTime),
      track_(std::move(track)),
      quickWorkoutResults_(record.quickWorkoutResults),
      pacePartner_(record.programType & RunWorkout_t::Program_t::PacePartner),
      intervalWorkout_(record.programType & RunWorkout_t::Program_t::IntervalWorkout)
{
    SetTrainingPlan(MakePlan(record));
}

void AbstractRun_t::SetTrainingPlan(const glo::Optional_t<WorkoutType_t>& plan)
{
    // A new object is made because copies of this run may point to the old one and would otherwise
    // change along with it.
    trainingPlan_ = plan ? std::make_shared<WorkoutType_t>(*plan) : nullptr;
}

bool AbstractRun_t::Equals(const AbstractRun_t& other) const
{
    return startTime_ == other.startTime_ && notes_ == other.notes_ && track_ == other.track_ &&
           AreEqual(GetTrainingPlan(), other.GetTrainingPlan()) &&
           AreEqual(quickWorkoutResults_, other.quickWorkoutResults_) && pacePartner_ == other.pacePartner_ &&
           intervalWorkout_ == other.intervalWorkout_ && creator_ == other.creator_;
}

void AbstractRun_t::ReadHead(doc::VersionedIstream_t& document, std::uint16_t typedPlanVersion)
{
    BeginRead(document);
    ReadFields(document, startTime_, notes_);
    // In these records the track lies between the notes and the quick workout results. It has to
    // be read even if nobody wants it, or each later field would start at the wrong place.
    if (document.GetDataVersion() < LapTracksSince)
        ReadField(document, legacyTrack_);
    ReadField(document, quickWorkoutResults_);
    SetTrainingPlan(ReadPlan(document, document.GetDataVersion() >= typedPlanVersion));
    CheckStream(document);
}

void AbstractRun_t::WriteHead(doc::VersionedOstream_t& document) const
{
    glo::Optional_t<WorkoutType_t> plan;
    if (trainingPlan_)
        plan = *trainingPlan_;
    BeginWrite(document, GetType());
    WriteFields(document, startTime_, notes_, quickWorkoutResults_, plan);
}

void AbstractRun_t::ReadTail(doc::VersionedIstream_t& document)
{
    // Version 107 has none of these fields, 108 and 109 have the flags only, and 110 has the
    // creator too. What a version lacks keeps the value it had in the object.
    if (document.GetDataVersion() >= FlagsSince)
        ReadFields(document, pacePartner_, intervalWorkout_);
    if (document.GetDataVersion() >= CreatorSince)
        ReadField(document, creator_);
    CheckStream(document);
}

void AbstractRun_t::WriteTail(doc::VersionedOstream_t& document) const
{
    WriteFields(document, pacePartner_, intervalWorkout_, creator_);
}

} // namespace fdb
