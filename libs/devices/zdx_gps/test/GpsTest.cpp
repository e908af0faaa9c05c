/*
 * Runs the GPS code against simulated units, on USB through a socket bus that stands in for the
 * system's, and on serial ports that the simulated unit serves itself. Most tests set up a unit's
 * protocols and replies, let the real finder make the device, and start a transfer on it. They
 * then check both ends: the messages shown, the progress and the store on this side, the packets
 * and records that arrived on the unit's. Message boxes are replaced by recorders that answer at
 * once, so no test waits for a user.
 */
#include "zdx_gps/Gps.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/Path.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "glo/win/ResourceModule.h"
#include "glo/win/VersionInfo.h"
#include "ioa/Exception.h"
#include "ioa/RegionInfo.h"
#include "ios/SerialLink.h"
#include "iou/testing/SocketBus.h"
#include "simunit/Unit.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "tui/MessageBox.h"
#include "zdx/Capabilities.h"
#include "zdx/SerialSearchSettings.h"
#include "zdx/testing/MapProduct.h"
#include "zdx/testing/ProgressDialog.h"
#include "zdx/testing/WaypointRecords.h"
#include "zdx_gps/GpsFinders.h"
#include "zdx_gps/GpsXfer.h"
#include "zdx_massstorage/testing/UserDataUnits.h"
#include "zgb/Database.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace zdx {
namespace {

using simunit::Bytes_t;

// Splits "D108" into the tag 'D' and the number 108. The order is kept, and it matters: a data
// type belongs to the protocol in front of it.
ioa::Protocols_t Parse(std::initializer_list<const char*> entries)
{
    ioa::Protocols_t protocols;
    for (const char* entry : entries)
        protocols.Append({entry[0], static_cast<std::uint16_t>(std::stoi(entry + 1))});
    return protocols;
}

std::set<int> Capabilities(std::initializer_list<const char*> entries)
{
    // The set starts with a number that no expected set contains, so a search that merely added to
    // the set it is given would fail every case.
    std::set<int> found{99};
    FindCapabilities(GetDefaultCapabilitiesFinder(), Parse(entries), found);
    return found;
}

struct Messages_t : tui::MessageBoxIntf_t {
    win::Answer_t Show(const std::wstring& text, win::Buttons_t, win::Icon_t) override
    {
        shown.push_back(text);
        return win::Answer_t::Ok;
    }
    std::vector<std::wstring> shown;
};

// The cases show that the data types decide along with the protocols: A100 followed by D300 gives
// nothing, while a later A400 with D108 still gives 2 and 6. A200 gives 3 and 7 only with two data
// types behind it.
TEST(GpsCapabilities, FollowTheProtocolArray)
{
    const struct {
        std::initializer_list<const char*> protocols;
        std::set<int> capabilities;
    } cases[] = {
        {{}, {}},
        {{"A900", "A916", "A100", "D108", "A301", "D310", "D300"}, {0, 1, 2, 4, 5, 6, 8, 23}},
        {{"A100", "D300"}, {}},
        {{"A100", "D300", "A400", "D108"}, {2, 6}},
        {{"A200", "D201", "D108"}, {3, 7}},
        {{"A300", "D310"}, {}},
        {{"A650", "A918", "A903", "D918"}, {9, 27}},
        {{"A901", "D902", "A907", "D909", "A601", "A600"}, {11, 12, 14, 16, 17}},
    };
    for (const auto& [protocols, capabilities] : cases)
        EXPECT_EQ(Capabilities(protocols), capabilities) << Parse(protocols).GetEntries().size();
    // The array ends where the second data type of A200 should stand, which is an error of the
    // unit and not a missing capability.
    EXPECT_THROW(Capabilities({"A200", "D201"}), ioa::Exception_t);
    // Two calls must return the same object: the list is shared, not copied for each caller.
    EXPECT_EQ(&GetDefaultCapabilitiesFinder(), &GetDefaultCapabilitiesFinder());
    EXPECT_EQ(GetDefaultCapabilitiesFinder().size(), 1u);
}

TEST(GpsUnit, AddsSoftwareUpdateToWhatItsProtocolsGiveAndRefusesABrokenArray)
{
    const GpsIdentity_t identity{L"Unit", Parse({"A900", "A916", "A100", "D108", "A301", "D310", "D300"}), {}};
    const UsbGps_t unit{"/dev/bus/usb/001/001", identity};
    // The same array gives the set without 26 in the test above; the unit itself adds that one.
    EXPECT_EQ(unit.GetCapabilities(), (std::set<int>{0, 1, 2, 4, 5, 6, 8, 23, 26}));
    const GpsIdentity_t broken{L"Unit", Parse({"A100", "D108", "A200", "D201"}), {}};
    // The array is judged in the constructor, so a unit with a broken one never comes into being.
    EXPECT_THROW((UsbGps_t{"/dev/bus/usb/001/001", broken}), ioa::Exception_t);

    const SerialGps_t serial{L"/dev/ttyS0", identity};
    // The casts are needed because these methods are not const. Capability 4 is in both sets, so
    // it is 12 that brings the panel.
    EXPECT_FALSE(const_cast<SerialGps_t&>(serial).HasSettingsPanel({2, 3, 4}));
    EXPECT_TRUE(const_cast<SerialGps_t&>(serial).HasSettingsPanel({4, 12}));
    EXPECT_TRUE(const_cast<SerialGps_t&>(serial).HasSettingsPanelFor(13));
}

// Four digits are a minimum: 7 is filled up to 0007, while 12345 keeps all five.
TEST(GpsUnit, WritesSoftwarePartNumbersWithFourDigitsAtLeast)
{
    EXPECT_EQ(MakeSoftwarePartNumber(7), L"100-B0007-00");
    EXPECT_EQ(MakeSoftwarePartNumber(0), L"100-B0000-00");
    EXPECT_EQ(MakeSoftwarePartNumber(12345), L"100-B12345-00");
}

// Plugging and unplugging must name the same path, or the unit would stay on the bus.
constexpr const char* Path = "/dev/bus/usb/002/001";

// A simulated unit on a simulated USB bus, ready to be found once constructed. The bus is declared
// first and so is destroyed last, after the unit that serves its sockets.
struct PluggedUnit_t {
    explicit PluggedUnit_t(simunit::Config_t config) : unit{std::move(config)}
    {
        const auto end = bus->Plug(Path);
        unit.ServeUsb(end.interruptSocket, end.bulkSocket);
    }

