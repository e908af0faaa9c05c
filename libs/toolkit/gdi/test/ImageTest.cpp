/*
 * Tests bitmaps from creation and cropping, through files and streams, to the cells of image
 * lists. Small helpers write pictures or raw bytes to disk, so that the codec runs on real files,
 * and placement is largely checked through the bounds of the visible pixels. The expected sizes
 * and positions follow by simple arithmetic from the pictures, which are plain enough to work out
 * by hand.
 */
#include "gdi/Exception.h"
#include "gdi/QtImage.h"
#include "gdi/image/DynamicImageList.h"
#include "gdi/image/ImageCodec.h"
#include "gdi/image/ImageFit.h"
#include "gdi/image/ImageList.h"
#include "gdi/image/Pictures.h"
#include "gdi/test/Pixels.h"
#include "glo/bin/stringstream.h"
#include "glo/win/Error.h"
#include "glo/win/MemoryManager.h"
#include "glo/win/Path.h"
#include "support/FreshProcess.h"
#include "support/Sandbox.h"
#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <sys/resource.h>

namespace gdi {
namespace {

using namespace std::string_literals;

// The file name has no extension, so the format has to be passed to Qt. The name is also the same
// at each call: tests that hold several files at once need MakeFolder to return a different folder
// each time.
std::wstring Saved(const QImage& image, const char* format)
{
    const std::filesystem::path file = support::MakeFolder() / "picture";
    EXPECT_TRUE(image.save(file.c_str(), format));
    return win::FromFilesystemPath(file);
}

std::wstring Written(const std::string& bytes)
{
    return win::FromFilesystemPath(support::WriteFile(support::MakeFolder() / "picture", bytes));
}

QImage OnePixel(QImage::Format format, QRgb color)
{
    QImage image{1, 1, format};
    // In an indexed image setPixel takes a place in the colour table, not a colour, so the colour
    // goes into the table first and the pixel is set to entry 0.
    if (format == QImage::Format_Indexed8)
        image.setColorTable({color});
    image.setPixel(0, 0, format == QImage::Format_Indexed8 ? 0 : color);
    return image;
}

// The item takes ownership of its bitmap, so it is given a copy and the caller's image stays as it
// was.
RectF VisibleBounds(const DibSection_t& image)
{
    return DynamicImageListItem_t{glo::MakeAuto<DibSection_t>(image)}.GetOpaqueBounds();
}

TEST(DibSection, RefusesSizesThatOverflowOrHoldNothing)
{
    DibSection_t image{4, 4};
    // 65536 * 65536 is 2 to the power of 32, a pixel count that wraps to 0 in 32 bits. The failed
    // call must also drop the 4 x 4 image that was there before.
    EXPECT_THROW(image.Create(65536, 65536), RenderFailed_t);
    EXPECT_TRUE(image.IsEmpty());
    try {
        image.Create(0, 0);
        FAIL();
    } catch (const RenderFailed_t& failure) {
        EXPECT_TRUE(failure.GetMessage().starts_with(L"Width 0, Height 0"));
    }
}

// The sanitizers' own allocators end the program when the memory runs out, rather than failing the allocation.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KORRIMO_IMAGE_TEST_UNDER_THREAD_SANITIZER 1
#endif
#endif
#if !defined(KORRIMO_UNDER_SANITIZERS) && !defined(KORRIMO_IMAGE_TEST_UNDER_THREAD_SANITIZER)
TEST(DibSection, AnImageThatUsedUpTheMemoryReserveSetsItAsideAgain)
{
    // The address space limit holds for the whole process and would starve the tests that follow,
    // hence a process of its own.
    support::InFreshProcess([] {
        win::InstallNewHandler();
        const std::new_handler armed = std::get_new_handler();
        std::size_t pages = 0;
        std::ifstream{"/proc/self/statm"} >> pages;
        // The first number in statm is the program's size in pages, taken as 4096 bytes each. The
        // limit leaves 256 MiB beyond that, while 20000 x 20000 pixels of 4 bytes need 1.6 GB, so
        // the allocation is bound to fail.
        const rlimit room{.rlim_cur = pages * 4096 + (256u << 20), .rlim_max = RLIM_INFINITY};
        ASSERT_EQ(setrlimit(RLIMIT_AS, &room), 0);

        EXPECT_THROW(DibSection_t(20000, 20000), RenderFailed_t);
        EXPECT_EQ(std::get_new_handler(), armed);
    });
}
#endif

TEST(DibSection, CropMayTouchTheEdgesButNotPassThem)
{
    DibSection_t image{10, 8};
    image.PixelAt(9, 7) = Red.argb;
    // 6 + 5 = 11 passes the width of 10, whereas 6 + 4 = 10 and 5 + 3 = 8 below just reach the
    // edges. The refused crop must leave the image whole, as the second one starts from it. Pixel
    // (9, 7) then lies at (9 - 6, 7 - 5) = (3, 2).
    EXPECT_THROW(image.Crop({6, 5, 5, 3}), glo::Assert_t);
    image.Crop({6, 5, 4, 3});
    EXPECT_EQ(image.GetSize(), (SizeF{4, 3}));
    EXPECT_EQ(image.PixelAt(3, 2), Red.argb);
}

TEST(ImageCodec, PhotoIsTurnedUpright)
{
    DibSection_t photo = Filled(32, 16, White);
    photo.CopyRect(0, 0, 16, 16, Filled(16, 16, Black), 0, 0);
    bin::stringstream stream;
    photo.WriteJpeg(stream, false);
    // The literal is split before "Exif" because a hex escape takes in all hex digits that follow,
    // and E is one. The s suffix keeps the zero bytes, at which a plain C string would end.
    const std::string turnRight = "\xFF\xE1\0\x22"
                                  "Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0"s;
    // The segment goes in behind the two bytes that open every JPEG file.
    const std::wstring file = Written(std::string{glo::AsText(stream.GetBytes())}.insert(2, turnRight));

    const DibSection_t upright{file};
    // A quarter turn to the right brings the black left half to the top. The limits of 20 and 235
    // leave room for JPEG's losses. GetImageFileSize, in contrast, reports the size as stored,
    // before the turn.
    EXPECT_EQ(upright.GetSize(), (SizeF{16, 32}));
    EXPECT_LT(Color{upright.PixelAt(8, 4)}.Red(), 20);
    EXPECT_GT(Color{upright.PixelAt(8, 28)}.Red(), 235);
    EXPECT_EQ(GetImageFileSize(file), (SizeF{32, 16}));
}

TEST(ImageCodec, KeyColourDependsOnTheDepthOfTheFile)
{
    // Files without a palette need exactly (255, 0, 255), and neither the PNG with an alpha
    // channel nor the one saved from 16 bits a channel is keyed at all. With a palette a near
    // colour counts too: (230, 1, 160) is keyed, but (230, 3, 160) is not. A keyed pixel is read
    // as 0.
    const struct {
        QImage image;
        const char* format;
        bool keyed;
    } cases[] = {
        {OnePixel(QImage::Format_RGB32, qRgb(255, 0, 255)), "bmp", true},
        {OnePixel(QImage::Format_RGB32, qRgb(230, 1, 160)), "bmp", false},
        {OnePixel(QImage::Format_RGB32, qRgb(255, 0, 255)), "png", true},
        {OnePixel(QImage::Format_ARGB32, qRgb(255, 0, 255)), "png", false},
        {OnePixel(QImage::Format_Indexed8, qRgb(230, 1, 160)), "bmp", true},
        {OnePixel(QImage::Format_Indexed8, qRgb(230, 1, 160)), "png", true},
        {OnePixel(QImage::Format_Indexed8, qRgb(230, 3, 160)), "bmp", false},
        {OnePixel(QImage::Format_RGBX64, qRgb(255, 0, 255)), "png", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadKeyedImageFile(Saved(c.image, c.format))->PixelAt(0, 0) == 0, c.keyed) << &c - cases;
}

TEST(ImageCodec, LargeImageShrinksToAtLeastOnePixel)
{
    // Both sides shrink by the same factor and nothing is enlarged: 400 x 200 is divided by 4, and
    // 80 x 60 stays. For 400 x 1 the height would come to 0.25, and is kept at 1.
    const std::pair<QSize, SizeF> cases[] = {
        {{400, 200}, {100, 50}}, {{200, 400}, {50, 100}}, {{80, 60}, {80, 60}}, {{400, 1}, {100, 1}}};
    for (const auto& [stored, shown] : cases) {
        const auto image =
            LoadImageFileScaled(Saved(ViewOf(Filled(stored.width(), stored.height(), Blue)), "png"), 100, 100);
        EXPECT_EQ(image->GetSize(), shown);
        EXPECT_EQ(image->PixelAt(0, 0), Blue.argb);
    }
    // The box is unsigned: the largest one holds any image.
    const auto whole = LoadImageFileScaled(Saved(ViewOf(Filled(80, 60, Blue)), "png"), UINT32_MAX, UINT32_MAX);
    EXPECT_EQ(whole->GetSize(), (SizeF{80, 60}));
}

TEST(ImageCodec, DamagedOrHugeFileIsNoImage)
{
    const std::string hugeBitmap =
        "BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\xFF\x3F\0\0\xFF\x3F\0\0\x01\0\x18\0"s + std::string(100, '\0');
    // The suffix on the last path matters: all items of a braced list in a range-for must have the
    // same type, here std::wstring.
    for (const std::wstring& file :
         {Written("\x89PNG\r\n\x1A\nrubbish"), Written(hugeBitmap), Written(""), L"/no/such/file"s}) {
        // The same file gives a null result from the scaled loader and an exception from the
        // constructor, so callers of the former have to test what they get.
        EXPECT_FALSE(LoadImageFileScaled(file, 24, 24));
        EXPECT_THROW(DibSection_t{file}, RenderFailed_t);
    }
    EXPECT_EQ(GetImageFileSize(Written("rubbish")), SizeF{});
}

TEST(ImageCodec, ImagesTravelThroughFilesAndStreams)
{
    const DibSection_t image = Filled(3, 2, Red.WithAlpha(128));
    const std::wstring file = win::FromFilesystemPath(support::MakeFolder() / "saved.png");
    image.SaveFile(file, ImageFormat_t::Png);
    EXPECT_EQ(CountPixels(DibSection_t{file}, Red.WithAlpha(128)), 6);
    EXPECT_THROW(image.SaveFile(L"/no/such/folder/saved.png", ImageFormat_t::Png), win::FileError_t);

    bin::stringstream stream;
    WriteImage(stream, image, ImageFormat_t::Png, true);
    // A count with no data behind it. The first read must stop exactly at the end of its image, so
    // that the second one starts at this count, returns null and leaves the stream failed.
    stream << std::uint32_t{0xFFFFFFF0};
    EXPECT_EQ(ReadImage(stream)->GetSize(), image.GetSize());
    EXPECT_FALSE(ReadImage(stream)) << "the count is beyond the stream";
    EXPECT_FALSE(stream);
}

TEST(ImageList, CellsCentreTheirPictureAndFitOneSide)
{
    // Odd margins round down: (17 - 10) / 2 = 3.5 gives 3 and (15 - 10) / 2 = 2.5 gives 2. The 40
    // x 20 picture shrinks to 32 x 16, with (32 - 16) / 2 = 8 rows above it.
    EXPECT_EQ(VisibleBounds(MakeCell(Filled(10, 10, Red), 17, 15)), (RectF{3, 2, 10, 10}));
    EXPECT_EQ(VisibleBounds(MakeCell(Filled(40, 20, Red), 32, 32)), (RectF{0, 8, 32, 16}));
    // Only the width is made to fit: 19 * 17 / 20 = 16.15 gives a height of 16, one more than the
    // box has.
    EXPECT_EQ(FitSize({20, 19}, {17, 15}), (SizeF{17, 16}));

    // A picture of the cell's size goes in as it is, the colour of its transparent pixels too.
    DibSection_t exact = Filled(17, 15, Red.WithAlpha(128));
    exact.PixelAt(0, 0) = Red.WithAlpha(0).argb;
    EXPECT_TRUE(std::ranges::equal(MakeCell(exact, 17, 15).GetPixels(), exact.GetPixels()));
}

TEST(ImageList, AllOurPicturesLoadAtTheSizeOfTheirCells)
{
    for (const ImageList_t& list :
         {ImageList_t{17, 15, pictures::ListIcons}, ImageList_t{34, 27, pictures::DirectionArrows},
          ImageList_t{32, 32, pictures::RoadShields}}) {
        for (std::size_t i = 0; i < list.GetCount(); ++i) {
            // Pictures of exactly the cell's size go into their cells unscaled. The second check
            // catches a picture that loads but shows nothing.
            EXPECT_EQ(list.GetImage(i).GetSize(), list.GetCellSize()) << i;
            EXPECT_FALSE(VisibleBounds(list.GetCell(i)).IsEmpty()) << i;
        }
    }
}

TEST(DynamicImageList, ItemMeasuresItsVisiblePart)
{
    const auto itemWithPixelAt = [](int x, int y, Color color) {
        auto image = glo::MakeAuto<DibSection_t>(24, 24);
        image->PixelAt(x, y) = color.argb;
        return glo::MakeSmart<DynamicImageListItem_t>(std::move(image));
    };
    EXPECT_EQ(itemWithPixelAt(5, 7, Red)->GetOpaqueBounds(), (RectF{5, 7, 1, 1}));
    // The size is that of the smallest box round the image's centre (12, 12) that covers the
    // pixel: it reaches 7 to the left and 5 up, hence 14 x 10.
    EXPECT_EQ(itemWithPixelAt(5, 7, Red)->GetCentredOpaqueSize(), (SizeF{14, 10}));
    // The pixel touches the top right corner, 12 from the centre both ways, and the offset lies
    // one pixel beyond. With nothing visible it is (2, -2), as the next line shows.
    EXPECT_EQ(itemWithPixelAt(23, 0, Red)->GetCornerOffset(), (PointF{13, -13}));
    EXPECT_EQ(itemWithPixelAt(5, 7, Transparent)->GetCornerOffset(), (PointF{2, -2}));
    EXPECT_EQ(itemWithPixelAt(5, 7, Transparent)->GetCentredOpaqueSize(), SizeF{});
}

TEST(DynamicImageList, CellShowsThePictureCentredAndShrunkToFitItsWiderSide)
{
    DynamicImageList_t list{24, 24, {}};

    // Each pixel a colour of its own.
    auto pattern = glo::MakeAuto<DibSection_t>(16, 16);
    // The largest part is 15 * 16 = 240, so red and green each stay within their byte and no two
    // pixels share a colour.
    const auto colourAt = [](int x, int y) { return 0xFF000000U | (x * 16U) << 16 | (y * 16U) << 8 | 0x40U; };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pattern->PixelAt(x, y) = colourAt(x, y);
    const DibSection_t small = list.GetCell(list.Add(std::move(pattern)));
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // A picture smaller than the cell is not enlarged: (24 - 16) / 2 = 4 leaves it on
            // columns and rows 4 to 19.
            const bool inside = x >= 4 && x < 20 && y >= 4 && y < 20;
            EXPECT_EQ(small.PixelAt(x, y), inside ? colourAt(x - 4, y - 4) : Transparent.argb) << x << ", " << y;
        }
    }

