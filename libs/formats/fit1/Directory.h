#pragma once

#include "glo/Host.h"
#include "glo/Optional.h"
#include "glo/Time.h"
#include "glo/win/Resource.h"
#include "xml/Element.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fit1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"FITDeviceDirectory/v1";
inline constexpr std::wstring_view SchemaLocation = GLO_SCHEMA_ROOT L"FITDeviceDirectoryv1.xsd";
inline constexpr win::Resource_t SchemaResource{"XSD", 12000, "fit1/FITDeviceDirectoryv1.xsd"};

using xml::Extensions_t;

/// The value of a fit::Identifier_t.
using WafsIdentifierType_t = xml::SchemaBuiltIn_t<xml::unsignedIntConverter_t, xml::MaxInclusive_t<0xFFFFFF>>;

/// The place that a file has on its device.
struct FITDeviceMetaData_t {
    glo::Optional_t<std::uint8_t> fileDataType{};
    glo::Optional_t<WafsIdentifierType_t> wafsIdentifier{};
    glo::Optional_t<glo::Time_t> lastModifiedTime{};
    glo::Optional_t<Extensions_t> extensions{};

    void Members(auto& bind)
    {
        bind.Child("FileDataType", fileDataType);
        bind.Child("WafsIdentifier", wafsIdentifier);
        bind.Child("LastModifiedTime", lastModifiedTime);
        bind.Child("Extensions", extensions);
    }
};

/// What a file says about itself in its file_id message.
struct FITDeviceGlobalUniqueIdentifier_t {
    glo::Optional_t<std::uint32_t> id{}; ///< The time created, as devices count it.
    std::uint8_t fileType = 0;
    glo::Optional_t<std::uint16_t> manufacturer{};
    glo::Optional_t<std::uint16_t> product{};
    glo::Optional_t<std::uint32_t> serialNumber{};
    glo::Optional_t<std::uint16_t> fileNumber{};
    glo::Optional_t<Extensions_t> extensions{};

    void Members(auto& bind)
    {
        bind.Child("Id", id);
        bind.Child("FileType", fileType);
        bind.Child("Manufacturer", manufacturer);
        bind.Child("Product", product);
        bind.Child("SerialNumber", serialNumber);
        bind.Child("FileNumber", fileNumber);
        bind.Child("Extensions", extensions);
    }
};

struct FITDeviceDirectoryEntry_t {
    glo::Optional_t<FITDeviceMetaData_t> deviceMetaData{};
    glo::Optional_t<FITDeviceGlobalUniqueIdentifier_t> globalUniqueIdentifier{};
    glo::Optional_t<glo::Time_t> osLastModifiedTime{};
    glo::Optional_t<std::wstring> osFileName{};
    glo::Optional_t<Extensions_t> extensions{};

    void Members(auto& bind)
    {
        bind.Child("DeviceMetaData", deviceMetaData);
        bind.Child("GlobalUniqueIdentifier", globalUniqueIdentifier);
        bind.Child("OsLastModifiedTime", osLastModifiedTime);
        bind.Child("OsFileName", osFileName);
        bind.Child("Extensions", extensions);
    }
};

/// The FIT files on one device. A valid document has at least one entry.
struct FITDeviceDirectory_t : xml::Root_t<FITDeviceDirectory_t, Namespace> {
    static constexpr std::wstring_view RootName = L"Directory";

    xml::Vector_t<FITDeviceDirectoryEntry_t> entries;
    glo::Optional_t<Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Entry", entries);
        bind.Child("Extensions", extensions);
    }
};

/// Whether both may be the same file: their types agree, and so does every other value that both have.
bool GlobalUniqueIdentifiersEqual(const FITDeviceGlobalUniqueIdentifier_t& a,
                                  const FITDeviceGlobalUniqueIdentifier_t& b);

/// Whether both name the same place on the device. Times and extensions do not count.
bool MetaDataEqual(const FITDeviceMetaData_t& a, const FITDeviceMetaData_t& b);

/// Whether meta data and identifier are each absent from both, or equal by the two rules above.
bool EntriesEqual(const FITDeviceDirectoryEntry_t& a, const FITDeviceDirectoryEntry_t& b);

} // namespace fit1
