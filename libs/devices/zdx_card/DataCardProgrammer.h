#pragma once

// The two kinds of USB card programmer as devices. A data-card programmer takes a map set and the user's waypoints,
// routes and tracks onto the card in its slot and reads them back: through its transfer dialog (DcpXfer.h), or on a
// caller's worker for the user data alone. Of an aviation-card programmer the program knows only its identity; its
// cards are the business of libs/devices/usb (AvtnCard.h).

#include "glo/AutoPtr.h"
#include "zdx/Device.h"
#include "zdx/Direction.h"
#include "zdx/Phase.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zdx {

class DataCardProgrammer_t : public Device_t {
public:
    /// `devicePath` is the programmer's name, through which the card is opened.
    DataCardProgrammer_t(std::wstring description, std::wstring devicePath);
    ~DataCardProgrammer_t() override;

    std::wstring GetDescription() const override { return description_; }
    /// Maps and waypoints, routes and tracks both ways.
    const std::set<int>& GetCapabilities() const override;
    /// The programmer's name alone: the card holds one image.
    std::vector<std::wstring> ListMapImages() override { return {devicePath_}; }

    /// The user data into the card's image, made when the card holds none. A card that is full or too small is
    /// told through the box; the rest fails, and `glo::Terminate_t` ends it on a cancel. Maps are not sent here.
    void SendUserData(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                      thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox) override;
    /// The card's user data into the store; a card without an image, or with damaged files, is told through the box.
    void ReceiveUserData(zgb::Database_t& store, const ItemKinds_t& kinds, const thr::CancelRequested_t& cancel,
                         thr::PhasedProgress_t<DevicePhase_t>& progress, tui::MessageBoxIntf_t& messageBox) override;
    void SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds) override;
    /// A new store, kept until the next receive; it stays the device's when the dialog ends without OK.
    zgb::Database_t& ReceiveUserDataInDialog(const ItemKinds_t& kinds) override;

    /// The card's usable bytes. A programmer that cannot be reached raises `glo::CommunicationsError_t`.
    std::uint64_t GetMapCapacity() override;

    const std::wstring& GetDevicePath() const { return devicePath_; }

    /// Shows the transfer dialog; raises IncompleteTransfer_t unless it ends with OK.
    void RunTransferDialog(Direction_t direction, const ItemKinds_t& kinds, zgb::Database_t& store);

private:
    std::wstring description_;
    std::wstring devicePath_;
    glo::AutoPtr_t<zgb::Database_t> received_;
};

class AvtnCardProgrammer_t : public Device_t {
public:
    AvtnCardProgrammer_t(std::wstring description, std::wstring devicePath);

    std::wstring GetDescription() const override { return description_; }
    /// 17 and 42.
    const std::set<int>& GetCapabilities() const override;
    const std::wstring& GetDevicePath() const { return devicePath_; }

private:
    std::wstring description_;
    std::wstring devicePath_;
};

} // namespace zdx
