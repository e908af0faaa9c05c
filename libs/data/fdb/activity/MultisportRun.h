#pragma once

#include "fdb/activity/AbstractRun.h"
#include "ftx/Sport.h"

#include <string>

namespace fdb {

/// One leg of a multisport session.
class MultisportRun_t final : public AbstractRun_t {
public:
    MultisportRun_t() = default;
    MultisportRun_t(glo::Time_t startTime, glo::Optional_t<FitnessTrack_t> track, const RunWorkout_t& record,
                    Creator_t creator);
    /// Throws UnknownSportType_t.
    explicit MultisportRun_t(const ko2::Activity_t& element);
    /// From a FIT session message. Throws InvalidFitData_t.
    MultisportRun_t(glo::Time_t startTime, const fit::Message_t& session, Creator_t creator, win::DebugServer_t& log);

    ftx::Sport_t GetSport() const { return sport_; }

    glo::AutoPtr_t<HistoryNode_t> Clone() const override;
    NodeType_t GetType() const override { return NodeType_t::MultisportRun; }
    std::wstring GetTypeName() const override;
    /// The local time of day of the start.
    std::wstring GetName() const override;
    bool IsBefore(const HistoryNode_t& other) const override { return StartsBefore(other); }
    /// Only another leg of the same sport can be equal.
    bool Equals(const AbstractRun_t& other) const override;

    void Read(doc::VersionedIstream_t& document) override;
    void Write(doc::VersionedOstream_t& document) const override;

private:
    ftx::Sport_t sport_ = ftx::Sport_t::Other;
};

} // namespace fdb
