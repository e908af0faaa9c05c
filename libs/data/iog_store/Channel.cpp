/*
 * Moves waypoints, proximity waypoints and category names between a store and a unit, and copies
 * the unit's product list to a file. The unit's protocol list steers each waypoint or category
 * transfer: a protocol that is not listed skips its list, and the data type entry behind it picks
 * or checks the record layout. Each such list then runs as record count, records and a completion
 * that carries the list's command number. Receiving works in two stages: waypoints whose names
 * convert cleanly go straight into the store, while the others wait in a pending list until the
 * unit has sent everything.
 */
#include "iog_store/Channel.h"

#include "glo/Assert.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/CodePage.h"
#include "ioa/Exception.h"
#include "ioa/FileTransfer.h"
#include "ioa/Packets.h"
#include "iog/Exception.h"
#include "iog/Strings.h"
#include "iog_store/Waypoints.h"
#include "iol/Exception.h"
#include "iol/FrameStream.h"
#include "thr/PhasedProgress.h"
#include "zgb/Database.h"
#include "zgb/WaypointPreferences.h"

#include <set>

namespace iog {

namespace {

constexpr std::uint16_t ProximityProtocol = 400;
constexpr std::uint16_t WaypointProtocol = 100;
constexpr std::uint16_t CategoryProtocol = 101;
constexpr std::uint16_t CategoryType = 120;
// The three transfer numbers serve twice: as the command that asks the unit for a list, and as the
// value in the completion that closes it, in either direction.
constexpr std::uint16_t TransferProximity = 3;
constexpr std::uint16_t TransferWaypoints = 7;
constexpr std::uint16_t TransferCategories = 121;
constexpr std::uint16_t FileMissing = 2;
constexpr std::size_t CategoryNameLength = 16;

// Both waypoint lists filter by this one test, in the counting pass as well as in the sending
// pass. A different test in one of the passes would make the announced count differ from the
// records that follow.
bool IsSentType(zgb::WaypointType_t::Type_t type)
{
    return type == zgb::WaypointType_t::User || type == zgb::WaypointType_t::Photo;
}

} // namespace

// A received waypoint whose name the strict conversion refused, with the name kept in the unit's
// own bytes until `ReceiveWaypoints` can choose a free one.
struct Channel_t::Pending_t {
    std::string name;
    zgb::WaypointId_t key;
    zgb::Waypoint_t waypoint;
    bool merges = true;
};

void D120WptCat_t::StoreName(int index) const
{
    if (!name_.empty())
        zgb::WaypointCategoryNames_t::Instance().SetName(index, name_);
}

void D120WptCat_t::ReadFrom(iol::FrameStream_t& stream)
{
    std::string bytes;
    stream.ReadString(bytes);
    stream.Check();
    // The cut comes after the conversion, so it counts wide characters and not the bytes that the
    // unit sent.
    name_ = glo::ToWide(bytes, win::GetUserAnsiCodePage()).substr(0, CategoryNameLength);
}

void D120WptCat_t::WriteTo(iol::FrameStream_t& stream) const
{
    stream << std::string_view{glo::ToNarrow(name_, win::GetUserAnsiCodePage())};
}

bool Channel_t::ListsProtocol(std::uint16_t number) const
{
    return GetProtocols().Contains({'A', number});
}

// Position counts from 0, starting behind the protocol's own entry: in a list A100, D108, position
// 0 takes one step and returns 108. The protocol must be listed, so callers ask `ListsProtocol`
// first.
std::uint16_t Channel_t::GetDataType(std::uint16_t protocol, std::size_t position) const
{
    const auto& entries = GetProtocols().GetEntries();
    auto entry = std::ranges::find(entries, ioa::Protocol_t{'A', protocol});
    glo::Assert(entry != entries.end());
    for (std::size_t step = 0; step <= position; ++step) {
        ++entry;
        if (entry == entries.end())
            throw ioa::Exception_t{L"The unit's protocol A" + std::to_wstring(protocol) + L" lists " +
                                   std::to_wstring(step) + L" data types, expected at least " +
                                   std::to_wstring(position + 1)};
    }
    // An entry that is no data type, such as the next protocol, leaves this data type out: its number taken for a
    // data type's would choose a record layout that the unit never named.
    if (entry->tag != 'D')
        throw ioa::Exception_t{L"The unit's protocol A" + std::to_wstring(protocol) + L" is followed by " +
                               entry->ToString() + L" where data type " + std::to_wstring(position + 1) + L" belongs"};
    return entry->number;
}

void Channel_t::RequireCategoryType() const
{
    const auto& entries = GetProtocols().GetEntries();
    auto entry = std::ranges::find(entries, ioa::Protocol_t{'A', CategoryProtocol});
    if (entry == entries.end() || ++entry == entries.end()) {
        // Called for its exception: with A101 as the last entry, the first step there reaches the
        // end of the list and raises the error about too few data types.
        GetDataType(CategoryProtocol, 0);
        return;
    }
    if (entry->tag != 'D')
        throw ioa::DataTypeNotFound_t{L"The unit's protocol A" + std::to_wstring(CategoryProtocol) +
                                      L" is followed by " + entry->ToString() +
                                      L" where its category data type belongs"};
    if (entry->number != CategoryType)
        throw ioa::DataTypeNotFound_t{ioa::UnknownDataType(L"category", entry->number)};
}

void Channel_t::SendRecordCount(std::size_t count, const win::String_t& limitMessage)
{
    // The check has to precede the cast below, which would otherwise wrap: 70,000 records would be
    // announced as 4,464.
    if (count > MaxSendCount)
        throw SendLimitExceeded_t{win::ResourceString_t{limitMessage}.GetText()};
    link_.SendPacket(ioa::RecordsPacket_t{static_cast<std::uint16_t>(count)});
}

void Channel_t::SendWaypoints(zgb::Database_t& store, Progress_t& progress)
{
    RequireCommandProtocol();
    SendProximityWaypoints(store, progress);
    Pause();
    SendPlainWaypoints(store, progress);
    Pause();
    SendCategoryNames(progress);
}

void Channel_t::SendProximityWaypoints(zgb::Database_t& store, Progress_t& progress)
{
    if (!ListsProtocol(ProximityProtocol))
        return;
    // Looked up before the store is searched, so a unit that lists A400 without a usable data type
    // raises here even when there is no proximity waypoint to send.
    const auto record = CreateWaypointType(ProximityProtocol, GetDataType(ProximityProtocol, 0), ListsProtocol(904));
    // The count goes out ahead of the records, so the keys are collected first and the set's size
    // is what gets announced.
    std::set<zgb::WaypointId_t> keys;
    for (const auto& [key, waypoint] : store.GetWaypoints()) {
        if (waypoint.proximity && IsSentType(key.GetType()))
            keys.insert(key);
    }
    if (keys.empty())
        return;
    AbortingOnCancel([&] {
        progress.SetPhase(ioa::Phase_t::ProximityWaypoints, static_cast<std::uint32_t>(keys.size()));
        SendRecordCount(keys.size(), strings::ProximityLimit);
        for (const auto& key : keys) {
            progress.Advance(1);
            record->FromDatabaseWaypoint(key, store.FindWaypoint(key)->second);
            link_.SendPacket(record->GetPacket());
        }
        SendTransferComplete(TransferProximity);
    });
}

void Channel_t::SendPlainWaypoints(zgb::Database_t& store, Progress_t& progress)
{
    // Waypoints with a proximity alarm count here too: they are sent a second time in this list,
    // after their proximity record.
    std::size_t count = 0;
    for (const auto& [key, waypoint] : store.GetWaypoints())
        count += IsSentType(key.GetType()) ? 1 : 0;
    if (count == 0 || !ListsProtocol(WaypointProtocol))
        return;
    const auto record = CreateWaypointType(WaypointProtocol, GetDataType(WaypointProtocol, 0), ListsProtocol(904));
    AbortingOnCancel([&] {
        progress.SetPhase(ioa::Phase_t::Waypoints, static_cast<std::uint32_t>(count));
        SendRecordCount(count, strings::WaypointLimit);
        for (const auto& [key, waypoint] : store.GetWaypoints()) {
            if (!IsSentType(key.GetType()))
                continue;
            progress.Advance(1);
            record->FromDatabaseWaypoint(key, waypoint);
            link_.SendPacket(record->GetPacket());
        }
        SendTransferComplete(TransferWaypoints);
    });
}

void Channel_t::SendCategoryNames(Progress_t& progress)
{
    if (!ListsProtocol(CategoryProtocol))
        return;
    RequireCategoryType();
    AbortingOnCancel([&] {
        progress.SetPhase(ioa::Phase_t::CategoryNames, zgb::WaypointCategoryNames_t::Count);
        const auto names = zgb::WaypointCategoryNames_t::Instance().GetNames();
        glo::Assert(names.size() == zgb::WaypointCategoryNames_t::Count);
        SendRecordCount(names.size(), strings::WaypointLimit);
        D120WptCat_t record;
        // The record written carries a name and no index, so the order alone tells which category
        // it belongs to. Empty names have to be sent as well, or every later name would move up by
        // one.
        for (const auto& name : names) {
            progress.Advance(1);
            record.SetName(name);
            link_.SendPacket(record);
        }
        SendTransferComplete(TransferCategories);
    });
}

void Channel_t::ReceiveWaypoints(zgb::Database_t& store, Progress_t& progress)
{
    RequireCommandProtocol();
    // Cleared once for both waypoint lists, so that `GetReceivedNames` and `GetLockedCount` speak
    // of the latest receive only.
    receivedNames_.clear();
    lockedCount_ = 0;
    std::vector<Pending_t> pending;
    // Proximity waypoints must come first. When both lists yield the same key, the first copy is
    // stored and the second dropped, so the copy with the alarm survives; in the reverse order the
    // plain copy would win and the alarm would be lost.
    ReceiveWaypointList(ProximityProtocol, store, progress, pending);
    Pause();
    ReceiveWaypointList(WaypointProtocol, store, progress, pending);
    Pause();
    ReceiveCategoryNames(progress);
    // Runs after both lists, so that a name converted leniently cannot take the place of a
    // waypoint whose name converted exactly. An exception during the transfers leaves these items
    // unstored, while the waypoints inserted directly stay in the store.
    for (auto& item : pending) {
        item.key.GetName() = glo::ToWide(item.name, win::GetUserAnsiCodePage());
        if (store.FindWaypoint(item.key) != store.GetWaypoints().end())
            store.MakeUniqueWaypointId(item.key);
        // Must follow the search for a unique name, which may change the key; the map leads from
        // the unit's bytes to the name finally used.
        receivedNames_[item.name] = item.key.GetName().GetText();
        store.InsertWaypoint(item.key, item.waypoint);
    }
}

void Channel_t::ReceiveWaypointList(std::uint16_t protocol, zgb::Database_t& store, Progress_t& progress,
                                    std::vector<Pending_t>& pending)
{
    if (!ListsProtocol(protocol))
        return;
    // Settled before the command goes out, so an unsuitable data type raises while the unit has
    // not yet been asked for anything.
    const auto record = CreateWaypointType(protocol, GetDataType(protocol, 0), ListsProtocol(904));
    const std::uint16_t command = protocol == ProximityProtocol ? TransferProximity : TransferWaypoints;
    AbortingOnCancel([&] {
        SendCommand(command);
        const std::uint16_t count = ReceiveRecordCount();
        progress.SetPhase(protocol == ProximityProtocol ? ioa::Phase_t::ProximityWaypoints : ioa::Phase_t::Waypoints,
                          count);
        for (std::uint16_t index = 0; index < count; ++index) {
            // A fresh item for each record keeps values of a skipped or earlier waypoint out of
            // the next one.
            Pending_t item;
            // Tells the handler below whether this record has already been counted: a lock raised
            // by `GetPacket` has not advanced the progress, one raised by the conversion to a
            // database waypoint has. Either way each record advances it by one.
            bool received = false;
            try {
                link_.GetPacket(record->GetPacket());
                received = true;
                progress.Advance(1);
                record->ToDatabaseWaypoint(item.name, item.key, item.waypoint);
            } catch (const WaypointLocked_t&) {
                // A waypoint that the unit keeps locked is not the user's to take: it is left out, and counted,
                // rather than ending the receive of every other waypoint, as a route's locked points are under A200.
                // Its record was received all the same, and counts in the progress like every other.
                if (!received)
                    progress.Advance(1);
                ++lockedCount_;
                continue;
            }
            if (protocol == WaypointProtocol)
                item.waypoint.proximity.Reset();
            // The strict conversion raises instead of substituting characters, which is what
            // separates exact names from those that must wait.
            try {
                item.key.GetName() = glo::ToWideStrict(item.name, win::GetUserAnsiCodePage());
            } catch (const glo::Exception_t&) {
                pending.push_back(std::move(item));
                continue;
            }
            if (store.FindWaypoint(item.key) == store.GetWaypoints().end())
                store.InsertWaypoint(item.key, item.waypoint);
        }
        ReceiveTransferComplete(command);
    });
}

void Channel_t::ReceiveCategoryNames(Progress_t& progress)
{
    if (!ListsProtocol(CategoryProtocol))
        return;
    RequireCategoryType();
    AbortingOnCancel([&] {
        SendCommand(TransferCategories);
        const auto names = zgb::WaypointCategoryNames_t::Instance().GetNames();
        const std::uint16_t count =
            static_cast<std::uint16_t>(std::min<std::size_t>(ReceiveRecordCount(), names.size()));
        progress.SetPhase(ioa::Phase_t::CategoryNames, count);
        D120WptCat_t record;
        // The position in the list is the category index. A unit that sends 10 names can change
        // only indexes 0 to 9; the remaining names stay as they are.
        for (std::uint16_t index = 0; index < count; ++index) {
            link_.GetPacket(record);
            record.StoreName(index);
            progress.Advance(1);
        }
        ReceiveTransferComplete(TransferCategories);
    });
}

void Channel_t::ReceiveProductList(const std::wstring& localPath, Progress_t& progress)
{
    try {
        ReceiveFile(ioa::ZftpFileSpec_t{0, 10, L"OSTRELPK.OPK"}, localPath);
    } catch (const ioa::ZftpTransferError_t& error) {
        // Only the code for a missing file counts as an ordinary outcome; every other transfer
        // error goes on to the caller.
        if (error.GetCode() != FileMissing)
            throw;
        // Jumps to the total, since no file data will arrive to bring the progress to its end.
        progress.SetCurrent(progress.GetTotal());
    } catch (const iol::Abort_t&) {
        // This transfer does not run inside `AbortingOnCancel`, so it tells the unit itself, with
        // a ZFTP error packet, before the abort passes on.
        link_.SendPacket(ioa::ZftpError_t{0, {}});
        throw;
    }
}

} // namespace iog
