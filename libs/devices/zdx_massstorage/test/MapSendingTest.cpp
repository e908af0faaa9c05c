/*
 * Sends the maps of a fixture store to a sandbox unit or card through the transfer workers, and
 * reads them back into a new store to compare the tile numbers. MapStore fills the store, MapSend
 * ties it to a unit's transfer and description file, and ExpectFixtureMapsBack turns the same
 * arguments round for the receive. The other tests make the transfer fail on purpose: too little
 * room, a unit that stops answering, a card that is not there. They check which exception or
 * message comes out and that nothing was written. Tests that install the fixture product do so
 * inside a fresh process, together with the sends that rely on it.
 */
#include "glo/Encoding.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "glo/win/Path.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "zdx/Device.h"
#include "zdx/testing/MapProduct.h"
#include "zdx_massstorage/testing/UserDataUnits.h"
#include "zdx_userdata/ItemKinds.h"
#include "zdx_userdata/RemovableMediaFiles.h"
#include "zdx_userdata/TransferDialogs.h"
#include "zdx_userdata/Workers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace zdx {
namespace {

namespace fs = std::filesystem;

zgb::Database_t MapStore()
{
    zgb::Database_t store = testing::MakeStore();
    testing::InsertFixtureMaps(store);
    return store;
}

// A set makes the comparison independent of the order in which the maps come back, but a tile
// received twice would not show in it.
std::set<std::uint32_t> MapIds(const zgb::Database_t& store)
{
    std::set<std::uint32_t> ids;
    for (const zgb::Map_t& map : store.GetMaps())
        ids.insert(map.GetMapNumber());
    return ids;
}

/// A send of the store's maps to the unit.
MSTORXferArgs_t MapSend(testing::TestUnit_t& unit, zgb::Database_t& store)
{
    // The arguments hold plain pointers to the store and to parts of the unit, so both must
    // outlive them. The direction is left at its default here, and a caller that receives sets
    // FromUnit itself.
    MSTORXferArgs_t args;
    args.store = &store;
    args.kinds = {Maps};
    args.transfer = &unit.GetTransfer();
    args.description = &unit.GetDevice().GetDescriptionFile();
    return args;
}

/// Receives, into a store of its own, from where the send of `args` went: the maps read back are the fixture's two
/// tiles.
template <class Args, class Receive>
void ExpectFixtureMapsBack(Args args, const Receive& receive)
{
    // The arguments come in by value, so pointing them at another store and turning the direction
    // leaves the caller's send as it was. The new store starts without the fixture maps, so the
    // tiles found in it must have come from the receive.
    zgb::Database_t received = testing::MakeStore();
    args.store = &received;
    args.direction = FromUnit;
    receive(args);
    EXPECT_EQ(MapIds(received), (std::set<std::uint32_t>{testing::FixtureTiles[0], testing::FixtureTiles[1]}));
}

// Both IMG formats share one place, Velmor/zmapsupp.img. The junction views get a folder and an
// extension but no base name, and the tests expect the name from the product, as in
// Velmor/JCV/FIXTURE.JCV.
std::string MapDescription()
{
    using namespace testing;
    constexpr std::string_view Image =
        "<Path>Velmor</Path><BaseName>zmapsupp</BaseName><FileExtension>img</FileExtension>";
    return DescriptionOf(
        {DataType("SupplementalMaps", {DescribedFile("IMG-Format2", Image), DescribedFile("IMG-Format1", Image)}),
         DataType("LaneAssist",
                  {DescribedFile("JCV", "<Path>Velmor/JCV</Path><FileExtension>jcv</FileExtension>", "InputToUnit")})});
}

TEST(MapSending, AProductsMapsGoToAUnitWithTheirJunctionViewsAndReadBack)
{
    support::InFreshProcess([] {
        testing::InstallFixtureProduct({.junctionViews = true});
        // The product has its junction views in both rounds and only the capability differs, so a
        // views file in the second round would mean that the send ignores CapSendLaneAssist. Each
        // round has a unit of its own, so the first round's file cannot be mistaken for the
        // second's.
        for (const bool junctionViews : {true, false}) {
            SCOPED_TRACE(junctionViews);
            testing::TestUnit_t unit{MapDescription()};
            zgb::Database_t store = MapStore();
            MSTORXferArgs_t args = MapSend(unit, store);
            if (junctionViews)
                args.capabilities = {CapSendLaneAssist};
            testing::RecordingMessageBox_t messageBox;
            const thr::CancelRequestedFunctor_t cancel;
            thr::PhasedProgress_t<DevicePhase_t> progress;
            SendToUnit(args, messageBox, cancel, progress);
            EXPECT_TRUE(messageBox.texts.empty());
            EXPECT_GT(fs::file_size(unit.GetFolder() / "Velmor" / "zmapsupp.img"), 0u);
            const fs::path views = unit.GetFolder() / "Velmor" / "JCV" / "FIXTURE.JCV";
            EXPECT_EQ(fs::exists(views), junctionViews);
            if (junctionViews)
                EXPECT_EQ(support::ReadFile(views), "junction views");

            ExpectFixtureMapsBack(
                args, [&](const MSTORXferArgs_t& back) { ReceiveFromUnit(back, messageBox, cancel, progress); });
        }
    });
}

TEST(MapSending, AMapSetWithItsJunctionViewsLargerThanTheRoomIsRefusedBeforeAnythingIsWritten)
{
    support::InFreshProcess([] {
        testing::InstallFixtureProduct({.junctionViews = true});
        // Sends the fixture maps with the given free room and returns what the user was told. An
        // empty room leaves the transfer without a set limit.
        const auto send = [](testing::TestUnit_t& unit, glo::Optional_t<std::uint64_t> room) {
            zgb::Database_t store = MapStore();
            MSTORXferArgs_t args = MapSend(unit, store);
            args.capabilities = {CapSendLaneAssist};
            unit.GetTransfer().freeBytes = room;
            testing::RecordingMessageBox_t messageBox;
            thr::PhasedProgress_t<DevicePhase_t> progress;
            try {
                SendToUnit(args, messageBox, thr::CancelRequestedFunctor_t{}, progress);
            } catch (const glo::ExitThread_t&) {
                // ExitThread_t is recorded as a last text, so that one list shows both that the
                // send was given up and that the message came before it.
                messageBox.texts.push_back(L"(ended)");
            }
            return messageBox.texts;
        };
        testing::TestUnit_t roomy{MapDescription()};
        ASSERT_TRUE(send(roomy, {}).empty());
        // The size of the image is not known beforehand, so a send without a limit is measured
        // first. The views add the 14 bytes of their text: an image of 1000 bytes would need 1014,
        // and the tight unit would then offer 1013.
        const std::uint64_t image = fs::file_size(roomy.GetFolder() / "Velmor" / "zmapsupp.img");
        const std::uint64_t needed = image + std::string_view{"junction views"}.size();

        testing::TestUnit_t tight{MapDescription()};
        const std::vector<std::wstring> said = send(tight, needed - 1);
        ASSERT_EQ(said.size(), 2u);
        EXPECT_EQ(said[0], L"The map set is approximately " + win::FormatByteSize(needed) + L", but only " +
                               win::FormatByteSize(needed - 1) +
                               L" is available in the destination.\nPlease select fewer maps and try again.");
        EXPECT_EQ(said[1], L"(ended)");
        // The tight unit is a new one, so an image or a views folder found here could only come
        // from the refused send.
        EXPECT_FALSE(fs::exists(tight.GetFolder() / "Velmor" / "zmapsupp.img"));
        EXPECT_FALSE(fs::exists(tight.GetFolder() / "Velmor" / "JCV"));

        testing::TestUnit_t exact{MapDescription()};
        // The limit is inclusive: room equal to the need is enough, and one byte less is refused
        // above.
        EXPECT_TRUE(send(exact, needed).empty()) << "the image and its views fill the room exactly";
    });
}

TEST(MapSending, AUnitThatFailsWhileItsMapSetIsReadIsToldOfAsAUnitNotAsACard)
{
    /// A unit whose map image is there but fails as its map-set file is copied out.
    class FailingImage_t : public testing::RoomTransfer_t {
    public:
        FailingImage_t(const std::wstring& root, bool gone) : RoomTransfer_t(root, L"Ridge 60"), gone_(gone) {}
        void ExtractMapSetFile(const std::wstring&, const std::wstring&, const thr::CancelRequested_t&) const override
        {
            // The two failures differ in kind: the file can be missing on a unit that still
            // answers, or the unit itself can stop answering. The receive has to pass on each as
            // its own exception type.
            if (gone_)
                throw MSTORFileNotFound_t{L"Velmor/zmapsupp.img"};
            throw MSTORTroubleCommunicating_t{L"the unit stopped answering"};
        }

    private:
        bool gone_;
    };
    testing::TestUnit_t unit{MapDescription()};
    support::WriteFile(unit.GetFolder() / "Velmor" / "zmapsupp.img", "image");
    zgb::Database_t store = testing::MakeStore();
    testing::RecordingMessageBox_t messageBox;
    thr::PhasedProgress_t<DevicePhase_t> progress;
    for (const bool gone : {true, false}) {
        FailingImage_t transfer{unit.GetRoot(), gone};
        MSTORXferArgs_t args = MapSend(unit, store);
        // Replaces the unit's own transfer, which MapSend has put in, by the failing one on the
        // same root. The description still comes from the unit.
        args.transfer = &transfer;
        args.direction = FromUnit;
        const auto receive = [&] { ReceiveFromUnit(args, messageBox, thr::CancelRequestedFunctor_t{}, progress); };
        if (gone)
            EXPECT_THROW(receive(), MSTORFileNotFound_t);
        else
            EXPECT_THROW(receive(), MSTORTroubleCommunicating_t);
    }
}

TEST(MapSending, AProductsMapsGoToACardAndReadBack)
{
    support::InFreshProcess([] {
        testing::InstallFixtureProduct({.junctionViews = true});
        const fs::path card = support::MakeFolder() / "CARD";
        fs::create_directories(card);
        zgb::Database_t store = MapStore();
        RemovableMediaXferArgs_t args;
        args.store = &store;
        args.kinds = {Maps};
        args.root = win::WithTrailingSlash(win::FromSystemPath(card.native()));
        testing::RecordingMessageBox_t messageBox;
        const thr::CancelRequestedFunctor_t cancel;
        thr::PhasedProgress_t<DevicePhase_t> progress;
        SendToCard(args, messageBox, cancel, progress);
        EXPECT_TRUE(messageBox.texts.empty());
        // The folder on a card is spelled velmor, in lower case, while the unit's description says
        // Velmor; on a file system that tells case apart the two are different folders.
        EXPECT_TRUE(fs::exists(card / "velmor" / "zmapsupp.img"));

        ExpectFixtureMapsBack(
            args, [&](const RemovableMediaXferArgs_t& back) { ReceiveFromCard(back, messageBox, cancel, progress); });
    });
}

TEST(MapSending, ACardThatHasGoneIsFoundAtItsRoomBeforeAnythingIsBuiltOrWritten)
{
    support::InFreshProcess([] {
        testing::InstallFixtureProduct({.junctionViews = true});
        // The path is only composed and the folder is not created, unlike in the test before, so
        // the root leads nowhere, as with a card that was pulled out.
        const fs::path card = support::MakeFolder() / "CARD";
        // One round has maps to build and the other has waypoints alone, so the missing card must
        // be noticed on both roads.
        for (const ItemKinds_t& kinds : {ItemKinds_t{Maps, Waypoints}, ItemKinds_t{Waypoints}}) {
            zgb::Database_t store = MapStore();
            testing::FillStore(store, 2);
            RemovableMediaXferArgs_t args;
            args.store = &store;
            args.kinds = kinds;
            args.root = win::WithTrailingSlash(win::FromSystemPath(card.native()));
            testing::RecordingMessageBox_t messageBox;
            const thr::CancelRequestedFunctor_t cancel;
            thr::PhasedProgress_t<DevicePhase_t> progress;
            try {
                SendToCard(args, messageBox, cancel, progress);
                // A plain try block is used because the code inside the exception is checked too.
                // The failure recorded here does not stop the test, and the checks below still
                // run.
                ADD_FAILURE() << "a card that has gone took the send";
            } catch (const RemovableMediaDeviceError_t& failure) {
                EXPECT_TRUE(IsMediaGone(failure.GetCode())) << failure.GetCode();
            }
            // No image was begun, no question asked, and nothing landed where the card was.
            EXPECT_EQ(progress.GetPhase(), DevicePhase_t{ioa::Phase_t::None});
            EXPECT_TRUE(messageBox.texts.empty());
            EXPECT_FALSE(fs::exists(card));
        }
    });
}

} // namespace
} // namespace zdx