    // Runs the real USB finder. EXPECT_EQ does not leave the function, so an empty list has to be
    // handled and gives a null pointer; callers therefore assert the result before they use it.
    DevicePtr_t Find()
    {
        Devices_t devices;
        Messages_t messages;
        UsbFinder_t{}.Find(devices, messages);
        EXPECT_EQ(devices.size(), 1u);
        return devices.empty() ? DevicePtr_t{} : devices.front();
    }

    iou::testing::InstalledSocketBus_t bus;
    simunit::Unit_t unit;
};

TEST(GpsUnit, IsFoundOnUsbAndReceivesWhatItsProtocolsAllow)
{
    // A waypoint protocol and no other kind, so that the requests below ask for something the unit
    // can give and something it cannot.
    PluggedUnit_t f{{.productId = 412,
                     .softwareVersion = 260,
                     .descriptions = {"Simulated Trail Software Version 2.60"},
                     .protocols = std::vector<simunit::Protocol_t>{{'L', 1}, {'A', 10}, {'A', 100}, {'D', 108}}}};
    f.unit.Store(7, {testing::D108Waypoint("HUT")});
    const DevicePtr_t device = f.Find();
    ASSERT_TRUE(device);
    auto& unit = dynamic_cast<UsbGps_t&>(*device);
    EXPECT_EQ(unit.GetCapabilities(), (std::set<int>{2, 6, 26}));
    EXPECT_EQ(unit.GetSoftwareVersion(), 260);
    EXPECT_EQ(unit.GetPartNumber(), L"100-B0412-00");
    EXPECT_EQ(unit.GetUnitId(), f.unit.GetConfig().unitId);

    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    Messages_t messages;
    thr::AbortSignaledFunctor_t cancel;
    GpsProgress_t progress;
    // Waypoints and routes are asked for. The missing routes are named in one message and the
    // waypoint still arrives.
    unit.ReceiveUserDataInto(store, {1, 3}, cancel, progress, messages);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find(L"\n\n1. Routes\n\nEither"), std::wstring::npos) << messages.shown[0];
    EXPECT_EQ(store.GetWaypoints().size(), 1u);
    EXPECT_EQ(progress.GetPhase(), ioa::Phase_t::Finished);

    // The recorder keeps the text of the first receive, which would otherwise be the one examined
    // below.
    messages.shown.clear();
    // With routes and tracks neither kind can be moved, so after the message the transfer ends by
    // exception instead of finishing with nothing.
    EXPECT_THROW(unit.ReceiveUserDataInto(store, {3, 4}, cancel, progress, messages), glo::ExitThread_t);
    EXPECT_NE(messages.shown.at(0).find(L"1. Routes\n2. Tracks\n"), std::wstring::npos);
}

TEST(GpsUnit, IsDescribedOnUsbWithTheUnitIdInTheLanguageInUse)
{
    const std::string version = glo::ToUtf8(win::VersionInfo_t::Get().GetFileVersion().ToString());
    const auto german = support::WriteFile(support::MakeFolder() / "german",
                                           "FileVersion=" + version + "\r\nLanguage=1031\r\n5852=Geraete-Nr.\r\n");
    PluggedUnit_t f{{.descriptions = {"Trail 300"},
                     .protocols = std::vector<simunit::Protocol_t>{{'L', 1}, {'A', 10}, {'A', 100}, {'D', 108}}}};
    ASSERT_TRUE(win::SetResourceModule(win::FromFilesystemPath(german)));
    // The unit is found while the German text is installed, but its description is read after the
    // reset. The German words in it show that the description is put together at the find.
    const DevicePtr_t device = f.Find();
    // Reset before the assertion, which would leave the test and let the German texts reach the
    // tests that follow.
    win::SetResourceModule();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetDescription(), L"Trail 300 (Geraete-Nr. " + std::to_wstring(f.unit.GetConfig().unitId) + L")");
}

