#pragma once

#include "fdb/creator/AbstractSource.h"

#include <cstdint>
#include <string>

namespace fdb {

/// One particular device.
class DeviceSource_t final : public AbstractSource_t {
public:
    DeviceSource_t() = default;
    DeviceSource_t(std::wstring name, std::uint32_t unitId, std::uint16_t productId, Version_t version,
                   std::uint16_t manufacturerId = UnknownManufacturer);
    explicit DeviceSource_t(const ko2::Device_t& element);

    std::uint32_t GetUnitId() const { return unitId_; }
    std::uint16_t GetProductId() const { return productId_; }
    /// That of the product's software.
    std::wstring GetPartNumber() const;

    bool IsDevice() const override { return true; }
    ko2::AbstractSourcePtr_t ToKwx() const override;
    void Read(doc::VersionedIstream_t& document) override;
    void Write(doc::VersionedOstream_t& document) const override;
    /// Compares the unit id alone: a device stays the same when it is renamed or updated.
    bool Equals(const AbstractSource_t& other) const override;
    glo::AutoPtr_t<AbstractSource_t> Clone() const override;

private:
    std::uint32_t unitId_ = 0;
    std::uint16_t productId_ = 0;
};

} // namespace fdb
