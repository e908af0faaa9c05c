/*
 * Checks the exchange of custom maps between memory cards and a store, with sandbox folders
 * standing for the cards. MakePackage writes the packages of a first card, which are received into
 * a store, and the same store is then sent to a second card. The second half therefore rests on
 * the first: it expects the overlays read before, plus one inserted by hand.
 */
#include "glo/win/Path.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "zdx_massstorage/testing/UserDataUnits.h"
#include "zdx_removable/RemovableMedia.h"
#include "zip/ZipFile.h"

#include <QImage>
#include <gtest/gtest.h>

namespace zdx {
namespace {

namespace fs = std::filesystem;

/// A package of one ground overlay with its picture.
void MakePackage(const fs::path& path, const std::string& name)
{
    const fs::path folder = support::MakeFolder();
    support::WriteFile(folder / "doc.kml",
                       "<?xml version='1.0' encoding='UTF-8'?>\n<kml xmlns='http://www.opengis.net/kml/2.2'>"
                       "<Document><GroundOverlay><name>" +
                           name +
                           "</name><Icon><href>files/map.png</href></Icon><LatLonBox><north>48.2</north>"
                           "<south>48.1</south><east>11.6</east><west>11.5</west></LatLonBox></GroundOverlay>"
                           "</Document></kml>\n");
    fs::create_directories(folder / "files");
    QImage image{4, 4, QImage::Format_RGB32};
    image.fill(Qt::red);
    // An ASSERT in a helper returns from the helper alone, so after a failed save the calling test
    // still runs on, without this package.
    ASSERT_TRUE(image.save(QString::fromStdString((folder / "files" / "map.png").string()), "PNG"));
    fs::create_directories(path.parent_path());
    zip::ZipFile_t archive{win::FromFilesystemPath(path)};
    archive.AddFile(win::FromFilesystemPath(folder / "doc.kml"));
    // The second argument puts the picture below "files" in the package, which has to match the
    // href "files/map.png" in doc.kml.
    archive.AddFile(win::FromFilesystemPath(folder / "files" / "map.png"), L"files");
    archive.Create();
}

TEST(CustomMaps, ACardsPackagesAreReadPastABadOneAndGoToAnotherCardUnderNamesThatStayInTheirFolder)
{
    const fs::path first = support::MakeFolder() / "CARD";
    const fs::path maps = first / "Velmor" / "CustomMaps";
    MakePackage(maps / "Alps.kmz", "Alps");
    support::WriteFile(maps / "Broken.kmz", "not a package");
    MakePackage(maps / "Coast.kmz", "Coast");
    // A folder whose name matches "*.kmz" must be passed over silently: it adds neither an overlay
    // nor a line to the message.
    fs::create_directories(maps / "Folder.kmz");
    RemovableMedia_t card{win::FromSystemPath(first.native()), L"Card"};
    // The local folder for overlays is told apart by the last part of the card's root path, here
    // "CARD", and not by the description "Card".
    EXPECT_TRUE(card.GetKmlOverlayFolder().ends_with(L"/DeviceKmlOverlays/CARD/"));

    zgb::Database_t store = testing::MakeStore();
    thr::PhasedProgress_t<DevicePhase_t> progress;
    const thr::CancelRequestedFunctor_t cancel;
    testing::RecordingMessageBox_t told;
    card.ReceiveCustomMaps(store, cancel, progress, told);
    EXPECT_EQ(store.GetKmlOverlays().size(), 2u);
    // The user learns which file failed, once, after the others were read.
    ASSERT_EQ(told.texts.size(), 1u);
    EXPECT_EQ(told.texts[0], L"There was a problem communicating with the Velmor device.\n\nAn error occurred while "
                             L"transferring the following file(s):\n\n" +
                                 win::FromSystemPath((maps / "Broken.kmz").native()));
    EXPECT_EQ(progress.GetPhase(), DevicePhase_t{ioa::Phase_t::Finished});

    // A name from the store that would lead out of the folder stays in it.
    zgb::KmlOverlayData_t overlay = store.GetKmlOverlays().begin()->second;
    // The hostile name gets a copy of a real overlay, ground overlays included, so that there is
    // content to package; without it the send might skip the entry and the name would go untested.
    zgb::KmlOverlayData_t::GroundOverlays_t grounds;
    store.GetGroundOverlays(overlay.groundOverlays, grounds);
    store.InsertKmlOverlay(zgb::KmlOverlayDataId_t{zgb::KeyName_t{L"../../Escape"}}, overlay, grounds);
    const fs::path second = support::MakeFolder() / "OTHER";
    // Just the root of the card is made here, since SendFile creates "Velmor/CustomMaps" on it.
    fs::create_directories(second);
    RemovableMedia_t other{win::FromSystemPath(second.native()), L"Other"};
    testing::RecordingMessageBox_t messageBox;
    other.SendCustomMaps(store, cancel, progress, messageBox);
    std::vector<std::string> sent;
    for (const auto& entry : fs::directory_iterator{second / "Velmor" / "CustomMaps"})
        sent.push_back(entry.path().filename().string());
    // A directory is iterated in no fixed order. After sorting, "_" comes behind the capital
    // letters, which puts the renamed file last.
    std::ranges::sort(sent);
    EXPECT_EQ(sent, (std::vector<std::string>{"Alps.kmz", "Coast.kmz", "_.._Escape.kmz"}));
    EXPECT_FALSE(fs::exists(second.parent_path() / "Escape.kmz"));
}

} // namespace
} // namespace zdx
