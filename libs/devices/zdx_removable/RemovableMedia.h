#pragma once

// A memory card or removable drive without a description: every name is fixed, below "velmor" at its root. It
// takes user data as an ADM image and as GPX, both written at each send; a receive reads the newer of the two.
// Map images, custom maps and photos have folders of their own.
//
// Like the mass-storage unit, a send writes a local file first and copies it whole over the card's, which a
// cancel or a failure leaves as it was. A failure of a file step is told to the user and ends the transfer thread
// with glo::ExitThread_t; a cancel raises glo::Terminate_t.

#include "glo/AutoPtr.h"
#include "thr/Event.h"
#include "zdx/Device.h"
#include "zdx/Direction.h"
#include "zdx/Phase.h"

#include <set>
#include <string>

namespace zdx {

class MSTORTransferIntf_t;

class RemovableMedia_t : public Device_t {
public:
    /// `root` is the card's mount path; a closing "/" is added when it lacks one.
    RemovableMedia_t(const std::wstring& root, std::wstring description);
    /// Over a transfer of its own, whose full path of "" is the root.
    RemovableMedia_t(std::wstring description, glo::AutoPtr_t<MSTORTransferIntf_t> card);
    ~RemovableMedia_t() override;

    std::wstring GetDescription() const override { return description_; }
    /// The same set for every card.
    const std::set<int>& GetCapabilities() const override;

    /// The images of "Velmor" and "Map".
    std::vector<std::wstring> ListMapImages() override;
    std::vector<std::wstring> ListBaseMapImages() override { return {}; }
    /// Asks twice before a map image that came with the card is replaced; an unreadable one goes without a question.
    bool CanSendMaps(tui::MessageBoxIntf_t& messageBox) override;
    /// The room of the map image: the card's free bytes and the image that a new one replaces.
    std::uint64_t GetMapCapacity() override;

    void SendUserData(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                      thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox) override;
    void SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds) override;
    void ReceiveUserData(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                         thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox) override;
    zgb::Database_t& ReceiveUserDataInDialog(const ItemKinds_t& kinds) override;

    /// Both files, behind a progress dialog of the worker's.
    void SendUserDataWithProgressDialog(zgb::Database_t& store, const ItemKinds_t& kinds,
                                        tui::ProgressDlgIntf_t& dialog, tui::MessageBoxIntf_t& messageBox,
                                        const win::Event_t& abort);
    /// A new store; empty after a cancel.
    glo::AutoPtr_t<zgb::Database_t> ReceiveUserDataWithProgressDialog(const ItemKinds_t& kinds,
                                                                      tui::ProgressDlgIntf_t& dialog,
                                                                      tui::MessageBoxIntf_t& messageBox,
                                                                      const win::Event_t& abort);
    /// One file, ADM or GPX by its extension.
    void SendUserDataFile(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                          thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox,
                          const std::wstring& devicePath);
    void ReceiveUserDataFile(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                             thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox,
                             const std::wstring& devicePath);
    /// The device path of the user-data file to read: the newer, GPX when they are as old; empty without one.
    std::wstring ChooseUserDataFile() const;

    // Photos and custom maps, in "Velmor/JPEG" and "Velmor/CustomMaps".
    void ImportPhotoFile(zgb::Database_t& store, thr::Progress_t& progress, const std::wstring& photo) override;
    /// Raises kml::InvalidKmlFile_t, after a line in the debug log.
    void ImportKmlOverlayFile(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                              const std::wstring& path) override;
    /// Every KMZ file of the card; those that cannot be read are logged, passed over and named to the user at the
    /// end.
    void ReceiveCustomMaps(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                           thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox) override;
    std::wstring GetKmlOverlayFolder() override;
    void SendCustomMaps(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                        thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox) override;
    /// Every raster-tile file of "Velmor/Hovrin"; files that cannot be read are passed over.
    void ReceiveZjxOverlays(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                            const thr::CancelRequested_t& cancel) override;
    void ImportZjxOverlayFile(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                              const std::wstring& path) override;
    /// The stored file of each raster-tile overlay as "Velmor/Hovrin/<name>.zjx"; one that keeps no file is passed
    /// over. Raises RemovableMediaDeviceError_t.
    void SendZjxOverlays(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                         thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox) override;
    /// The photos of photo waypoints that the card lacks or has older. When one does not fit, the user is told
    /// and the thread ends with glo::ExitThread_t.
    void SendGeotaggedPhotos(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                             thr::PhasedProgress_t<DevicePhase_t>& progress,
                             tui::MessageBoxIntf_t& messageBox) override;

    /// The card's mount path with its closing "/".
    std::wstring GetRootPath() const;
    const MSTORTransferIntf_t& GetCard() const { return *card_; }
    zgb::Database_t* GetReceivedStore() const { return received_.Get(); }

private:
    void RunTransferDialog(Direction_t direction, const ItemKinds_t& kinds, zgb::Database_t& store);

    /// Copies a prepared file to the device path; shows 5747 and ends the thread when it does not fit.
    void SendFile(const std::wstring& file, const std::wstring& devicePath, const thr::CancelRequested_t& cancel,
                  thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox);
    /// Shows 5747, naming the card, and ends the thread.
    [[noreturn]] void TellNoRoom(tui::MessageBoxIntf_t& messageBox) const;

    std::wstring description_;
    glo::AutoPtr_t<MSTORTransferIntf_t> card_;
    glo::AutoPtr_t<zgb::Database_t> received_;
};

} // namespace zdx
