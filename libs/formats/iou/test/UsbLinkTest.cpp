/*
 * Exercises the USB link, the search for units, the notifier and the settings over a bus of
 * sockets instead of real hardware. A test plugs in a unit, either the simulated one, which
 * answers by itself, or a raw one whose packets the test builds byte by byte. Opening a link
 * blocks on the unit's answers, so the raw tests give them from a second thread, which they join
 * before they use the sockets themselves. Most failure tests rely on a reader's error being kept
 * until the host's next call.
 */
#include "iou/UsbLink.h"

#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "ioa/Channel.h"
#include "ioa/Exception.h"
#include "iou/Exception.h"
#include "iou/Units.h"
#include "iou/testing/SocketBus.h"
#include "simunit/Unit.h"
#include "thr/CancelRequested.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace iou {
namespace {

constexpr const char* Path = "/dev/bus/usb/001/007";

// A simulated unit that is plugged in and served for as long as the object lives. Tests declare it
// before their link, so the link is destroyed first and never outlives the cancel object that it
// was given.
struct Plugged_t {
    explicit Plugged_t(simunit::Config_t config = {}, testing::DriverAnswers_t answers = {}) : unit(std::move(config))
    {
        // Plugging in creates the unit's ends of the two sockets, so it must come before the unit
        // can serve them. The driver's answers belong to the bus, not to the unit.
        const auto end = bus->Plug(Path, std::move(answers));
        unit.ServeUsb(end.interruptSocket, end.bulkSocket);
    }

    // The bus is declared before the unit and therefore destroyed after it: the unit goes while
    // the bus whose sockets it serves still exists.
    testing::InstalledSocketBus_t bus;
    simunit::Unit_t unit;
    thr::AbortSignaledFunctor_t cancel;
};

TEST(UsbLink, StartsTheSessionAndTakesTheUnitsLimit)
{
    Plugged_t plugged;
    UsbLink_t link{plugged.cancel, Path};
    EXPECT_EQ(link.GetUnitId(), plugged.unit.GetConfig().unitId);
    EXPECT_EQ(link.GetMaxDataSize(), 1012u);
}

TEST(UsbLink, AssumesTwoHundredFiftyFiveWithoutALimit)
{
    // A limit of 0 makes the unit leave the question unanswered. The link waits its 50 ms, then
    // goes on with 255 instead of failing, unlike the wait for the session, which must succeed.
    Plugged_t plugged{simunit::Config_t{.packetLimit = 0}};
    UsbLink_t link{plugged.cancel, Path, false, 50};
    EXPECT_EQ(link.GetMaxDataSize(), 255u);
}

TEST(UsbLink, TimesOutWhenTheUnitStartsNoSessionAndSaysSo)
{
    Plugged_t plugged{simunit::Config_t{.startsSession = false}};
    try {
        // The last argument is the wait in milliseconds, and the message checked below repeats it.
        UsbLink_t link{plugged.cancel, Path, false, 50};
        ADD_FAILURE() << "no time-out";
    } catch (const glo::Timeout_t& silence) {
        EXPECT_EQ(silence.GetMessage(), L"The unit " + glo::FromUtf8(Path) + L" did not start a session within 50 ms");
    }
}

TEST(UsbLink, RefusesANewerDriverAndAnEmptyPacketSize)
{
    {
        // The inner scope destroys this unit and its bus before the second one is plugged in under
        // the same path.
        Plugged_t plugged{{}, {.version = 2}};
        // The extra parentheses keep the commas within the braces from splitting the macro's
        // argument.
        EXPECT_THROW((UsbLink_t{plugged.cancel, Path}), FutureApi_t);
    }
    Plugged_t plugged{{}, {.bulkPacketSize = 0}};
    EXPECT_THROW((UsbLink_t{plugged.cancel, Path}), Exception_t);
}

TEST(UsbLink, AUnitThatCannotBeUsedIsNamedInTheMessage)
{
    // The first two cases fail while the link opens, the third only when the channel asks who the
    // unit is. The three failures differ in type, so the handler below takes their common base and
    // compares just a part of the message.
    const struct {
        simunit::Config_t unit;
        testing::DriverAnswers_t driver;
        std::wstring named;
    } cases[] = {
        {{}, {.version = 2}, L"speaks version 2 of its interface, expected at most 1"},
        {{}, {.bulkPacketSize = 0}, L"bulk packets of no size"},
        {{.productId = 5, .softwareVersion = 310, .protocols = std::nullopt},
         {},
         L"Unit 5, software version 310, names no protocols"},
    };
    for (const auto& [unit, driver, named] : cases) {
        Plugged_t plugged{unit, driver};
        try {
            UsbLink_t link{plugged.cancel, Path};
            // The unit of the third case sends no protocols, so the short wait here is what ends
            // the channel's attempt to get them.
            ioa::Channel_t channel{link, 50};
            ADD_FAILURE() << glo::ToUtf8(named);
        } catch (const glo::Exception_t& failure) {
            EXPECT_NE(failure.GetMessage().find(named), std::wstring::npos) << glo::ToUtf8(failure.GetMessage());
        }
    }
}

TEST(UsbLink, IdentifiesTheUnitThroughTheChannel)
{
    Plugged_t plugged{simunit::Config_t{.productId = 77, .softwareVersion = 355}};
    UsbLink_t link{plugged.cancel, Path};
    ioa::Channel_t channel{link};
    EXPECT_EQ(channel.GetProductData().productId, 77);
    EXPECT_TRUE(channel.GetProtocols().Contains({'A', 10}));
    EXPECT_EQ(channel.GetUnitId(), plugged.unit.GetConfig().unitId);
}

TEST(UsbLink, CancelEndsAWait)
{
    Plugged_t plugged;
    UsbLink_t link{plugged.cancel, Path};
    // The wait below has no time-out, so only this thread can end it. It is declared last and so
    // joined first, while the plugged unit that it refers to still exists.
    std::jthread canceller{[&] {
        std::this_thread::sleep_for(std::chrono::milliseconds{30});
        plugged.cancel.RequestCancel();
    }};
    EXPECT_THROW(link.ReceiveFrame(iol::NoTimeout), glo::Terminate_t);
}

TEST(UsbLink, APulledUnitFailsEveryLaterCall)
{
    Plugged_t plugged;
    UsbLink_t link{plugged.cancel, Path};
    plugged.bus->Unplug(Path);
    // The 2000 ms give the readers time to notice the removal. Once this call has thrown, the
    // error is stored, so the send that follows meets it without a wait of its own.
    EXPECT_THROW(link.ReceiveFrame(2000), Exception_t);
    EXPECT_THROW(link.SendFrame(iol::Frame_t{10}, 100), Exception_t);
}

/// A unit written by hand, to see the bytes and the pieces that the link writes.
struct RawUnit_t {
    explicit RawUnit_t(std::uint16_t bulkPacketSize) { end = bus->Plug(Path, {.bulkPacketSize = bulkPacketSize}); }

