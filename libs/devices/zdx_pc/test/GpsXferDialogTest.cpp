/*
 * Runs whole transfers between simulated units and the modal transfer dialog, over an emulated USB
 * bus or a serial port, then checks the messages shown, the store received and the packets that
 * the unit took. The unit serves on a thread of its own while the dialog blocks the test, so a
 * script has to be set up before the call that opens the dialog, and its steps are used up in
 * order. The last two tests leave that dialog: one receives on a caller's own progress dialog, the
 * other checks the panel for serial rates. DeviceSettings_t is shared by the whole process, so
 * what one test stores there is still set for the next unless it is put back.
 */
#include "zdx_pc/GpsXferDialog.h"

#include "afx/testing/ModalScript.h"
#include "afx/testing/User.h"
#include "dsk/Disk.h"
#include "dsk/MemoryMedia.h"
#include "dsk/Partition.h"
#include "dsk/Sizing.h"
#include "iou/testing/SocketBus.h"
#include "simunit/Unit.h"
#include "support/FreshProcess.h"
#include "thr/CancelRequested.h"
#include "tui/Proxies.h"
#include "zdx/DeviceSettings.h"
#include "zdx/Exception.h"
#include "zdx/testing/MapProduct.h"
#include "zdx/testing/WaypointRecords.h"
#include "zdx_gps/Gps.h"
#include "zdx_gps/GpsFinders.h"
#include "zdx_pc/SettingsPanels.h"
#include "zgb/Database.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QProgressBar>

namespace zdx {
namespace {

using namespace afx::testing;
using simunit::Bytes_t;
using simunit::Record_t;
using testing::D108Waypoint;

// Plugging in and unplugging have to name the same path, so both take it from here.
constexpr const char* Path = "/dev/bus/usb/006/001";

/// Answers every question of a search without a word.
struct Silent_t : tui::MessageBoxIntf_t {
    // The value-initialised answer serves for each question, and no window opens that would wait
    // for a user.
    win::Answer_t Show(const std::wstring&, win::Buttons_t, win::Icon_t) override { return {}; }
};

/// The one unit that a search of the serial port finds there.
DevicePtr_t FindSerialUnit(const std::string& port)
{
    Devices_t devices;
    Silent_t silent;
    // The search is given just this one port, so the count below does not depend on other ports of
    // the machine.
    SerialFinder_t{true, {glo::FromUtf8(port)}}.Find(devices, silent);
    EXPECT_EQ(devices.size(), 1u);
    // A failed EXPECT_EQ does not leave the function, so at() is what stops an empty result here,
    // by throwing.
    return devices.at(0);
}

/// A unit on USB that keeps waypoints and no routes, found as the search finds it.
struct Unit_t {
    // The steps depend on their order: the unit is plugged in, served and stocked before the
    // search runs, so that the finder meets a unit that already answers. The default protocols
    // leave out {'A', 900}, which the tests with maps add to the list.
    explicit Unit_t(std::size_t waypoints = 1,
                    std::vector<simunit::Protocol_t> protocols = {{'L', 1}, {'A', 10}, {'A', 100}, {'D', 108}})
        : unit{{.descriptions = {"Simulated Hiker Software Version 3.10"}, .protocols = std::move(protocols)}}
    {
        InstallGpsXferDialogs();
        const auto end = bus->Plug(Path);
        unit.ServeUsb(end.interruptSocket, end.bulkSocket);
        std::vector<Record_t> records;
        // Names count up from zero, so two waypoints are WPT0 and WPT1; a count of zero stores an
        // empty list.
        for (std::size_t index = 0; index < waypoints; ++index)
            records.push_back(D108Waypoint("WPT" + std::to_string(index)));
        unit.StoreWaypoints(std::move(records));
        Devices_t devices;
        Silent_t silent;
        UsbFinder_t{}.Find(devices, silent);
        EXPECT_EQ(devices.size(), 1u);
        device = devices.at(0);
    }

    /// A unit still sending to a host that stopped reading is released by the unplugging.
    ~Unit_t()
    {
        // The setting outlives the fixture and one test sets it to false, so it goes back to true
        // for the tests that follow.
        DeviceSettings_t::Instance().turnOff.Set(true);
        Unplug();
    }

