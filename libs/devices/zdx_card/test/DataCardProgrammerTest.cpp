/*
 * Runs the card device finders and DataCardProgrammer_t against a simulated USB driver, so no
 * hardware is needed. A test attaches a programmer to the driver under a prefixed name, may insert
 * a card of a given layout, and then works on a device made by a finder or built directly with the
 * same name. Results are read from the recorded message texts, the logged phases and a database
 * filled by the receive.
 */
#include "zdx_card/DataCardProgrammer.h"

#include "glo/Exception.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "usb/CardTypes.h"
#include "usb/Phase.h"
#include "usb/Programmer.h"
#include "usb/testing/SimulatedProgrammer.h"
#include "zdx_card/AviationDataCardFinder.h"
#include "zdx_card/DataCardFinder.h"
#include "zdx_massstorage/testing/UserDataUnits.h"
#include "zgb/Database.h"

#include <gtest/gtest.h>

namespace zdx {
namespace {

// Serves both as the name to attach and as the name given to the device under test; the two must
// match for the device to reach the simulated programmer.
const std::wstring First = std::wstring{usb::DataCardPrefix} + L"0";

/// Records every phase it is set to.
class PhaseLog_t : public thr::PhasedProgress_t<DevicePhase_t> {
public:
    // Logs before handing on to the base class, which still has to run so that its own state
    // follows the phase.
    void SetPhase(DevicePhase_t phase, std::uint32_t total) override
    {
        phases.push_back(phase.Get<usb::Phase_t>());
        totals.push_back(total);
        PhasedProgress_t::SetPhase(phase, total);
    }
    std::vector<usb::Phase_t> phases;
    std::vector<std::uint32_t> totals;
};

// A card of 32 << 20 = 33,554,432 bytes, the figure that the capacity check of the round trip
// expects.
usb::testing::SimulatedCardSpec_t SmallCard()
{
    usb::testing::SimulatedCardSpec_t spec;
    spec.device = 0x75;
    spec.chipBytes = 32 << 20;
    return spec;
}

// Names and positions differ for each index, so no waypoint replaces another. Index 1234, for
// example, becomes P1234, moved 234 * 20,000 = 4,680,000 units along the first coordinate and
// 20,000 along the second. With proximity set, only P0 gets a distance. The transaction is closed
// once, after the last insert.
void AddWaypoints(zgb::Database_t& store, int count, bool proximity, const std::wstring& comment = {})
{
    for (int i = 0; i < count; ++i) {
        zgb::Waypoint_t waypoint;
        waypoint.position = geo::Position_t{500'000'000 + 20'000 * (i % 1000), 100'000'000 + 20'000 * (i / 1000)};
        waypoint.comment = comment;
        if (proximity && i == 0)
            waypoint.proximity = 150.0;
        store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{L"P" + std::to_wstring(i)}, 0}, waypoint);
    }
    store.EndTransaction();
}

// The members are built anew for each test, so neither attached programmers nor recorded messages
// carry over.
class DataCardProgrammer : public ::testing::Test {
protected:
    usb::testing::SimulatedDriverScope_t driver_;
    testing::RecordingMessageBox_t messages_;
    thr::CancelRequestedFunctor_t never_;
};

TEST_F(DataCardProgrammer, AreFoundOneDeviceEachAndNumberedWhenTwoOrMore)
{
    Devices_t devices;
    driver_->Attach(std::wstring{usb::DataCardPrefix} + L"5");
    DataCardDeviceFinder_t{}.Find(devices, messages_);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->GetDescription(), L"USB Data Card Programmer");
    EXPECT_EQ(devices[0]->ListMapImages(), std::vector<std::wstring>{std::wstring{usb::DataCardPrefix} + L"5"});
    EXPECT_TRUE(devices[0]->HasAnyCapability({0, 1, 23, 2, 3, 4, 5, 6, 7, 8}));

    driver_->Attach(First);
    // Emptied so that the count below comes from the second search alone.
    devices.clear();
    DataCardDeviceFinder_t{}.Find(devices, messages_);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->GetDescription(), L"USB Data Card Programmer 1");
    EXPECT_EQ(devices[1]->GetDescription(), L"USB Data Card Programmer 2");
    EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(DataCardProgrammer, OfAviationCardsIsLeftOutWithoutACardOnlyWhenProbing)
{
    const auto programmer = driver_->Attach(std::wstring{usb::AviationCardPrefix} + L"0");
    Devices_t devices;
    AviationDataCardDeviceFinder_t{true}.Find(devices, messages_);
    EXPECT_TRUE(devices.empty());
    // The list needs no clearing here, as the probing search has just been shown to leave it
    // empty.
    AviationDataCardDeviceFinder_t{false}.Find(devices, messages_);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->GetDescription(), L"USB Aviation Data Card Programmer");
    EXPECT_EQ(devices[0]->GetCapabilities(), (std::set<int>{17, 42}));

    programmer->InsertCard({});
    devices.clear();
    AviationDataCardDeviceFinder_t{true}.Find(devices, messages_);
    ASSERT_EQ(devices.size(), 1u);
    const std::uint32_t serial =
        AviationDataCardDeviceFinder_t::ProbeCard(dynamic_cast<const AvtnCardProgrammer_t&>(*devices[0]));
    // Probing again must give the same number while the card stays in.
    EXPECT_EQ(AviationDataCardDeviceFinder_t::ProbeCard(dynamic_cast<const AvtnCardProgrammer_t&>(*devices[0])),
              serial);
}

