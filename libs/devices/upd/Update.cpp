#include "upd/Update.h"

#include "glo/win/ResourceModule.h"
#include "glo/win/SafeFile.h"
#include "upd/Exceptions.h"
#include "upd/ServerSession.h"

#include <algorithm>

namespace upd {

namespace {

constexpr std::uint64_t BytesPerKilobyte = 1024;
constexpr std::wstring_view ReleaseType = L"Release";
constexpr std::wstring_view BetaType = L"Beta";

Version_t FromElement(const updpc2::Version_t& version)
{
    return {version.versionMajor, version.versionMinor, version.buildMajor, version.buildMinor};
}

} // namespace

bool MatchesOfferedSize(std::uint64_t bytes, std::uint64_t kilobytes)
{
    return bytes > 0 && bytes + BytesPerKilobyte > kilobytes * BytesPerKilobyte &&
           bytes <= GetMaxOfferedBytes(kilobytes);
}

std::uint64_t GetMaxOfferedBytes(std::uint64_t kilobytes)
{
    return (kilobytes + 1) * BytesPerKilobyte - 1;
}

ProgramIdentity_t ProgramIdentity_t::OfThisProgram()
{
    const win::VersionInfo_t& program = win::VersionInfo_t::Get();
    return {program.GetProductName(), program.GetPartNumber(), program.GetFileVersion(), program.GetBuildType(),
            static_cast<std::uint16_t>(win::GetResourceLanguageId())};
}

bool ProgramIdentity_t::IsRelease() const
{
    return buildType == ReleaseType;
}

std::wstring ReplaceSuffix(std::wstring_view partNumber, std::wstring_view suffix)
{
    partNumber.remove_suffix(std::min(partNumber.size(), suffix.size()));
    return std::wstring{partNumber} + std::wstring{suffix};
}

std::vector<std::wstring> GetPartNumberVariants(std::wstring_view partNumber, unsigned windowsVersion)
{
    static constexpr std::pair<unsigned, std::wstring_view> Suffixes[] = {
        {0x0601, L"W7"}, {0x0600, L"VS"}, {0x0501, L"XP"}, {0x0500, L"2K"}};
    std::vector<std::wstring> variants;
    for (const auto& [version, suffix] : Suffixes) {
        if (windowsVersion >= version)
            variants.push_back(ReplaceSuffix(partNumber, suffix));
    }
    variants.emplace_back(partNumber);
    return variants;
}

UpdateEntry_t::UpdateEntry_t(const updpc2::Update_t& element)
    : additionalInfo{element.additionalInfo},
      version{FromElement(element.version)},
      changeDescriptionFile{element.changeDescriptionFile},
      size{element.updateFile.size},
      location{element.updateFile.location},
      buildType{element.version.buildType.Get()}
{
}

updpc2::Update_t UpdateEntry_t::ToElement() const
{
    return {additionalInfo,
            {version.major, version.minor, version.build, version.revision, updpc2::BuildType_t{buildType}},
            changeDescriptionFile,
            {location, size}};
}

Update_t::Update_t(const updpc2::Response_t& response, std::wstring_view requestedPartNumber,
                   const ProgramIdentity_t& program)
    : productName_{program.productName},
      partNumber_{response.requestedPartNumber.Get()},
      additionalInfo_{response.additionalInfo}
{
    if (partNumber_ != requestedPartNumber)
        throw InvalidResponse_t::Because(L"The answer is for part number \"" + partNumber_ + L"\", not for \"" +
                                             std::wstring{requestedPartNumber} + L"\"",
                                         partNumber_);
    if (!response.updates.empty())
        version_ = FromElement(response.updates.front().version);
    SelectEntries(response, program);
}

void Update_t::SelectEntries(const updpc2::Response_t& response, const ProgramIdentity_t& program)
{
    std::vector<UpdateEntry_t> candidates;
    for (const updpc2::Update_t& element : response.updates) {
        UpdateEntry_t entry{element};
        const bool suitable = entry.buildType == ReleaseType || (!program.IsRelease() && entry.buildType == BetaType);
        if (suitable && program.version < entry.version)
            candidates.push_back(std::move(entry));
    }
    if (candidates.empty())
        return;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const UpdateEntry_t& a, const UpdateEntry_t& b) { return a.version < b.version; });
    entries_.push_back(std::move(candidates.back()));
    totalSize_ = entries_.back().size;
}

updpc2::Responses_t Update_t::ToDocument() const
{
    updpc2::Response_t response{updpc2::PartNumber_t{partNumber_}, additionalInfo_, {}};
    for (const UpdateEntry_t& entry : entries_)
        response.updates.push_back(entry.ToElement());
    updpc2::Responses_t document;
    document.responses.push_back(std::move(response));
    document.SetSchemaLocation(updpc2::SchemaLocation);
    return document;
}

void Update_t::Save(const std::wstring& path) const
{
    win::WriteFileSafely(path, ToText(ToDocument()));
}

glo::Optional_t<Update_t> ChooseUpdate(const updpc2::Responses_t& responses,
                                       const std::vector<std::wstring>& partNumbers, const ProgramIdentity_t& program)
{
    glo::Optional_t<Update_t> chosen;
    for (const std::wstring& partNumber : partNumbers) {
        for (const updpc2::Response_t& response : responses.responses) {
            if (response.requestedPartNumber.Get() != partNumber)
                continue;
            Update_t update{response, partNumber, program};
            if (!update.GetEntries().empty())
                return update;
            if (!chosen)
                chosen = std::move(update);
        }
    }
    return chosen;
}

} // namespace upd
