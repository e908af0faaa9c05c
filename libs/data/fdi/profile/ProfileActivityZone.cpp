#include "fdi/profile/ProfileActivityZone.h"

#include "glo/Assert.h"

#include <limits>
#include <type_traits>
#include <utility>

namespace fdi {
namespace {

/// Reads the values of one zone and remembers whether any had to be replaced by 0. Every value is held to its type,
/// not only the heart rates and MET bounds: for the power bounds and the calories the columns' own checks keep them
/// within their types, so there only a null can flag the zone, and a speed bound beyond the range of a float would
/// otherwise be converted with an undefined result.
class ValueReader_t {
public:
    /// A value outside what the zone holds, at either end, is out of range like a missing one. For a speed that
    /// is also an infinity, which is what a stored number far beyond the float range reads as.
    template <class T, class Stored>
    T Read(const glo::Optional_t<Stored>& column)
    {
        if (column && Holds<T>(*column))
            return static_cast<T>(*column);
        isIncomplete_ = true;
        return 0;
    }

    bool IsIncomplete() const { return isIncomplete_; }

private:
    template <class T, class Stored>
    static bool Holds(Stored value)
    {
        if constexpr (std::is_floating_point_v<Stored>)
            return value >= std::numeric_limits<T>::lowest() && value <= std::numeric_limits<T>::max();
        else
            return std::in_range<T>(value);
    }

    bool isIncomplete_ = false;
};

glo::AutoPtr_t<ProfileActivityZone_t> MakeZoneOfType(const ProfileActivityZoneData_t& row, ValueReader_t& values)
{
    using std::uint16_t, std::uint8_t;
    switch (row.profileActivityZoneType) {
    case ZoneType_t::HeartRate:
        return glo::MakeAuto<ProfileActivityZoneHR_t>(row.zoneNumber, values.Read<uint8_t>(row.lowInt),
                                                      values.Read<uint8_t>(row.highInt));
    case ZoneType_t::Speed:
        return glo::MakeAuto<ProfileActivityZoneSpeed_t>(row.zoneNumber, row.name, values.Read<float>(row.lowFloat),
                                                         values.Read<float>(row.highFloat));
    case ZoneType_t::Power:
        return glo::MakeAuto<ProfileActivityZonePower_t>(row.zoneNumber, values.Read<uint16_t>(row.lowInt),
                                                         values.Read<uint16_t>(row.highInt));
    case ZoneType_t::MetRate:
        return glo::MakeAuto<ProfileActivityZoneMet_t>(
            row.zoneNumber, values.Read<uint8_t>(row.lowInt), values.Read<uint8_t>(row.highInt),
            values.Read<uint8_t>(row.fatCaloriesPerMinute), values.Read<uint16_t>(row.totalCaloriesPerMinute));
    }
    glo::FailAssertion();
}

} // namespace

ProfileActivityZoneData_t ProfileActivityZone_t::MakeRow(Id_t profileActivityId) const
{
    ProfileActivityZoneData_t row;
    row.profileActivityId = profileActivityId;
    row.profileActivityZoneType = zoneType;
    row.zoneNumber = zoneNumber;
    row.name = name;
    WriteValues(row);
    return row;
}

ProfileActivityZoneSpeed_t::ProfileActivityZoneSpeed_t(std::uint8_t number, glo::Optional_t<std::wstring> zoneName,
                                                       float from, float to)
    : ProfileActivityZone_t(ZoneType_t::Speed, number), low(from), high(to)
{
    name = std::move(zoneName);
}

void ProfileActivityZoneSpeed_t::WriteValues(ProfileActivityZoneData_t& row) const
{
    row.lowFloat = low;
    row.highFloat = high;
}

ProfileActivityZoneMet_t::ProfileActivityZoneMet_t(std::uint8_t number, std::uint8_t from, std::uint8_t to,
                                                   std::uint8_t fatCalories, std::uint16_t totalCalories)
    : ProfileActivityZoneRange_t(number, from, to),
      fatCaloriesPerMinute(fatCalories),
      totalCaloriesPerMinute(totalCalories)
{
}

void ProfileActivityZoneMet_t::WriteValues(ProfileActivityZoneData_t& row) const
{
    ProfileActivityZoneRange_t::WriteValues(row);
    row.fatCaloriesPerMinute = fatCaloriesPerMinute;
    row.totalCaloriesPerMinute = totalCaloriesPerMinute;
}

glo::AutoPtr_t<ProfileActivityZone_t> MakeProfileActivityZone(const ProfileActivityZoneData_t& row)
{
    ValueReader_t values;
    auto zone = MakeZoneOfType(row, values);
    zone->isIncomplete = values.IsIncomplete();
    return zone;
}

} // namespace fdi
