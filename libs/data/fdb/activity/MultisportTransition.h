#pragma once

#include "fdb/activity/AbstractLap.h"

#include <cstdint>
#include <string>
#include <utility>

namespace fdb {

/// The time between two legs of a multisport session.
class MultisportTransition_t final : public AbstractLap_t {
public:
    MultisportTransition_t() = default;
    MultisportTransition_t(const ftx::Lap_t& values, std::int32_t number, glo::Optional_t<FitnessTrack_t> track = {})
        : AbstractLap_t(values, number, std::move(track))
    {
    }
    MultisportTransition_t(const ko2::ActivityLap_t& element, std::int32_t number) : AbstractLap_t(element, number) {}

    /// From a FIT session message, with its part of the file's track. For `timeOffset` see fit::ToTime.
    MultisportTransition_t(const fit::Message_t& session, const FitnessTrack_t& wholeTrack, double timeOffset,
                           std::int32_t number);

    glo::AutoPtr_t<HistoryNode_t> Clone() const override;
    NodeType_t GetType() const override { return NodeType_t::MultisportTransition; }
    std::wstring GetTypeName() const override;
    /// "Transition 2"
    std::wstring GetName() const override;
    /// The place of the transition among the session's laps and transitions, as `SetLapNumber`.
    void SetIndex(std::int32_t index) { SetLapNumber(index); }

    /// The record has no cadence, trigger or fat calories.
    void Read(doc::VersionedIstream_t& document) override;
    void Write(doc::VersionedOstream_t& document) const override;
};

} // namespace fdb
