/*
 * Stores bikes in a versioned document and reads them back. Each Write must name its fields in the
 * order of its Read. Values are read into a local and assigned after CheckStream, so a failure
 * leaves the object as it was.
 */
#include "fdb/profile/BikeData.h"

#include "fdb/profile/impl/ProfileRecord.h"

#include <utility>

namespace fdb {

void WheelData_t::Read(doc::VersionedIstream_t& document)
{
    WheelData_t read;
    // No BeginRead here, unlike in the bike, whose fields include the wheel.
    ReadFields(document, read.size, read.isAutomatic);
    CheckStream(document);
    *this = read;
}

void WheelData_t::Write(doc::VersionedOstream_t& document) const
{
    WriteFields(document, size, isAutomatic);
}

void BikeData_t::Read(doc::VersionedIstream_t& document)
{
    BeginRead(document);
    BikeData_t read;
    ReadFields(document, read.name, read.odometer, read.weight, read.wheel, read.hasCadenceSensor, read.hasPowerSensor);
    CheckStream(document);
    *this = std::move(read);
}

void BikeData_t::Write(doc::VersionedOstream_t& document) const
{
    BeginWrite(document);
    WriteFields(document, name, odometer, weight, wheel, hasCadenceSensor, hasPowerSensor);
}

void BikeProfileActivityData_t::Read(doc::VersionedIstream_t& document)
{
    // The list is complete before it replaces the old one.
    bikes = ReadList<BikeData_t>(document);
}

void BikeProfileActivityData_t::Write(doc::VersionedOstream_t& document) const
{
    WriteList(document, bikes);
}

} // namespace fdb
