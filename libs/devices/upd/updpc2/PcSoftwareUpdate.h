#pragma once

#include "glo/Host.h"
#include "glo/Optional.h"
#include "glo/win/Resource.h"
#include "xml/Element.h"
#include "xml/FactoryRegistry.h"

#include <cstdint>
#include <string>
#include <string_view>

// The documents in which a program asks the update service about newer versions of itself, and is answered.
namespace updpc2 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"PcSoftwareUpdate/v2";
inline constexpr std::wstring_view SchemaLocation = GLO_SCHEMA_ROOT L"PcSoftwareUpdatev2.xsd";
inline constexpr win::Resource_t SchemaResource{"XSD", 9801, "upd/PcSoftwareUpdatev2.xsd"};

/// Three, five and two capitals or digits, joined by hyphens.
using PartNumber_t = xml::Text_t<xml::Pattern_t<L"[\\p{Lu}\\d]{3}-[\\p{Lu}\\d]{5}-[\\p{Lu}\\d]{2}">>;
using BuildType_t = xml::TokenOf_t<L"Internal", L"Alpha", L"Beta", L"Release">;
using KiloBytes_t = std::uint32_t;

struct Version_t {
    std::uint16_t versionMajor = 0;
    std::uint16_t versionMinor = 0;
    std::uint16_t buildMajor = 0;
    std::uint16_t buildMinor = 0;
    BuildType_t buildType;

    void Members(auto& bind)
    {
        bind.Child("VersionMajor", versionMajor);
        bind.Child("VersionMinor", versionMinor);
        bind.Child("BuildMajor", buildMajor);
        bind.Child("BuildMinor", buildMinor);
        bind.Child("BuildType", buildType);
    }
};

struct Request_t {
    PartNumber_t partNumber;
    Version_t version;
    /// A Windows language identifier.
    std::uint16_t languageId = 0;

    void Members(auto& bind)
    {
        bind.Child("PartNumber", partNumber);
        bind.Child("Version", version);
        bind.Child("LanguageID", languageId);
    }
};

struct DownloadFile_t {
    std::wstring location;
    KiloBytes_t size = 0;

    void Members(auto& bind)
    {
        bind.Child("Location", location);
        bind.Child("Size", size);
    }
};

/// One version on offer.
struct Update_t {
    glo::Optional_t<std::wstring> additionalInfo;
    Version_t version;
    /// The changes, in words for the user.
    std::wstring changeDescriptionFile;
    /// The installer.
    DownloadFile_t updateFile;

    void Members(auto& bind)
    {
        bind.Child("AdditionalInfo", additionalInfo);
        bind.Child("Version", version);
        bind.Child("ChangeDescriptionFile", changeDescriptionFile);
        bind.Child("UpdateFile", updateFile);
    }
};

/// The answer to one request; without updates when nothing newer exists.
struct Response_t {
    PartNumber_t requestedPartNumber;
    glo::Optional_t<std::wstring> additionalInfo;
    xml::Vector_t<Update_t> updates;

    void Members(auto& bind)
    {
        bind.Child("RequestedPartNumber", requestedPartNumber);
        bind.Child("AdditionalInfo", additionalInfo);
        bind.Child("Update", updates);
    }
};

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

/// Both roots, validated against the schema. A root that the schema does not declare, or one of another namespace,
/// fails that validation, so it arrives as the parser's error rather than as an unknown root: every reader counts both
/// as an answer that is no answer, and a saved file that holds one as no saved update.
xml::FactoryRegistry_t CreateRegistry(const win::Resource_t& schema = SchemaResource);

} // namespace updpc2
