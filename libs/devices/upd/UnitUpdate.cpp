#include "upd/UnitUpdate.h"

#include "glo/Assert.h"
#include "glo/NoCase.h"
#include "glo/win/FileSystem.h"
#include "glo/win/SafeFile.h"
#include "net/Url.h"
#include "upd/Exceptions.h"
#include "upd/Paths.h"
#include "upd/ServerSession.h"
#include "xml/IStream.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <array>

namespace upd {
namespace {

constexpr std::wstring_view ReleaseType = L"Release";

/// The service appends these to descriptions for its own purposes.
constexpr std::array<std::wstring_view, 4> Annotations{L"(Fennick)", L"(for Fennick)", L"(region file only)",
                                                       L"(ruv only)"};

/// A change text arrives form-encoded. Blanks are restored before the escapes are undone, so that an escaped plus
/// stays a plus; and a text read back from a saved file was decoded before it was saved, so it is taken as it
/// stands: decoding it again would turn its plus signs into blanks and its percent signs into other characters.
bool HasBrokenEscape(std::wstring_view text)
{
    const auto hex = [](wchar_t c) {
        return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
    };
    for (std::size_t at = text.find(L'%'); at != std::wstring_view::npos; at = text.find(L'%', at + 1)) {
        if (at + 2 >= text.size() || !hex(text[at + 1]) || !hex(text[at + 2]))
            return true;
    }
    return false;
}

/// A text with an escape that cannot be decoded was not form-encoded, and is kept as it came.
glo::Optional_t<std::wstring> Decode(const glo::Optional_t<updunit3::NonEmptyString_t>& text, bool decoded)
{
    if (!text)
        return {};
    if (decoded || HasBrokenEscape(text->Get()))
        return text->Get();
    return net::DecodeText(text->Get());
}

std::wstring CutAnnotations(std::wstring description)
{
    for (const std::wstring_view annotation : Annotations) {
        if (const std::size_t found = description.find(annotation); found != std::wstring::npos)
            description.erase(found);
    }
    return description;
}

glo::Optional_t<updunit3::NonEmptyString_t> ToElementText(const glo::Optional_t<std::wstring>& text)
{
    if (!text)
        return {};
    return updunit3::NonEmptyString_t{*text};
}

} // namespace

UnitProduct_t::UnitProduct_t(std::wstring description, std::wstring transferType, std::wstring partNumber)
    : description{std::move(description)}, transferType{std::move(transferType)}, partNumber{std::move(partNumber)}
{
    glo::Assert(updunit3::TransferType_t::Allows(this->transferType));
}

UnitUpdateEntry_t::UnitUpdateEntry_t(const updunit3::Update_t& element, bool decoded)
    : regionId{static_cast<std::uint8_t>(element.requestedRegionId)},
      versionMajor{element.version.versionMajor},
      versionMinor{element.version.versionMinor},
      buildType{ReleaseType},
      additionalInfo{element.additionalInfo},
      changeDescription{Decode(element.changeDescription, decoded)},
      notes{Decode(element.notes, decoded)},
      size{element.updateFile.size},
      md5Sum{element.updateFile.md5Sum},
      location{element.updateFile.location},
      description{CutAnnotations(element.description.Get())}
{
}

updunit3::Update_t UnitUpdateEntry_t::ToElement() const
{
    return {updunit3::NonEmptyString_t{description},
            static_cast<updunit3::RegionId_t>(regionId),
            additionalInfo,
            {versionMajor, versionMinor, updunit3::BuildType_t{buildType}},
            ToElementText(changeDescription),
            ToElementText(notes),
            {location, size, md5Sum}};
}

std::wstring UnitUpdateEntry_t::GetVersionText() const
{
    return fmt::format(L"{}.{:02}", versionMajor, versionMinor);
}

UnitFirmwareUpdate_t::UnitFirmwareUpdate_t(const updunit3::Response_t& response,
                                           const std::vector<UnitProduct_t>& products, bool decoded)
    : partNumber_{response.requestedPartNumber.Get()}
{
    const auto product = std::find_if(products.begin(), products.end(), [&](const UnitProduct_t& candidate) {
        return candidate.partNumber == partNumber_;
    });
    if (product == products.end())
        throw InvalidResponse_t::Because(
            L"The answer is for part number \"" + partNumber_ + L"\", which no unit asked for", partNumber_);
    productDescription_ = product->description;
    licenseLocation_ = response.licenseLocation;
    additionalInfo_ = response.additionalInfo;
    for (const updunit3::Update_t& element : response.updates) {
        const UnitUpdateEntry_t& entry = entries_.emplace_back(element, decoded);
        totalSize_ += entry.size;
        if (entry.regionId == MainRegion)
            versionText_ = entry.GetVersionText();
    }
}

updunit3::Responses_t UnitFirmwareUpdate_t::ToDocument() const
{
    updunit3::Response_t response{updunit3::PartNumber_t{partNumber_}, licenseLocation_, additionalInfo_, {}};
    for (const UnitUpdateEntry_t& entry : entries_)
        response.updates.push_back(entry.ToElement());
    updunit3::Responses_t document;
    document.responses.push_back(std::move(response));
    document.SetSchemaLocation(updunit3::SchemaLocation);
    return document;
}

void UnitFirmwareUpdate_t::Save(const std::wstring& path) const
{
    win::WriteFileSafely(path, ToText(ToDocument()));
}

glo::Optional_t<updunit3::Response_t> LoadSavedUnitResponse(std::wstring_view partNumber,
                                                            const std::wstring& updateFilePath)
{
    // As the program's own saved answer, any regular file is read, through a link too: it is only read, and the
    // files that it names are checked when they are downloaded.
    if (!win::IsRegularFile(updateFilePath))
        return {};
    xml::WildcardPtr_t root;
    root.Read(xml::IFileStream_t{updateFilePath, updunit3::CreateRegistry()});
    const auto* responses = root.Find<updunit3::Responses_t>();
    // A part number is a name that programs read: whether a saved update is found must not depend on the user's
    // language (in Turkish, "I" and "i" are not one letter in two cases). A document without a Response has none to
    // give.
    if (!responses || responses->responses.empty() ||
        !glo::EqualsIgnoringCase(responses->responses.front().requestedPartNumber.Get(), partNumber))
        return {};
    return responses->responses.front();
}

glo::Optional_t<std::wstring> GetUnitFileLocalName(std::wstring_view partNumber, const std::wstring& updateFilePath)
{
    const auto response = LoadSavedUnitResponse(partNumber, updateFilePath);
    // A saved answer without an Update names no unit file.
    if (!response || response->updates.empty())
        return {};
    return std::wstring{partNumber} + GetUrlExtension(response->updates.front().updateFile.location);
}

glo::Optional_t<std::wstring> GetUnitLicenceLocalName(std::wstring_view partNumber, const std::wstring& updateFilePath)
{
    const auto response = LoadSavedUnitResponse(partNumber, updateFilePath);
    if (!response)
        return {};
    return std::wstring{partNumber} + GetUrlExtension(response->licenseLocation);
}

} // namespace upd
