#pragma once

#include "fdi/tables/ProfileTables.h"
#include "glo/AutoPtr.h"
#include "glo/Optional.h"

#include <cstdint>
#include <string>

namespace fdi {

/// A training zone. `zoneType` tells which of the classes below an object is.
struct ProfileActivityZone_t {
    virtual ~ProfileActivityZone_t() = default;

    /// A new row for the zone.
    ProfileActivityZoneData_t MakeRow(Id_t profileActivityId) const;

    const ZoneType_t zoneType;
    std::uint8_t zoneNumber;
    glo::Optional_t<std::wstring> name; ///< Loaded for speed zones only.
    bool isIncomplete = false;          ///< A stored value was missing or out of range, and reads as 0.

protected:
    ProfileActivityZone_t(ZoneType_t type, std::uint8_t number) : zoneType(type), zoneNumber(number) {}

    virtual void WriteValues(ProfileActivityZoneData_t& row) const = 0;
};

/// A zone between two whole numbers.
template <ZoneType_t Type, class Bound>
struct ProfileActivityZoneRange_t : ProfileActivityZone_t {
    ProfileActivityZoneRange_t(std::uint8_t number, Bound from, Bound to)
        : ProfileActivityZone_t(Type, number), low(from), high(to)
    {
    }

    Bound low;
    Bound high;

protected:
    void WriteValues(ProfileActivityZoneData_t& row) const override
    {
        row.lowInt = low;
        row.highInt = high;
    }
};

using ProfileActivityZoneHR_t = ProfileActivityZoneRange_t<ZoneType_t::HeartRate, std::uint8_t>;
using ProfileActivityZonePower_t = ProfileActivityZoneRange_t<ZoneType_t::Power, std::uint16_t>;

struct ProfileActivityZoneSpeed_t final : ProfileActivityZone_t {
    ProfileActivityZoneSpeed_t(std::uint8_t number, glo::Optional_t<std::wstring> zoneName, float from, float to);

    float low;
    float high;

private:
    void WriteValues(ProfileActivityZoneData_t& row) const override;
};

/// A range of heart rates with the energy burnt in it.
struct ProfileActivityZoneMet_t final : ProfileActivityZoneRange_t<ZoneType_t::MetRate, std::uint8_t> {
    ProfileActivityZoneMet_t(std::uint8_t number, std::uint8_t from, std::uint8_t to, std::uint8_t fatCalories,
                             std::uint16_t totalCalories);

    std::uint8_t fatCaloriesPerMinute;
    std::uint16_t totalCaloriesPerMinute;

private:
    void WriteValues(ProfileActivityZoneData_t& row) const override;
};

/// The zone that a row describes. The row must have a known zone type.
glo::AutoPtr_t<ProfileActivityZone_t> MakeProfileActivityZone(const ProfileActivityZoneData_t& row);

} // namespace fdi
