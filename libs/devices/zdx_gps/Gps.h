#pragma once

// GPS units that speak the link protocol, on a serial port or on USB. A unit is identified once, when the search
// finds it: its product data and the capabilities of its protocol array are fixed from then on. Every operation
// that talks to it takes the unit's lock, opens a link and a channel of its own, and closes both before it
// returns, so that no link stays open between operations and two threads never talk to one unit at once.
//
// The user-data transfers report their failures to the user through the message box and then end the calling
// thread quietly with glo::ExitThread_t; a cancel passes on as glo::Terminate_t.

#include "glo/Exception.h"
#include "ioa/Packets.h"
#include "ioa/Phase.h"
#include "ioa/ProductData.h"
#include "ioa/Protocols.h"
#include "ioa/RegionInfo.h"
#include "iol/Link.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "zdx/Capabilities.h"
#include "zdx/Device.h"
#include "zdx/Phase.h"
#include "zdx_gps/SerialSettings.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace bin {
class istream;
}
namespace ioa {
class Channel_t;
} // namespace ioa
namespace iog {
class Channel_t;
}

namespace zdx {

using GpsProgress_t = thr::PhasedProgress_t<ioa::Phase_t>;

/// What a link of one transfer waits on: the caller's cancel, which it only reads. A reset, with which a link that
/// was cancelled goes on to tell the unit to stop, sets this object apart from the caller's request and leaves that
/// request as it was.
class LinkCancel_t final : public thr::CancelRequested_t {
public:
    explicit LinkCancel_t(const thr::CancelRequested_t& caller) : caller_{caller} {}

    void RequestCancel() override { requested_ = true; }
    void Reset() override
    {
        requested_ = false;
        apart_ = true;
    }
    bool IsCancelRequested() const override { return requested_ || (!apart_ && caller_.IsCancelRequested()); }
    thr::WaitResult_t WaitForAny(std::span<const win::Event_t> events,
                                 std::chrono::milliseconds timeout) const override;
    std::unique_ptr<thr::CancelRequested_t> Clone() override;
    std::unique_ptr<const thr::CancelRequested_t> CloneConst() const override;

private:
    const thr::CancelRequested_t& caller_;
    std::atomic<bool> requested_ = false;
    std::atomic<bool> apart_ = false;
};

/// Passes a transfer's progress on, and raises glo::Terminate_t at the next step once the cancel is requested: a
/// link that keeps receiving does not look at its cancel.
template <class Phase>
class CheckedProgress_t final : public thr::PhasedProgress_t<Phase> {
public:
    using Base_t = thr::PhasedProgress_t<Phase>;

    /// The target may be null.
    CheckedProgress_t(const thr::CancelRequested_t& cancel, Base_t* target) : cancel_{cancel}, target_{target} {}

    void SetPhase(Phase phase, std::uint32_t total) override
    {
        Check();
        Base_t::SetPhase(phase, total);
        if (target_)
            target_->SetPhase(phase, total);
    }
    void SetCurrent(std::uint32_t value) override
    {
        Check();
        Base_t::SetCurrent(value);
        if (target_)
            target_->SetCurrent(value);
    }
    void Advance(std::uint32_t amount) override
    {
        Check();
        Base_t::Advance(amount);
        if (target_)
            target_->Advance(amount);
    }
    void SetTotal(std::uint32_t value) override
    {
        Base_t::SetTotal(value);
        if (target_)
            target_->SetTotal(value);
    }

private:
    void Check() const
    {
        if (cancel_.IsCancelRequested())
            throw glo::Terminate_t{};
    }

