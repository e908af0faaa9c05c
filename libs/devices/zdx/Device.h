#pragma once

// A connected device of any kind, as the rest of the program sees it.
//
// A device says what it can do by its capability numbers; a caller tests a number with HasCapability before it
// calls the operation that the number promises. An operation that a device kind does not implement raises
// glo::Assert_t. A device is reference counted (not atomically) and used by one thread at a time: the
// user-interface thread makes it and asks it, the transfer thread then calls the operations that do the work
// while the user-interface thread waits in the transfer dialog.

#include "glo/AutoPtr.h"
#include "glo/RefCounter.h"
#include "glo/SmartPtr.h"
#include "glo/Time.h"
#include "ioa/ProductInventory.h"
#include "zdx/Phase.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace zgb {
class Database_t;
}
namespace thr {
class CancelRequested_t;
template <typename Phase>
class PhasedProgress_t;
class Progress_t;
} // namespace thr
namespace tui {
class MessageBoxIntf_t;
class ProgressDlgIntf_t;
} // namespace tui

namespace zdx {

class SettingsPanel_t;

/// The kinds of user data: 0 maps, 1 waypoints, 2 proximity waypoints, 3 routes, 4 tracks.
using ItemKinds_t = std::set<int>;

/// The capability numbers. Those of the fitness kinds are set by the fitness descriptions.
enum Capability_t : int {
    CapSendMaps = 0,
    CapSendMapsFormat2 = 1,
    CapSendWaypoints = 2,
    CapSendRoutes = 3,
    CapSendTracks = 4,
    CapReceiveMaps = 5,
    CapReceiveWaypoints = 6,
    CapReceiveRoutes = 7,
    CapReceiveTracks = 8,
    /// GetUnitId works; only such a device can be bound to an account.
    CapUnitId = 9,
    CapDateTime = 11,
    CapA907 = 12,
    CapFastSerial13 = 13,
    /// SetDisplayName works.
    CapSetDisplayName = 14,
    CapA650 = 15,
    CapA901 = 16,
    CapA901D902 = 17,
    CapWorkouts = 18,
    CapReceiveHistory = 19,
    CapUserProfile = 20,
    CapMapSupport = 23,
    CapSendCustomPoi = 24,
    CapCourses = 25,
    CapSoftwareUpdate = 26,
    CapUpdateFiles = 27,
    CapMusic28 = 28,
    CapMusic29 = 29,
    CapMusic30 = 30,
    CapMusic31 = 31,
    CapReceiveAudibleBooks = 32,
    CapSendAudibleBooks = 33,
    CapSendPreProgrammedMaps = 34,
    CapSendNewLeaf = 35,
    CapA921 = 36,
    CapSendActivityGoals = 37,
    CapSendWorkouts = 39,
    CapSendCourses = 40,
    CapSendUserProfile = 41,
    CapAviationCard = 42,
    CapUserDataSync = 43,
    CapAsr = 44,
    CapLinkedPhotos = 45,
    CapFitBinary = 46,
    CapSendGeotaggedPhotos = 47,
    CapReceiveGeotaggedPhotos = 48,
    CapReceiveLaneAssist = 49,
    CapSendLaneAssist = 50,
    CapSendPreProgrammedLaneAssist = 51,
    CapFitHistory = 52,
    CapFitCourses = 53,
    CapFitSendCourses = 54,
    CapFitUserProfile = 55,
    CapFitSendUserProfile = 56,
    CapFitWorkouts = 57,
    CapFitSendWorkouts = 58,
    CapFitActivityGoals = 59,
    CapSendHovrin = 60,
    CapReceiveHovrin = 61,
    CapSendCustomMaps = 62,
    CapReceiveCustomMaps = 63,
};

class Device_t : public glo::RefCounter_t {
public:
    /// The text by which the device is listed; each device keeps its own.
    virtual std::wstring GetDescription() const = 0;
    /// Valid as long as the device.
    virtual const std::set<int>& GetCapabilities() const = 0;

