#pragma once

#include "glo/Optional.h"
#include "glo/win/VersionInfo.h"
#include "upd/updpc2/PcSoftwareUpdate.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace upd {

using Version_t = win::VersionInfo_t::FileVersion_t;

/// Who asks for updates: the running program, unless a test says otherwise.
struct ProgramIdentity_t {
    static ProgramIdentity_t OfThisProgram();

    /// Whether the build type is exactly "Release".
    bool IsRelease() const;

    std::wstring productName;
    /// Three, five and two capitals or digits, joined by hyphens.
    std::wstring partNumber;
    Version_t version;
    /// "Internal", "Alpha", "Beta" or "Release".
    std::wstring buildType;
    /// A Windows language identifier.
    std::uint16_t languageId = 0;
};

/// The system version that the service's variants of part numbers stand for, as (major << 8) | minor. This platform
/// answers as the newest of them.
inline constexpr unsigned WindowsVersion = 0x0601;

/// The part number with its last two characters replaced by the suffix.
std::wstring ReplaceSuffix(std::wstring_view partNumber, std::wstring_view suffix);
/// The numbers under which the service may know this program, the most particular first and the part number itself
/// last.
std::vector<std::wstring> GetPartNumberVariants(std::wstring_view partNumber, unsigned windowsVersion = WindowsVersion);

/// Whether a file of that many bytes is what an offer of that many kilobytes, rounded either way, describes.
bool MatchesOfferedSize(std::uint64_t bytes, std::uint64_t kilobytes);
/// The most bytes that such a file may have.
std::uint64_t GetMaxOfferedBytes(std::uint64_t kilobytes);

/// One version of the program on offer.
struct UpdateEntry_t {
    explicit UpdateEntry_t(const updpc2::Update_t& element);
    updpc2::Update_t ToElement() const;

    glo::Optional_t<std::wstring> additionalInfo;
    Version_t version;
    /// The changes, in words for the user.
    std::wstring changeDescriptionFile;
    /// Of the installer, in kilobytes.
    std::uint32_t size = 0;
    /// Of the installer.
    std::wstring location;
    std::wstring buildType;
};

/// What one response offers the program: at most one entry, the newest that suits its build.
class Update_t {
public:
    /// Raises `InvalidResponse_t` when the response answers another part number.
    Update_t(const updpc2::Response_t& response, std::wstring_view requestedPartNumber,
             const ProgramIdentity_t& program);

    /// A Responses document of one response, as the service could have sent it.
    updpc2::Responses_t ToDocument() const;
    /// Replaces the file safely.
    void Save(const std::wstring& path) const;

    const std::wstring& GetProductName() const { return productName_; }
    const std::wstring& GetPartNumber() const { return partNumber_; }
    /// Of the response's first update, whether it suits or not.
    const Version_t& GetVersion() const { return version_; }
    const glo::Optional_t<std::wstring>& GetAdditionalInfo() const { return additionalInfo_; }
    const std::vector<UpdateEntry_t>& GetEntries() const { return entries_; }
    /// In kilobytes.
    std::uint64_t GetTotalSize() const { return totalSize_; }

private:
    void SelectEntries(const updpc2::Response_t& response, const ProgramIdentity_t& program);

    std::wstring productName_;
    std::wstring partNumber_;
    Version_t version_;
    glo::Optional_t<std::wstring> additionalInfo_;
    std::vector<UpdateEntry_t> entries_;
    std::uint64_t totalSize_ = 0;
};

/// The first update, in the order of the variants, that has an entry; else the first without; absent when no response
/// answers a variant.
glo::Optional_t<Update_t> ChooseUpdate(const updpc2::Responses_t& responses,
                                       const std::vector<std::wstring>& partNumbers, const ProgramIdentity_t& program);

} // namespace upd
