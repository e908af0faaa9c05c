#pragma once

// A Windows Mobile handheld that runs the navigation application and carries a description file. Waypoints,
// routes and tracks travel as one GPX 1.1 file in the folder that the description names, while the application
// is in its exchange mode; maps and custom points of interest go through the mass-storage transfer dialog into the
// storage location that the user picks on the settings page. Reached only through the handheld layer, by
// `WMDTransfer_t`; the device holds a reference to the session for its lifetime.
//
// Construction, the settings page and the dialogs run on the user-interface thread; the two transfers on a worker.

#include "glo/AutoPtr.h"
#include "glo/NonCopyable.h"
#include "glo/win/SmartTempFile.h"
#include "ppd/Connection.h"
#include "zdx/Device.h"
#include "zdx/DeviceFile.h"
#include "zdx/Direction.h"
#include "zdx_handheld/LocationPage.h"
#include "zdx_handheld/WMDTransfer.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zdx {

/// The two places of the description file, tried in this order.
inline constexpr wchar_t WindowsMobileDescription[] = L"/Velmor/VelmorDevice.XML";
inline constexpr wchar_t WindowsMobileStorageDescription[] = L"/Storage/Velmor/VelmorDevice.XML";

/// The storage locations of the candidate paths that exist on the handheld, and the page that shows them.
class WindowsMobileLocationList_t : glo::NonCopyable_t {
public:
    /// A candidate whose top folder is missing gives no location; the top folder names it, "Memory" for main memory.
    WindowsMobileLocationList_t(QWidget* parent, const std::wstring& descriptionPath,
                                const std::vector<std::wstring>& candidates, bool freeSpaceMode,
                                const std::wstring& currentName);
    ~WindowsMobileLocationList_t();

    const std::vector<WindowsMobileLocation_t>& GetLocations() const { return locations_; }
    /// Nothing without locations or a page.
    glo::Optional_t<WindowsMobileLocation_t> GetSelectedLocation() const;
    /// Null once Qt deleted it with its parent.
    LocationPage_t* GetPage() const { return page_ && page_->GetWidget() ? page_.get() : nullptr; }

private:
    std::vector<WindowsMobileLocation_t> locations_;
    std::unique_ptr<LocationPage_t> page_;
};

class WindowsMobileDevice_t : public Device_t {
public:
    /// Copies the description file from the handheld and reads it. Raises ppd::FileNotFound_t and the other errors
    /// of the handheld layer, and InvalidVelmorDeviceFile_t for a description that cannot be used.
    WindowsMobileDevice_t(std::wstring descriptionPath, const VelmorDeviceFileFactoryIntf_t& factory);
    ~WindowsMobileDevice_t() override;

    /// The description's display name, else "Windows Mobile Device".
    std::wstring GetDescription() const override;
    /// What the description offers of GPX user data, map images and custom points of interest.
    const std::set<int>& GetCapabilities() const override;
    bool HasSettingsPanel(const std::set<int>& capabilities) override;
    bool HasSettingsPanelFor(int capability) override;
    SettingsPanel_t& GetSettingsPanel(const std::set<int>& capabilities, QWidget* parent) override;
    void UpdateSettingsPanel(const std::set<int>& kinds) override;
    bool LacksStorageLocation() override;

    /// GPX to the handheld on a caller's worker. A failure is told through the box, ends the dialog and raises
    /// glo::ExitThread_t; so does a cancel, with no word.
    void SendUserDataGpx(zgb::Database_t& store, const ItemKinds_t& kinds, tui::ProgressDlgIntf_t& progress,
                         tui::MessageBoxIntf_t& messageBox, const thr::CancelRequested_t& cancel) override;
    void SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds) override;
    /// Waits for the application to have written its GPX file, then reads it into a new store.
    zgb::Database_t& ReceiveUserDataToStore(glo::AutoPtr_t<zgb::Database_t>& result, const ItemKinds_t& kinds,
                                            tui::ProgressDlgIntf_t& progress, tui::MessageBoxIntf_t& messageBox,
                                            const thr::CancelRequested_t& cancel) override;
    zgb::Database_t& ReceiveUserDataInDialog(const ItemKinds_t& kinds) override;
    std::uint32_t GetUnitId() override { return description_->GetId(); }
    /// The room of the selected location, or 0 when it is not known.
    std::uint64_t GetMapCapacity() override;
    glo::Optional_t<std::uint64_t> FindMapCapacity() const;
    ioa::ProductInventory_t GetUpdateFiles() override { return description_->GetUpdateFiles(); }

    const VelmorDeviceFileIntf_t& GetDeviceFile() const { return *description_; }

private:
    void RunTransferDialog(Direction_t direction, const ItemKinds_t& kinds, zgb::Database_t& store);

    std::wstring descriptionPath_;
    win::SmartTempFile_t localCopy_;
    VelmorDeviceFilePtr_t description_;
    ppd::ConnectionRef_t connection_;
    glo::AutoPtr_t<zgb::Database_t> received_;
    std::unique_ptr<WindowsMobileLocationList_t> locations_;
};

} // namespace zdx