    void SendInterrupt(std::vector<std::uint8_t> bytes) const
    {
        // On these sockets each message starts with a tag byte, 'D' for data, ahead of the packet
        // itself. MSG_NOSIGNAL turns a send to a closed link into an error return instead of a
        // signal that would end the test program.
        bytes.insert(bytes.begin(), 'D');
        ::send(end.interruptSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    /// The writes of the host, each as it came.
    std::vector<std::size_t> ReadWrites(std::size_t count) const
    {
        std::vector<std::size_t> sizes;
        std::vector<std::uint8_t> buffer(8192);
        // Blocks until the count is reached. A closed or failed socket ends the loop early, and
        // the shorter result then makes the caller's comparison fail.
        while (sizes.size() < count) {
            const auto got = ::recv(end.bulkSocket, buffer.data(), buffer.size(), 0);
            if (got <= 0)
                break;
            // The tag byte is not counted: a write of 4096 bytes arrives as 4097, and an empty
            // write as 1, which is recorded as 0. An empty packet thus stays distinct from a
            // closed socket.
            sizes.push_back(static_cast<std::size_t>(got) - 1);
        }
        return sizes;
    }

    // Builds the 12 bytes that start every packet, with the id and the size in little-endian
    // order. The size counts the data only, not the header: id 34 with 1048664 bytes (0x100058)
    // gives 34, 0 for the id and 0x58, 0, 0x10, 0 for the size.
    static std::vector<std::uint8_t> Header(std::uint8_t type, std::uint16_t id, std::uint32_t size)
    {
        return {type,
                0,
                0,
                0,
                static_cast<std::uint8_t>(id),
                static_cast<std::uint8_t>(id >> 8),
                0,
                0,
                static_cast<std::uint8_t>(size),
                static_cast<std::uint8_t>(size >> 8),
                static_cast<std::uint8_t>(size >> 16),
                static_cast<std::uint8_t>(size >> 24)};
    }

    testing::InstalledSocketBus_t bus;
    testing::UnitEnd_t end;
};

TEST(UsbLink, WritesAnEmptyPacketAfterAWholeNumberOfBulkPackets)
{
    RawUnit_t unit{64};
    thr::AbortSignaledFunctor_t cancel;
    // The link's constructor returns only after these answers, so they have to come from another
    // thread. Each one waits for the host's write first, which also takes that write off the
    // socket, so that the checks below see nothing but the frames.
    std::jthread answer{[&] {
        unit.ReadWrites(1); // the start of the session
        auto started = RawUnit_t::Header(0, 6, 4);
        // Four bytes of data, as the header announces; any other number would make the packet
        // malformed.
        started.insert(started.end(), {1, 0, 0, 0});
        unit.SendInterrupt(started);
        unit.ReadWrites(1); // the question of the limit
        auto limit = RawUnit_t::Header(0, 17, 4);
        // 0x0400 is 1024 and counts the header too, which leaves 1024 - 12 = 1012 bytes for data.
        limit.insert(limit.end(), {0x00, 0x04, 0, 0});
        unit.SendInterrupt(limit);
    }};
    UsbLink_t link{cancel, Path};
    // From here on the main thread reads the socket, and two readers would take each other's
    // writes.
    answer.join();
    EXPECT_EQ(link.GetMaxDataSize(), 1012u);

    // 4084 bytes and the header make 4096, exactly 64 packets of 64 bytes. With no short packet at
    // its end the unit could not tell that the transfer is over, so an empty one must follow.
    link.SendFrame(iol::Frame_t{34, std::vector<std::uint8_t>(4084, 0x55)}, 1000);
    EXPECT_EQ(unit.ReadWrites(2), (std::vector<std::size_t>{4096, 0}));
    // 5000 + 12 = 5012 bytes go out as pieces of 4096 and 916. The last is 14 packets of 64 and
    // one of 20, and that short packet ends the transfer without an empty one.
    link.SendFrame(iol::Frame_t{34, std::vector<std::uint8_t>(5000, 0x55)}, 1000);
    EXPECT_EQ(unit.ReadWrites(2), (std::vector<std::size_t>{4096, 916}));
}

TEST(UsbLink, DropsApplicationPacketsBeforeTheSessionAndFailsOnAMalformedOne)
{
    RawUnit_t unit{64};
    thr::AbortSignaledFunctor_t cancel;
    std::jthread answer{[&] {
        unit.ReadWrites(1);
        // Sent ahead of the session's start on the same socket, so the link reads it first and has
        // to drop it.
        unit.SendInterrupt(RawUnit_t::Header(20, 255, 0));
        auto started = RawUnit_t::Header(0, 6, 4);
        started.insert(started.end(), {9, 0, 0, 0});
        unit.SendInterrupt(started);
    }};
    // This unit never answers the question of the limit, so the short wait keeps the constructor
    // from taking long.
    UsbLink_t link{cancel, Path, false, 50};
    answer.join();
    // Had the early packet been queued, this call would return it instead of timing out.
    EXPECT_THROW(link.ReceiveFrame(50), glo::Timeout_t);

    auto malformed = RawUnit_t::Header(20, 255, 4);
    // The header announces 4 bytes of data, but 20 - 12 = 8 follow it.
    malformed.resize(20);
    unit.SendInterrupt(malformed);
    EXPECT_THROW(link.ReceiveFrame(2000), Exception_t);
    // Raising the error does not use it up: even a call that does not wait gets it again.
    EXPECT_THROW(link.ReceiveFrame(0), Exception_t);
}

TEST(UsbLink, AUnitThatSendsFarMoreThanTheHostTakesFailsTheLink)
{
    RawUnit_t unit{64};
    thr::AbortSignaledFunctor_t cancel;
    std::jthread answer{[&] {
        unit.ReadWrites(1);
        auto started = RawUnit_t::Header(0, 6, 4);
        started.insert(started.end(), {1, 0, 0, 0});
        unit.SendInterrupt(started);
    }};
    UsbLink_t link{cancel, Path, false, 50};
    answer.join();

    // Blocks of a little more than 1 MiB each, announced once, that nobody asked for: 65 MiB in all.
    unit.SendInterrupt(RawUnit_t::Header(0, 2, 0));
    // One block is 256 * 4096 + 100 = 1048676 bytes, so the 65 blocks come to 68163940.
    constexpr std::size_t Pieces = 256;
    // Less than a full piece and no whole number of 64-byte packets (64 + 36), so it ends the
    // block's transfer without an empty packet.
    constexpr std::size_t Last = 100;
    // Once the link stops reading, the unit's sends give up.
    const timeval patience{.tv_sec = 1, .tv_usec = 0};
    ::setsockopt(unit.end.bulkSocket, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    std::vector<std::uint8_t> piece(1 + 4096, 0x55);
    piece[0] = 'D';
    const auto send = [&](std::size_t size) {
        // A send that times out or fails does not return the full size; the result is then false
        // and stops both loops.
        return ::send(unit.end.bulkSocket, piece.data(), size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
    };
    bool sending = true;
    for (int block = 0; block < 65 && sending; ++block) {
        // The size leaves out the header's own 12 bytes, which are part of the 1048676 sent.
        const auto header = RawUnit_t::Header(20, 34, Pieces * 4096 + Last - 12);
        // The header goes behind the tag and stays there for all pieces of the block. It counts as
        // a header only in the first; in the later ones it is mere data.
        std::ranges::copy(header, piece.begin() + 1);
        for (std::size_t at = 0; at < Pieces && sending; ++at)
            sending = send(piece.size());
        sending = sending && send(1 + Last);
    }
    // The host has taken nothing; the error waits for its next call.
    bool failed = false;
    // A reader finds the excess on its own thread, so the error may come a little later, and the
    // loop allows at least 5 seconds for it. It sends rather than receives, because receiving
    // would take blocks off the queue and lower the amount that is waiting.
    for (int attempt = 0; attempt < 100 && !failed; ++attempt) {
        try {
            link.SendFrame(iol::Frame_t{10}, 100);
            std::this_thread::sleep_for(std::chrono::milliseconds{50});
        } catch (const Exception_t&) {
            failed = true;
        }
    }
    EXPECT_TRUE(failed);
}

TEST(UsbLink, RefusesALimitThatLeavesNoRoomForData)
{
    RawUnit_t unit{64};
    thr::AbortSignaledFunctor_t cancel;
    std::jthread answer{[&] {
        unit.ReadWrites(1);
        auto started = RawUnit_t::Header(0, 6, 4);
        started.insert(started.end(), {1, 0, 0, 0});
        unit.SendInterrupt(started);
        unit.ReadWrites(1);
        auto limit = RawUnit_t::Header(0, 17, 4);
        // The limit includes the 12 bytes of the header, so 12 would leave 12 - 12 = 0 bytes for
        // data.
        limit.insert(limit.end(), {12, 0, 0, 0});
        unit.SendInterrupt(limit);
    }};
    EXPECT_THROW((UsbLink_t{cancel, Path}), Exception_t);
}

TEST(Units, AreEnumeratedAndNamedByTheirIds)
{
    testing::InstalledSocketBus_t bus;
    simunit::Unit_t named{{.unitId = 11, .unitName = "Kestrel"}};
    simunit::Unit_t plain{{.productId = 77, .descriptions = {"Trail 300 Software Version 3.55"}, .unitId = 22}};
    const auto first = bus->Plug("/dev/bus/usb/001/002");
    named.ServeUsb(first.interruptSocket, first.bulkSocket);
    const auto second = bus->Plug("/dev/bus/usb/001/003");
    plain.ServeUsb(second.interruptSocket, second.bulkSocket);
    bus->Plug("/dev/bus/usb/001/004"); // a unit that never answers

    // The first unit names itself only when it lists the name protocol.
    const auto units = EnumerateUnits();
    // The silent unit is left out without failing the search. The result is keyed by unit id, not
    // by path.
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units.at(11).devicePath, "/dev/bus/usb/001/002");
    // Without the name protocol, "Kestrel" is not used; the unit's description and its id make up
    // the name.
    EXPECT_EQ(units.at(11).displayName, "Simulated Unit (Unit ID 11)");
    // The description is cut before "Software Version", which leaves "Trail 300".
    EXPECT_EQ(units.at(22).displayName, "Trail 300 (Unit ID 22)");
    EXPECT_EQ(units.at(22).productData.productId, 77);
    EXPECT_TRUE(units.at(22).protocols.Contains({'A', 1}));
}

TEST(Units, AUnitThatListsTheNameProtocolIsShownByItsName)
{
    testing::InstalledSocketBus_t bus;
    // The pair 'A', 601 is what lets the name be asked for. The protocols are given in full here,
    // as this list replaces the simulated unit's usual one.
    simunit::Unit_t named{
        {.protocols = std::vector<simunit::Protocol_t>{{'A', 10}, {'A', 601}}, .unitId = 5, .unitName = "Kestrel"}};
    const auto end = bus->Plug("/dev/bus/usb/002/002");
    named.ServeUsb(end.interruptSocket, end.bulkSocket);
    EXPECT_EQ(EnumerateUnits().at(5).displayName, "Kestrel");
}

TEST(Units, AreIdentifiedAgainAndAgain)
{
    // Each identification ends while the unit may still be closing its last transfer; the next one must not
    // take that end for its own.
    testing::InstalledSocketBus_t bus;
    simunit::Unit_t first{{.unitId = 11}};
    simunit::Unit_t second{{.unitId = 22}};
    const auto firstEnd = bus->Plug("/dev/bus/usb/001/002");
    first.ServeUsb(firstEnd.interruptSocket, firstEnd.bulkSocket);
    const auto secondEnd = bus->Plug("/dev/bus/usb/001/003");
    second.ServeUsb(secondEnd.interruptSocket, secondEnd.bulkSocket);
    // The overlap depends on timing, so one round could pass by luck. The assertion stops at the
    // first round that loses a unit.
    for (int round = 0; round < 30; ++round)
        ASSERT_EQ(EnumerateUnits().size(), 2u) << "round " << round;
}

TEST(Units, AnEndOfTransferLeftFromAnEarlierOpeningIsNotTakenForTheNextOne)
{
    testing::InstalledSocketBus_t bus;
    simunit::Unit_t unit{{.unitId = 11}};
    const auto end = bus->Plug("/dev/bus/usb/001/002");
    const std::uint8_t tag = 'D';
    // A tag with nothing behind it is an empty bulk packet, the mark of a transfer's end. It is
    // sent before the unit starts to serve, so it is certain to be the first thing waiting on the
    // bulk socket when the search opens the unit.
    ASSERT_EQ(::send(end.bulkSocket, &tag, 1, 0), 1);
    unit.ServeUsb(end.interruptSocket, end.bulkSocket);
    EXPECT_EQ(EnumerateUnits().size(), 1u);
}

TEST(Units, AUnitThatCannotBeOpenedIsNamedWithItsReasonAndTheOthersFound)
{
    testing::InstalledSocketBus_t bus;
    simunit::Unit_t unit{{.unitId = 11}};
    const auto end = bus->Plug("/dev/bus/usb/001/002");
    unit.ServeUsb(end.interruptSocket, end.bulkSocket);
    bus->Plug("/dev/bus/usb/001/003", {.refusal = L"Access denied"});
    bus->Plug("/dev/bus/usb/001/004"); // one that never answers is no failure to open
    std::vector<UnopenedUnit_t> unopened;
    // The list is optional, as the other tests call without it. A refused unit goes into it and
    // the search carries on, while the silent one appears in neither result.
    EXPECT_EQ(EnumerateUnits(&unopened).size(), 1u);
    ASSERT_EQ(unopened.size(), 1u);
    EXPECT_EQ(unopened[0].devicePath, "/dev/bus/usb/001/003");
    EXPECT_EQ(unopened[0].reason, L"Access denied");
}

TEST(Units, ANewerDriverEndsTheEnumeration)
{
    testing::InstalledSocketBus_t bus;
    bus->Plug("/dev/bus/usb/001/002", {.version = 2});
    // Unlike a refusal to open, which is only noted, a driver of a newer version stops the whole
    // search.
    EXPECT_THROW(EnumerateUnits(), FutureApi_t);
}

TEST(Notifier, TellsOfArrivalAndRemovalUntilUnregistered)
{
    testing::InstalledSocketBus_t bus;
    // The callback locks this because it may run on a thread other than the test's. Both the mutex
    // and the list are declared before the notifier, so they outlive it and its callback.
    std::mutex mutex;
    std::vector<std::pair<DeviceChange_t, std::string>> heard;
    Notifier_t notifier;
    notifier.RegisterDeviceNotification([&](DeviceChange_t change, const std::string& path) {
        const std::lock_guard lock{mutex};
        heard.emplace_back(change, path);
    });
    bus->Plug("/dev/bus/usb/001/002");
    bus->Unplug("/dev/bus/usb/001/002");
    // Nothing waits for the callbacks, so the test relies on the first two changes having been
    // reported by the time this returns. The arrival after it must not be heard.
    notifier.UnregisterDeviceNotification();
    bus->Plug("/dev/bus/usb/001/003");

    const std::lock_guard lock{mutex};
    EXPECT_EQ(heard,
              (std::vector<std::pair<DeviceChange_t, std::string>>{{DeviceChange_t::Arrival, "/dev/bus/usb/001/002"},
                                                                   {DeviceChange_t::Removal, "/dev/bus/usb/001/002"}}));
}

} // namespace
} // namespace iou

namespace iou {
namespace {

TEST(Identification, AUnitWithoutAnArrayTakesItsRowOfTheTable)
{
    Plugged_t plugged{simunit::Config_t{.productId = 77, .softwareVersion = 355, .protocols = std::nullopt}};
    UsbLink_t link{plugged.cancel, Path};
    // The unit sends no protocol array, so the channel falls back on the table once the 50 ms are
    // over. The row is chosen by what the unit says of itself, here product 77 with software
    // version 355.
    ioa::Channel_t channel{link, 50};
    EXPECT_TRUE(channel.GetProtocols().Contains({'D', 103}));
    EXPECT_FALSE(channel.GetProtocols().Contains({'A', 400}));
}

TEST(Identification, AnUnknownProductWithoutAnArrayIsRefused)
{
    Plugged_t plugged{simunit::Config_t{.productId = 5, .protocols = std::nullopt}};
    UsbLink_t link{plugged.cancel, Path};
    // Product 5 has no row to fall back on, and the channel refuses it rather than guess at its
    // protocols.
    EXPECT_THROW((ioa::Channel_t{link, 50}), ioa::InvalidProtocolInformation_t);
}

} // namespace
} // namespace iou

#include "glo/win/RegKey.h"
#include "iou/Settings.h"

namespace iou {
namespace {

TEST(UsbSettings, NameTheVendorAndItsProducts)
{
    // Numbers may be hexadecimal or decimal, and commas or spaces separate them. The "x" is no
    // number and 0x10000 is one more than 16 bits hold, so both are skipped without spoiling the
    // rest.
    EXPECT_EQ(ParseProductIds(L"0x0003, 4  x 0x10000"), (std::set<std::uint16_t>{3, 4}));
    const auto key = win::SharedSettingsKey();
    EXPECT_FALSE(UsbSettings_t::Read().IsUnit(0x1234, 3)); // no vendor set: no USB unit at all
    // The four bytes are a little-endian number: 0x34, 0x12, 0, 0 is 0x1234.
    key.WriteRaw(L"UsbVendorId", win::RegType_t::Dword, glo::Bytes_t{0x34, 0x12, 0, 0});
    // While no products are listed, every product of the vendor counts as a unit, even 9; the list
    // stored next narrows that to 3 and 4.
    EXPECT_TRUE(UsbSettings_t::Read().IsUnit(0x1234, 9));
    key.WriteString(L"UsbProductIds", L"0x0003, 0x0004");
    EXPECT_TRUE(UsbSettings_t::Read().IsUnit(0x1234, 4));
    EXPECT_FALSE(UsbSettings_t::Read().IsUnit(0x1234, 9));
    // Product 4 is listed, but the vendor has to match as well.
    EXPECT_FALSE(UsbSettings_t::Read().IsUnit(0x4321, 4));

    // What another thread or program stores between two searches applies to the second.
    std::jthread{[&] { key.WriteString(L"UsbProductIds", L"9"); }}.join();
    EXPECT_TRUE(UsbSettings_t::Read().IsUnit(0x1234, 9));
    EXPECT_FALSE(UsbSettings_t::Read().IsUnit(0x1234, 4));
}

} // namespace
} // namespace iou

namespace iou {
namespace {

TEST(Notifier, RegistersWithTheSystemWhateverItOffers)
{
    // No socket bus is installed here, so the notifier meets the real system. Registering must
    // succeed even where that system can report no changes.
    Notifier_t notifier;
    EXPECT_NO_THROW(notifier.RegisterDeviceNotification([](DeviceChange_t, const std::string&) {}));
    EXPECT_TRUE(notifier.IsRegistered());
    notifier.UnregisterDeviceNotification();
    EXPECT_FALSE(notifier.IsRegistered());
    EXPECT_TRUE(FindDevices().empty()); // no vendor is set in the sandbox
}

} // namespace
} // namespace iou
