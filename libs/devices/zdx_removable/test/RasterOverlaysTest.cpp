/*
 * Checks the receiving, importing and sending of raster overlays, for mass-storage units whose
 * description names the place and for memory cards with a fixed folder. FillOverlayFolder prepares
 * a source with good and bad entries, the overlays are received into a store, and that store is
 * sent on to a second device. Overlays without a file are put into the store in between, to see
 * that the send passes them over. The expected bytes come from calling ZjxFile again with the same
 * identifier.
 */
#include "glo/Exception.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "zdx_massstorage/testing/UserDataUnits.h"
#include "zdx_removable/RemovableMedia.h"
#include "zgb/ZjxOverlay.h"
#include "zjx/testing/ZjxFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zdx {
namespace {

namespace fs = std::filesystem;

// The identifier is the only part that varies, so equal identifiers give equal bytes and two
// overlays can be told apart by content.
std::string ZjxFile(const std::string& identifier)
{
    zjx::testing::Spec_t spec;
    spec.identifier = identifier;
    spec.levels = {zjx::testing::Level_t{0, 0, 100, {{10, 20, 0, 10}}}};
    spec.descriptionNumbers = {1};
    return zjx::testing::Write(spec);
}

/// Two readable files in either case of the extension, one broken file and a folder that matches the pattern.
void FillOverlayFolder(const fs::path& folder)
{
    support::WriteFile(folder / "Lake.ZJX", ZjxFile("r33lake"));
    support::WriteFile(folder / "Moor.zjx", ZjxFile("r33moor"));
    support::WriteFile(folder / "Broken.zjx", "not an overlay");
    fs::create_directories(folder / "Folder.zjx");
}

// The names are sorted because a directory is iterated in no fixed order, while the tests compare
// whole lists.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator{folder})
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

std::string Description()
{
    using namespace testing;
    return DescriptionOf(
        {DataType("Hovrin", {DescribedFile("ZJX", "<Path>Velmor/HOVRIN</Path><FileExtension>zjx</FileExtension>")})});
}

TEST(RasterOverlays, AUnitsFilesAreImportedPastABadOneAndSentToAnotherUnit)
{
    testing::TestUnit_t unit{Description()};
    // The unit spells the folder in another case than its description.
    FillOverlayFolder(unit.GetFolder() / "Velmor" / "hovrin");
    zgb::Database_t store = testing::MakeStore();
    thr::PhasedProgress_t<DevicePhase_t> progress;
    const thr::CancelRequestedFunctor_t cancel;
    unit.GetDevice().ReceiveZjxOverlays(store, progress, cancel);
    // Of the four entries that match the pattern, the broken file and the folder drop out without
    // ending the transfer.
    ASSERT_EQ(store.GetZjxOverlays().size(), 2u);
    EXPECT_EQ(progress.GetPhase(), DevicePhase_t{ioa::Phase_t::Finished});
    EXPECT_EQ(store.GetChangeMask(), 0u);
    const zgb::ZjxOverlayData_t& lake = store.GetZjxOverlays().begin()->second;
    EXPECT_EQ(store.GetZjxOverlays().begin()->first.GetName().GetText(), L"Lake");
    // Two names are at work: the overlay is called after the file on the unit, "Lake", while the
    // local file is called after the identifier inside it, "r33lake".
    EXPECT_EQ(lake.filePath.Get(), unit.GetDevice().GetZjxOverlayFolder() + L"r33lake.zjx");

    // An overlay that keeps no file is passed over rather than written empty.
    store.InsertZjxOverlay(zgb::ZjxOverlayDataId_t{zgb::KeyName_t{L"Empty"}}, zgb::ZjxOverlayData_t{});
    testing::TestUnit_t other{Description()};
    testing::RecordingMessageBox_t messageBox;
    other.GetDevice().SendZjxOverlays(store, cancel, progress, messageBox);
    const fs::path sent = other.GetFolder() / "Velmor" / "HOVRIN";
    // The name on the unit is built from the overlay's name and a lower-case extension, so what
    // was read as "Lake.ZJX" arrives as "Lake.zjx".
    EXPECT_EQ(Names(sent), (std::vector<std::string>{"Lake.zjx", "Moor.zjx"}));
    EXPECT_EQ(support::ReadFile(sent / "Lake.zjx"), ZjxFile("r33lake"));
    EXPECT_TRUE(messageBox.texts.empty());

    // No room: the user is told, and the send fails without touching the unit's copy.
    support::WriteFile(sent / "Lake.zjx", "old");
    // Ten bytes are too few for an overlay. The first one to be sent ends the whole send, hence
    // one message and not one for each overlay.
    other.GetTransfer().freeBytes = 10;
    // A unit reports the lack of room as MSTORException_t, unlike a memory card, where TellNoRoom
    // throws glo::ExitThread_t.
    EXPECT_THROW(other.GetDevice().SendZjxOverlays(store, cancel, progress, messageBox), MSTORException_t);
    ASSERT_EQ(messageBox.texts.size(), 1u);
    EXPECT_NE(messageBox.texts[0].find(L"not enough free disk space"), std::wstring::npos);
    EXPECT_EQ(support::ReadFile(sent / "Lake.zjx"), "old");
}

TEST(RasterOverlays, AUnitWithoutAnOverlayPlaceReceivesNothingAndCannotBeSentTo)
{
    // An empty description names no place for overlays. Receiving treats that as nothing to do and
    // still reaches the finished phase; sending has nowhere to write and throws.
    testing::TestUnit_t unit{testing::DescriptionOf({})};
    zgb::Database_t store = testing::MakeStore();
    thr::PhasedProgress_t<DevicePhase_t> progress;
    const thr::CancelRequestedFunctor_t cancel;
    unit.GetDevice().ReceiveZjxOverlays(store, progress, cancel);
    EXPECT_TRUE(store.GetZjxOverlays().empty());
    EXPECT_EQ(progress.GetPhase(), DevicePhase_t{ioa::Phase_t::Finished});

    zgb::ZjxOverlayData_t overlay;
    // The overlay needs a real file here: one without a file is passed over by a send, and the
    // missing place might then go unnoticed.
    overlay.filePath = win::FromFilesystemPath(support::WriteFile(support::MakeFolder() / "a.zjx", ZjxFile("r33a")));
    store.InsertZjxOverlay(zgb::ZjxOverlayDataId_t{zgb::KeyName_t{L"A"}}, overlay);
    testing::RecordingMessageBox_t messageBox;
    EXPECT_THROW(unit.GetDevice().SendZjxOverlays(store, cancel, progress, messageBox), MSTORException_t);
}

TEST(RasterOverlays, ACardsFilesAreImportedAndSentWithoutEmptyingTheCardsCopies)
{
    const fs::path first = support::MakeFolder() / "CARD";
    FillOverlayFolder(first / "Velmor" / "Hovrin");
    RemovableMedia_t card{win::FromSystemPath(first.native()), L"Card"};
    zgb::Database_t store = testing::MakeStore();
    thr::PhasedProgress_t<DevicePhase_t> progress;
    const thr::CancelRequestedFunctor_t cancel;
    card.ReceiveZjxOverlays(store, progress, cancel);
    ASSERT_EQ(store.GetZjxOverlays().size(), 2u);
    EXPECT_EQ(progress.GetPhase(), DevicePhase_t{ioa::Phase_t::Finished});

    // With no file behind this overlay, CopyOverlayFileForTransfer reports false and the send
    // moves on to the next one.
    store.InsertZjxOverlay(zgb::ZjxOverlayDataId_t{zgb::KeyName_t{L"../Empty"}}, zgb::ZjxOverlayData_t{});
    const fs::path second = support::MakeFolder() / "OTHER";
    support::WriteFile(second / "Velmor" / "Hovrin" / "_.._Empty.zjx", "kept");
    RemovableMedia_t other{win::FromSystemPath(second.native()), L"Other"};
    testing::RecordingMessageBox_t messageBox;
    other.SendZjxOverlays(store, cancel, progress, messageBox);
    const fs::path sent = second / "Velmor" / "Hovrin";
    EXPECT_EQ(Names(sent), (std::vector<std::string>{"Lake.zjx", "Moor.zjx", "_.._Empty.zjx"}));
    EXPECT_EQ(support::ReadFile(sent / "Moor.zjx"), ZjxFile("r33moor"));
    EXPECT_EQ(support::ReadFile(sent / "_.._Empty.zjx"), "kept");
    EXPECT_EQ(progress.GetPhase(), DevicePhase_t{ioa::Phase_t::Finished});

    // One file imported by name.
    zgb::Database_t single = testing::MakeStore();
    // The import uses the same local overlay folder as the receive above, but an empty store. The
    // count of one therefore shows that just the named file was read and not its neighbours on the
    // card.
    card.ImportZjxOverlayFile(single, progress, win::FromFilesystemPath(first / "Velmor" / "Hovrin" / "Moor.zjx"));
    EXPECT_EQ(single.GetZjxOverlays().size(), 1u);
    EXPECT_EQ(single.GetChangeMask(), 0u);
}

} // namespace
} // namespace zdx
