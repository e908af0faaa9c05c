/*
 * Builds a log entry from a failure, its attachments and facts about the program and computer, and
 * formats it for the dialog. The constructor for a Failure_t delegates to the one for a location
 * in words and then adds what only a Failure_t has. Messages, locations and user input pass
 * through MakeFitForXml before they are stored. The free ToDisplayText formats a failure without
 * making an entry.
 */
#include "err_log/ClientError.h"

#include "err_log/BinaryFile.h"
#include "err_log/SystemDescription.h"
#include "glo/Encoding.h"
#include "glo/NumberText.h"
#include "glo/win/File.h"
#include "glo/win/LocalizedTime.h"
#include "glo/win/Path.h"
#include "glo/win/ResourceModule.h"
#include "glo/win/SystemInfo.h"
#include "glo/win/VersionInfo.h"

#include <algorithm>

namespace err {
namespace {

using glo::ToWString;

/// A message may quote the very bytes that caused the error, and one bad character would make the whole log unreadable.
std::wstring MakeFitForXml(std::wstring text)
{
    // XML 1.0 allows only tab, line feed and carriage return among the control characters below a
    // space. Each wchar_t is judged alone, so a surrogate is replaced even when it stands in a
    // pair.
    const auto isForbidden = [](wchar_t character) {
        const bool control = character < L' ' && character != L'\t' && character != L'\n' && character != L'\r';
        const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
        return control || surrogate || character == 0xFFFE || character == 0xFFFF || character > 0x10FFFF;
    };
    // Replaces one for one, so the length stays the same: "a", 0x01, "b" becomes "a", U+FFFD, "b".
    std::ranges::replace_if(text, isForbidden, L'\uFFFD');
    return text;
}

// Loads each file whole into memory. The result can hold fewer files than there are attachments,
// even none, as an unreadable one is passed over.
bf1::BinaryFile_t ReadAttachments(const Attachments_t& attachments)
{
    bf1::BinaryFile_t binaryFile;
    for (const auto& [description, path] : attachments) {
        try {
            // Only the name without its folder is recorded. The values follow the member order of
            // File_t, with the extensions left empty.
            binaryFile.files.push_back(
                {bf1::Binary_t{win::ReadWholeFile(path)}, win::SplitPath_t{path}.GetFullName(), description, {}});
        } catch (const glo::Exception_t&) {
            continue;
        }
    }
    return binaryFile;
}

// Without message and attachments the element is absent. With attachments alone it holds an empty
// text followed by the files.
glo::Optional_t<ae1::Extra_t> MakeExtra(const std::wstring& text, const Attachments_t& attachments)
{
    if (text.empty() && attachments.empty())
        return {};
    ae1::Extra_t extra{{MakeFitForXml(text)}, {}};
    if (!attachments.empty())
        extra.elements.push_back(xml::MakeWildcard(ReadAttachments(attachments)));
    return extra;
}

ae1::Application_t DescribeApplication()
{
    const auto& program = win::VersionInfo_t::Get();
    const auto& version = program.GetFileVersion();
    // The values are matched by position to Application_t and its nested types. The build and
    // revision of the file version become BuildMajor and BuildMinor.
    return {program.GetInternalName(),
            {{version.major, version.minor, version.build, version.revision},
             ae1::BuildType_t{program.GetBuildType()},
             program.GetBuildDate() + L", " + program.GetBuildTime(),
             program.GetBuilder()},
            static_cast<std::uint16_t>(win::GetResourceLanguageId()),
            ae1::PartNumber_t{program.GetPartNumber()}};
}

ae1::Computer_t DescribeComputer()
{
    return {DescribeOperatingSystem(), DescribeProcessor(), win::GetPhysicalMemoryKilobytes()};
}

// Each item begins with a line feed and none ends with one, so callers can append further items
// the same way.
std::wstring FormatCircumstances(const std::wstring& application, glo::Time_t time, glo::LocaleId_t locale,
                                 const ae1::Computer_t& computer)
{
    return L"\nApp: " + application + L"\nAt: " +
           win::LocalizedTime_t{time, glo::TimeSpan_t{}, locale}.GetDateTimeWithZone() + L"\nOS: " +
           computer.operatingSystem + L"\nProcessor: " + computer.processor + L", RAM: " + ToWString(computer.ramSize);
}

/// Only builds that never reach a customer say when and by whom they were made.
std::wstring FormatOrigin(const std::wstring& buildType, const std::wstring& time, const std::wstring& builder)
{
    if (buildType == L"Internal")
        return L'\n' + time + L'(' + builder + L')';
    return buildType == L"Alpha" ? L'\n' + time : L"";
}

// The pieces are joined without a separator, since reading back splits one text around the
// attached element. The message "no disk" with a.zip attached gives "\nno disk\nAttached File:
// a.zip".
std::wstring FormatExtra(const ae1::Extra_t& extra)
{
    std::wstring text = L"\n";
    for (const std::wstring& piece : extra.texts)
        text += piece;
    for (const xml::WildcardPtr_t& element : extra.elements) {
        // An element of another type may stand here too, so the type is checked before Get.
        if (!element.Is<bf1::BinaryFile_t>())
            continue;
        for (const bf1::File_t& file : element.Get<bf1::BinaryFile_t>().files)
            text += file.fileName ? L"\nAttached File: " + *file.fileName : L"";
    }
    return text;
}

} // namespace

ClientError_t::ClientError_t(const Failure_t& failure, const Attachments_t& attachments)
    : ClientError_t(MakeSourceFileName(failure.sourcePath), failure.message, attachments)
{
    ae1::Exception_t& exception = error_.exception;
    exception.sourceCodeLocation.sourceFileLine = failure.line;
    // Present only where the failure has them: a program that captures return addresses (Hoplin does) reports them,
    // and Korrimo, which captures none and turns no fault into an exception, reports neither.
    exception.programAddress = failure.programAddress;
    // An empty ID leaves the element out instead of writing an empty one. The ID is narrow text
    // and is widened first, as MakeFitForXml works on wide characters.
    if (!failure.subId.empty())
        exception.subId = MakeFitForXml(glo::ToWide(failure.subId, glo::DefaultCodePage));
    if (!failure.returnAddresses.empty())
        exception.stackTrace = ae1::StackTrace_t{failure.returnAddresses};
}

ClientError_t::ClientError_t(const std::wstring& location, const std::wstring& message,
                             const Attachments_t& attachments)
{
    // A place told in words goes into the file name field and the line stays 0, so the dialog
    // shows it as the words followed by "-0-".
    error_.exception.sourceCodeLocation.sourceFileName = MakeFitForXml(location);
    error_.exception.extra = MakeExtra(message, attachments);
    error_.application = DescribeApplication();
    error_.computer = DescribeComputer();
    // The time is taken at construction, so an entry should be built when the error occurs. An
    // entry made from a stored Error_t keeps its old time.
    error_.time = glo::Time_t{};
}

void ClientError_t::SetUserDescription(const glo::Optional_t<std::wstring>& description)
{
    // An absent description removes an earlier one, while an empty string is kept as a present but
    // empty description.
    error_.userDescription = description ? MakeFitForXml(*description) : description;
}

void ClientError_t::SetUserEmail(const std::wstring& address)
{
    // This sets the address even when it is empty, so SendErrorReport calls it only with text.
    error_.userEmail = MakeFitForXml(address);
}

std::wstring ClientError_t::GetVersionNumber() const
{
    const ae1::Build_t& build = error_.application.build;
    // The names are bound by position, so they depend on the member order of Version_t.
    const auto [major, minor, buildMajor, buildMinor] = build.version;
    const std::wstring number = ToWString(major) + L'.' + ToWString(minor) + L'.' + ToWString(buildMajor);
    return build.type == L"Release" ? number : number + L'.' + ToWString(buildMinor);
}

std::wstring ClientError_t::GetVersionText() const
{
    const ae1::BuildType_t& type = error_.application.build.type;
    return type == L"Release" ? GetVersionNumber() : GetVersionNumber() + L' ' + type.Get();
}

std::wstring ClientError_t::ToDisplayText() const
{
    const auto& [file, line] = error_.exception.sourceCodeLocation;
    const ae1::Build_t& build = error_.application.build;
    return FormatCircumstances(GetApplicationName(), error_.time, glo::UserLocale, error_.computer) + L'\n' + file +
           L'-' + ToWString(line) + L'-' + GetVersionNumber() + FormatOrigin(build.type, build.time, build.builder) +
           (error_.exception.extra ? FormatExtra(*error_.exception.extra) : L"");
}

// Asks the program and computer directly and never converts the build type or part number to their
// checked types, so malformed values that stop an entry from being built can still be shown.
// Nothing here becomes XML, so the characters are left as they are.
std::wstring ToDisplayText(const Failure_t& failure)
{
    const auto& program = win::VersionInfo_t::Get();
    std::wstring text =
        FormatCircumstances(program.GetProductName(), glo::Time_t{}, glo::DefaultLanguageId, DescribeComputer());
    text += L'\n' + MakeSourceFileName(failure.sourcePath) + L'-' + ToWString(failure.line) + L'-' +
            program.GetFileVersion().ToString();
    text += L"\nLanguage ID: " + ToWString(win::GetResourceLanguageId());
    text += L"\nPart Number: " + program.GetPartNumber();
    text += L"\nBuild Type: " + program.GetBuildType();
    text += FormatOrigin(program.GetBuildType(), program.GetBuildDate() + L' ' + program.GetBuildTime(),
                         program.GetBuilder());
    // Message and ID come last, each left out when empty. The dialog tests look for these labels,
    // so a new wording has to be changed there too.
    if (!failure.message.empty())
        text += L"\nExtra: " + failure.message;
    if (!failure.subId.empty())
        text += L"\nSub ID: " + glo::ToWide(failure.subId, glo::DefaultCodePage);
    return text;
}

} // namespace err
