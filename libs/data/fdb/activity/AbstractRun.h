#pragma once

#include "fdb/creator/Creator.h"
#include "fdb/history/HistoryNode.h"
#include "fdb/track/FitnessTrack.h"
#include "fdb_records/QuickWorkoutResults.h"
#include "ko2/Forward.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace fdb {

class Course_t;
struct RunWorkout_t;
class WorkoutType_t;

/// What a single-sport activity and a leg of a multisport session have in common. Its start time is its identity.
class AbstractRun_t : public HistoryNode_t, public CreatorHolder_t {
public:
    glo::Optional_t<glo::Time_t> GetStartTime() const override { return startTime_; }

    /// A track of the whole activity. Usually there is none and the laps have the points; it is never streamed.
    const glo::Optional_t<FitnessTrack_t>& GetTrack() const override { return track_; }
    /// The track comes as a copy, so a holder handed back to its own activity replaces the track with an equal one,
    /// whose kept totals come along with it (see FitnessTrack_t): the same as leaving it.
    void SetTrack(glo::Optional_t<FitnessTrack_t> track) override { track_ = std::move(track); }

    /// The track of a record from before laps had their own, for its reader to divide among them.
    const glo::Optional_t<FitnessTrack_t>& GetLegacyTrack() const { return legacyTrack_; }

    /// The workout or course that was followed, or null.
    const WorkoutType_t* GetTrainingPlan() const { return trainingPlan_.get(); }
    void SetTrainingPlan(const glo::Optional_t<WorkoutType_t>& plan);

    const glo::Optional_t<QuickWorkoutResults_t>& GetQuickWorkoutResults() const { return quickWorkoutResults_; }
    void SetQuickWorkoutResults(const glo::Optional_t<QuickWorkoutResults_t>& results)
    {
        quickWorkoutResults_ = results;
    }

    /// Whether the athlete raced the device's pace partner.
    bool GetPacePartner() const { return pacePartner_; }
    void SetPacePartner(bool pacePartner) { pacePartner_ = pacePartner; }

    bool GetIntervalWorkout() const { return intervalWorkout_; }
    void SetIntervalWorkout(bool intervalWorkout) { intervalWorkout_ = intervalWorkout; }

    /// A course with its notes and its own track, if any, but without laps (see History_t::MakeCourse).
    Course_t MakeCourse(const std::wstring& name) const;

    /// Compares everything but the legacy track.
    virtual bool Equals(const AbstractRun_t& other) const;

protected:
    /// Starts now.
    AbstractRun_t() = default;
    AbstractRun_t(glo::Time_t startTime, glo::Optional_t<FitnessTrack_t> track, const RunWorkout_t& record,
                  Creator_t creator);
    /// Starts when the element's first lap does. Of a training plan, an element has only the name.
    explicit AbstractRun_t(const ko2::Activity_t& element);

    /// Both kinds of record begin with these fields, up to the training plan. Documents older than
    /// `typedPlanVersion` have a bare workout in its place.
    void ReadHead(doc::VersionedIstream_t& document, std::uint16_t typedPlanVersion);
    void WriteHead(doc::VersionedOstream_t& document) const;
    /// Both end with these: the flags and the creator.
    void ReadTail(doc::VersionedIstream_t& document);
    void WriteTail(doc::VersionedOstream_t& document) const;

private:
    glo::Time_t startTime_;
    glo::Optional_t<FitnessTrack_t> track_;
    glo::Optional_t<FitnessTrack_t> legacyTrack_;
    /// Never changed once held, so copies of an activity share it.
    std::shared_ptr<const WorkoutType_t> trainingPlan_;
    glo::Optional_t<QuickWorkoutResults_t> quickWorkoutResults_;
    bool pacePartner_ = false;
    bool intervalWorkout_ = false;
};

} // namespace fdb
