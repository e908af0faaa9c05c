#include "zgb/pc/WaypointImages.h"
#include "gdi/DibSection.h"
#include "gdi/image/ImageCodec.h"
#include "glo/Exception.h"
#include "win/FileSystem.h"
#include "win/Folders.h"
#include "zgb/pc/Pictures.h"

#include <gtest/gtest.h>

namespace zgb {
namespace {

// The images are process-wide: the folder is prepared before their first use.
TEST(WaypointImagesTest, TheUsersPicturesBecomeCustomSymbols)
{
    const std::wstring folder = GetCustomSymbolsFolder();
    ASSERT_FALSE(folder.empty());
    win::CreateDirectories(folder);
    const auto picture = gdi::LoadImageResource(pictures::DefaultCustomSymbol);
    for (const wchar_t* name : {L"7.png", L"007.png", L"64.png", L"a1.png", L"1a.png", L"12.png"})
        gdi::SaveImageFile(*picture, folder + name, gdi::ImageFormat_t::Png);

    const WaypointImages_t& images = WaypointImages_t::Instance();
    EXPECT_TRUE(images.IsCustomSymbolLoaded(7));
    EXPECT_TRUE(images.IsCustomSymbolLoaded(12));
    EXPECT_FALSE(images.IsCustomSymbolLoaded(1));
    EXPECT_EQ(images.GetImageIndex(Symbol_t{42}), 42u);
    EXPECT_EQ(images.GetImageIndex(Symbol_t{520}), 18u);
    EXPECT_GE(images.GetImageIndex(Symbol_t{507}), 249u);
    EXPECT_EQ(images.GetCount(), 251u);
    EXPECT_FALSE(images.GetCell(141).IsEmpty());
    EXPECT_THROW(images.IsCustomSymbolLoaded(64), glo::Assert_t);
}

TEST(WaypointImagesTest, ANewFolderGetsEightDefaultPictures)
{
    const WaypointImages_t& images = WaypointImages_t::Instance();
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(images.IsCustomSymbolLoaded(i)) << i;
    EXPECT_TRUE(win::IsFile(GetCustomSymbolsFolder() + L"007.png"));
    EXPECT_EQ(DirectionImages_t::Instance().GetCount(), 14u);
}

} // namespace
} // namespace zgb