TEST(GpsUnit, AUnitThatTheSystemWillNotOpenIsToldWithTheReason)
{
    iou::testing::InstalledSocketBus_t bus;
    // The bus lists the unit but will not open it. The finder must neither throw nor return the
    // unit, and must hand this reason on to the user.
    bus->Plug(Path, {.refusal = L"The unit cannot be opened: Access denied (insufficient permissions)"});
    Devices_t devices;
    Messages_t messages;
    UsbFinder_t{}.Find(devices, messages);
    EXPECT_TRUE(devices.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].starts_with(L"The USB unit /dev/bus/usb/002/001 was found but could not be opened"))
        << glo::ToUtf8(messages.shown[0]);
    EXPECT_NE(messages.shown[0].find(L"Access denied (insufficient permissions)"), std::wstring::npos);
}

TEST(GpsUnit, ReadsItsClockAndRefusesMapsWhenItsMemorySaysNoState)
{
    PluggedUnit_t f{{.protocols = std::vector<simunit::Protocol_t>{{'L', 1}, {'A', 10}, {'A', 900}, {'A', 600}}}};
    // The six values all differ, so that a mix-up of two fields shows in the time. The year and
    // the hour take two bytes, the others one.
    f.unit.Reply(5, {{14, Bytes_t{}.U8(3).U8(4).U16(2026).U16(13).U8(5).U8(6)}});
    // Eight bytes that end after the memory size, where the state would follow. The size, 1048576,
    // must still be readable, as the capacity check below shows.
    f.unit.Reply(63, {{95, Bytes_t{}.U16(1).U16(0).U32(1 << 20)}});
    const DevicePtr_t device = f.Find();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetTime(), (glo::Time_t{2026, 3, 4, 13, 5, 6}));
    Messages_t messages;
    // A reply without the state of the map memory is no state that the unit's own map operations know.
    EXPECT_THROW(device->CanSendMaps(messages), glo::OutOfRange_t);
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    thr::AbortSignaledFunctor_t cancel;
    GpsProgress_t progress;
    // The missing state also reaches the caller as an exception when maps are received, and no
    // message box tells of it.
    EXPECT_THROW(dynamic_cast<Gps_t&>(*device).ReceiveUserDataInto(store, {0}, cancel, progress, messages),
                 glo::OutOfRange_t);
    EXPECT_EQ(device->GetMapCapacity(), 1u << 20);
    EXPECT_TRUE(messages.shown.empty());
}

TEST(GpsUnit, WritesTheNameTheOwnerGivesIt)
{
    PluggedUnit_t f{{.protocols = std::vector<simunit::Protocol_t>{{'L', 1}, {'A', 10}, {'A', 601}}}};
    const DevicePtr_t device = f.Find();
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->HasCapability(CapSetDisplayName));
    device->SetDisplayName(L"Ann's Trail");
    // A request that waits for its reply: the unit has taken the name by then.
    EXPECT_EQ(device->GetUnitId(), f.unit.GetConfig().unitId);
    const std::vector<simunit::Record_t> packets = f.unit.GetPackets();
    // Looks for the packet by its id, since the packets of the find and of the unit id request are
    // in the list too.
    const auto name = std::find_if(packets.begin(), packets.end(), [](const auto& packet) { return packet.id == 525; });
    ASSERT_NE(name, packets.end());
    EXPECT_EQ(name->data, std::vector<std::uint8_t>(Bytes_t{}.Text("Ann's Trail")));
}

TEST(GpsUnit, GivesItsFirstFixDataOrTheDefaultWhenTheRequestFailsButNotWhenTheUnitIsGone)
{
    PluggedUnit_t f{{.protocols = std::vector<simunit::Protocol_t>{{'L', 1}, {'A', 10}, {'A', 100}, {'D', 108}}}};
    const DevicePtr_t device = f.Find();
    ASSERT_TRUE(device);
    auto& unit = dynamic_cast<Gps_t&>(*device);
    // This unit has no answer to the request: the link waits for its time-out.
    ioa::InitFixData_t data = unit.GetInitFixData();
    // The values 255, 255 and -1 are the default that stands in for a reply that never came.
    EXPECT_EQ(data.firstByte, 255);
    EXPECT_EQ(data.secondByte, 255);
    EXPECT_EQ(data.value, -1);

    // From here on the unit answers. The same device is used again, so the time-out before must
    // not have spoilt the link.
    f.unit.Reply(644, {{1501, Bytes_t{}.U8(2).U8(7).U16(300)}});
    data = unit.GetInitFixData();
    EXPECT_EQ(data.firstByte, 2);
    EXPECT_EQ(data.secondByte, 7);
    EXPECT_EQ(data.value, 300);

    f.bus->Unplug(Path);
    // The default covers a request without a reply; with the unit gone the error must come
    // through, or the caller would take the default for an answer.
    EXPECT_THROW(unit.GetInitFixData(), glo::CommunicationsError_t);
}

