#pragma once

#include "fdb/Forward.h"
#include "fdb/profile/Zones.h"

#include <cstdint>

namespace fdb {

/// The range of the functional threshold power (FTP), in watts.
inline constexpr std::uint16_t MinFtp = 20;
inline constexpr std::uint16_t MaxFtp = 1000;

/// What a sport needs for training by power. Its profile extension and its FIT messages are read and made with the rest
/// of the sport's profile (impl/ActivityXmlReader.cpp and ActivityXmlWriter.cpp, UserProfileActivityFit.cpp), which
/// decide whether the sport has power data at all: an extension without an FTP, or without seven zones, gives none.
struct PowerData_t {
    std::uint16_t functionalThresholdPower = MinFtp; ///< Watts.
    PowerZones_t zones{};

    bool Matches(const PowerData_t& other) const
    {
        return functionalThresholdPower == other.functionalThresholdPower && zones.Matches(other.zones);
    }
    bool operator==(const PowerData_t&) const = default;

    /// Reads nothing from a document older than power data. Raises BadStream_t, and then changes nothing.
    void Read(doc::VersionedIstream_t& document);
    void Write(doc::VersionedOstream_t& document) const;
};

} // namespace fdb