    const thr::CancelRequested_t& cancel_;
    Base_t* target_;
};

/// "100-B0042-00": the software part number of a product id.
std::wstring MakeSoftwarePartNumber(std::uint16_t number);

/// Of the kinds asked for, those that the unit's protocols can move. The others are named in one message (a
/// receive never names proximity waypoints).
ItemKinds_t SelectTransferKinds(const ItemKinds_t& selection, tui::MessageBoxIntf_t& messageBox, bool receiving,
                                const ioa::Protocols_t& protocols);

/// What no state of the map memory, or a state beyond those known, does: the unit's own transfers raise
/// glo::OutOfRange_t for it, its transfer dialog goes on as for a ready memory.
enum class UnknownMapState_t { Raise, GoOn };

/// Whether maps may move, by the state of the unit's map memory: a message says why not, and a send that would
/// erase the unit's own maps asks first. A memory that holds maps is the one state that lets them move without
/// more; no state, as a reply without the state byte gives, is `unknown`.
bool CheckMapRegion(const ioa::ZmapRgnInfo_t& info, bool receiving, tui::MessageBoxIntf_t& messageBox,
                    UnknownMapState_t unknown = UnknownMapState_t::Raise);

/// The unit's maps into the store, read from the map-set file that it sends: false, after a message, when the state
/// of its map memory says that they cannot move. Raises glo::Exception_t for a map-set file that cannot be opened.
bool ReceiveMaps(iog::Channel_t& channel, zgb::Database_t& store, GpsProgress_t& progress,
                 tui::MessageBoxIntf_t& messageBox, UnknownMapState_t unknown = UnknownMapState_t::Raise);

/// How the image of a send's maps is built, past what the unit itself decides.
struct MapImageChoice_t {
    bool fillMedium = false;
    bool includeJunctionViews = false;
    bool keepRouting = true;
};

/// Builds the image of the store's maps for the unit into the file at `path`, named for `destination`, once the
/// state of its map memory and the number of maps that it holds allow it (else glo::ExitThread_t after a message;
/// the builder reports its own failures so too), and gives the unit's map region information.
ioa::ZmapRgnInfo_t BuildMapImage(iog::Channel_t& channel, zgb::Database_t& store, GpsProgress_t& progress,
                                 const thr::CancelRequested_t& cancel, tui::MessageBoxIntf_t& messageBox,
                                 const std::wstring& path, const std::wstring& destination,
                                 const MapImageChoice_t& choice, UnknownMapState_t unknown);

class Gps_t : public Device_t {
public:
    ~Gps_t() override;

    const std::set<int>& GetCapabilities() const override { return capabilities_; }
    const ioa::ProductData_t& GetProductData() const { return productData_; }
    std::wstring GetPartNumber() const { return MakeSoftwarePartNumber(productData_.productId); }
    std::int16_t GetSoftwareVersion() const { return productData_.softwareVersion; }
    /// The first description, or nothing.
    std::wstring GetProductDescription() const;

    /// A new link to the unit, which checks the cancel object while it waits. Raises what the link raises.
    virtual std::unique_ptr<iol::Link_t> CreateLink(thr::CancelRequested_t& cancel) = 0;
    /// Held by every operation that opens a link.
    std::recursive_mutex& GetLock() const { return lock_; }

    bool CanSendMaps(tui::MessageBoxIntf_t& messageBox) override;
    std::uint64_t GetMapCapacity() override;
    ioa::ProductInventory_t GetUpdateFiles() override;
    std::uint32_t GetUnitId() override;
    /// The unit's clock.
    glo::Time_t GetTime() override;
    /// Writes the name into the unit, which keeps it as its own.
    void SetDisplayName(const std::wstring& name) override;
    /// How long the unit waits before it ends a silent link.
    std::uint32_t GetDisconnectTimeout();
    /// What the unit keeps for its first fix; a unit that does not answer gives 255, 255 and -1.
    ioa::InitFixData_t GetInitFixData();

    /// Sends the regions of the prepared region files (".rgn") of the list, in order, passing over other paths.
    /// Raises `BadRegionFile_t` for a file that cannot be opened or read, `RegionTranferFailure_t` for a region that
    /// the unit refuses.
    void SendRegionFiles(const std::vector<std::wstring>& paths, std::uint32_t option, GpsProgress_t& progress);
    /// The records of one file after its header; sets phase 17 for a region that asks for a delay, 16 at the end.
    void SendRegions(bin::istream& stream, GpsProgress_t& progress, std::uint32_t option);
    /// One region, its data next in the stream. No unit of this program takes regions so: it fails an assertion.
    virtual bool SendRegionRecord(std::uint32_t option, bin::istream& stream, std::uint16_t region, std::uint32_t size,
                                  GpsProgress_t& progress);

    /// The store's maps as one image in the unit's map memory, then waypoints with their categories and proximity
    /// waypoints, routes and tracks, in that order.
    void SendUserData(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                      thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox) override;
    void ReceiveUserData(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                         thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox) override;
    /// The same, shown on a progress dialog of the caller's worker (its proxy) as the transfer goes. A receive that
    /// finds nothing of what was asked says so.
    void SendUserDataGpx(zgb::Database_t& store, const ItemKinds_t& kinds, tui::ProgressDlgIntf_t& progress,
                         tui::MessageBoxIntf_t& messageBox, const thr::CancelRequested_t& cancel) override;
    zgb::Database_t& ReceiveUserDataToStore(glo::AutoPtr_t<zgb::Database_t>& result, const ItemKinds_t& kinds,
                                            tui::ProgressDlgIntf_t& progress, tui::MessageBoxIntf_t& messageBox,
                                            const thr::CancelRequested_t& cancel) override;
    /// Through the unit's transfer dialog; raise IncompleteTransfer_t unless it ends with OK. The store of a receive
    /// is the unit's until the next.
    void SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds) override;
    zgb::Database_t& ReceiveUserDataInDialog(const ItemKinds_t& kinds) override;