    // May be called twice: a test can pull the unit out itself, and the destructor calls again.
    // The exchange clears the flag on the first call, so the bus is told just once.
    void Unplug()
    {
        if (std::exchange(plugged, false))
            bus->Unplug(Path);
    }

    // The cast to a reference throws std::bad_cast if the search found a device of another kind,
    // so a wrong device cannot pass unnoticed.
    Gps_t& Gps() { return dynamic_cast<Gps_t&>(*device); }

    /// The requests to turn off that the unit has taken. It takes packets in order on a thread of its own, so once it
    /// has answered a question asked now, it has taken every packet sent before.
    std::size_t TurnOffs()
    {
        Gps().GetUnitId();
        std::size_t count = 0;
        // Both the id and the two data bytes have to match, which leaves out requests that share
        // the id but ask for something else.
        for (const Record_t& packet : unit.GetPackets())
            count += packet.id == 10 && packet.data == std::vector<std::uint8_t>{8, 0};
        return count;
    }

    // Members go in reverse order: the device first, then the unit it talks to, then the bus that
    // carries both. The destructor's body runs before that, with all of them still alive, which is
    // why the unplugging can be done there.
    iou::testing::InstalledSocketBus_t bus;
    simunit::Unit_t unit;
    DevicePtr_t device;
    bool plugged = true;
};

TEST(GpsXferDialog, ReceivesWhatTheUnitHasAfterNamingWhatItLacksAndTurnsItOffOnce)
{
    Unit_t f;
    ModalScript_t script;
    // Two windows come in turn: the message about what the unit lacks, which OK lets pass, and
    // then the transfer dialog. The button's text turns to OK at the end of the transfer, so
    // waiting for it keeps the checks from running too early.
    script.Answer(QMessageBox::Ok).Then([](QWidget& dialog) {
        WaitUntil([&] { return TextOf(dialog, "cancel") == L"OK"; });
        EXPECT_EQ(dialog.windowTitle(), QString{"Transfer Complete"});
        EXPECT_EQ(TextOf(dialog, tui::controls::Status), L"The data was successfully received.");
        SavePicture(dialog, "gps-transfer");
        Click(dialog, "cancel");
    });
    // The numbers are capabilities: 1 asks for waypoints and 3 for routes. The unit has no
    // protocol for routes, so the message lists them as its single entry and the receive goes on
    // with the waypoints.
    const zgb::Database_t& store = f.Gps().ReceiveUserDataInDialog({1, 3});
    // ASSERT rather than EXPECT, because the next line indexes the first message.
    ASSERT_EQ(script.GetMessages().size(), 1u);
    EXPECT_NE(script.GetMessages()[0].find(L"\n\n1. Routes\n\nEither"), std::wstring::npos);
    EXPECT_EQ(store.GetWaypoints().size(), 1u);
    EXPECT_EQ(f.TurnOffs(), 1u) << "at the end, and not again on OK";
    EXPECT_TRUE(DeviceSettings_t::Instance().turnOff.Get());
}

/// A map-set file of one map, "North", as the unit sends it in one piece of its file transfer.
std::vector<Record_t> MapSetTransfer()
{
    Bytes_t payload;
    payload.U32(1234).U32(1).Text("Region").Text("North").Text("2026").U32(7).U32(0);
    Bytes_t piece;
    // The length field is taken from the finished payload, so the texts above can change without
    // breaking the record. It has 16 bits, which limits a payload sent in this way to 65535 bytes.
    piece.U8(0).U8('L').U16(static_cast<std::uint16_t>(payload.bytes.size())).Raw(payload);
    return {{91, Bytes_t{}.U32(1)}, {90, piece}};
}

TEST(GpsXferDialog, ReceivesTheUnitsMapsFromItsMapSetFileAndThenItsWaypoints)
{
    // The same unit as the default one, with {'A', 900} added so that it can move maps.
    Unit_t f{1, {{'L', 1}, {'A', 10}, {'A', 900}, {'A', 100}, {'D', 108}}};
    f.unit.Reply(63, {{95, Bytes_t{}.U16(1).U16(10).U32(1 << 20)}});
    f.unit.Answer(89, MapSetTransfer());
    ModalScript_t script;
    // There is no step for a message, as the unit can move both maps and waypoints; the empty list
    // of messages below confirms it.
    script.Then([](QWidget& dialog) {
        WaitUntil([&] { return TextOf(dialog, "cancel") == L"OK"; });
        Click(dialog, "cancel");
    });
    const zgb::Database_t& store = f.Gps().ReceiveUserDataInDialog({0, 1});
    EXPECT_TRUE(script.GetMessages().empty());
    ASSERT_EQ(store.GetMaps().size(), 1u);
    EXPECT_EQ(store.GetMaps().begin()->GetName().GetText(), L"North");
    EXPECT_EQ(store.GetWaypoints().size(), 1u);
    const std::vector<Record_t> packets = f.unit.GetPackets();
    // Finds the first request for a file and checks its bytes whole: three 16-bit numbers, then
    // the name of the map-set file. ASSERT_NE guards the dereference that follows.
    const auto request = std::find_if(packets.begin(), packets.end(), [](const Record_t& p) { return p.id == 89; });
    ASSERT_NE(request, packets.end());
    EXPECT_EQ(request->data, (Bytes_t{}.U16(0).U16(0).U16(10).Text("OSTRELPK.OPK").bytes));
}

TEST(GpsXferDialog, ASelectionThatTheUnitCannotMoveEndsAfterTheMessage)
{
    Unit_t f;
    // With the setting off, no request to turn off may reach the unit. The fixture's destructor
    // turns it on again.
    DeviceSettings_t::Instance().turnOff.Set(false);
    ModalScript_t script;
    script.Answer(QMessageBox::Ok);
    // Routes (3) and tracks (4) are both beyond this unit, so nothing is left to receive after the
    // message, and the call throws instead of returning an empty store. The message numbers the
    // items in order, routes as 1 and tracks as 2.
    EXPECT_THROW(f.Gps().ReceiveUserDataInDialog({3, 4}), IncompleteTransfer_t);
    ASSERT_EQ(script.GetMessages().size(), 1u);
    EXPECT_NE(script.GetMessages()[0].find(L"1. Routes\n2. Tracks\n"), std::wstring::npos);
    EXPECT_EQ(f.TurnOffs(), 0u);
}

TEST(GpsXferDialog, MapsGoOnlyToAUnitWithRoomForThemAndNothingElseGoesWhenTheyCannot)
{
    // Each row differs from a working unit in one respect. The first two have room for 10 maps and
    // fail by their state. The third has state 0 but takes 1 map, and the store below holds 2, so
    // the message says 2 - 1 = 1 too many.
    const struct {
        std::uint8_t state;
        std::uint16_t maxMaps;
        const wchar_t* message;
    } cases[] = {
        {3, 10, L"The required memory for storing maps is missing from your GPS."},
        {1, 10, L"Your GPS does not support map transfer."},
        {0, 1, L"The map set contains 1 too many items to fit in the GPS."},
    };
    for (const auto& [state, maxMaps, message] : cases) {
        // A new unit for each row, so that packets and replies of one case cannot count in the
        // next.
        Unit_t f{1, {{'L', 1}, {'A', 10}, {'A', 900}, {'A', 100}, {'D', 108}}};
        f.unit.Reply(63, {{95, Bytes_t{}.U16(1).U16(maxMaps).U32(1 << 20).U8(state)}});
        zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
        store.InsertMap(zgb::Map_t{1, L"North", 77, L"", L""});
        store.InsertMap(zgb::Map_t{2, L"South", 77, L"", L""});
        ModalScript_t script;
        script.Answer(QMessageBox::Ok);
        // Waypoints (1) are asked for along with the maps (0), although the unit could take them.
        // The refusal of the maps has to end the whole send, which the check of received records
        // below confirms.
        EXPECT_THROW(f.Gps().SendUserDataInDialog(store, {0, 1}), IncompleteTransfer_t);
        ASSERT_EQ(script.GetMessages().size(), 1u);
        EXPECT_TRUE(script.GetMessages()[0].starts_with(message)) << script.GetMessages()[0];
        EXPECT_TRUE(f.unit.GetReceived().empty()) << "no waypoints either";
    }
}

/// Sends the fixture product's maps and a waypoint through the unit's transfer dialog, which must end with the
/// sentence of a send; OK closes it.
void SendMapsAndAWaypoint(Device_t& device)
{
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    testing::InsertFixtureMaps(store);
    store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"HUT"}, 0}, zgb::Waypoint_t{});
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        // The text alone is not enough here: the step also waits until the button is enabled,
        // since a click on a disabled button does nothing and the dialog would stay open.
        WaitUntil([&] { return TextOf(dialog, "cancel") == L"OK" && Find(dialog, "cancel").isEnabled(); });
        EXPECT_EQ(TextOf(dialog, tui::controls::Status), L"The data was successfully sent.");
        Click(dialog, "cancel");
    });
    device.SendUserDataInDialog(store, {0, 1});
    // A message box would mean that the unit refused or lacked something, even if the dialog still
    // ended well.
    EXPECT_TRUE(script.GetMessages().empty());
}

