#pragma once

#include "fdb/history/HistoryNode.h"
#include "fdb/track/FitnessTrack.h"
#include "ko2/Forward.h"

#include <string>
#include <utility>

namespace fdb {

/// An event of several sports, such as a triathlon. Its start time is its identity.
class MultisportSession_t final : public HistoryNode_t {
public:
    /// Starts now.
    MultisportSession_t() = default;
    explicit MultisportSession_t(glo::Time_t startTime, glo::Optional_t<FitnessTrack_t> track = {})
        : startTime_(startTime), track_(std::move(track))
    {
    }
    /// Starts when the first lap of the element's first sport does.
    explicit MultisportSession_t(const ko2::MultiSportSession_t& element);

    glo::AutoPtr_t<HistoryNode_t> Clone() const override;
    NodeType_t GetType() const override { return NodeType_t::MultisportSession; }
    std::wstring GetTypeName() const override;
    /// The local date and time of the start.
    std::wstring GetName() const override;
    glo::Optional_t<glo::Time_t> GetStartTime() const override { return startTime_; }
    bool IsBefore(const HistoryNode_t& other) const override { return StartsAfter(other); }

    const glo::Optional_t<FitnessTrack_t>& GetTrack() const override { return track_; }
    void SetTrack(glo::Optional_t<FitnessTrack_t> track) override { track_ = std::move(track); }

    /// The record has no track.
    void Read(doc::VersionedIstream_t& document) override;
    void Write(doc::VersionedOstream_t& document) const override;

private:
    glo::Time_t startTime_;
    glo::Optional_t<FitnessTrack_t> track_;
};

} // namespace fdb