    /// The same over a link-progress object.
    void SendUserDataWithProgress(zgb::Database_t& store, const ItemKinds_t& kinds,
                                  const thr::CancelRequested_t& cancel, GpsProgress_t& progress,
                                  tui::MessageBoxIntf_t& messageBox);
    void ReceiveUserDataInto(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                             GpsProgress_t& progress, tui::MessageBoxIntf_t& messageBox);

protected:
    Gps_t() = default;

    /// Fills the capabilities from the protocol array, adding 16 for the older aviation units and 26 for all.
    /// Raises `ioa::Exception_t` for a malformed array.
    void Init(const ioa::Protocols_t& protocols, const ioa::ProductData_t& productData,
              const CapabilitiesFinderList_t& finders);

private:
    void Send(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
              GpsProgress_t& progress, tui::MessageBoxIntf_t& messageBox, const MapImageChoice_t& choice);
    /// The receive flow into the store. `beforeFinish` runs with the kinds that the unit could move, after they
    /// came and before the finished phase.
    void Receive(zgb::Database_t& store, const ItemKinds_t& selection, const thr::CancelRequested_t& cancel,
                 GpsProgress_t& progress, tui::MessageBoxIntf_t& messageBox,
                 const std::function<void(const ItemKinds_t&)>& beforeFinish);
    /// The store's maps as one image in the unit's map region, over a link of the caller's.
    void SendMaps(iog::Channel_t& channel, zgb::Database_t& store, const thr::CancelRequested_t& cancel,
                  GpsProgress_t& progress, tui::MessageBoxIntf_t& messageBox, const MapImageChoice_t& choice);
    /// The flow that every user-data transfer shares: the lock, a link, the kinds and the failure messages.
    template <class Work>
    void Transfer(const ItemKinds_t& selection, bool receiving, const thr::CancelRequested_t& cancel,
                  tui::MessageBoxIntf_t& messageBox, Work work);
    /// Runs one request over a link of its own.
    template <class Request>
    auto Ask(Request request);

    /// Recursive, so it stays a plain standard lock that the compile-time lock analysis does not follow.
    mutable std::recursive_mutex lock_;
    glo::AutoPtr_t<zgb::Database_t> received_;
    std::set<int> capabilities_;
    ioa::ProductData_t productData_;
};

/// What the search learnt of a unit before it made the device.
struct GpsIdentity_t {
    std::wstring description;
    ioa::Protocols_t protocols;
    ioa::ProductData_t productData;
};

/// A unit on USB, by the path of its device.
class UsbGps_t : public Gps_t {
public:
    /// The identity is the one that the finder read when it opened the unit to enumerate it, description with the
    /// unit id included, as the serial finder does for its ports: the unit is not opened a second time for it.
    /// Raises `ioa::Exception_t` for a malformed protocol array.
    UsbGps_t(std::string devicePath, const GpsIdentity_t& identity,
             const CapabilitiesFinderList_t& finders = GetDefaultCapabilitiesFinder());

    std::wstring GetDescription() const override { return description_; }
    const std::string& GetDevicePath() const { return devicePath_; }
    std::unique_ptr<iol::Link_t> CreateLink(thr::CancelRequested_t& cancel) override;
    /// The id that the unit gives when its session starts.
    std::uint32_t GetUnitId() override;

private:
    std::string devicePath_;
    std::wstring description_;
};

/// A unit on a serial port.
class SerialGps_t : public Gps_t {
public:
    SerialGps_t(std::wstring portName, const GpsIdentity_t& identity,
                const CapabilitiesFinderList_t& finders = GetDefaultCapabilitiesFinder());

    std::wstring GetDescription() const override { return description_; }
    const std::wstring& GetPortName() const { return portName_; }
    std::unique_ptr<iol::Link_t> CreateLink(thr::CancelRequested_t& cancel) override;

    /// The transfers for which the unit offers its choice of line rate for map uploads.
    bool HasSettingsPanel(const std::set<int>& capabilities) override;
    bool HasSettingsPanelFor(int capability) override;
    /// The choice of the rate, made once and kept while its parent lives; it starts at the rate chosen last.
    SettingsPanel_t& GetSettingsPanel(const std::set<int>& capabilities, QWidget* parent) override;
    /// The rate chosen on the panel, which is remembered; 115200 without a panel.
    std::uint32_t GetChosenBaudRate();

    ~SerialGps_t() override;

private:
    std::wstring portName_;
    std::wstring description_;
    std::unique_ptr<BaudRatePanel_t> panel_;
};

} // namespace zdx
