#pragma once

// The extension elements that a device description may carry.

#include "devicexml/Shapes.h"
#include "glo/Host.h"
#include "glo/win/Resource.h"
#include "xml/Element.h"
#include "xml/FactoryRegistry.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mstordx1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"VelmorDeviceExtensions/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 8447, "devicexml/DeviceExtensionv1.xsd"};

struct DeviceExtension_t : xml::Root_t<DeviceExtension_t, Namespace> {
    static constexpr std::wstring_view RootName = L"DeviceExtension";

    glo::Optional_t<std::uint32_t> ifix;

    void Members(auto& bind) { bind.Child("Ifix", ifix); }
};

xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema = SchemaResource);

} // namespace mstordx1

namespace mstordx2 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"VelmorDeviceExtensions/v2";
inline constexpr win::Resource_t SchemaResource{"XSD", 8457, "devicexml/DeviceExtensionv2.xsd"};

struct Tag_t;
using Location_t = devicexml::Location_t<Tag_t>;

/// An item of the phone that is active, and where its files lie.
struct ActiveItem_t {
    std::wstring name;
    xml::Vector_t<Location_t> locations;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("Location", locations);
        bind.Child("Extensions", extensions);
    }
};

struct DeviceExtension_t : xml::Root_t<DeviceExtension_t, Namespace> {
    static constexpr std::wstring_view RootName = L"DeviceExtension";

    glo::Optional_t<std::uint32_t> ifix;
    /// Not necessarily the real number.
    glo::Optional_t<std::wstring> phoneNumber;
    glo::Optional_t<std::wstring> imei;
    glo::Optional_t<std::wstring> imsi;
    xml::Vector_t<ActiveItem_t> activeItems;

    void Members(auto& bind)
    {
        bind.Child("Ifix", ifix);
        bind.Child("PhoneNumber", phoneNumber);
        bind.Child("IMEI", imei);
        bind.Child("IMSI", imsi);
        bind.Child("ActiveItem", activeItems);
    }
};

xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema = SchemaResource);

} // namespace mstordx2

namespace mstordx4 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"VelmorDeviceExtensions/v4";
inline constexpr win::Resource_t SchemaResource{"XSD", 8452, "devicexml/DeviceExtensionv4.xsd"};

struct Tag_t {
    using Model_t = devicexml::TextModel_t<Tag_t>;
    using Version_t = devicexml::ComponentVersion_t<Tag_t>;
};

using Model_t = Tag_t::Model_t;
using Version_t = Tag_t::Version_t;
using MassStorageMode_t = devicexml::MassStorageMode_t<Tag_t>;
using DataType_t = devicexml::DataType_t<Tag_t>;
using File_t = devicexml::File_t<Tag_t>;
using UpdateFile_t = devicexml::UpdateFile_t<Tag_t>;
using VelmorMode_t = devicexml::VelmorMode_t<Tag_t>;

/// What a description of version 3 says of its device, in the shape of a version 2 root.
struct DeviceExtension_t : xml::Root_t<DeviceExtension_t, Namespace>, devicexml::DeviceContent_t<Tag_t> {
    static constexpr std::wstring_view RootName = L"DeviceExtension";
};

xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema = SchemaResource);

} // namespace mstordx4

namespace mstorcm1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"VelmorDeviceExtensions/CustomMaps/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 8450, "devicexml/CustomMapsv1.xsd"};

/// The limits of the custom maps that the device takes. File types are such as "jpg" and "png".
struct CustomMapsExtension_t : xml::Root_t<CustomMapsExtension_t, Namespace> {
    static constexpr std::wstring_view RootName = L"CustomMapsExtension";

    glo::Optional_t<std::uint32_t> maxImageFileSize;
    glo::Optional_t<std::uint32_t> maxImages;
    glo::Optional_t<std::uint32_t> maxImageResolution;
    xml::Vector_t<std::wstring> allowedFileTypes;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("MaxImageFileSize", maxImageFileSize);
        bind.Child("MaxImages", maxImages);
        bind.Child("MaxImageResolution", maxImageResolution);
        bind.Child("AllowedFileType", allowedFileTypes);
        bind.Child("Extensions", extensions);
    }
};

xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema = SchemaResource);

} // namespace mstorcm1

namespace zmapx1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"VelmorMobileAppPathExtension/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 8438, "devicexml/AppPathExtensionv1.xsd"};

/// Where the maker's mobile navigation program lies, as a URI.
struct AppPathExtension_t : xml::Root_t<AppPathExtension_t, Namespace> {
    static constexpr std::wstring_view RootName = L"AppPathExtension";

    std::wstring path;

    void Members(auto& bind) { bind.Child("Path", path); }
};

xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema = SchemaResource);

} // namespace zmapx1

namespace devicexml {

/// All eight schemas of a description, in the order in which they are registered.
xml::FactoryRegistry_t MakeAllRootFactories();

} // namespace devicexml
