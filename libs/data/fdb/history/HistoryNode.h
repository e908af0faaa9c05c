#pragma once

#include "fdb/Forward.h"
#include "fdb/stream/NodeType.h"
#include "ftx/Cadence.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "glo/Time.h"

#include <cstdint>
#include <string>
#include <utility>

namespace fdb {

class FitnessTrack_t;

/// Anything that the history tree or the course tree shows. A node is a plain value, used by one thread at a time.
/// It does not hold its children: containers such as History_t keep them beside it.
class HistoryNode_t {
public:
    virtual ~HistoryNode_t() = default;

    virtual glo::AutoPtr_t<HistoryNode_t> Clone() const = 0;
    virtual NodeType_t GetType() const = 0;
    /// The kind of node, in the user's language.
    virtual std::wstring GetTypeName() const = 0;

    // Only laps, transitions and courses have totals; activities do not add up those of their laps.

    /// Metres.
    virtual double GetDistance() const { return 0; }
    virtual glo::TimeSpan_t GetTotalTime() const { return {}; }
    /// Kilocalories.
    virtual std::uint16_t GetCalories() const { return 0; }
    virtual glo::Optional_t<std::uint16_t> GetFatCalories() const { return {}; }
    /// Metres.
    virtual glo::Optional_t<double> GetTotalAscent() const { return {}; }
    virtual glo::Optional_t<double> GetTotalDescent() const { return {}; }
    virtual glo::Optional_t<std::uint8_t> GetAverageHeartRate() const { return {}; }
    virtual glo::Optional_t<std::uint8_t> GetMaximumHeartRate() const { return {}; }
    virtual ftx::Cadence_t GetCadence() const { return {}; }
    /// Watts.
    virtual glo::Optional_t<std::uint16_t> GetAveragePower() const { return {}; }
    virtual glo::Optional_t<std::uint16_t> GetMaximumPower() const { return {}; }
    /// Metres per second.
    virtual glo::Optional_t<float> GetMaximumSpeed() const { return {}; }

    bool IsFolder() const;
    virtual bool IsNotRootFolder() const { return true; }
    bool IsFolderOrWeek() const;
    bool IsUserFolder() const;
    /// Whether a folder can hold it directly.
    bool IsFolderChild() const;
    bool IsRunOrCourse() const;
    bool IsActivityOrWeek() const;
    bool IsRunSessionOrCourse() const;
    /// Transitions count as laps.
    bool IsLapOrCourse() const;
    /// A single-sport activity, a multisport session or one of its legs.
    bool IsActivity() const;
    bool IsCoursePoint() const;

    virtual std::wstring GetName() const = 0;
    /// Fails an assertion for a node whose name is made from its other values.
    virtual void SetName(const std::wstring& name);

    /// Lines end with a carriage return and a line feed.
    const std::wstring& GetNotes() const { return notes_; }
    void SetNotes(std::wstring notes) { notes_ = std::move(notes); }

    /// Absent for a node that has no place in time.
    virtual glo::Optional_t<glo::Time_t> GetStartTime() const { return {}; }
    /// Both nodes must have one.
    bool HasSameStartTime(const HistoryNode_t& other) const { return *GetStartTime() == *other.GetStartTime(); }
    /// Whether the tree shows this node above the other. Activities, sessions and weeks come newest first; laps and
    /// legs oldest first.
    virtual bool IsBefore(const HistoryNode_t& other) const = 0;

    virtual const glo::Optional_t<FitnessTrack_t>& GetTrack() const;
    /// Fails an assertion for a node that cannot have one.
    virtual void SetTrack(glo::Optional_t<FitnessTrack_t> track);

    /// See "fdb/stream/Record.h". The tag that `Write` begins with must have been consumed before `Read`.
    virtual void Read(doc::VersionedIstream_t& document) = 0;
    virtual void Write(doc::VersionedOstream_t& document) const = 0;

protected:
    HistoryNode_t() = default;
    HistoryNode_t(const HistoryNode_t&) = default;
    HistoryNode_t(HistoryNode_t&&) = default;
    HistoryNode_t& operator=(const HistoryNode_t&) = default;
    HistoryNode_t& operator=(HistoryNode_t&&) = default;

    /// Both nodes must have a start time.
    bool StartsBefore(const HistoryNode_t& other) const { return *GetStartTime() < *other.GetStartTime(); }
    bool StartsAfter(const HistoryNode_t& other) const { return other.StartsBefore(*this); }

    std::wstring notes_;
};

} // namespace fdb
