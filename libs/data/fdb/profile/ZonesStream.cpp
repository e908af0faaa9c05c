#include "fdb/profile/PowerData.h"
#include "fdb/profile/Zones.h"
#include "fdb/profile/impl/ProfileRecord.h"

#include <utility>

namespace fdb {

void HeartRateZones_t::Read(doc::VersionedIstream_t& document)
{
    SetBoundaries(ReadList<std::uint8_t>(document));
}

void HeartRateZones_t::Write(doc::VersionedOstream_t& document) const
{
    WriteList(document, GetBoundaries());
}

void SpeedZones_t::Read(doc::VersionedIstream_t& document)
{
    // The names need the stream's code page, which BeginRead gives; it also refuses a stream already failed, as the
    // enclosing record would right after.
    BeginRead(document);
    SetBoundaries(ReadList<SpeedBoundary_t>(
        document, [&](SpeedBoundary_t& boundary) { ReadFields(document, boundary.value, boundary.name); }));
}

void SpeedZones_t::Write(doc::VersionedOstream_t& document) const
{
    BeginWrite(document);
    WriteList(document, GetBoundaries(),
              [&](const SpeedBoundary_t& boundary) { WriteFields(document, boundary.value, boundary.name); });
}

void PowerZones_t::Read(doc::VersionedIstream_t& document)
{
    if (document.GetDataVersion() >= profile_version::OptionalValues) {
        *this = PowerZones_t{ReadList<std::uint16_t>(document)};
    } else if (document.GetDataVersion() >= profile_version::BikesAndPower) {
        const auto zones =
            ReadList<PowerZone_t>(document, [&](PowerZone_t& zone) { ReadFields(document, zone.low, zone.high); });
        if (!zones.empty())
            *this = PowerZones_t{zones};
    }
}

void PowerZones_t::Write(doc::VersionedOstream_t& document) const
{
    WriteList(document, GetBoundaries());
}

void PowerData_t::Read(doc::VersionedIstream_t& document)
{
    if (document.GetDataVersion() < profile_version::BikesAndPower)
        return;
    PowerData_t read;
    ReadFields(document, read.functionalThresholdPower, read.zones);
    *this = std::move(read);
}

void PowerData_t::Write(doc::VersionedOstream_t& document) const
{
    WriteFields(document, functionalThresholdPower, zones);
}

} // namespace fdb
