#pragma once

// A unit that the computer sees as a folder and that carries a description file. Every question about the unit
// and every path on it come from its description, which the device reads once and keeps.

#include "glo/AutoPtr.h"
#include "glo/Optional.h"
#include "zdx/Device.h"
#include "zdx/DeviceFile.h"
#include "zdx/Direction.h"
#include "zdx/Names.h"
#include "zdx/Phase.h"
#include "zdx/Transfer.h"

#include <cstddef>
#include <map>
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
    VelmorMassStorage_t(const std::wstring& root, std::wstring name, std::wstring descriptionPath,
                        const VelmorDeviceFileFactoryIntf_t& factory);
    /// Over a transfer of its own, for units that are reached in another way than as a folder.
    VelmorMassStorage_t(std::wstring name, std::wstring descriptionPath, const VelmorDeviceFileFactoryIntf_t& factory,
                        glo::AutoPtr_t<MSTORTransferIntf_t> transfer);
    ~VelmorMassStorage_t() override;

    /// The display name of the description, else the name that the finder gave. A text of its own for each call,
    /// rather than one shared by every device, so that no call on another device or thread overwrites it.
    std::wstring GetDescription() const override;
    /// Computed once from the description, which does not change for the device's life; so the set stays valid
    /// as long as the device, and no second call refills what a first caller holds.
    const std::set<int>& GetCapabilities() const override;
    std::uint32_t GetUnitId() override { return description_->GetId(); }
    /// The description rewrites its file.
    void SetDisplayName(const std::wstring& name) override { description_->SetDisplayName(name); }
    ioa::ProductInventory_t GetUpdateFiles() override { return description_->GetUpdateFiles(); }
    /// Custom maps are not received from this kind of unit.
    void ReceiveCustomMaps(zgb::Database_t&, const thr::CancelRequested_t&, thr::PhasedProgress_t<DevicePhase_t>&,
                           tui::MessageBoxIntf_t&) override
    {
    }

    // User data: waypoints, routes and tracks in the one file that the description names for "GPSData", an
    // ADM image or GPX. A send writes a local file first and copies it whole over the unit's, which a cancel or a
    // failure leaves as it was; a receive copies the unit's file first and reads the copy. The unit's tracks of its
    // fitness history come too when it has capabilities 8 and 19. A failure of a file step is told to the user and
    // ends the transfer thread with glo::ExitThread_t; a cancel raises glo::Terminate_t.

    /// Prefers ADM when the unit takes both. Raises glo::CommunicationsError_t when the unit takes neither or
    /// names no location for the one it takes.
    void SendUserData(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                      thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox) override;
    /// GPX alone.
    void SendUserDataGpx(zgb::Database_t& store, const ItemKinds_t& kinds, tui::ProgressDlgIntf_t& progress,
                         tui::MessageBoxIntf_t& messageBox, const thr::CancelRequested_t& cancel) override;
    void SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds) override;
    /// When the unit has both forms, the newer file, GPX when they are as old.
    void ReceiveUserData(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                         thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox) override;
    /// GPX alone. A unit without any of the kinds is told to the user, and ends the thread.
    zgb::Database_t& ReceiveUserDataToStore(glo::AutoPtr_t<zgb::Database_t>& result, const ItemKinds_t& kinds,
                                            tui::ProgressDlgIntf_t& progress, tui::MessageBoxIntf_t& messageBox,
                                            const thr::CancelRequested_t& cancel) override;
    zgb::Database_t& ReceiveUserDataInDialog(const ItemKinds_t& kinds) override;

    // Map images, in upper case as the unit's folders are searched without regard to case; the paths open.

    /// The images of the described map folders and of "Velmor" and "Map", but the base maps.
    std::vector<std::wstring> ListMapImages() override;
    /// The base maps that are there.
    std::vector<std::wstring> ListBaseMapImages() override;
    /// The room for a new supplemental map image: the free bytes and the image it replaces. Raises
    /// glo::CommunicationsError_t when the unit names no place for one or its room cannot be measured.
    std::uint64_t GetMapCapacity() override;

    // Overlays. Names from the store become file names that stay in their folder.

    /// The folder of the unit's unpacked KMZ files: "DeviceKmlOverlays/", the last name of the unit's root, "/".
    std::wstring GetKmlOverlayFolder() override;
    void ImportKmlOverlayFile(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                              const std::wstring& path) override;
    /// Each KML overlay of the store with its ground overlays as a KMZ package; one without ground overlays is
    /// passed over. Any failure raises MSTORException_t.
    void SendCustomMaps(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                        thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox) override;
    /// Every raster-tile file of the unit's overlay folder; files that cannot be read are passed over, and a unit
    /// that names no such folder gives none.
    void ReceiveZjxOverlays(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                            const thr::CancelRequested_t& cancel) override;
    void ImportZjxOverlayFile(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                              const std::wstring& path) override;
    /// The stored file of each raster-tile overlay; one that keeps no file is passed over. Any failure raises
    /// MSTORException_t.
    void SendZjxOverlays(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                         thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox) override;

    // Photos.

    /// Copies the photos that waypoints link to onto the unit and links them there. A link that is no local file,
    /// or that is already the unit's copy, stays; a name that another photo took gets a free one. Raises
    /// MSTORException_t when the unit names no place for photos.
    void SendLinkedPhotos(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                          thr::PhasedProgress_t<DevicePhase_t>& progress) override;
    /// Copies the unit's photos that waypoints link to into the local "LinkedPhotos/" and links them there.
    void ReceiveLinkedPhotos(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                             thr::PhasedProgress_t<DevicePhase_t>& progress) override;
    /// Copies the photos of photo waypoints that the unit lacks or has older.
    void SendGeotaggedPhotos(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                             thr::PhasedProgress_t<DevicePhase_t>& progress,
                             tui::MessageBoxIntf_t& messageBox) override;
    /// Makes a photo waypoint of each photo of the unit that has a position.
    void ReceiveGeotaggedPhotos(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                thr::PhasedProgress_t<DevicePhase_t>& progress) override;
    void ImportPhotoFile(zgb::Database_t& store, thr::Progress_t& progress, const std::wstring& photo) override;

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
                               Direction_t direction) const;
    /// The computer's paths of the files that `FindFiles` of the description gives.
    std::vector<std::wstring> FindDevicePaths(const std::wstring& dataType, const std::wstring& identifier,
                                              const std::wstring& defaultFolder, const std::wstring& defaultBaseName,
                                              Direction_t direction) const;
    void CreateFolders(const std::wstring& devicePath) const { transfer_->CreateFolders(devicePath); }

    VelmorDeviceFileIntf_t& GetDescriptionFile() const { return *description_; }
    const MSTORTransferIntf_t& GetTransfer() const { return *transfer_; }
    MSTORTransferIntf_t& GetTransfer() { return *transfer_; }

    /// The store of the last ReceiveUserDataInDialog.
    zgb::Database_t* GetReceivedStore() const { return received_.Get(); }

private:
    void SendUserDataFile(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                          thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox,
                          const std::wstring& devicePath);
    void ReceiveUserDataFile(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                             thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox,
                             const std::wstring& devicePath);
    void ReadHistoryTracks(zgb::Database_t& store, const ItemKinds_t& kinds, thr::Progress_t& progress,
                           tui::MessageBoxIntf_t& messageBox);
    void RunTransferDialog(Direction_t direction, const ItemKinds_t& kinds, zgb::Database_t& store);
    void CollectBaseMapImages();

    std::wstring name_;
    std::wstring descriptionPath_;
    VelmorDeviceFilePtr_t description_;
    glo::AutoPtr_t<MSTORTransferIntf_t> transfer_;
    mutable glo::Optional_t<std::set<int>> capabilities_; ///< Read from the description when first asked.
    glo::AutoPtr_t<zgb::Database_t> received_;
    std::map<std::wstring, std::wstring> baseMaps_; ///< From the upper-case path, for comparison, to the path.
};

} // namespace zdx
