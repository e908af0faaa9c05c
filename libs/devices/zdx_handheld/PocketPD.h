#pragma once

// A Pocket PC handheld that runs the navigation application, reached through the handheld layer (libs/devices/ppd). It
// exchanges maps, waypoints with their category names, and tracks with the GPS data store; routes and proximity
// waypoints never travel. The device holds the application's device object for questions about the unit; every
// transfer makes one of its own. Maps are sent as one image into the storage location that the user picks on the
// device's settings page, and received as that location's map set.
//
// The settings page and the map capacity are for the user-interface thread; the transfers run on a worker.

#include "glo/AutoPtr.h"
#include "glo/NonCopyable.h"
#include "glo/Optional.h"
#include "ppd/Device.h"
#include "ppd_page/SettingsDialog.h"
#include "zdx/Capabilities.h"
#include "zdx/Device.h"
#include "zdx_handheld/LocationPage.h"

#include <memory>
#include <set>
#include <string>

namespace zdx {

/// The capabilities of a handheld that lists no protocols.
inline const std::set<int> PpdDefaultCapabilities{0, 2, 4, 5, 6, 8, 9, 10, 23};

/// The storage locations of the handheld and the page that shows them.
class PpdSettingsPage_t : glo::NonCopyable_t {
public:
    /// Reads the locations of the kind from the handheld, telling the user of a failure, then has the page made as a
    /// child of `parent`.
    PpdSettingsPage_t(QWidget* parent, ppd::Device_t& device, bool freeSpaceMode, const std::wstring& currentName,
                      std::uint8_t kind);
    ~PpdSettingsPage_t();

    /// A copy of the location on the selected row, the first when none is selected; nothing without locations.
    glo::Optional_t<ppd::NalveStorageLocation_t> GetSelectedLocation() const;
    bool IsEmpty() const;
    /// Null once Qt deleted it with its parent.
    LocationPage_t* GetDialog() const { return dialog_ && dialog_->GetWidget() ? dialog_.get() : nullptr; }

private:
    std::unique_ptr<ppd::DeviceLocationList_t> list_;
    std::unique_ptr<LocationPage_t> dialog_;
};

class PocketPD_t : public Device_t {
public:
    /// Raises what ppd::CreateDevice raises.
    explicit PocketPD_t(const CapabilitiesFinderList_t& finders);
    ~PocketPD_t() override;

    /// The name of the handheld's session.
    std::wstring GetDescription() const override;
    const std::set<int>& GetCapabilities() const override { return capabilities_; }
    /// For maps sent (0, 1), maps received (5) and custom points of interest (24).
    bool HasSettingsPanel(const std::set<int>& capabilities) override;
    bool HasSettingsPanelFor(int capability) override;
    /// Made on the first call and kept. Asserts HasSettingsPanel.
    SettingsPanel_t& GetSettingsPanel(const std::set<int>& capabilities, QWidget* parent) override;
    /// Fills the page while the kinds hold maps, and clears it while they do not.
    void UpdateSettingsPanel(const std::set<int>& kinds) override;
    /// Without a page, or with a page without locations.
    bool LacksStorageLocation() override;

    /// Waypoints and tracks on the caller's worker, through its dialog; maps are not sent this way. A failure is
    /// told through the box, ends the dialog and raises glo::ExitThread_t; a cancel returns.
    void SendUserDataGpx(zgb::Database_t& store, const ItemKinds_t& kinds, tui::ProgressDlgIntf_t& progress,
                         tui::MessageBoxIntf_t& messageBox, const thr::CancelRequested_t& cancel) override;
    /// Through the device's own dialog, maps included. Raises IncompleteTransfer_t unless it ends with OK.
    void SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds) override;
    /// Maps, waypoints without their proximity distances, and tracks into a new store, on the caller's worker. On
    /// success `result` owns the store; after a cancel it stays empty and the device keeps what came.
    zgb::Database_t& ReceiveUserDataToStore(glo::AutoPtr_t<zgb::Database_t>& result, const ItemKinds_t& kinds,
                                            tui::ProgressDlgIntf_t& progress, tui::MessageBoxIntf_t& messageBox,
                                            const thr::CancelRequested_t& cancel) override;
    /// Through the device's own dialog; the device keeps the store until the next receive.
    zgb::Database_t& ReceiveUserDataInDialog(const ItemKinds_t& kinds) override;
    std::uint32_t GetUnitId() override;
    /// The room of the selected location, or 0 when it is not known.
    std::uint64_t GetMapCapacity() override;
    /// Nothing without a page, a selected location, or a free-space figure of it.
    glo::Optional_t<std::uint64_t> FindMapCapacity() const;

    /// The first step of every transfer: with maps chosen, the page's selected location, remembered for the next
    /// time. With maps chosen and no location, says so and raises IncompleteTransfer_t.
    glo::Optional_t<ppd::NalveStorageLocation_t> CheckLocation(const ItemKinds_t& kinds);

private:
    std::unique_ptr<ppd::Device_t> device_;
    std::set<int> capabilities_;
    glo::AutoPtr_t<zgb::Database_t> received_;
    std::unique_ptr<PpdSettingsPage_t> page_;
};

} // namespace zdx