TEST(GpsUnit, ReceivesItsMapsUnlessItsMapMemorySaysNoAndGoesOnWithTheWaypoints)
{
    Bytes_t payload;
    // The second text is the one that becomes the map's name, as the check for "North" below
    // shows.
    payload.U32(1234).U32(1).Text("Region").Text("North").Text("2026").U32(7).U32(0);
    Bytes_t piece;
    // The two bytes after the 'L' hold the length of the payload, taken from its size so that a
    // change to the payload cannot leave them wrong.
    piece.U8(0).U8('L').U16(static_cast<std::uint16_t>(payload.bytes.size())).Raw(payload);
    // Both replies are alike but for the last byte, the state: 4 lets the map come, 3 refuses it
    // with a message. A null message means that no box may appear.
    const struct {
        std::vector<std::uint8_t> region;
        std::size_t maps;
        const wchar_t* message;
    } cases[] = {
        {Bytes_t{}.U16(1).U16(10).U32(1 << 20).U8(4), 1, nullptr},
        {Bytes_t{}.U16(1).U16(10).U32(1 << 20).U8(3), 0, L"The required memory for storing maps is missing"},
    };
    for (const auto& [region, maps, message] : cases) {
        PluggedUnit_t f{
            {.protocols = std::vector<simunit::Protocol_t>{{'L', 1}, {'A', 10}, {'A', 900}, {'A', 100}, {'D', 108}}}};
        f.unit.Reply(63, {{95, region}});
        f.unit.Answer(89, {{91, Bytes_t{}.U32(1)}, {90, piece}});
        f.unit.Store(7, {testing::D108Waypoint("HUT")});
        const DevicePtr_t device = f.Find();
        ASSERT_TRUE(device);
        zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
        Messages_t messages;
        thr::AbortSignaledFunctor_t cancel;
        GpsProgress_t progress;
        // Maps and waypoints are asked for together. A refusal of the maps costs only the maps
        // here, whereas a send with refused maps transfers nothing at all.
        dynamic_cast<Gps_t&>(*device).ReceiveUserDataInto(store, {0, 1}, cancel, progress, messages);
        EXPECT_EQ(store.GetMaps().size(), maps);
        EXPECT_EQ(store.GetWaypoints().size(), 1u);
        if (message) {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_TRUE(messages.shown[0].starts_with(message)) << messages.shown[0];
        } else {
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_EQ(store.GetMaps().begin()->GetName().GetText(), L"North");
        }
    }
}

// Id and data must both match, so a packet 48 that asks for another rate is not counted as the
// expected request.
std::size_t CountPackets(const simunit::Unit_t& unit, std::uint16_t id, const std::vector<std::uint8_t>& data)
{
    const std::vector<simunit::Record_t> packets = unit.GetPackets();
    return static_cast<std::size_t>(std::count(packets.begin(), packets.end(), simunit::Record_t{id, data}));
}

