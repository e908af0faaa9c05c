#pragma once

// The roots of the device description file "Velmor/VelmorDevice.xml", versions 1 to 3.

#include "devicexml/Shapes.h"
#include "glo/Host.h"
#include "glo/win/Resource.h"
#include "xml/Element.h"
#include "xml/FactoryRegistry.h"

#include <string>
#include <string_view>

namespace MSTOR1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"VelmorDevice/v1";
inline constexpr win::Resource_t SchemaResource{"XSD", 8432, "devicexml/VelmorDevicev1.xsd"};

struct Tag_t {
    using Model_t = devicexml::NumberedModel_t<Tag_t>;
    using Version_t = devicexml::MajorMinor_t<Tag_t>;
};

using Model_t = Tag_t::Model_t;
using Version_t = Tag_t::Version_t;
using MassStorageMode_t = devicexml::MassStorageMode_t<Tag_t>;
using DataType_t = devicexml::DataType_t<Tag_t>;
using File_t = devicexml::File_t<Tag_t>;
using UpdateFile_t = devicexml::UpdateFile_t<Tag_t>;
using VelmorMode_t = devicexml::VelmorMode_t<Tag_t>;

/// Version 1: a data type may be named twice.
struct Device_t : xml::Root_t<Device_t, Namespace>, devicexml::DeviceContent_t<Tag_t> {
    static constexpr std::wstring_view RootName = L"Device";
};

xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema = SchemaResource);

} // namespace MSTOR1

namespace MSTOR2 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"VelmorDevice/v2";
inline constexpr win::Resource_t SchemaResource{"XSD", 8433, "devicexml/VelmorDevicev2.xsd"};

struct Tag_t {
    using Model_t = devicexml::NumberedModel_t<Tag_t>;
    using Version_t = devicexml::MajorMinor_t<Tag_t>;
};

using Model_t = Tag_t::Model_t;
using Version_t = Tag_t::Version_t;
using MassStorageMode_t = devicexml::MassStorageMode_t<Tag_t>;
using DataType_t = devicexml::DataType_t<Tag_t>;
using File_t = devicexml::File_t<Tag_t>;
using UpdateFile_t = devicexml::UpdateFile_t<Tag_t>;
using VelmorMode_t = devicexml::VelmorMode_t<Tag_t>;

/// Version 2: the names of the data types are unique.
struct Device_t : xml::Root_t<Device_t, Namespace>, devicexml::DeviceContent_t<Tag_t> {
    static constexpr std::wstring_view RootName = L"Device";
};

xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema = SchemaResource);

} // namespace MSTOR2

namespace MSTOR3 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"VelmorDevice/v3";
inline constexpr win::Resource_t SchemaResource{"XSD", 8451, "devicexml/VelmorDevicev3.xsd"};

/// Version 3: a part number, and a version 4 device extension among the extensions that says the rest.
struct Device_t : xml::Root_t<Device_t, Namespace> {
    static constexpr std::wstring_view RootName = L"Device";

    std::wstring partNumber;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("PartNumber", partNumber);
        bind.Child("Extensions", extensions);
    }
};

xml::FactoryRegistry_t MakeRootFactories(const win::Resource_t& schema = SchemaResource);

} // namespace MSTOR3
