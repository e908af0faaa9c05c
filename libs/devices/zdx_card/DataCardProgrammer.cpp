/*
 * Moves user data between a store and a card along two paths: directly on the caller's thread, by
 * opening the card as a disk image, or through the modal dialog, whose worker does the transfer.
 * No handle is kept between calls; each operation opens the programmer anew by its device path.
 * The one member that changes after construction is the store of the last dialog receive. Card
 * conditions the user can act on end in a message box, and other failures pass to the caller.
 */
#include "zdx_card/DataCardProgrammer.h"

#include "adm/Exception.h"
#include "dsk/Disk.h"
#include "dsk/Errors.h"
#include "dsk/Sizing.h"
#include "glo/fil/FileError.h"
#include "glo/win/ResourceString.h"
#include "glo/win/VersionInfo.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "tui/MessageBox.h"
#include "usb/DcpMedia.h"
#include "usb/Exceptions.h"
#include "zdx/Exception.h"
#include "zdx_card/CardPhases.h"
#include "zdx_card/DcpXfer.h"
#include "zdx_card/Strings.h"
#include "zdx_userdata/AdmImage.h"
#include "zdx_userdata/Strings.h"
#include "zgb/Database.h"
#include "zgb/WaypointPreferences.h"

namespace zdx {

namespace {

/// The image cache of a card: small to read, larger to write the user data.
constexpr std::uint32_t ReadCacheBlocks = 8;
constexpr std::uint32_t WriteCacheBlocks = 32;

void Tell(tui::MessageBoxIntf_t& messageBox, const std::wstring& text)
{
    messageBox.Show(text, win::Buttons_t::Ok, win::Icon_t::Warning);
}

// Kinds 1, 3 and 4 are waypoints, routes and tracks. Kind 0, the maps, does not count, so a
// selection of {0} gives false and {0, 3} gives true.
bool HasUserData(const ItemKinds_t& kinds)
{
    return kinds.contains(1) || kinds.contains(3) || kinds.contains(4);
}

} // namespace

DataCardProgrammer_t::DataCardProgrammer_t(std::wstring description, std::wstring devicePath)
    : description_{std::move(description)}, devicePath_{std::move(devicePath)}
{
}

DataCardProgrammer_t::~DataCardProgrammer_t() = default;

const std::set<int>& DataCardProgrammer_t::GetCapabilities() const
{
    static const std::set<int> capabilities{CapSendMaps,      CapSendMapsFormat2, CapMapSupport,  CapSendWaypoints,
                                            CapSendRoutes,    CapSendTracks,      CapReceiveMaps, CapReceiveWaypoints,
                                            CapReceiveRoutes, CapReceiveTracks};
    return capabilities;
}

void DataCardProgrammer_t::SendUserData(zgb::Database_t& store, const ItemKinds_t& kinds,
                                        const thr::CancelRequested_t& cancel,
                                        thr::PhasedProgress_t<DevicePhase_t>& progress,
                                        tui::MessageBoxIntf_t& messageBox)
{
    // Tested before the programmer is opened, so a selection of maps alone neither needs a card
    // nor touches one.
    if (!HasUserData(kinds))
        return;
    CardAdmPhaseChange_t<DevicePhase_t> phases{progress};
    const glo::SmartPtr_t<mpl::DcpMedia_t> media{new mpl::DcpMedia_t{devicePath_, cancel, false}};
    glo::SmartPtr_t<dsk::Disk_t> disk;
    // An image already on the card is kept and written into. Only when the card holds none that
    // can be opened does the handler lay out a new one, from a geometry computed for the card's
    // size; the constructor with a geometry is the one that makes an image.
    try {
        disk = glo::MakeSmart<dsk::Disk_t>(media, WriteCacheBlocks);
    } catch (const dsk::BadStream_t&) {
        dsk::Geometry_t geometry;
        // A size for which no geometry exists is reported as too little space, and the function
        // returns before anything is written.
        try {
            geometry = dsk::MakeGeometry(media->GetSize());
        } catch (const glo::OutOfRange_t&) {
            Tell(messageBox, win::ResourceString_t{userdata::strings::NotEnoughSpace}.Format(
                                 win::ResourceString_t{card::strings::DataCardProgrammer}.GetText()));
            return;
        }
        disk = glo::MakeSmart<dsk::Disk_t>(media, WriteCacheBlocks, geometry);
    }
    // A full card is told to the user here and counts as handled: the caller sees a normal return,
    // and the flush below is not reached.
    try {
        WriteAdmImage(progress, phases, store, kinds, *disk);
    } catch (const dsk::DiskFull_t&) {
        Tell(messageBox, win::ResourceString_t{card::strings::CardFull}.GetText());
        return;
    }
    disk->Flush();
}

void DataCardProgrammer_t::ReceiveUserData(zgb::Database_t& store, const ItemKinds_t& kinds,
                                           const thr::CancelRequested_t& cancel,
                                           thr::PhasedProgress_t<DevicePhase_t>& progress,
                                           tui::MessageBoxIntf_t& messageBox)
{
    const glo::SmartPtr_t<mpl::DcpMedia_t> media{new mpl::DcpMedia_t{devicePath_, cancel, true}};
    glo::SmartPtr_t<dsk::Disk_t> disk;
    // The image is opened before the kinds are looked at, so a card without one is reported even
    // when no user data was asked for.
    try {
        disk = glo::MakeSmart<dsk::Disk_t>(media, ReadCacheBlocks);
    } catch (const dsk::BadStream_t&) {
        Tell(messageBox, win::ResourceString_t{card::strings::CardHasNoData}.GetText());
        return;
    }
    if (!HasUserData(kinds))
        return;
    CardAdmPhaseChange_t<DevicePhase_t> phases{progress};
    // Damage can show as a read outside a file or as contents of the wrong format, and both give
    // the same message. A newer format version has its own text, which names this program.
    try {
        ReadAdmImage(progress, phases, *disk, kinds, store);
    } catch (const fil::BadFilePosition_t&) {
        Tell(messageBox, win::ResourceString_t{userdata::strings::CardUnreadable}.GetText());
    } catch (const adm::InvalidFileFormat_t&) {
        Tell(messageBox, win::ResourceString_t{userdata::strings::CardUnreadable}.GetText());
    } catch (const adm::VersionMismatch_t&) {
        Tell(messageBox,
             win::ResourceString_t{userdata::strings::CardTooNew}.Format(win::VersionInfo_t::Get().GetProductName()));
    }
}

void DataCardProgrammer_t::RunTransferDialog(Direction_t direction, const ItemKinds_t& kinds, zgb::Database_t& store)
{
    // The arguments carry a bare pointer to the store, so the store has to live until the dialog
    // has closed.
    const DcpXferArgs_t args{.devicePath = devicePath_,
                             .description = GetDescription(),
                             .store = &store,
                             .direction = direction,
                             .kinds = kinds};
    if (!RunXferDialogs(DcpXferDialogs(), args))
        throw IncompleteTransfer_t{};
}

void DataCardProgrammer_t::SendUserDataInDialog(zgb::Database_t& store, const ItemKinds_t& kinds)
{
    RunTransferDialog(ToUnit, kinds, store);
}

zgb::Database_t& DataCardProgrammer_t::ReceiveUserDataInDialog(const ItemKinds_t& kinds)
{
    const zgb::WaypointPreferences_t& preferences = zgb::WaypointPreferences_t::Instance();
    // The new store replaces the one of the previous receive, so a reference returned by an
    // earlier call must not be used after this point. It takes the user's name prefix and name
    // length, so that waypoint naming follows the preferences.
    received_.Reset(new zgb::Database_t{preferences.GetDefaultNamePrefix(), preferences.GetMaxNameLength()});
    try {
        RunTransferDialog(FromUnit, kinds, *received_);
    } catch (const IncompleteTransfer_t&) {
        // The store stays the device's own after a transfer that did not end, and the listeners of what it received
        // must not wait for a transaction that nothing would end.
        received_->EndTransaction();
        throw;
    }
    received_->EndTransaction();
    return *received_;
}

std::uint64_t DataCardProgrammer_t::GetMapCapacity()
{
    // Declared ahead of the media that is given it, so that it is destroyed later. It is never
    // set: the size query cannot be cancelled.
    thr::CancelRequestedFunctor_t never;
    try {
        mpl::DcpMedia_t media{devicePath_, never, true};
        // The whole size, not its low 32 bits: a card of 4 GiB or more would otherwise seem to hold next to nothing.
        return media.GetSize();
    } catch (const usb::EzUsbDeviceError_t& failure) {
        // Callers see the general communications error and need not know the usb library's type;
        // the message text is carried over.
        throw glo::CommunicationsError_t{failure.GetMessage()};
    }
}

AvtnCardProgrammer_t::AvtnCardProgrammer_t(std::wstring description, std::wstring devicePath)
    : description_{std::move(description)}, devicePath_{std::move(devicePath)}
{
}

const std::set<int>& AvtnCardProgrammer_t::GetCapabilities() const
{
    // Built once and shared by all programmers of this class; the returned reference stays valid
    // after the device is gone.
    static const std::set<int> capabilities{CapA901D902, CapAviationCard};
    return capabilities;
}

} // namespace zdx