// Runs the check alone, without a unit. States 1 to 3 refuse in both directions, and 4 asks before
// a send but not before a receive. For 0, 5 and 255 the `unknown` argument decides between raising
// and going on.
TEST(GpsMapRegion, EachStateOfTheMapMemoryDecidesWhetherMapsMove)
{
    using State_t = ioa::ZmapRgnInfo_t::MemoryState_t;
    using enum UnknownMapState_t;
    // These are the beginnings of the messages; the check compares no further than that.
    constexpr const wchar_t* NoTransfer = L"Your GPS does not support map transfer.";
    constexpr const wchar_t* NoMemory = L"The required memory for storing maps is missing";
    constexpr const wchar_t* Erase = L"You are about to erase map data";
    enum Outcome_t { Goes, Refused, Raises };
    const struct {
        std::uint8_t state;
        bool receiving;
        UnknownMapState_t unknown;
        win::Answer_t answer;
        Outcome_t outcome;
        const wchar_t* message;
    } cases[] = {
        {0, false, Raise, win::Answer_t::Ok, Raises, nullptr},
        {0, true, Raise, win::Answer_t::Ok, Raises, nullptr},
        {0, false, GoOn, win::Answer_t::Ok, Goes, nullptr},
        {0, true, GoOn, win::Answer_t::Ok, Goes, nullptr},
        {1, false, GoOn, win::Answer_t::Ok, Refused, NoTransfer},
        {1, true, Raise, win::Answer_t::Ok, Refused, NoTransfer},
        {2, false, Raise, win::Answer_t::Ok, Refused, NoTransfer},
        {2, true, GoOn, win::Answer_t::Ok, Refused, NoTransfer},
        {3, false, Raise, win::Answer_t::Ok, Refused, NoMemory},
        {3, true, GoOn, win::Answer_t::Ok, Refused, NoMemory},
        {4, false, Raise, win::Answer_t::Yes, Goes, Erase},
        {4, false, GoOn, win::Answer_t::No, Refused, Erase},
        {4, true, Raise, win::Answer_t::No, Goes, nullptr},
        // The unit's own transfers take no state, or a state beyond these, as a fault of the unit; its dialog goes
        // on.
        {5, false, Raise, win::Answer_t::Ok, Raises, nullptr},
        {5, true, Raise, win::Answer_t::Ok, Raises, nullptr},
        {5, false, GoOn, win::Answer_t::Ok, Goes, nullptr},
        {5, true, GoOn, win::Answer_t::Ok, Goes, nullptr},
        {255, false, GoOn, win::Answer_t::Ok, Goes, nullptr},
        {255, true, Raise, win::Answer_t::Ok, Raises, nullptr},
    };
    for (const auto& [state, receiving, unknown, answer, outcome, message] : cases) {
        SCOPED_TRACE(::testing::Message() << int{state} << (receiving ? " receiving" : " sending")
                                          << (unknown == GoOn ? " in the dialog" : ""));
        ioa::ZmapRgnInfo_t info;
        // The cast brings in values such as 5 and 255, as a unit's reply could, although the test
        // counts them as beyond the known states.
        info.memoryState = static_cast<State_t>(state);
        testing::RecordingMessageBox_t messages;
        // The answer matters only where a question is asked. Receiving in state 4 is given No and
        // must go on all the same, because nothing is to be erased.
        messages.answers = {answer};
        if (outcome == Raises) {
            // The exception has to name the state, for instance "state 5", so that a report tells
            // what the unit sent.
            EXPECT_THAT(
                [&] { CheckMapRegion(info, receiving, messages, unknown); },
                ::testing::ThrowsMessage<glo::OutOfRange_t>(::testing::HasSubstr("state " + std::to_string(state))));
        } else {
            EXPECT_EQ(CheckMapRegion(info, receiving, messages, unknown), outcome == Goes);
        }
        if (message) {
            ASSERT_EQ(messages.texts.size(), 1u);
            EXPECT_TRUE(messages.texts[0].starts_with(message)) << messages.texts[0];
        } else {
            EXPECT_TRUE(messages.texts.empty());
        }
    }
}

/// Both tiles of the fixture product and a waypoint.
zgb::Database_t MapStore()
{
    zgb::Database_t store = testing::MakeStore();
    testing::InsertFixtureMaps(store);
    testing::FillStore(store, 1, 0);
    return store;
}

/// A unit that takes maps, in the image protocol, and waypoints.
simunit::Config_t MapUnit()
{
    return {.descriptions = {"Simulated Chart Software Version 1.00"},
            .protocols =
                std::vector<simunit::Protocol_t>{{'L', 1}, {'A', 10}, {'A', 900}, {'A', 914}, {'A', 100}, {'D', 108}}};
}

/// Map region 5, with room for `maps` maps and 16 MiB in that state, and a go-ahead for an upload into it.
void SetMapMemory(simunit::Unit_t& unit, std::uint16_t maps, std::uint8_t state)
{
    // The 5 is the region number that comes back in the packets which open and close the upload.
    unit.Reply(63, {{95, Bytes_t{}.U16(5).U16(maps).U32(1 << 24).U8(state)}});
    unit.Answer(75, {{74, Bytes_t{}.U16(0)}});
}

// Gives the order in which the wanted packets arrived, with repeats in a row drawn together: 75,
// 36, 36, 36, 45, 35 gives 75, 36, 45, 35. Other packets in between do not break a row, but an id
// that returns after another wanted one is listed again.
std::vector<std::uint16_t> PacketIds(const simunit::Unit_t& unit, std::initializer_list<std::uint16_t> wanted)
{
    std::vector<std::uint16_t> ids;
    for (const simunit::Record_t& packet : unit.GetPackets())
        if (std::find(wanted.begin(), wanted.end(), packet.id) != wanted.end() &&
            (ids.empty() || ids.back() != packet.id))
            ids.push_back(packet.id);
    return ids;
}

