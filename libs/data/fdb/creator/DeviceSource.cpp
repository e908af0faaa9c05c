#include "fdb/creator/DeviceSource.h"

#include "fdb/creator/PartNumber.h"
#include "fdb/stream/Record.h"

#include <utility>

namespace fdb {

DeviceSource_t::DeviceSource_t(std::wstring name, std::uint32_t unitId, std::uint16_t productId, Version_t version,
                               std::uint16_t manufacturerId)
    : AbstractSource_t(std::move(name), version, manufacturerId), unitId_(unitId), productId_(productId)
{
}

std::wstring DeviceSource_t::GetPartNumber() const
{
    return MakeDevicePartNumber(productId_);
}

void DeviceSource_t::Read(doc::VersionedIstream_t& document)
{
    // Its owner has given the stream the model's code page already; giving it again changes nothing there, and lets
    // a device source be read and written on its own as well.
    BeginRead(document);
    DeviceSource_t read;
    ReadFields(document, read.unitId_, read.productId_);
    read.ReadCommonFields(document);
    *this = std::move(read);
}

void DeviceSource_t::Write(doc::VersionedOstream_t& document) const
{
    BeginWrite(document);
    WriteFields(document, unitId_, productId_);
    WriteCommonFields(document);
}

bool DeviceSource_t::Equals(const AbstractSource_t& other) const
{
    const auto* device = dynamic_cast<const DeviceSource_t*>(&other);
    return device && unitId_ == device->unitId_;
}

glo::AutoPtr_t<AbstractSource_t> DeviceSource_t::Clone() const
{
    return glo::MakeAuto<DeviceSource_t>(*this);
}

} // namespace fdb
