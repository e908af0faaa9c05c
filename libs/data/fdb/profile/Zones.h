#pragma once

#include "fdb/Forward.h"
#include "fdb/profile/ZoneSet.h"

#include <cstdint>
#include <vector>

// The three kinds of zones. `Read` raises BadStream_t and then changes nothing. In FIT, each boundary is a message
// with its index; `SetFromFitMessage` returns false, and does nothing, for one that lacks the index or the value.

namespace fdb {

class HeartRateZones_t : public ZoneSet_t<std::uint8_t, HeartRateZone_t, ftx::UserProfile_t::HeartRateZoneCount> {
public:
    using ZoneSet_t::ZoneSet_t;

    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;

    void AppendFitMessages(std::vector<fit::Message_t>& messages) const;
};

class SpeedZones_t : public ZoneSet_t<SpeedBoundary_t, SpeedZone_t, ftx::UserProfile_t::SpeedZoneCount> {
public:
    using ZoneSet_t::ZoneSet_t;

    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;

    void AppendFitMessages(std::vector<fit::Message_t>& messages) const;
    bool SetFromFitMessage(const fit::Message_t& message);
};

inline constexpr std::size_t PowerZoneCount = 7;

class PowerZones_t : public ZoneSet_t<std::uint16_t, PowerZone_t, PowerZoneCount> {
public:
    using ZoneSet_t::ZoneSet_t;

    /// Reads nothing from a document older than power zones.
    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;

    void AppendFitMessages(std::vector<fit::Message_t>& messages) const;
    bool SetFromFitMessage(const fit::Message_t& message);
};

} // namespace fdb