TEST(GpsUnit, SendsItsMapsAsOneImageIntoItsMapRegionAndThenTheWaypoints)
{
    // The fixture product is installed in a process of its own, so the other tests run without it.
    support::InFreshProcess([] {
        testing::InstallFixtureProduct();
        PluggedUnit_t f{MapUnit()};
        // Room for 2 maps, exactly as many as the store has tiles, so the limit itself still fits.
        // State 4 brings the question about erasing.
        SetMapMemory(f.unit, 2, 4);
        const DevicePtr_t device = f.Find();
        ASSERT_TRUE(device);
        zgb::Database_t store = MapStore();
        // No answer is set; the recorder's default lets the upload go ahead.
        testing::RecordingMessageBox_t messages;
        thr::AbortSignaledFunctor_t cancel;
        thr::PhasedProgress_t<DevicePhase_t> progress;
        device->SendUserData(store, {0, 1}, cancel, progress, messages);
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_TRUE(messages.texts[0].starts_with(L"You are about to erase map data")) << messages.texts[0];
        EXPECT_EQ(progress.GetPhase(), DevicePhase_t{ioa::Phase_t::Finished});

        // The region opens, its bytes follow and it closes before the waypoints go.
        EXPECT_EQ(PacketIds(f.unit, {75, 36, 45, 35}), (std::vector<std::uint16_t>{75, 36, 45, 35}));
        // One opening and one closing packet for region 5, although two tiles go: they travel
        // together in a single image.
        EXPECT_EQ(CountPackets(f.unit, 75, Bytes_t{}.U16(5)), 1u);
        EXPECT_EQ(CountPackets(f.unit, 45, Bytes_t{}.U16(5)), 1u);
        const std::vector<std::string> names = testing::ListUploadedSubfiles(f.unit);
        // Both tiles must be found in the one image. The order does not matter, and further
        // subfiles are allowed.
        for (const std::string name : {"10000001.TRE", "10000002.TRE", "OSTRELPK.OPK"})
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        // The unit takes the records in on its own side of the link, so the test waits for the
        // transfer to be complete before it looks at it.
        ASSERT_TRUE(f.unit.WaitForReceived(1));
        EXPECT_EQ(f.unit.GetReceived().back().records.size(), 1u);
    });
}

// The store holds two tiles and a waypoint, and both kinds are chosen. Whatever refuses the maps
// ends the whole send, so the waypoint must not arrive either.
TEST(GpsUnit, SendsNothingWhenItsMapMemoryRefusesTheMaps)
{
    const struct {
        std::uint16_t maps;
        std::uint8_t state;
        win::Answer_t answer;
        const wchar_t* message;
    } cases[] = {
        {1, 4, win::Answer_t::Yes, L"The map set contains 1 too many items to fit in the GPS."},
        {2, 1, win::Answer_t::Ok, L"Your GPS does not support map transfer."},
        {2, 3, win::Answer_t::Ok, L"The required memory for storing maps is missing"},
        {2, 4, win::Answer_t::No, L"You are about to erase map data"},
        // A reply with a state beyond those known is a damaged packet.
        {2, 5, win::Answer_t::Ok, L"There was an error communicating with your device."},
    };
    for (const auto& [maps, state, answer, message] : cases) {
        SCOPED_TRACE(int{state});
        PluggedUnit_t f{MapUnit()};
        SetMapMemory(f.unit, maps, state);
        const DevicePtr_t device = f.Find();
        ASSERT_TRUE(device);
        zgb::Database_t store = MapStore();
        testing::RecordingMessageBox_t messages;
        messages.answers = {answer};
        thr::AbortSignaledFunctor_t cancel;
        thr::PhasedProgress_t<DevicePhase_t> progress;
        EXPECT_THROW(device->SendUserData(store, {0, 1}, cancel, progress, messages), glo::ExitThread_t);
        // With room for 1 map the state is 4 and the question about erasing comes first, then the
        // message about the excess, which makes two boxes. The other cases end at their first box,
        // so the last text is the one to compare.
        ASSERT_EQ(messages.texts.size(), maps < 2 ? 2u : 1u);
        EXPECT_TRUE(messages.texts.back().starts_with(message)) << messages.texts.back();
        // No upload was opened, no map data went out, and no waypoints followed.
        EXPECT_TRUE(PacketIds(f.unit, {75, 36, 35}).empty());
        EXPECT_TRUE(f.unit.GetReceived().empty());
    }
}

TEST(GpsUnit, SendsTheWaypointsWhenOnlyProximityWaypointsAreChosen)
{
    // Proximity waypoints travel with the waypoints; a choice of them alone must not end as a send of nothing.
    PluggedUnit_t f{{.protocols = std::vector<simunit::Protocol_t>{
                         {'L', 1}, {'A', 10}, {'A', 100}, {'D', 108}, {'A', 400}, {'D', 108}}}};
    const DevicePtr_t device = f.Find();
    ASSERT_TRUE(device);
    zgb::Database_t store = testing::MakeStore();
    testing::FillStore(store, 2, 0);
    testing::RecordingMessageBox_t messages;
    thr::AbortSignaledFunctor_t cancel;
    GpsProgress_t progress;
    // Kind 2 is the only one chosen, yet both waypoints of the store must arrive, as one transfer
    // of 2 records.
    dynamic_cast<Gps_t&>(*device).SendUserDataWithProgress(store, {2}, cancel, progress, messages);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(progress.GetPhase(), ioa::Phase_t::Finished);
    ASSERT_TRUE(f.unit.WaitForReceived(1));
    EXPECT_EQ(f.unit.GetReceived().front().records.size(), 2u);
}

