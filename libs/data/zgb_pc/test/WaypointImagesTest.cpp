/*
 * Checks which files of the custom symbols folder become symbols, and what a newly made folder is
 * filled with. The images are built once in a process, so the second case runs in a child process
 * with its own home.
 */
#include "zgb_pc/WaypointImages.h"
#include "gdi/DibSection.h"
#include "gdi/image/ImageCodec.h"
#include "glo/Exception.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Folders.h"
#include "zgb_pc/Pictures.h"

#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace zgb {
namespace {

// The images are process-wide: the folder is prepared before their first use.
TEST(WaypointImagesTest, TheUsersPicturesBecomeCustomSymbols)
{
    const std::wstring folder = GetCustomSymbolsFolder();
    ASSERT_FALSE(folder.empty());
    // With the folder already there, no default copies are written, which is why symbol 501 has no
    // picture below.
    win::CreateDirectories(folder);
    const auto picture = gdi::LoadImageResource(pictures::DefaultCustomSymbol);
    for (const wchar_t* name : {L"7.png", L"007.png", L"64.png", L"a1.png", L"1a.png", L"12.png", L"0000000000009.png"})
        gdi::SaveImageFile(*picture, folder + name, gdi::ImageFormat_t::Png);

    const WaypointImages_t& images = WaypointImages_t::Instance();
    EXPECT_TRUE(images.IsCustomSymbolLoaded(7));
    EXPECT_TRUE(images.IsCustomSymbolLoaded(12));
    EXPECT_TRUE(images.IsCustomSymbolLoaded(9)) << "leading zeros, however many, leave the number";
    EXPECT_FALSE(images.IsCustomSymbolLoaded(1));
    EXPECT_EQ(images.GetImageIndex(Symbol_t{42}), 42u);
    EXPECT_EQ(images.GetImageIndex(Symbol_t{520}), 18u);
    EXPECT_GE(images.GetImageIndex(Symbol_t{507}), 249u);
    // 249 built-in pictures and three custom ones: 7.png and 007.png share a number, and 64, a1
    // and 1a give none.
    EXPECT_EQ(images.GetCount(), 252u);
    EXPECT_FALSE(images.GetCell(141).IsEmpty());
    EXPECT_FALSE(images.IsCustomSymbolLoaded(-1));
    EXPECT_THROW(images.IsCustomSymbolLoaded(64), glo::Assert_t);
}

// A process of its own, with a home of its own, since the test above may already have made the images.
TEST(WaypointImagesTest, ANewFolderGetsEightDefaultPictures)
{
    // This style starts the program anew for the child instead of only forking, so images made
    // earlier are not carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string home = std::getenv("HOME");
    setenv("HOME", support::MakeFolder().c_str(), true);
    const auto check = [] {
        const WaypointImages_t& images = WaypointImages_t::Instance();
        bool good = win::IsFile(GetCustomSymbolsFolder() + L"007.png");
        for (int i = 0; i < 8; ++i)
            good = good && images.IsCustomSymbolLoaded(i);
        good = good && DirectionImages_t::Instance().GetCount() == 14u;
        // Ends the child without running static destructors; the exit code carries the result to
        // the parent.
        std::_Exit(good ? 0 : 1);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
    setenv("HOME", home.c_str(), true);
}

} // namespace
} // namespace zgb
