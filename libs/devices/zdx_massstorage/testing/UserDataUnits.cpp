/*
 * Builds the units, stores and message boxes that the user-data tests work on. Description text is
 * assembled from the inside out: DescribedFile results go into DataType, and those into
 * DescriptionOf. TestUnit_t writes that text into a new folder and opens a mass-storage device
 * over it, with a RoomTransfer_t whose free space a test can change at any time through
 * GetTransfer.
 */
#include "zdx_massstorage/testing/UserDataUnits.h"

#include "devicexml/testing/Samples.h"
#include "zgb/Route.h"
#include "zgb/Track.h"

#include <fmt/format.h>

namespace zdx::testing {

std::string DescribedFile(std::string_view identifier, std::string_view location, std::string_view direction)
{
    // An empty identifier drops the whole element rather than leaving an empty one. The location
    // is inserted as it is, so callers pass markup such as a Path element, not a bare path.
    const std::string id = identifier.empty() ? "" : fmt::format("<Identifier>{}</Identifier>", identifier);
    return fmt::format("<File><Specification>{}</Specification><Location>{}</Location>"
                       "<TransferDirection>{}</TransferDirection></File>",
                       id, location, direction);
}

std::string DataType(std::string_view name, const std::vector<std::string>& files)
{
    std::string text = fmt::format("<DataType><Name>{}</Name>", name);
    for (const std::string& file : files)
        text += file;
    return text + "</DataType>\n";
}

std::string DescriptionOf(const std::vector<std::string>& dataTypes, unsigned id)
{
    std::string text = fmt::format(R"(<?xml version="1.0" encoding="UTF-8"?>
<Device xmlns="http://velmor.example/xmlschemas/VelmorDevice/v2">
<Model><PartNumber>006-B0777-00</PartNumber><SoftwareVersion>250</SoftwareVersion>
<Description>Ridge 60</Description></Model>
<Id>{}</Id>
<MassStorageMode>
)",
                                   id);
    for (const std::string& dataType : dataTypes)
        text += dataType;
    // The update file is part of the text even when no data types are given.
    return text + "<UpdateFile><PartNumber>006-B0777-00</PartNumber><Version><Major>2</Major><Minor>50</Minor>"
                  "</Version><Path>Velmor</Path><FileName>Update.rgn</FileName></UpdateFile>\n"
                  "</MassStorageMode>\n</Device>\n";
}

glo::Optional_t<std::uint64_t> RoomTransfer_t::GetAvailableSpace(const std::wstring& devicePathOrPattern) const
{
    if (!freeBytes)
        return MSDTransfer_t::GetAvailableSpace(devicePathOrPattern);
    std::uint64_t room = *freeBytes;
    // A file already at the path counts as room, as if it were to be replaced: with freeBytes at
    // 100 and a 40-byte file there, the answer is 140. A missing file, a folder or an empty path
    // adds nothing.
    const std::wstring path = GetFullPath(devicePathOrPattern);
    if (!path.empty() && std::filesystem::is_regular_file(win::ToSystemPath(path)))
        room += std::filesystem::file_size(win::ToSystemPath(path));
    return room;
}

TestUnit_t::TestUnit_t(const std::string& description)
    : root_(win::FromSystemPath((support::MakeFolder() / "unit").native()) + L"/")
{
    const std::wstring descriptionPath = devicexml::testing::WriteUnit(root_, description);
    auto transfer = glo::MakeAuto<RoomTransfer_t>(root_, L"Ridge 60");
    // Taken before the move below hands the transfer over to the device. This pointer owns nothing
    // and must not be used after the device is gone.
    transfer_ = transfer.Get();
    device_ = glo::SmartPtr_t<VelmorMassStorage_t>{
        new VelmorMassStorage_t{L"unit", descriptionPath, VelmorDeviceFileFactory_t{},
                                glo::AutoPtr_t<MSTORTransferIntf_t>{std::move(transfer)}}};
}

win::Answer_t RecordingMessageBox_t::Show(const std::wstring& text, win::Buttons_t buttons, win::Icon_t)
{
    texts.push_back(text);
    // Prepared answers are used up from the front: with only No prepared, a first Yes/No box gets
    // No and the next one Yes.
    if (!answers.empty()) {
        const win::Answer_t answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    return buttons == win::Buttons_t::Ok ? win::Answer_t::Ok : win::Answer_t::Yes;
}

zgb::Database_t MakeStore()
{
    return zgb::Database_t{zgb::KeyName_t{L"WPT"}, 30};
}

void FillStore(zgb::Database_t& store, int waypoints, int points)
{
    for (int i = 0; i < waypoints; ++i) {
        zgb::Waypoint_t waypoint;
        // The product 200000 * i fits a 32-bit int up to i = 10737, which limits a store to 10738
        // waypoints.
        waypoint.position = geo::Position_t{100000 * i, 200000 * i};
        waypoint.comment = L"Point " + std::to_wstring(i);
        store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"W" + std::to_wstring(i)}, 0}, waypoint);
    }
    // The route refers to W0, W1 and W2 by the same ids as the loop above inserted, so with fewer
    // than three waypoints it is left out.
    if (waypoints >= 3) {
        zgb::Route_t route;
        for (int i = 0; i < 3; ++i)
            route.AppendWaypoint(
                zgb::RouteWaypoint_t{zgb::WaypointId_t{zgb::KeyName_t{L"W" + std::to_wstring(i)}, 0}, {}}, {});
        zgb::RouteId_t key{zgb::KeyName_t{L"Loop"}};
        store.InsertRoute(key, route);
    }
    zgb::Track_t track;
    for (int i = 0; i < points; ++i)
        track.AddPoint(zgb::TrackPoint_t{geo::Position_t{1000 * i, 3000 * i}});
    // With no points the store gets no track at all, not an empty one.
    if (points > 0)
        store.InsertTrack(zgb::TrackId_t{zgb::KeyName_t{L"Walk"}}, track);
    store.EndTransaction();
}

} // namespace zdx::testing