TEST(GpsUnit, SaysWhatDidNotComeOfTheKindsItMovesBeforeItsDialogShowsTheReceiveComplete)
{
    using Protocols_t = std::vector<simunit::Protocol_t>;
    const struct {
        Protocols_t protocols;
        std::vector<std::wstring> messages;
    } cases[] = {
        {{{'L', 1}, {'A', 10}, {'A', 100}, {'D', 108}, {'A', 200}, {'D', 201}, {'D', 108}},
         {L"The selected device has no waypoints or routes on it."}},
        // Routes that the unit cannot move are named once, as missing, and not again as absent.
        {{{'L', 1}, {'A', 10}, {'A', 100}, {'D', 108}},
         {L"The following items cannot be transferred:\n\n1. Routes\n\nEither the GPS does not support the items or "
          L"Korrimo needs\nto be upgraded.\n\nPress OK to transfer the other items you selected (if any).\n",
          L"The selected device has no waypoints on it."}},
    };
    for (const auto& [protocols, expected] : cases) {
        PluggedUnit_t f{{.protocols = protocols}};
        // Empty lists are stored, so that the unit has transfers without records to give for both
        // kinds.
        f.unit.StoreWaypoints({});
        f.unit.StoreRoutes({});
        const DevicePtr_t device = f.Find();
        ASSERT_TRUE(device);
        testing::RecordingProgressDlg_t dialog;
        // Takes the place of the recorder above within this test. For each message it also notes
        // whether the dialog had already been told of the end, which the texts alone could not
        // show.
        struct Messages_t : tui::MessageBoxIntf_t {
            explicit Messages_t(const testing::RecordingProgressDlg_t& dialog) : dialog_{dialog} {}
            win::Answer_t Show(const std::wstring& text, win::Buttons_t, win::Icon_t) override
            {
                shown.push_back(text);
                finishedWhenShown.push_back(dialog_.finished);
                return win::Answer_t::Ok;
            }
            const testing::RecordingProgressDlg_t& dialog_;
            std::vector<std::wstring> shown;
            std::vector<bool> finishedWhenShown;
        } messages{dialog};
        glo::AutoPtr_t<zgb::Database_t> received;
        thr::AbortSignaledFunctor_t cancel;
        device->ReceiveUserDataToStore(received, {1, 3}, dialog, messages, cancel);
        EXPECT_EQ(messages.shown, expected);
        // One false for each expected message: every one of them came before the dialog showed the
        // receive as complete.
        EXPECT_EQ(messages.finishedWhenShown, std::vector<bool>(expected.size(), false));
        EXPECT_TRUE(dialog.finished);
        // A receive that brings nothing still hands over a store, an empty one and not a null
        // pointer.
        ASSERT_TRUE(received);
        EXPECT_TRUE(received->IsEmpty());
    }
}

TEST(GpsUnit, PulledOutTellsTheUserAndEndsQuietly)
{
    PluggedUnit_t f{{.protocols = std::vector<simunit::Protocol_t>{{'L', 1}, {'A', 10}, {'A', 100}, {'D', 108}}}};
    const DevicePtr_t device = f.Find();
    ASSERT_TRUE(device);
    // Pulled out after the find, so the device exists and the loss shows only once the receive
    // talks to it.
    f.bus->Unplug(Path);
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    Messages_t messages;
    thr::AbortSignaledFunctor_t cancel;
    GpsProgress_t progress;
    // The user is told of the lost unit once, and the caller then gets the quiet end of the thread
    // instead of the communications error, which would be reported a second time.
    EXPECT_THROW(dynamic_cast<Gps_t&>(*device).ReceiveUserDataInto(store, {1}, cancel, progress, messages),
                 glo::ExitThread_t);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].starts_with(L"There was an error communicating with your device."));
}

TEST(SerialGpsFinder, FindsTheUnitThatAnswersAndNotTheSilentPort)
{
    simunit::Unit_t unit{{.descriptions = {"Simulated Serial Software Version 1.00"},
                          .protocols = std::vector<simunit::Protocol_t>{{'L', 1}, {'A', 10}, {'A', 100}, {'D', 108}}}};
    const std::string path = unit.ServeSerial();
    simunit::Unit_t silent;
    const std::string silentPath = silent.ServeSerial();
    // The port stays and can be opened, but nothing answers on it, unlike the missing port below.
    silent.GoSilent();
    const auto started = std::chrono::steady_clock::now();
    // The port that is missing is a device file in the sandbox, not one of the machine's.
    const std::wstring missing = win::FromFilesystemPath(support::SandboxFolder() / "ttyS-missing");
    SerialFinder_t finder{true, {glo::FromUtf8(path), glo::FromUtf8(silentPath), missing}};
    Devices_t devices;
    Messages_t messages;
    finder.Find(devices, messages);
    // Allows for one quick wait and a second to spare, so the silent port must not hold up the
    // search for longer than that.
    EXPECT_LT(std::chrono::steady_clock::now() - started, SerialPortProbe_t::QuickWait + std::chrono::seconds{1});
    ASSERT_EQ(devices.size(), 1u);
    auto& found = dynamic_cast<SerialGps_t&>(*devices.front());
    EXPECT_EQ(found.GetPortName(), glo::FromUtf8(path));
    EXPECT_EQ(found.GetCapabilities(), (std::set<int>{2, 6, 26}));
    // A silent or missing port is a normal result of a search and is not reported to the user.
    EXPECT_TRUE(messages.shown.empty());
}