TEST_F(DataCardProgrammer, WritesUserDataIntoANewImageAndReadsThemBack)
{
    driver_->Attach(First)->InsertCard(SmallCard());
    DataCardProgrammer_t device{L"USB Data Card Programmer", First};
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    AddWaypoints(store, 20, true);
    PhaseLog_t sending;
    device.SendUserData(store, {1, 2}, never_, sending, messages_);
    EXPECT_TRUE(messages_.texts.empty());
    EXPECT_EQ(sending.phases, (std::vector{usb::Phase_t::Waypoints, usb::Phase_t::ProximityWaypoints}));

    // A separate, empty store, so that the 20 waypoints counted below can only have come from the
    // card.
    zgb::Database_t received{zgb::KeyName_t{L"WPT"}, 30};
    PhaseLog_t receiving;
    device.ReceiveUserData(received, {1, 2}, never_, receiving, messages_);
    EXPECT_EQ(received.GetWaypoints().size(), 20u);
    // The phases come back in the reverse of the order in which they were sent, and with totals of
    // 0.
    EXPECT_EQ(receiving.phases, (std::vector{usb::Phase_t::ProximityWaypoints, usb::Phase_t::Waypoints}));
    EXPECT_EQ(receiving.totals, (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(device.GetMapCapacity(), 32u << 20);
}

TEST_F(DataCardProgrammer, TellsOfACardWithoutDataAndLeavesMapsToItsDialog)
{
    const auto programmer = driver_->Attach(First);
    programmer->InsertCard(SmallCard());
    DataCardProgrammer_t device{L"USB Data Card Programmer", First};
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    AddWaypoints(store, 1, false);
    PhaseLog_t progress;
    // Taken just before the send, so that the comparison covers that one call and not the setup.
    const std::size_t opens = driver_->GetOpens();
    device.SendUserData(store, {0}, never_, progress, messages_);
    EXPECT_EQ(driver_->GetOpens(), opens) << "a send of maps alone opens nothing";

    device.ReceiveUserData(store, {1}, never_, progress, messages_);
    EXPECT_EQ(messages_.texts, std::vector<std::wstring>{L"The Velmor Storage Card has no data on it."});
    // The waypoint added above is still there: a receive that finds no data leaves the store as it
    // was.
    EXPECT_EQ(store.GetWaypoints().size(), 1u);

    programmer->Unplug();
    EXPECT_THROW(device.GetMapCapacity(), glo::CommunicationsError_t);
}

TEST_F(DataCardProgrammer, SaysSoWhenTheUserDataFillTheCard)
{
    usb::testing::SimulatedCardSpec_t spec;
    spec.device = 0xEA;
    spec.chipBytes = 2 << 20;
    spec.blockBytes = 4096;
    spec.pageBytes = 256;
    spec.spareBytes = 8;
    driver_->Attach(First)->InsertCard(spec);
    DataCardProgrammer_t device{L"USB Data Card Programmer", First};
    zgb::Database_t store{zgb::KeyName_t{L"WPT"}, 30};
    // The card has 2 << 20 = 2,097,152 bytes, about 52 for each of the 40,000 waypoints, and the
    // comment alone takes 40 characters. Fewer waypoints or shorter comments might fit and leave
    // the message out.
    AddWaypoints(store, 40000, false, std::wstring(40, L'c'));
    PhaseLog_t progress;
    device.SendUserData(store, {1}, never_, progress, messages_);
    ASSERT_EQ(messages_.texts.size(), 1u);
    EXPECT_TRUE(messages_.texts[0].starts_with(L"The Velmor Storage Card is full, so not all of the waypoints,"));
}

} // namespace
} // namespace zdx
