#pragma once

// The element classes that versions 1 and 2 of the device description and version 4 of the device extension
// declare alike. Each schema instantiates them with a tag of its own, so that every namespace keeps distinct
// types; the tag names the two classes that differ between the schemas:
//
//     struct Tag_t {
//         using Model_t = devicexml::NumberedModel_t<Tag_t>;
//         using Version_t = devicexml::MajorMinor_t<Tag_t>;
//     };
//
// Texts are held as the validating parser delivered them: the value rules of the named simple types
// (part numbers, transfer directions) are the schema's alone.

#include "glo/Optional.h"
#include "xml/Element.h"

#include <cstdint>
#include <string>
#include <vector>

namespace devicexml {

/// A software version as two numbers; a reader gives it as major × 100 + minor.
template <class Tag>
struct MajorMinor_t {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;

    void Members(auto& bind)
    {
        bind.Child("Major", major);
        bind.Child("Minor", minor);
    }
};

/// A software version as a list of texts, with an optional form for display.
template <class Tag>
struct ComponentVersion_t {
    xml::Vector_t<std::wstring> components;
    glo::Optional_t<std::wstring> formattedText;

    void Members(auto& bind)
    {
        bind.Child("Component", components);
        bind.Child("FormattedText", formattedText);
    }
};

/// The product of a description of version 1 or 2.
template <class Tag>
struct NumberedModel_t {
    std::wstring partNumber;
    std::uint16_t softwareVersion = 0;
    std::wstring description;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("PartNumber", partNumber);
        bind.Child("SoftwareVersion", softwareVersion);
        bind.Child("Description", description);
        bind.Child("Extensions", extensions);
    }
};

/// The product of a device extension of version 4, whose software version is a text.
template <class Tag>
struct TextModel_t {
    std::wstring softwareVersion;
    glo::Optional_t<std::wstring> type;
    std::wstring description;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("SoftwareVersion", softwareVersion);
        bind.Child("Type", type);
        bind.Child("Description", description);
        bind.Child("Extensions", extensions);
    }
};

/// The format of a file: a short name or, for XML, the namespace of its schema.
template <class Tag>
struct Specification_t {
    glo::Optional_t<std::wstring> identifier;
    glo::Optional_t<std::wstring> documentation;

    void Members(auto& bind)
    {
        bind.Child("Identifier", identifier);
        bind.Child("Documentation", documentation);
    }
};

/// Where a file lies on the unit. Without a path it may lie anywhere, without a base name it may have any
/// name; "*" in a base name stands for any characters.
template <class Tag>
struct Location_t {
    glo::Optional_t<std::wstring> path;
    glo::Optional_t<std::wstring> baseName;
    std::wstring fileExtension;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Path", path);
        bind.Child("BaseName", baseName);
        bind.Child("FileExtension", fileExtension);
        bind.Child("Extensions", extensions);
    }
};

/// One file form of a data type. The direction is "InputToUnit", "OutputFromUnit" or "InputOutput".
template <class Tag>
struct File_t {
    Specification_t<Tag> specification;
    Location_t<Tag> location;
    std::wstring transferDirection;

    void Members(auto& bind)
    {
        bind.Child("Specification", specification);
        bind.Child("Location", location);
        bind.Child("TransferDirection", transferDirection);
    }
};

/// One kind of data that the unit keeps in files, such as "GPSData".
template <class Tag>
struct DataType_t {
    std::wstring name;
    xml::Vector_t<File_t<Tag>> files;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("File", files);
        bind.Child("Extensions", extensions);
    }
};

/// An update that the unit accepts. The path is the folder it is copied to.
template <class Tag>
struct UpdateFile_t {
    std::wstring partNumber;
    typename Tag::Version_t version;
    glo::Optional_t<std::wstring> description;
    glo::Optional_t<std::wstring> path;
    glo::Optional_t<std::wstring> fileName;

    void Members(auto& bind)
    {
        bind.Child("PartNumber", partNumber);
        bind.Child("Version", version);
        bind.Child("Description", description);
        bind.Child("Path", path);
        bind.Child("FileName", fileName);
    }
};

template <class Tag>
struct MassStorageMode_t {
    xml::Vector_t<DataType_t<Tag>> dataTypes;
    xml::Vector_t<UpdateFile_t<Tag>> updateFiles;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("DataType", dataTypes);
        bind.Child("UpdateFile", updateFiles);
        bind.Child("Extensions", extensions);
    }
};

/// A link, transport or (in a status file) data-type number.
template <class Tag>
struct Protocol_t {
    std::uint16_t id = 0;

    void Members(auto& bind) { bind.Attribute("Id", id); }
};

/// An application protocol with the numbers of the data types that it carries.
template <class Tag>
struct AppProtocol_t {
    xml::Vector_t<std::uint16_t> dataTypes;
    std::uint16_t id = 0;

    void Members(auto& bind)
    {
        bind.Child("DataType", dataTypes);
        bind.Attribute("Id", id);
    }
};

template <class Tag>
struct Protocols_t {
    glo::Optional_t<Protocol_t<Tag>> link;
    xml::Vector_t<AppProtocol_t<Tag>> applications;
    glo::Optional_t<Protocol_t<Tag>> transport;

    void Members(auto& bind)
    {
        bind.Child("Link", link);
        bind.Child("Application", applications);
        bind.Child("Transport", transport);
    }
};

template <class Tag>
struct MemoryRegion_t {
    std::uint8_t id = 0;
    glo::Optional_t<typename Tag::Version_t> version;
    glo::Optional_t<std::wstring> description;
    glo::Optional_t<std::wstring> partNumber;
    glo::Optional_t<bool> isErased;
    glo::Optional_t<bool> isRemoved;
    glo::Optional_t<bool> isUserUpdateable;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Id", id);
        bind.Child("Version", version);
        bind.Child("Description", description);
        bind.Child("PartNumber", partNumber);
        bind.Child("IsErased", isErased);
        bind.Child("IsRemoved", isRemoved);
        bind.Child("IsUserUpdateable", isUserUpdateable);
        bind.Child("Extensions", extensions);
    }
};

/// The protocols and memory regions of the unit. Kept and written back; nothing asks them.
template <class Tag>
struct VelmorMode_t {
    Protocols_t<Tag> protocols;
    xml::Vector_t<MemoryRegion_t<Tag>> memoryRegions;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Protocols", protocols);
        bind.Child("MemoryRegion", memoryRegions);
        bind.Child("Extensions", extensions);
    }
};

/// What a device says of itself: the root of versions 1 and 2, and the device extension of version 4.
template <class Tag>
struct DeviceContent_t {
    typename Tag::Model_t model;
    std::uint32_t id = 0;
    /// Elements of other namespaces after `Id`, which the unit's own software writes; kept as they were read.
    std::vector<xml::WildcardPtr_t> further;
    glo::Optional_t<std::wstring> displayName;
    glo::Optional_t<MassStorageMode_t<Tag>> massStorageMode;
    glo::Optional_t<VelmorMode_t<Tag>> velmorMode;
    glo::Optional_t<xml::Extensions_t> extensions;

    void Members(auto& bind)
    {
        bind.Child("Model", model);
        bind.Child("Id", id);
        bind.Foreign(further);
        bind.Child("DisplayName", displayName);
        bind.Child("MassStorageMode", massStorageMode);
        bind.Child("VelmorMode", velmorMode);
        bind.Child("Extensions", extensions);
    }
};

} // namespace devicexml
