/*
 * Maps the XML documents of the unit update service to structs. A request carries a unit's part
 * number, its transfer type and the versions in its regions; a response carries the files on
 * offer. Each struct lists its fields with their element names in Members, and whatever is passed
 * as bind walks that list, descending from the roots Requests_t and Responses_t to Version_t.
 * CreateRegistry ties both roots to the schema.
 */
#pragma once

#include "glo/Host.h"
#include "glo/Optional.h"
#include "glo/win/Resource.h"
#include "xml/Element.h"
#include "xml/FactoryRegistry.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// The documents in which a program asks the update service about newer software for a unit, and is answered.
namespace updunit3 {

// ToUnitText in the test support spells out the same ending by hand, so a change here needs one
// there too.
inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"UnitSoftwareUpdate/v3";
inline constexpr std::wstring_view SchemaLocation = GLO_SCHEMA_ROOT L"UnitSoftwareUpdatev3.xsd";
inline constexpr win::Resource_t SchemaResource{"XSD", 9828, "upd/UnitSoftwareUpdatev3.xsd"};

using PartNumber_t = xml::Text_t<xml::Pattern_t<L"[\\p{Lu}\\d]{3}-[\\p{Lu}\\d]{5}-[\\p{Lu}\\d]{2}">>;
using TransferType_t = xml::TokenOf_t<L"Serial", L"USB", L"Card">;
using BuildType_t = xml::TokenOf_t<L"Internal", L"Alpha", L"Beta", L"Release">;
/// At least one character; what the parser reads has had its blanks collapsed first.
using NonEmptyString_t = xml::Text_t<xml::Length_t<1, std::numeric_limits<std::size_t>::max()>>;
using RegionId_t = std::int8_t;
using KiloBytes_t = std::uint32_t;

// Unlike updpc2::Version_t it has no build numbers, only two version numbers and the build type.
struct Version_t {
    std::uint16_t versionMajor = 0;
    std::uint16_t versionMinor = 0;
    BuildType_t buildType;

    void Members(auto& bind)
    {
        bind.Child("VersionMajor", versionMajor);
        bind.Child("VersionMinor", versionMinor);
        bind.Child("BuildType", buildType);
    }
};

/// A memory region of the unit, with the version of what it holds.
struct Region_t {
    // Signed and eight bits wide, so it holds -128 to 127.
    RegionId_t regionId = 0;
    Version_t version;

    void Members(auto& bind)
    {
        bind.Child("RegionId", regionId);
        bind.Child("Version", version);
    }
};

struct Request_t {
    PartNumber_t partNumber;
    TransferType_t transferType;
    xml::Vector_t<Region_t> regions;

    void Members(auto& bind)
    {
        bind.Child("PartNumber", partNumber);
        bind.Child("TransferType", transferType);
        // The vector is bound under the name of a single entry: two regions are two Region
        // elements side by side, with no element around them.
        bind.Child("Region", regions);
    }
};

struct DownloadFile_t {
    std::wstring location;
    // Counted in kilobytes, not bytes.
    KiloBytes_t size = 0;
    /// Hexadecimal.
    glo::Optional_t<std::wstring> md5Sum;

    void Members(auto& bind)
    {
        bind.Child("Location", location);
        bind.Child("Size", size);
        bind.Child("MD5Sum", md5Sum);
    }
};

/// One file for one region.
struct Update_t {
    NonEmptyString_t description;
    RegionId_t requestedRegionId = 0;
    glo::Optional_t<std::wstring> additionalInfo;
    Version_t version;
    // Either absent or at least one character long, so a missing text is expressed by leaving the
    // element out, not by an empty one. The same holds for notes.
    glo::Optional_t<NonEmptyString_t> changeDescription;
    glo::Optional_t<NonEmptyString_t> notes;
    DownloadFile_t updateFile;

    void Members(auto& bind)
    {
        bind.Child("Description", description);
        bind.Child("RequestedRegionId", requestedRegionId);
        bind.Child("AdditionalInfo", additionalInfo);
        bind.Child("Version", version);
        bind.Child("ChangeDescription", changeDescription);
        bind.Child("Notes", notes);
        bind.Child("UpdateFile", updateFile);
    }
};

struct Response_t {
    PartNumber_t requestedPartNumber;
    /// The licence of the software, for the user to read.
    std::wstring licenseLocation;
    glo::Optional_t<std::wstring> additionalInfo;
    xml::Vector_t<Update_t> updates;

    void Members(auto& bind)
    {
        // The order matches the one in which ToUnitText writes these elements; keep the two in
        // step.
        bind.Child("RequestedPartNumber", requestedPartNumber);
        bind.Child("LicenseLocation", licenseLocation);
        bind.Child("AdditionalInfo", additionalInfo);
        bind.Child("Update", updates);
    }
};

// Passes itself to xml::Root_t, whose instantiation for this type is in the source file, where
// xml/Binding.h is included.
struct Requests_t : xml::Root_t<Requests_t, Namespace> {
    static constexpr std::wstring_view RootName = L"Requests";

    xml::Vector_t<Request_t> requests;

    void Members(auto& bind) { bind.Child("Request", requests); }
};

struct Responses_t : xml::Root_t<Responses_t, Namespace> {
    static constexpr std::wstring_view RootName = L"Responses";

    xml::Vector_t<Response_t> responses;

    void Members(auto& bind) { bind.Child("Response", responses); }
};

// One registry serves both roots. Without an argument it uses the schema embedded as
// SchemaResource.
xml::FactoryRegistry_t CreateRegistry(const win::Resource_t& schema = SchemaResource);

} // namespace updunit3