    /// Whether the device offers a settings panel for a transfer of these capabilities.
    virtual bool HasSettingsPanel(const std::set<int>& capabilities);
    virtual bool HasSettingsPanelFor(int capability);
    /// Made as a child of the parent on the first call, and kept by the device until Qt deletes its widget with that
    /// parent. Ask HasSettingsPanel first.
    virtual SettingsPanel_t& GetSettingsPanel(const std::set<int>& capabilities, QWidget* parent);
    /// Adapts the panel to a changed selection; by default nothing.
    virtual void UpdateSettingsPanel(const std::set<int>& capabilities);

    /// The map images on the device other than the base maps.
    virtual std::vector<std::wstring> ListMapImages();
    virtual std::vector<std::wstring> ListBaseMapImages();
    /// By default whether the device has capability 0 or 1. It takes no maps: no kind looks at them, and the kinds
    /// that look further at the device itself tell the user through the message box what stands in the way.
    virtual bool CanSendMaps(tui::MessageBoxIntf_t& messageBox);
    /// True when the device has nowhere to receive files.
    virtual bool LacksStorageLocation();

    // User data; the first two of each direction run on the transfer thread.
    virtual void SendUserData(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                              thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox);
    virtual void SendUserDataGpx(zgb::Database_t& store, const ItemKinds_t& kinds, tui::ProgressDlgIntf_t& progress,
                                 tui::MessageBoxIntf_t& messageBox, const thr::CancelRequested_t& cancel);
    /// Runs the device's modal transfer dialog; raises IncompleteTransfer_t unless it ends with OK.
    virtual void SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds);
    virtual void ReceiveUserData(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                                 thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox);
    /// Fills `result` with a new store and returns it.
    virtual zgb::Database_t& ReceiveUserDataToStore(glo::AutoPtr_t<zgb::Database_t>& result, const ItemKinds_t& kinds,
                                                    tui::ProgressDlgIntf_t& progress, tui::MessageBoxIntf_t& messageBox,
                                                    const thr::CancelRequested_t& cancel);
    /// A new store that the device keeps until the next receive; raises IncompleteTransfer_t unless the dialog
    /// ends with OK.
    virtual zgb::Database_t& ReceiveUserDataInDialog(const ItemKinds_t& kinds);

    // Photos, overlays and custom maps.
    virtual void ReceiveLinkedPhotos(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                     thr::PhasedProgress_t<DevicePhase_t>& progress);
    virtual void ImportPhotoFile(zgb::Database_t& store, thr::Progress_t& progress, const std::wstring& photo);
    virtual void ReceiveGeotaggedPhotos(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                        thr::PhasedProgress_t<DevicePhase_t>& progress);
    virtual void ImportKmlOverlayFile(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                                      const std::wstring& path);
    virtual void ReceiveCustomMaps(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                   thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox);
    /// The local folder of the device's unpacked KML overlays, with a final "/"; made when missing.
    virtual std::wstring GetKmlOverlayFolder();
    virtual void ReceiveZjxOverlays(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                                    const thr::CancelRequested_t& cancel);
    virtual void ImportZjxOverlayFile(zgb::Database_t& store, thr::PhasedProgress_t<DevicePhase_t>& progress,
                                      const std::wstring& path);
    /// The local folder of the copies of the device's raster-tile overlays, with a final "/"; made when missing.
    virtual std::wstring GetZjxOverlayFolder();

    /// Ask only with capability 9.
    virtual std::uint32_t GetUnitId();
    virtual glo::Time_t GetTime();
    /// Ask only with capability 14.
    virtual void SetDisplayName(const std::wstring& name);
    /// The bytes that map images may take.
    virtual std::uint64_t GetMapCapacity();
    virtual ioa::ProductInventory_t GetUpdateFiles();

    virtual void SendLinkedPhotos(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                  thr::PhasedProgress_t<DevicePhase_t>& progress);
    virtual void SendCustomMaps(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox);
    virtual void SendZjxOverlays(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                 thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox);
    virtual void SendGeotaggedPhotos(zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                                     thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox);
    virtual void SendRegionFile(const std::wstring& regionFile, std::uint32_t regionId, std::uint32_t flags);

    bool HasCapability(int capability) const;
    /// Whether it has any of them; false for none.
    bool HasAnyCapability(const std::set<int>& capabilities) const;
};

using DevicePtr_t = glo::SmartPtr_t<Device_t>;

} // namespace zdx
