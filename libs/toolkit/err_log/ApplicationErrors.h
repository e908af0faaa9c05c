#pragma once

#include "glo/Host.h"
#include "glo/Time.h"
#include "xml/Element.h"
#include "xml/SchemaBuiltIn.h"

/// The error report, as it is logged and sent.
namespace ae1 {

inline constexpr std::wstring_view Namespace = GLO_SCHEMA_ROOT L"ApplicationErrors/v1";

using Token_t = std::wstring;
using BuildType_t = xml::TokenOf_t<L"Internal", L"Alpha", L"Beta", L"Release">;
using PartNumber_t = xml::Text_t<xml::Pattern_t<LR"([\p{Lu}\d]{3}-[\p{Lu}\d]{5}-[\p{Lu}\d]{2})">>;
using ProgramAddress_t = std::uint32_t;
using KiloBytes_t = std::uint32_t;

struct SourceCodeLocation_t {
    Token_t sourceFileName;
    std::uint16_t sourceFileLine = 0;

    void Members(auto& bind)
    {
        bind.Child("SourceFileName", sourceFileName);
        bind.Child("SourceFileLine", sourceFileLine);
    }
};

/// Innermost caller first.
struct StackTrace_t {
    xml::Vector_t<ProgramAddress_t> returnAddresses;

    void Members(auto& bind) { bind.Child("ReturnAddress", returnAddresses); }
};

/// Free text, and the attached files as a bf1::BinaryFile_t.
///
/// The document is written indented, and in this mixed content the line breaks and spaces before and after the
/// attached element are text: what is read back is the free text with that indentation after it, in one piece
/// before the element and one after. The error log joins the pieces and trims that end (LogFile.cpp), so that a
/// report saved again keeps its text as it was.
struct Extra_t {
    xml::Vector_t<std::wstring> texts;
    std::vector<xml::WildcardPtr_t> elements;

    void Members(auto& bind)
    {
        bind.Text(texts);
        bind.Any(elements);
    }
};

struct Exception_t {
    glo::Optional_t<Token_t> subId;
    SourceCodeLocation_t sourceCodeLocation;
    glo::Optional_t<ProgramAddress_t> programAddress;
    glo::Optional_t<StackTrace_t> stackTrace;
    glo::Optional_t<Extra_t> extra;

    void Members(auto& bind)
    {
        bind.Child("SubId", subId);
        bind.Child("SourceCodeLocation", sourceCodeLocation);
        bind.Child("ProgramAddress", programAddress);
        bind.Child("StackTrace", stackTrace);
        bind.Child("Extra", extra);
    }
};

struct Version_t {
    std::uint16_t versionMajor = 0;
    std::uint16_t versionMinor = 0;
    std::uint16_t buildMajor = 0;
    std::uint16_t buildMinor = 0;

    void Members(auto& bind)
    {
        bind.Child("VersionMajor", versionMajor);
        bind.Child("VersionMinor", versionMinor);
        bind.Child("BuildMajor", buildMajor);
        bind.Child("BuildMinor", buildMinor);
    }
};

struct Build_t {
    Version_t version;
    BuildType_t type;
    Token_t time;
    Token_t builder;

    void Members(auto& bind)
    {
        bind.Child("Version", version);
        bind.Child("Type", type);
        bind.Child("Time", time);
        bind.Child("Builder", builder);
    }
};

struct Application_t {
    Token_t name;
    Build_t build;
    std::uint16_t languageId = 0;
    PartNumber_t partNumber;

    void Members(auto& bind)
    {
        bind.Child("Name", name);
        bind.Child("Build", build);
        bind.Child("LanguageID", languageId);
        bind.Child("PartNumber", partNumber);
    }
};

struct Computer_t {
    Token_t operatingSystem;
    Token_t processor;
    KiloBytes_t ramSize = 0;

    void Members(auto& bind)
    {
        bind.Child("OperatingSystem", operatingSystem);
        bind.Child("Processor", processor);
        bind.Child("RamSize", ramSize);
    }
};

/// One occurrence of a fatal or nonfatal error.
struct Error_t {
    Exception_t exception;
    Application_t application;
    Computer_t computer;
    glo::Time_t time;
    glo::Optional_t<Token_t> userEmail;
    glo::Optional_t<std::wstring> userDescription;

    void Members(auto& bind)
    {
        bind.Child("Exception", exception);
        bind.Child("Application", application);
        bind.Child("Computer", computer);
        bind.Child("Time", time);
        bind.Child("UserEmail", userEmail);
        bind.Child("UserDescription", userDescription);
    }
};

struct ErrorReport_t : xml::Root_t<ErrorReport_t, Namespace> {
    static constexpr std::wstring_view RootName = L"ErrorReport";

    xml::Vector_t<Error_t> errors;

    void Members(auto& bind) { bind.Child("Error", errors); }
};

struct Response_t {
    glo::Optional_t<std::uint32_t> caseNumber;
    std::wstring displayMessage;

    void Members(auto& bind)
    {
        bind.Child("Case", caseNumber);
        bind.Child("DisplayMessage", displayMessage);
    }
};

/// The schema's own form of an answer. The dispatch service answers with re1::ErrorResponseElement instead.
struct ErrorResponse_t : xml::Root_t<ErrorResponse_t, Namespace> {
    static constexpr std::wstring_view RootName = L"ErrorResponse";

    glo::Optional_t<std::uint32_t> responseCode;
    glo::Optional_t<std::wstring> responseMessage;
    xml::Vector_t<Response_t> responses;

    void Members(auto& bind)
    {
        bind.Child("ResponseCode", responseCode);
        bind.Child("ResponseMessage", responseMessage);
        bind.Child("Response", responses);
    }
};

} // namespace ae1