/// Expects the subfiles of both fixture maps and the map set's file among what the unit took.
void ExpectFixtureMapsUploaded(const simunit::Unit_t& unit)
{
    const std::vector<std::string> names = testing::ListUploadedSubfiles(unit);
    // Looks for one subfile of each map plus the map-set file. Other subfiles may be there too;
    // they are not counted.
    for (const std::string name : {"10000001.TRE", "10000002.TRE", "OSTRELPK.OPK"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST(GpsXferDialog, SendsTheStoresMapsAsOneImageIntoTheUnitsMapRegionAndThenTheWaypoints)
{
    // The fixture product is installed for the whole process, so the test runs in one of its own
    // and leaves nothing behind for the others.
    support::InFreshProcess([] {
        testing::InstallFixtureProduct();
        Unit_t f{1, {{'L', 1}, {'A', 10}, {'A', 900}, {'A', 914}, {'A', 100}, {'D', 108}}};
        // The limit of 2 maps is just met by the two fixture maps, and the memory is 1 << 24
        // bytes, or 16 MiB.
        f.unit.Reply(63, {{95, Bytes_t{}.U16(5).U16(2).U32(1 << 24)}});
        f.unit.Answer(75, {{74, Bytes_t{}.U16(0)}});
        SendMapsAndAWaypoint(f.Gps());
        ExpectFixtureMapsUploaded(f.unit);
        // The region closes before the waypoints go.
        const std::vector<Record_t> packets = f.unit.GetPackets();
        const auto closed = std::find_if(packets.begin(), packets.end(), [](const Record_t& p) { return p.id == 45; });
        const auto waypoint =
            std::find_if(packets.begin(), packets.end(), [](const Record_t& p) { return p.id == 35; });
        // A missing packet gives the end iterator, which is greater than the others. So this check
        // fails if the region was never closed, but would pass if no waypoint went; the next line
        // covers that case.
        EXPECT_LT(closed, waypoint);
        EXPECT_NE(waypoint, packets.end());
    });
}

TEST(GpsXferDialog, SendsAMapImageWhosePartitionFillsItOverASerialLineAtTheChosenRate)
{
    support::InFreshProcess([] {
        testing::InstallFixtureProduct();
        InstallGpsXferDialogs();
        // Map memory of 1 MiB in region 5, which takes maps, and a unit that changes its rate.
        simunit::Unit_t unit{{.descriptions = {"Simulated Serial Chart Software Version 2.00"},
                              .protocols = std::vector<simunit::Protocol_t>{
                                  {'L', 1}, {'A', 1}, {'A', 10}, {'A', 900}, {'A', 100}, {'D', 108}}}};
        constexpr std::uint32_t Memory = 1 << 20;
        unit.Reply(63, {{95, Bytes_t{}.U16(5).U16(2).U32(Memory)}});
        unit.Answer(75, {{74, Bytes_t{}.U16(0)}});
        const std::string port = unit.ServeSerial();
        const DevicePtr_t found = FindSerialUnit(port);
        auto& gps = dynamic_cast<SerialGps_t&>(*found);

        SendMapsAndAWaypoint(gps);

        const std::vector<Record_t> packets = unit.GetPackets();
        const auto id = [](std::uint16_t wanted) { return [wanted](const Record_t& p) { return p.id == wanted; }; };
        // The rate goes up to the chosen one for the region and back before the waypoints.
        const auto faster = std::find_if(packets.begin(), packets.end(), id(48));
        // Stops here if no such packet was found, because the next line reads its data.
        ASSERT_TRUE(faster != packets.end()) << "the rate never changed";
        EXPECT_EQ(faster->data, std::vector<std::uint8_t>(Bytes_t{}.U32(gps.GetChosenBaudRate())));
        const auto opened = std::find_if(packets.begin(), packets.end(), id(75));
        const auto closed = std::find_if(packets.begin(), packets.end(), id(45));
        const auto waypoint = std::find_if(packets.begin(), packets.end(), id(35));
        // The three comparisons form a chain: rate, opening, closing, waypoint. Being less than
        // something rules out the end iterator for the first three, so just the last needs a check
        // of its own.
        EXPECT_LT(faster, opened);
        EXPECT_LT(opened, closed);
        EXPECT_LT(closed, waypoint);
        EXPECT_TRUE(waypoint != packets.end()) << "no waypoint went";

        ExpectFixtureMapsUploaded(unit);
        // Over a serial line the map partition takes all the image, which is as large as the unit's map memory;
        // only what the files use is sent.
        glo::Bytes_t image;
        // Rebuilds the image from the packets with id 36. Four bytes of offset come first, lowest
        // byte first, then the contents: 00 02 00 00 means offset 512. Packets with no contents
        // are passed over.
        for (const Record_t& packet : packets)
            if (packet.id == 36 && packet.data.size() > 4) {
                const std::size_t at =
                    packet.data[0] | packet.data[1] << 8 | packet.data[2] << 16 | std::size_t{packet.data[3]} << 24;
                // The image grows to the furthest end seen and never shrinks, so the order of the
                // packets does not matter, and a gap would stay filled with zeros.
                image.resize(std::max(image.size(), at + packet.data.size() - 4));
                std::copy(packet.data.begin() + 4, packet.data.end(), image.begin() + static_cast<long>(at));
            }
        // A quarter of the memory is 262144 bytes. Staying below it shows that the unused tail of
        // the image was not sent.
        EXPECT_LT(image.size(), Memory / 4);
        const auto disk = glo::MakeSmart<dsk::Disk_t>(glo::MakeSmart<dsk::MemoryMedia_t>(image), 8);
        ASSERT_EQ(disk->GetPartitionCount(), 1u);
        dsk::Partition_t& partition = disk->GetPartition(0);
        // The partition describes more than was sent: over 1048576 - 65536 = 983040 bytes. The
        // multiplication is done in 64 bits so that it cannot overflow.
        EXPECT_GT(std::uint64_t{partition.GetBlockSize()} * partition.GetBlockCount(), Memory - Memory / 16);
        // Less than one block may be left outside the partition, a remainder that could not hold
        // another block.
        EXPECT_LT(std::uint64_t{disk->GetFreeSectors()} * dsk::SectorSize, partition.GetBlockSize());
    });
}

TEST(GpsXferDialog, ASerialUnitShowsItsRateOnlyOnceTheItemsThatItCanMoveAreKnown)
{
    support::InFreshProcess([] {
        InstallGpsXferDialogs();
        simunit::Unit_t unit{
            {.descriptions = {"Simulated Serial Hiker Software Version 2.00"},
             .protocols = std::vector<simunit::Protocol_t>{{'L', 1}, {'A', 10}, {'A', 100}, {'D', 108}}}};
        unit.StoreWaypoints({D108Waypoint("WPT0")});
        const std::string port = unit.ServeSerial();
        const DevicePtr_t found = FindSerialUnit(port);
        auto& gps = dynamic_cast<SerialGps_t&>(*found);
        // A value that the dialog would not show, so that a dialog that was not found cannot be
        // mistaken for one with an empty status.
        std::wstring statusDuringMessage = L"not seen";
        ModalScript_t script;
        script
            .Then<QMessageBox>([&](QMessageBox& box) {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (widget != &box && widget->isVisible() && widget->findChild<QProgressBar*>())
                        statusDuringMessage = TextOf(*widget, tui::controls::Status);
                // Closes the message so that the transfer goes on; otherwise the next step would
                // never get its turn.
                box.accept();
            })
            .Then([](QWidget& dialog) {
                WaitUntil([&] { return TextOf(dialog, "cancel") == L"OK"; });
                Click(dialog, "cancel");
            });
        EXPECT_EQ(gps.ReceiveUserDataInDialog({1, 3}).GetWaypoints().size(), 1u);
        EXPECT_EQ(statusDuringMessage, L"") << "the rate of a link that moves nothing yet";
    });
}

/// The unit announces many waypoints, sends one and stops: a receive of waypoints is still waiting for the rest
/// however late a script gets to it.
void StallOnWaypoints(simunit::Unit_t& unit)
{
    // This reply takes the place of the unit's own answer. The 3000 announced against one waypoint
    // sent keeps the receiver waiting.
    unit.Reply(7, {{27, Bytes_t{}.U16(3000)}, D108Waypoint("WPT0")});
}

TEST(GpsXferDialog, AbortEndsWithoutAMessageOrAHang)
{
    Unit_t f;
    StallOnWaypoints(f.unit);
    ModalScript_t script;
    script.Then([](QWidget& dialog) {
        // The heading shows that the receive has reached the waypoints, so the click interrupts a
        // running transfer and not its preparation.
        WaitUntil([&] { return TextOf(dialog, tui::controls::Heading) == L"Receiving waypoints..."; });
        Click(dialog, "cancel");
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(f.Gps().ReceiveUserDataInDialog({1}), IncompleteTransfer_t);
    // The unit never sends the rest, so the call can end in time only by noticing the abort while
    // it waits. A steady clock keeps changes of the system time out of the measurement.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds{3});
    EXPECT_TRUE(script.GetMessages().empty());
    // Counting also asks the unit for its id, so this shows besides that the link still works
    // after an abort.
    EXPECT_EQ(f.TurnOffs(), 0u);
}

TEST(GpsXferDialog, AUnitPulledOutSaysSoAndEnds)
{
    Unit_t f;
    StallOnWaypoints(f.unit);
    ModalScript_t script;
    script
        .Then([&f](QWidget& dialog) {
            WaitUntil([&] { return TextOf(dialog, tui::controls::Heading) == L"Receiving waypoints..."; });
            // Runs while the worker waits for the remaining waypoints, so the loss of the unit
            // meets a pending read. The message that follows is the second step of the script.
            f.Unplug();
        })
        .Answer(QMessageBox::Ok);
    EXPECT_THROW(f.Gps().ReceiveUserDataInDialog({1}), IncompleteTransfer_t);
    ASSERT_EQ(script.GetMessages().size(), 1u);
    EXPECT_TRUE(script.GetMessages()[0].starts_with(L"There was an error communicating with your device."));
}

/// A dialog whose worker is the test's.
class Worker_t : public tui::ProgressDlg_t {
public:
    explicit Worker_t(std::function<void(const dio::UIAccessPoint_t&, const win::Event_t&)> work)
        : work_{std::move(work)}
    {
    }

private:
    // The base class sets up the dialog first; the worker starts after that, as it may report to
    // the dialog at once.
    void OnInitDialog() override
    {
        ProgressDlg_t::OnInitDialog();
        StartWorker(work_);
    }

    std::function<void(const dio::UIAccessPoint_t&, const win::Event_t&)> work_;
};

TEST(GpsUnit, ReceivesIntoANewStoreOnTheCallersDialogAndSaysWhenNothingCame)
{
    Unit_t f;
    glo::AutoPtr_t<zgb::Database_t> received;
    // The work runs apart from the dialog and reaches it through the proxies made from the
    // window's access point. The stop event becomes the functor by which the receive learns of a
    // cancel.
    Worker_t dialog{[&](const dio::UIAccessPoint_t& window, const win::Event_t& stop) {
        tui::ProxyProgressDlg_t progress{window};
        tui::ProxyMessageBox_t messages{window};
        const thr::AbortSignaledFunctor_t cancel{stop};
        f.Gps().ReceiveUserDataToStore(received, {1}, progress, messages, cancel);
    }};
    {
        // The scope ends this script before the next one is made, so that the second dialog meets
        // just its own step.
        ModalScript_t script;
        script.Then([](QWidget& window) {
            WaitUntil([&] { return TextOf(window, "cancel") == L"OK"; });
            EXPECT_EQ(TextOf(window, tui::controls::Status), L"The data was successfully received.");
            Click(window, "cancel");
        });
        EXPECT_EQ(dialog.DoModal(), afx::DialogResult_t::Ok);
    }
    ASSERT_TRUE(received);
    EXPECT_EQ(received->GetWaypoints().size(), 1u);

    // The unit now has nothing to give, while the store still holds the waypoint from the first
    // receive.
    f.unit.StoreWaypoints({});
    Worker_t empty{[&](const dio::UIAccessPoint_t& window, const win::Event_t& stop) {
        tui::ProxyProgressDlg_t progress{window};
        tui::ProxyMessageBox_t messages{window};
        const thr::AbortSignaledFunctor_t cancel{stop};
        f.Gps().ReceiveUserDataToStore(received, {1}, progress, messages, cancel);
        // The script answers the message but has no step for the dialog, so the worker has to end
        // the dialog itself or DoModal would not return.
        progress.End();
    }};
    ModalScript_t answer;
    answer.Answer(QMessageBox::Ok);
    empty.DoModal();
    EXPECT_EQ(answer.GetMessages(), std::vector<std::wstring>{L"The selected device has no waypoints on it."});
    // The old waypoint is gone as well: even a receive that brought nothing does not leave the
    // earlier contents behind.
    EXPECT_TRUE(received->IsEmpty());
}

TEST(SerialGpsSettings, OfferTheRatesAndStartAtTheOneChosenLast)
{
    InstallSettingsPanels();
    const GpsIdentity_t identity{L"Unit", {}, {}};
    auto& chosen = DeviceSettings_t::Instance().serialBaudRate;
    // A stored 38400 selects index 2. Both an empty setting and 4800, which is not in the list,
    // fall back to index 0.
    for (const auto& [stored, index] : {std::pair{L"38400", 2}, std::pair{L"", 0}, std::pair{L"4800", 0}}) {
        chosen.Set(stored);
        SerialGps_t unit{L"/dev/ttyS0", identity};
        // The stored rate has no effect until a panel exists: even with 38400 stored, the unit
        // gives 115200 here.
        EXPECT_EQ(unit.GetChosenBaudRate(), 115200u) << "without the panel";
        QWidget parent;
        QWidget* panel = unit.GetSettingsPanel({0}, &parent).GetWidget();
        // Later calls return the same widget, whatever capabilities they name, so a choice made on
        // it is kept.
        EXPECT_EQ(unit.GetSettingsPanel({12}, &parent).GetWidget(), panel);
        auto& rates = Find<QComboBox>(*panel, "baudRate");
        ASSERT_EQ(rates.count(), 5);
        EXPECT_EQ(rates.currentIndex(), index);
        // A change of the index is enough: the unit's rate and the stored setting both follow at
        // once, with no separate step to apply them.
        rates.setCurrentIndex(3);
        EXPECT_EQ(unit.GetChosenBaudRate(), 19200u);
        EXPECT_EQ(chosen.Get(), L"19200");
    }
    chosen.Set(L"");
    QWidget later;
    SerialGps_t unit{L"/dev/ttyS0", identity};
    EXPECT_THROW(unit.GetSettingsPanel({2, 3}, nullptr), glo::Assert_t);
    // A panel that went with its parent chooses nothing, and the next call makes another.
    {
        QWidget parent;
        Find<QComboBox>(*unit.GetSettingsPanel({0}, &parent).GetWidget(), "baudRate").setCurrentIndex(4);
    }
    EXPECT_EQ(unit.GetChosenBaudRate(), 115200u);
    EXPECT_EQ(Find<QComboBox>(*unit.GetSettingsPanel({0}, &later).GetWidget(), "baudRate").currentIndex(), 0);
}

} // namespace
} // namespace zdx