TEST(SerialGpsFinder, ProbesThePortsThatTheSettingsName)
{
    simunit::Unit_t unit{{.protocols = std::vector<simunit::Protocol_t>{{'L', 1}, {'A', 10}, {'A', 100}, {'D', 108}}}};
    const std::wstring path = glo::FromUtf8(unit.ServeSerial());
    // The settings live in a subkey of this test's own, so the search settings of the application
    // are left alone.
    const win::RegKey_t key{win::ApplicationSettingsKey(), L"SerialSearchTest", win::RegKey_t::Access_t::Create};
    // With the automatic search off, the port named in the next line is the one to be probed.
    win::RegValue_t<bool>{key, L"DoAutoSerial"}.Set(false);
    win::RegValue_t<std::wstring>{key, L"SerialPort"}.Set(path);
    // Settings and finder are made anew on each call, so the second search sees the value changed
    // in between.
    const auto find = [&] {
        SerialFinder_t finder{true, SerialSearchSettings_t{key}};
        Devices_t devices;
        Messages_t messages;
        finder.Find(devices, messages);
        return devices;
    };
    const Devices_t devices = find();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(dynamic_cast<SerialGps_t&>(*devices.front()).GetPortName(), path);
    // The port is still named and its unit still answers, so the empty result comes from this
    // switch alone.
    win::RegValue_t<bool>{key, L"DoSerial"}.Set(false);
    EXPECT_TRUE(find().empty());
    win::ApplicationSettingsKey().DeleteSubKey(L"SerialSearchTest");
}

TEST(SerialMapUpload, RunsAtTheChosenRateAndGoesBackToTheStartingOneAfterwards)
{
    simunit::Unit_t unit{{.protocols = std::vector<simunit::Protocol_t>{{'L', 1}, {'A', 1}, {'A', 10}}}};
    const std::string path = unit.ServeSerial();
    thr::AbortSignaledFunctor_t cancel;
    ios::SerialLink_t link{cancel, glo::FromUtf8(path)};
    std::vector<std::wstring> status;
    const auto show = [&](const std::wstring& text) { status.push_back(text); };
    std::uint32_t uploadRate = 0;
    // The upload is replaced by a function that notes the line's rate at that moment; A1 among the
    // protocols is what allows the change to 57600.
    SendAtMapUploadRate(link, Parse({"L1", "A1", "A10"}), 57600, cancel, show,
                        [&] { uploadRate = link.GetPortBaudRate(); });
    EXPECT_EQ(uploadRate, 57600u);
    EXPECT_EQ(link.GetPortBaudRate(), 9600u);
    EXPECT_EQ(status, (std::vector<std::wstring>{L"Negotiating baud rate...", L"Serial port baud rate is 57600",
                                                 L"Serial port baud rate is 9600"}));
    const std::vector<std::uint8_t> rateRequest = Bytes_t{}.U32(57600);
    // The packet used to test the line; its count tells whether the unit was addressed again after
    // the upload.
    const std::vector<std::uint8_t> lineTest = Bytes_t{}.U16(58);
    EXPECT_EQ(CountPackets(unit, 48, rateRequest), 1u);
    // Kept for the second upload, which has to raise the count once more.
    const std::size_t tests = CountPackets(unit, 10, lineTest);
    EXPECT_GE(tests, 1u) << "the unit answers at the starting rate again";

    // An upload that ends quietly goes back as well; a unit that cannot change its rate is never asked.
    status.clear();
    // Without A1 the upload runs at 9600 and no status is shown. The exception must pass through,
    // but only after the unit has been tested at the starting rate.
    EXPECT_THROW(SendAtMapUploadRate(link, Parse({"L1", "A10"}), 57600, cancel, show,
                                     [&] {
                                         uploadRate = link.GetPortBaudRate();
                                         throw glo::ExitThread_t{};
                                     }),
                 glo::ExitThread_t);
    EXPECT_EQ(uploadRate, 9600u);
    EXPECT_TRUE(status.empty());
    // Still the one request from the first upload.
    EXPECT_EQ(CountPackets(unit, 48, rateRequest), 1u);
    EXPECT_GT(CountPackets(unit, 10, lineTest), tests);

    // A cancel ends the wait for the unit.
    cancel.RequestCancel();
    EXPECT_THROW(SendAtMapUploadRate(link, Parse({"L1", "A10"}), 57600, cancel, show, [] {}), glo::Terminate_t);
}

} // namespace
} // namespace zdx
