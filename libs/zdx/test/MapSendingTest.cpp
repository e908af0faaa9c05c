/*
 * Sends the fixture maps from a store to a unit or a card, checks the files that land there, then
 * receives into a second store and compares the map numbers. Each test runs in its own process
 * through InFreshProcess and installs the fixture product before it builds a store. One args
 * object serves both ways: its store pointer and direction are changed between the send and the
 * receive. The last test sends to a folder that does not exist and expects an error with no side
 * effects.
 */
#include "glo/Encoding.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "win/Folders.h"
#include "win/Path.h"
#include "zdx/Device.h"
#include "zdx/removable/RemovableMediaFiles.h"
#include "zdx/testing/MapProduct.h"
#include "zdx/testing/UserDataUnits.h"
#include "zdx/userdata/ItemKinds.h"
#include "zdx/userdata/TransferDialogs.h"
#include "zdx/userdata/Workers.h"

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

std::set<std::uint32_t> MapIds(const zgb::Database_t& store)
{
    // A set lets the result be compared with the expected tiles whatever order the store lists its
    // maps in.
    std::set<std::uint32_t> ids;
    for (const zgb::Map_t& map : store.GetMaps())
        ids.insert(map.GetMapNumber());
    return ids;
}

// Describes a unit that keeps its map image at Velmor/zmapsupp.img and its junction views in
// Velmor/JCV. Both image formats name the same file, so the test's check on that path does not
// depend on which of them the send picks.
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
        // The product has junction views in both rounds and the description lists their folder in
        // both. Only the capability differs, so the second round shows that the views stay behind
        // when CapSendLaneAssist is not given.
        for (const bool junctionViews : {true, false}) {
            SCOPED_TRACE(junctionViews);
            testing::TestUnit_t unit{MapDescription()};
            zgb::Database_t store = MapStore();
            MSTORXferArgs_t args;
            args.store = &store;
            args.kinds = {Maps};
            args.transfer = &unit.GetTransfer();
            args.description = &unit.GetDevice().GetDescriptionFile();
            if (junctionViews)
                args.capabilities = {CapSendLaneAssist};
            testing::RecordingMessageBox_t messageBox;
            const thr::CancelRequestedFunctor_t cancel;
            thr::PhasedProgress_t<int> progress;
            SendToUnit(args, messageBox, cancel, progress);
            EXPECT_TRUE(messageBox.texts.empty());
            // fs::file_size throws when the file is missing, so this checks that the image exists
            // as well as that it has content.
            EXPECT_GT(fs::file_size(unit.GetFolder() / "Velmor" / "zmapsupp.img"), 0u);
            const fs::path views = unit.GetFolder() / "Velmor" / "JCV" / "FIXTURE.JCV";
            EXPECT_EQ(fs::exists(views), junctionViews);
            if (junctionViews)
                EXPECT_EQ(support::ReadFile(views), "junction views");

            // The fixture maps are not inserted into this store, so the tiles found in it below
            // must have come from the unit.
            zgb::Database_t received = testing::MakeStore();
            args.store = &received;
            args.direction = 1;
            ReceiveFromUnit(args, messageBox, cancel, progress);
            EXPECT_EQ(MapIds(received), (std::set<std::uint32_t>{testing::FixtureTiles[0], testing::FixtureTiles[1]}));
        }
    });
}

TEST(MapSending, AProductsMapsGoToACardAndReadBack)
{
    support::InFreshProcess([] {
        testing::InstallFixtureProduct({.junctionViews = true});
        // The folder has to exist before the send; the next test leaves out this step and the send
        // throws.
        const fs::path card = support::MakeFolder() / "CARD";
        fs::create_directories(card);
        zgb::Database_t store = MapStore();
        RemovableMediaXferArgs_t args;
        args.store = &store;
        args.kinds = {Maps};
        args.root = win::WithTrailingSlash(win::FromSystemPath(card.native()));
        testing::RecordingMessageBox_t messageBox;
        const thr::CancelRequestedFunctor_t cancel;
        thr::PhasedProgress_t<int> progress;
        SendToCard(args, messageBox, cancel, progress);
        EXPECT_TRUE(messageBox.texts.empty());
        // The folder on the card is written in small letters, unlike the Velmor of the unit's
        // description, which matters on a file system that tells case apart.
        EXPECT_TRUE(fs::exists(card / "velmor" / "zmapsupp.img"));

        zgb::Database_t received = testing::MakeStore();
        args.store = &received;
        args.direction = 1;
        ReceiveFromCard(args, messageBox, cancel, progress);
        EXPECT_EQ(MapIds(received), (std::set<std::uint32_t>{testing::FixtureTiles[0], testing::FixtureTiles[1]}));
    });
}

TEST(MapSending, ACardThatHasGoneIsFoundAtItsRoomBeforeAnythingIsBuiltOrWritten)
{
    support::InFreshProcess([] {
        testing::InstallFixtureProduct({.junctionViews = true});
        // Only the parent folder is made. CARD itself is never created, which stands for a card
        // that has been taken out.
        const fs::path card = support::MakeFolder() / "CARD";
        // One round includes maps and the other has waypoints alone, so the error is expected
        // whether or not the send would have to build a map image.
        for (const ItemKinds_t& kinds : {ItemKinds_t{Maps, Waypoints}, ItemKinds_t{Waypoints}}) {
            zgb::Database_t store = MapStore();
            testing::FillStore(store, 2);
            RemovableMediaXferArgs_t args;
            args.store = &store;
            args.kinds = kinds;
            args.root = win::WithTrailingSlash(win::FromSystemPath(card.native()));
            testing::RecordingMessageBox_t messageBox;
            const thr::CancelRequestedFunctor_t cancel;
            thr::PhasedProgress_t<int> progress;
            try {
                SendToCard(args, messageBox, cancel, progress);
                // ADD_FAILURE records the failure without leaving the test, so the checks after
                // the catch still run.
                ADD_FAILURE() << "a card that has gone took the send";
            } catch (const RemovableMediaDeviceError_t& failure) {
                EXPECT_TRUE(IsMediaGone(failure.GetCode())) << failure.GetCode();
            }
            // No image was begun, no question asked, and nothing landed where the card was.
            EXPECT_EQ(progress.GetPhase(), 0);
            EXPECT_TRUE(messageBox.texts.empty());
            EXPECT_FALSE(fs::exists(card));
        }
    });
}

} // namespace
} // namespace zdx
