#pragma once

// A Palm handheld of the maker's line, one for each HotSync user of the vendor's desktop software (libs/devices/plm).
// Nothing is exchanged with the handheld itself: maps go into the user's HotSync queue as one image, for the
// internal storage as a record database and for a card slot as the image file, and reach the handheld at its next
// HotSync; tracks come from the data file that our track conduit left at the last HotSync. What the handheld can
// do comes from the status file that our status conduit leaves, and from the conduits that are registered.

#include "glo/AutoPtr.h"
#include "zdx/Capabilities.h"
#include "zdx/Device.h"
#include "zdx_palm/StorageLocationPanel.h"

#include <memory>
#include <set>
#include <string>

namespace zgb {
class Database_t;
}

namespace zdx {

class Palm_t : public Device_t {
public:
    /// Reads the user's status file; one that is missing or unreadable leaves only the numbers of the registered
    /// conduits. Raises the plm errors of desktop software that is missing.
    Palm_t(std::wstring userName, const CapabilitiesFinderList_t& finders = GetDefaultCapabilitiesFinder());
    ~Palm_t() override;

    /// The product line's name, or the status file's name for the handheld, and the user in parentheses.
    std::wstring GetDescription() const override { return description_; }
    const std::set<int>& GetCapabilities() const override { return capabilities_; }
    const std::wstring& GetUserName() const { return userName_; }

    /// For maps, waypoints and custom points: the choice of the storage location.
    bool HasSettingsPanel(const std::set<int>& capabilities) override;
    bool HasSettingsPanelFor(int capability) override;
    /// "Internal Storage" and the user's card slots, the location chosen last selected when it is still there.
    /// Raises plm::Error_t when the slots cannot be read.
    SettingsPanel_t& GetSettingsPanel(const std::set<int>& capabilities, QWidget* parent) override;
    /// The location chosen on the panel, which is remembered; "Internal Storage" without a panel.
    std::wstring GetStorageLocation();

    /// Queues the image of the store's maps behind the transfer dialog; raises IncompleteTransfer_t unless it ends
    /// with OK.
    void SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds) override;
    /// The store of the track conduit's file, kept until the next receive. Refuses a file of another version, and
    /// an empty store, with a message and IncompleteTransfer_t.
    zgb::Database_t& ReceiveUserDataInDialog(const ItemKinds_t& kinds) override;
    /// From the status file; glo::CommunicationsError_t when it cannot be read.
    std::uint32_t GetUnitId() override;

private:
    std::wstring description_;
    std::wstring userName_;
    glo::AutoPtr_t<zgb::Database_t> store_;
    std::unique_ptr<PalmLocationPanel_t> panel_;
    std::set<int> capabilities_;
};

} // namespace zdx
