#include "glo/Encoding.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "tests/mapfixture/Mdr.h"
#include "tests/mapfixture/Product.h"
#include "tests/mapfixture/Srt.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "win/Folders.h"
#include "win/Path.h"
#include "zdx/Device.h"
#include "zdx/removable/RemovableMediaFiles.h"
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

constexpr std::uint32_t ProductKey = std::uint32_t{7} << 16 | 1;
constexpr std::uint32_t Tiles[] = {10000001, 10000002};

/// Two adjoining tiles of the fixture product as family 7, with a search index, a sort table and junction views,
/// installed in the maker's map folder.
void InstallProduct()
{
    const fs::path bundle{win::ToSystemPath(win::GetMakerAppDataFolder(L"Maps"))};
    mapfixture::Product_t product = mapfixture::AdjoiningProduct();
    product.familyId = 7;
    product.tiles.pop_back();
    mapfixture::Mdr_t index;
    index.mapIds = {Tiles[0], Tiles[1]};
    product.familyFiles = {{"IDX", "FIXTURE.MDR", mapfixture::WriteMdr(index).bytes},
                           {"LaneAssist", "FIXTURE.JCV", "junction views"}};
    const auto written = mapfixture::WriteProduct(product, bundle);
    mapfixture::Srt_t sort;
    sort.first = {mapfixture::SrtDescription_t{}};
    support::WriteFile(written.folder / "FIXTURE.SRT", mapfixture::WriteSrt(sort));
}

zgb::Database_t MapStore()
{
    zgb::Database_t store = testing::MakeStore();
    for (const std::uint32_t tile : Tiles)
        store.InsertMap(zgb::Map_t{tile, L"Tile " + std::to_wstring(tile), ProductKey, L"Fixture Roads", L"Roads"});
    return store;
}

std::set<std::uint32_t> MapIds(const zgb::Database_t& store)
{
    std::set<std::uint32_t> ids;
    for (const zgb::Map_t& map : store.GetMaps())
        ids.insert(map.GetMapNumber());
    return ids;
}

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
        InstallProduct();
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
            EXPECT_GT(fs::file_size(unit.GetFolder() / "Velmor" / "zmapsupp.img"), 0u);
            const fs::path views = unit.GetFolder() / "Velmor" / "JCV" / "FIXTURE.JCV";
            EXPECT_EQ(fs::exists(views), junctionViews);
            if (junctionViews)
                EXPECT_EQ(support::ReadFile(views), "junction views");

            zgb::Database_t received = testing::MakeStore();
            args.store = &received;
            args.direction = 1;
            ReceiveFromUnit(args, messageBox, cancel, progress);
            EXPECT_EQ(MapIds(received), (std::set<std::uint32_t>{Tiles[0], Tiles[1]}));
        }
    });
}

TEST(MapSending, AProductsMapsGoToACardAndReadBack)
{
    support::InFreshProcess([] {
        InstallProduct();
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
        EXPECT_TRUE(fs::exists(card / "velmor" / "zmapsupp.img"));

        zgb::Database_t received = testing::MakeStore();
        args.store = &received;
        args.direction = 1;
        ReceiveFromCard(args, messageBox, cancel, progress);
        EXPECT_EQ(MapIds(received), (std::set<std::uint32_t>{Tiles[0], Tiles[1]}));
    });
}

TEST(MapSending, ACardThatHasGoneIsFoundAtItsRoomBeforeAnythingIsBuiltOrWritten)
{
    support::InFreshProcess([] {
        InstallProduct();
        const fs::path card = support::MakeFolder() / "CARD";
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
