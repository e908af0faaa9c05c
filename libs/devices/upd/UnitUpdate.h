#pragma once

#include "glo/Optional.h"
#include "upd/updunit3/UnitSoftwareUpdate.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace upd {

/// A unit for which software is sought.
struct UnitProduct_t {
    /// Raises `glo::Assert_t` unless the transfer type is "Serial", "USB" or "Card".
    UnitProduct_t(std::wstring description, std::wstring transferType, std::wstring partNumber);

    std::wstring description;
    std::wstring transferType;
    std::wstring partNumber;
};

/// One file on offer, for one memory region of the unit.
struct UnitUpdateEntry_t {
    /// The change text and notes are taken as form fields and decoded, unless `decoded` says that they have been
    /// already.
    explicit UnitUpdateEntry_t(const updunit3::Update_t& element, bool decoded = false);
    /// Raises `glo::OutOfRange_t` for an empty description.
    updunit3::Update_t ToElement() const;

    /// The major number, a dot, and the minor number with at least two digits: "3.05".
    std::wstring GetVersionText() const;

    std::uint8_t regionId = 0;
    std::uint16_t versionMajor = 0;
    std::uint16_t versionMinor = 0;
    /// Always "Release", whatever the service said.
    std::wstring buildType;
    glo::Optional_t<std::wstring> additionalInfo;
    glo::Optional_t<std::wstring> changeDescription;
    glo::Optional_t<std::wstring> notes;
    /// In kilobytes.
    std::uint32_t size = 0;
    /// Hexadecimal, as the service wrote it; compared without regard to case.
    glo::Optional_t<std::wstring> md5Sum;
    std::wstring location;
    /// Without the annotations that the service may append.
    std::wstring description;
};

/// What the service offers one unit.
class UnitFirmwareUpdate_t {
public:
    /// The region that holds the unit's own software.
    static constexpr std::uint8_t MainRegion = 14;

    /// Raises `InvalidResponse_t` when no product has the response's part number. The texts of the changes are
    /// taken as form fields and decoded, unless `decoded` says that they have been already.
    UnitFirmwareUpdate_t(const updunit3::Response_t& response, const std::vector<UnitProduct_t>& products,
                         bool decoded = false);

    /// A Responses document of one response. Raises `glo::OutOfRange_t` for a malformed part number or an empty text.
    updunit3::Responses_t ToDocument() const;
    /// Replaces the file safely.
    void Save(const std::wstring& path) const;

    const std::wstring& GetProductDescription() const { return productDescription_; }
    const std::wstring& GetPartNumber() const { return partNumber_; }
    const std::wstring& GetLicenseLocation() const { return licenseLocation_; }
    const glo::Optional_t<std::wstring>& GetAdditionalInfo() const { return additionalInfo_; }
    /// Of the entry for the main region, or "0.0".
    const std::wstring& GetVersionText() const { return versionText_; }
    /// In kilobytes. Wider than one file's size, so that the sum of several large files cannot wrap round.
    std::uint64_t GetTotalSize() const { return totalSize_; }
    const std::vector<UnitUpdateEntry_t>& GetEntries() const { return entries_; }

private:
    std::wstring productDescription_;
    bool flag_ = false;
    std::wstring partNumber_;
    std::wstring licenseLocation_;
    glo::Optional_t<std::wstring> additionalInfo_;
    std::wstring versionText_ = L"0.0";
    std::uint64_t totalSize_ = 0;
    std::vector<UnitUpdateEntry_t> entries_;
};

/// The first response of a unit's saved update file when it names the part number, in any letter case; else absent.
/// Raises the XML layer's exception for a file that cannot be read.
glo::Optional_t<updunit3::Response_t> LoadSavedUnitResponse(std::wstring_view partNumber,
                                                            const std::wstring& updateFilePath);
/// The names under which the unit's file and its licence are kept: the part number with the extension of each URL.
glo::Optional_t<std::wstring> GetUnitFileLocalName(std::wstring_view partNumber, const std::wstring& updateFilePath);
glo::Optional_t<std::wstring> GetUnitLicenceLocalName(std::wstring_view partNumber, const std::wstring& updateFilePath);

} // namespace upd
