#pragma once

#include "fdb/history/HistoryNode.h"

#include <string>

namespace fdb {

/// A calendar week of a history folder, which the user can keep notes on.
class Week_t final : public HistoryNode_t {
public:
    /// Starts now.
    Week_t() = default;
    /// `startTime` lies on its first day.
    explicit Week_t(glo::Time_t startTime) : startTime_(startTime) {}

    glo::AutoPtr_t<HistoryNode_t> Clone() const override;
    NodeType_t GetType() const override { return NodeType_t::Week; }
    std::wstring GetTypeName() const override;
    /// The local dates of its first and last day.
    std::wstring GetName() const override;
    glo::Optional_t<glo::Time_t> GetStartTime() const override { return startTime_; }
    bool IsBefore(const HistoryNode_t& other) const override { return StartsAfter(other); }

    /// 12:00 UTC on the local date of the start: the form in which files hold a week, whatever their reader's zone.
    glo::Time_t GetWeekStart() const;
    /// Whether the two start on the same local date. The other node must have a start time.
    bool IsSameWeek(const HistoryNode_t& other) const;

    void Read(doc::VersionedIstream_t& document) override;
    void Write(doc::VersionedOstream_t& document) const override;

private:
    // A week holds no track: nothing attaches one, and SetTrack is refused, so it answers the empty track of every
    // node. Nor does it hold its name: the name follows from the start alone, so it is made when asked.
    glo::Time_t startTime_;
};

} // namespace fdb
