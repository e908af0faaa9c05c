/*
 * Lays out files in the folder of a sandbox unit and checks which of them the device lists as map
 * images and which as base maps. The places come from the unit's description and from fixed
 * folders that are searched even when the description names no maps. The map capacity is checked
 * as well, which counts the image to be replaced as free room and needs a described place for the
 * maps.
 */
#include "glo/Exception.h"
#include "support/Sandbox.h"
#include "thr/PhasedProgress.h"
#include "zdx_massstorage/testing/UserDataUnits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace zdx {
namespace {

using testing::DataType;
using testing::DescribedFile;
using testing::DescriptionOf;
using testing::TestUnit_t;

std::wstring Wide(const std::filesystem::path& path)
{
    return win::FromSystemPath(path.native());
}

TEST(MassStorageMaps, ImagesOfTheDescribedAndTheFixedFoldersAreListedApartFromTheBaseMaps)
{
    TestUnit_t unit{DescriptionOf(
        {DataType(
             "BaseMaps",
             {DescribedFile("IMG", "<Path>Velmor</Path><BaseName>zmapbase</BaseName><FileExtension>img</FileExtension>",
                            "InputToUnit")}),
         DataType("SupplementalMaps", {DescribedFile("IMG-Format1",
                                                     "<Path>velmor/Maps</Path><BaseName>zmapsupp</BaseName>"
                                                     "<FileExtension>img</FileExtension>",
                                                     "InputToUnit")})})};
    const std::filesystem::path root = unit.GetFolder();
    support::WriteFile(root / "Velmor" / "zmapbase.img", "base");
    support::WriteFile(root / "Velmor" / "Maps" / "zmapsupp.img", std::string(300, 'm'));
    // The extension counts in either case, so this file is expected in the list although the
    // description does not name it.
    support::WriteFile(root / "Velmor" / "old.IMG", "old");
    support::WriteFile(root / "Map" / "Extra.img", "extra");
    support::WriteFile(root / "Map" / "notes.txt", "text");
    // A folder and a link to a folder, both with the extension of an image; neither may be listed,
    // since only regular files are images.
    std::filesystem::create_directories(root / "Map" / "folder.img");
    std::filesystem::create_directory_symlink(support::MakeFolder(), root / "Map" / "away.img");

    std::vector<std::wstring> images = unit.GetDevice().ListMapImages();
    // The order of a directory walk is unspecified, so the result is sorted to match the expected
    // list, where Maps comes before old because capitals sort first.
    std::ranges::sort(images);
    EXPECT_EQ(images, (std::vector<std::wstring>{Wide(root / "Map" / "Extra.img"),
                                                 Wide(root / "Velmor" / "Maps" / "zmapsupp.img"),
                                                 Wide(root / "Velmor" / "old.IMG")}));
    EXPECT_EQ(unit.GetDevice().ListBaseMapImages(), std::vector<std::wstring>{Wide(root / "Velmor" / "zmapbase.img")});

    // The image at the supplemental place is room for the next one.
    unit.GetTransfer().freeBytes = 1000;
    // 1000 free bytes and the 300 of the old zmapsupp.img make 1300; once that file is removed,
    // the free bytes alone count.
    EXPECT_EQ(unit.GetDevice().GetMapCapacity(), 1300u);
    std::filesystem::remove(root / "Velmor" / "Maps" / "zmapsupp.img");
    EXPECT_EQ(unit.GetDevice().GetMapCapacity(), 1000u);
}

TEST(MassStorageMaps, AUnitThatNamesNoMapsStillListsItsFixedFolders)
{
    TestUnit_t unit{DescriptionOf({})};
    // The folder is spelled MAP here and Map in the test above, and it has to be found under both.
    support::WriteFile(unit.GetFolder() / "MAP" / "a.img", "a");
    EXPECT_EQ(unit.GetDevice().ListMapImages(), std::vector<std::wstring>{Wide(unit.GetFolder() / "MAP" / "a.img")});
    EXPECT_TRUE(unit.GetDevice().ListBaseMapImages().empty());
    EXPECT_THAT([&] { unit.GetDevice().GetMapCapacity(); },
                ::testing::ThrowsMessage<glo::CommunicationsError_t>(::testing::HasSubstr("no place for its maps")));
}

} // namespace
} // namespace zdx
