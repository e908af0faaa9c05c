#pragma once

#include "fdb/activity/AbstractRun.h"

#include <string>
#include <utility>

namespace fdb {

/// A single-sport activity, of whichever sport: its container knows which.
class Run_t final : public AbstractRun_t {
public:
    Run_t() = default;
    Run_t(glo::Time_t startTime, glo::Optional_t<FitnessTrack_t> track, const RunWorkout_t& record, Creator_t creator)
        : AbstractRun_t(startTime, std::move(track), record, std::move(creator))
    {
    }
    explicit Run_t(const ko2::Activity_t& element) : AbstractRun_t(element) {}
    /// From a FIT session message. Throws InvalidFitData_t.
    Run_t(glo::Time_t startTime, const fit::Message_t& session, Creator_t creator, win::DebugServer_t& log);

    glo::AutoPtr_t<HistoryNode_t> Clone() const override;
    NodeType_t GetType() const override { return NodeType_t::Run; }
    std::wstring GetTypeName() const override;
    /// The local date and time of the start.
    std::wstring GetName() const override;
    bool IsBefore(const HistoryNode_t& other) const override { return StartsAfter(other); }

    /// A training plan without a name is dropped.
    void Read(doc::VersionedIstream_t& document) override;
    void Write(doc::VersionedOstream_t& document) const override;
};

} // namespace fdb
