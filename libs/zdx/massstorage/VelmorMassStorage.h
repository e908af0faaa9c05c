#pragma once

// A unit that the computer sees as a folder and that carries a description file. Every question about the unit
// and every path on it come from its description, which the device reads once and keeps.

#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "zdx/Device.h"
#include "zdx/DeviceFile.h"
#include "zdx/Names.h"
#include "zdx/Transfer.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace zdx {

/// The defaults for a location that names no folder or base name.
inline constexpr std::wstring_view DefaultFolder = L"Velmor";
inline constexpr std::wstring_view DefaultBaseName = L"Temp";
inline constexpr std::wstring_view DefaultOverlayBaseName = L"Overlay";
inline constexpr std::wstring_view DefaultHistoryBaseName = L"*";
inline constexpr std::wstring_view DefaultPhotoBaseName = L"DCIM";
inline constexpr std::wstring_view BaseMapsDataType = names::BaseMaps;

/// The file identifiers that the program reads or writes, by data type.
const KnownFileIdentifiers_t& GetKnownFileIdentifiers();

class VelmorMassStorage_t : public Device_t {
public:
    /// `root` ends with "/": a mount point, a folder named in a setting, or a device folder. Raises
    /// InvalidVelmorDeviceFile_t when the description cannot be read.
    VelmorMassStorage_t(std::wstring root, std::wstring name, std::wstring descriptionPath,
                        const VelmorDeviceFileFactoryIntf_t& factory);

    /// The display name of the description, else the name that the finder gave.
    std::wstring GetDescription() const override;
    /// Computed once from the description.
    const std::set<int>& GetCapabilities() const override;
    std::uint32_t GetUnitId() override { return description_->GetId(); }
    /// The description rewrites its file.
    void SetDisplayName(const std::wstring& name) override { description_->SetDisplayName(name); }
    ioa::ProductInventory_t GetUpdateFiles() override { return description_->GetUpdateFiles(); }
    /// Custom maps are not received from this kind of unit.
    void ReceiveCustomMaps(zgb::Database_t&, const thr::CancelRequested_t&, thr::PhasedProgress_t<int>&) override {}

    /// The computer's paths of every file that the description says can come from the unit.
    virtual std::set<std::wstring> ListDescribedFiles() const;
    virtual glo::Optional_t<std::wstring> GetUpdateFileLocation(const std::wstring& partNumber) const;

    std::wstring GetModelDescription() const { return description_->GetDescription(); }
    std::wstring GetPartNumber() const { return description_->GetPartNumber(); }
    unsigned short GetSoftwareVersion() const { return description_->GetSoftwareVersion(); }

    /// The root given at construction.
    std::wstring GetRootPath() const { return transfer_->GetFullPath(L""); }
    /// The computer's path of the first location of a data type; empty when it has none.
    std::wstring GetDevicePath(const std::wstring& dataType, const std::wstring& identifier,
                               const std::wstring& defaultFolder, const std::wstring& defaultBaseName,
                               int direction) const;
    /// The computer's paths of the files that `FindFiles` of the description gives.
    std::vector<std::wstring> FindDevicePaths(const std::wstring& dataType, const std::wstring& identifier,
                                              const std::wstring& defaultFolder, const std::wstring& defaultBaseName,
                                              int direction) const;
    void CreateFolders(const std::wstring& devicePath) const { transfer_->CreateFolders(devicePath); }

    VelmorDeviceFileIntf_t& GetDescriptionFile() const { return *description_; }
    const MSTORTransferIntf_t& GetTransfer() const { return *transfer_; }
    MSTORTransferIntf_t& GetTransfer() { return *transfer_; }

private:
    std::wstring name_;
    std::wstring descriptionPath_;
    VelmorDeviceFilePtr_t description_;
    glo::AutoPtr_t<MSTORTransferIntf_t> transfer_;
    mutable glo::Optional_t<std::set<int>> capabilities_; ///< Read from the description when first asked.
};

/// Copies a file in pieces, advancing the progress by the bytes written, as CopyStreamToFile does. A source that
/// cannot be read raises MSTORTroubleCommunicating_t, a failed write win::FileError_t, and neither leaves a
/// partial file.
void CopyFile(const std::wstring& source, const std::wstring& destination, thr::Progress_t& progress,
              const thr::CancelRequested_t& cancel, std::size_t chunkSize = CopyChunkSize);

} // namespace zdx
