#pragma once

// A Symbian phone that runs the maker's navigation program, reached through the phone vendor's connectivity
// library (libs/devices/sym). Like a mass-storage unit it describes itself in a description file on its memory card and
// moves files: map images into the folders that the description names, and waypoints, routes and tracks as one GPX
// file. Its transfers run in the mass-storage transfer dialog over `SymbianTransfer_t`.

#include "glo/AutoPtr.h"
#include "zdx/Device.h"
#include "zdx/DeviceFile.h"
#include "zdx/Direction.h"
#include "zdx/Phase.h"
#include "zdx/Transfer.h"

#include <set>
#include <string>

namespace zgb {
class Database_t;
}

namespace zdx {

/// The files of one phone's memory card. Device paths lie below the card, whose full paths begin "\\E:\"; every
/// failure of the library is MSTORTroubleCommunicating_t, and a cancel glo::Terminate_t.
class SymbianTransfer_t : public MSTORTransferIntf_t {
public:
    explicit SymbianTransfer_t(std::wstring serialNumber) : serialNumber_(std::move(serialNumber)) {}

    /// The phone's name.
    std::wstring GetLocationName() const override;
    void CreateFolders(const std::wstring& devicePath) const override;
    bool FileExists(const std::wstring& devicePath, const thr::CancelRequested_t& cancel,
                    bool wait = false) const override;
    /// The free bytes of the card, with the size of the file that the path names exactly; empty when the phone
    /// does not tell.
    glo::Optional_t<std::uint64_t> GetAvailableSpace(const std::wstring& devicePathOrPattern) const override;
    void BeginTransfer(const VelmorDeviceFileIntf_t&, Direction_t) override {}
    void EndTransfer() override {}
    std::wstring GetMapSetPath(const VelmorDeviceFileIntf_t& description, const std::vector<std::wstring>& identifiers,
                               Direction_t direction) const override;
    std::wstring GetFullPath(const std::wstring& devicePath) const override;
    std::wstring GetRelativePath(const std::wstring& fullPath) const override;
    /// A file in use on the phone is told as such.
    void WriteFile(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                   const thr::CancelRequested_t& cancel) const override;
    void WriteFileSmallPieces(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                              const thr::CancelRequested_t& cancel) const override;
    /// MSTORFileNotFound_t for a missing file.
    void ReceiveFile(const std::wstring& fullPath, const std::wstring& localPath,
                     thr::PhasedProgress_t<DevicePhase_t>& progress,
                     const thr::CancelRequested_t& cancel) const override;
    void ReceiveFileLinkPhase(const std::wstring& fullPath, const std::wstring& localPath,
                              thr::PhasedProgress_t<DevicePhase_t>& progress,
                              const thr::CancelRequested_t& cancel) const override;
    /// The phone keeps the map-set file beside its image: MSTORFileNotFound_t without one.
    void ExtractMapSetFile(const std::wstring& imagePath, const std::wstring& localPath,
                           const thr::CancelRequested_t& cancel) const override;
    /// Puts the map-set file of the image just written beside it; an image without one, or a failure, leaves the
    /// phone as it is.
    void FinishFile(fil::FileIntf_t& source, const std::wstring& destination, thr::Progress_t& progress,
                    const thr::CancelRequested_t& cancel) const override;

private:
    void Receive(const std::wstring& fullPath, const std::wstring& localPath,
                 thr::PhasedProgress_t<DevicePhase_t>& progress, const thr::CancelRequested_t& cancel,
                 DevicePhase_t phase) const;

    std::wstring serialNumber_;
};

class SymbianDevice_t : public Device_t {
public:
    /// Reads the phone's description; raises InvalidVelmorDeviceFile_t for one that cannot be used and
    /// sym::Exception_t when the phone cannot be read.
    explicit SymbianDevice_t(std::wstring serialNumber);
    ~SymbianDevice_t() override;

    /// The description's name for the phone and the phone's own name; empty when the description names none.
    std::wstring GetDescription() const override;
    /// GPX for the GPS data, and map images.
    const std::set<int>& GetCapabilities() const override;
    const std::wstring& GetSerialNumber() const { return serialNumber_; }
    const VelmorDeviceFileIntf_t& GetDescriptionFile() const { return *description_; }

    /// The GPS data as one GPX file, on the caller's worker. A problem is told and ends the thread with
    /// glo::ExitThread_t; a unit that keeps its data in another form raises glo::CommunicationsError_t before
    /// anything is written.
    void SendUserData(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                      thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox) override;
    void SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds) override;
    /// Into the given store; nothing received is told and ends the thread.
    void ReceiveUserData(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                         thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox) override;
    zgb::Database_t& ReceiveUserDataInDialog(const ItemKinds_t& kinds) override;

    /// The free bytes of the card and the map image that a new one replaces. Raises glo::CommunicationsError_t
    /// for a description without a place for map images, or a phone that does not answer.
    std::uint64_t GetMapCapacity() override;
    ioa::ProductInventory_t GetUpdateFiles() override { return description_->GetUpdateFiles(); }

private:
    /// 0 for GPX, 1 for an ADM image.
    int GetGpsDataFormat(Direction_t direction) const;
    std::wstring GetGpsDataPath(int format, Direction_t direction) const;
    template <class Job_t>
    void RunWorkerJob(tui::MessageBoxIntf_t& messageBox, Job_t job);

    std::wstring serialNumber_;
    VelmorDeviceFilePtr_t description_;
    glo::AutoPtr_t<zgb::Database_t> store_;
};

} // namespace zdx