    // Red on the left half, blue on the right.
    auto halves = glo::MakeAuto<DibSection_t>(48, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 48; ++x)
            halves->PixelAt(x, y) = (x < 24 ? Red : Blue).argb;
    const std::size_t wide = list.Add(std::move(halves));
    const DibSection_t cell = list.GetCell(wide);
    for (int x = 0; x < 24; ++x) {
        // 48 x 24 is halved to 24 x 12 and fills rows 6 to 17, so rows 5 and 18 are the nearest
        // that must stay empty.
        for (const int y : {0, 5, 18, 23})
            EXPECT_EQ(cell.PixelAt(x, y), Transparent.argb) << x << ", " << y;
        // Inside the picture's edges, which the scaling may blend.
        for (int y = 7; y <= 16 && (x <= 10 || x >= 13); ++y)
            EXPECT_EQ(cell.PixelAt(x, y), (x <= 10 ? Red : Blue).argb) << x << ", " << y;
    }
    // Only the cell is shrunk; the item keeps the picture at its full size.
    const auto item = list.GetItem(wide);
    const DibSection_t& kept = item->GetBitmap();
    EXPECT_EQ(kept.GetSize(), (SizeF{48, 24}));
    EXPECT_EQ(kept.PixelAt(0, 0), Red.argb);
    EXPECT_EQ(kept.PixelAt(47, 23), Blue.argb);
}

TEST(DynamicImageList, ItemOutlivesItsPlaceInTheList)
{
    // The using declaration makes Truncate public in this type, so that the test can call it.
    struct Symbols_t : DynamicImageList_t {
        using DynamicImageList_t::DynamicImageList_t;
        using DynamicImageList_t::Truncate;
    } list{24, 24, pictures::RoadShields};

    // The size given here limits what the item stores: 96 x 48 is kept as 48 x 24. The cell then
    // halves that to 24 x 12, with 6 rows free above it.
    const std::size_t index = list.Add(glo::MakeAuto<DibSection_t>(Filled(96, 48, Red)), SizeF{48, 48});
    EXPECT_EQ(index, std::size(pictures::RoadShields));
    EXPECT_EQ(VisibleBounds(list.GetCell(index)), (RectF{0, 6, 24, 12}));

    // The item is fetched before the list is cut back and must keep its bitmap alive by itself
    // afterwards.
    const auto item = list.GetItem(index);
    list.Truncate(index);
    EXPECT_EQ(list.GetCount(), index);
    EXPECT_EQ(item->GetBitmap().GetSize(), (SizeF{48, 24}));
}

} // namespace
} // namespace gdi
