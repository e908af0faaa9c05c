#include "gdi/DibSection.h"

#include "gdi/Exception.h"
#include "gdi/image/ImageCodec.h"
#include "glo/Assert.h"
#include "glo/ProcessMemory.h"
#include "glo/win/MemoryManager.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <new>

namespace gdi {
namespace {

// The size in bytes must fit the signed 32-bit image size of the formats that these pixels are handed to.
constexpr std::int64_t MostPixels = std::numeric_limits<std::int32_t>::max() / sizeof(std::uint32_t);

class ResourcesUnavailable_t : public RenderFailed_t {
public:
    ResourcesUnavailable_t(int width, int height, std::source_location where = std::source_location::current())
        : RenderFailed_t{ENOMEM, L"Width " + std::to_wstring(width) + L", Height " + std::to_wstring(height), where}
    {
        AppendMessage(glo::DescribeProcessMemory());
        WriteMiniDump();
    }
};

/// `value` as a pixel coordinate between 0 and `limit`; what is not a number counts as 0.
int ClampToPixels(float value, int limit)
{
    return value > 0 ? static_cast<int>(std::min<double>(value, limit)) : 0;
}

} // namespace

DibSection_t::DibSection_t(int width, int height)
{
    Create(width, height);
}

DibSection_t::DibSection_t(const BitmapData_t& pixels) : DibSection_t{pixels.width, pixels.height}
{
    for (int y = 0; y < height_; ++y)
        std::ranges::copy(pixels.Row(y), &PixelAt(0, y));
}

DibSection_t::DibSection_t(std::wstring_view file)
{
    LoadFile(file);
}

void DibSection_t::Create(int width, int height)
{
    Destroy();
    // As the image that the painter draws on, this refuses what no system image can be made of: a side below 1
    // (the vector would hold nothing, and a painter has nothing to paint on) and a size in bytes past 2 GiB. Each is
    // reported like a failed allocation, with the size asked for and the memory report.
    const std::int64_t count = std::int64_t{width} * height;
    if (width < 1 || height < 1 || count > MostPixels)
        throw ResourcesUnavailable_t{width, height};
    try {
        pixels_.resize(static_cast<std::size_t>(count));
    } catch (const win::BadAllocation_t&) {
        // The program's handler gave up its reserve to report this; an image too large for what is left is no reason
        // to meet the next shortage without one.
        win::InstallNewHandler();
        throw ResourcesUnavailable_t{width, height};
    } catch (const std::bad_alloc&) {
        throw ResourcesUnavailable_t{width, height};
    }
    width_ = width;
    height_ = height;
}

void DibSection_t::Destroy()
{
    pixels_ = std::vector<std::uint32_t>{};
    width_ = 0;
    height_ = 0;
}

void DibSection_t::Fill(Color color)
{
    glo::Assert(!IsEmpty());
    std::ranges::fill(pixels_, color.argb);
}

void DibSection_t::ReplaceColor(Color from, Color to)
{
    glo::Assert(!IsEmpty());
    std::ranges::replace(pixels_, from.argb, to.argb);
}

void DibSection_t::CopyRect(int destX, int destY, int width, int height, const DibSection_t& source, int sourceX,
                            int sourceY)
{
    // The whole block must lie inside each image, not only every index that it makes: a block wider than what is
    // left of a row would otherwise copy into, or from, the start of the next row.
    glo::Assert(Holds(destX, destY, width, height) && source.Holds(sourceX, sourceY, width, height));
    for (int row = 0; width > 0 && row < height; ++row)
        std::copy_n(&source.PixelAt(sourceX, sourceY + row), width, &PixelAt(destX, destY + row));
}

void DibSection_t::Crop(const RectF& rect)
{
    glo::Assert(rect.x >= 0 && rect.y >= 0 && rect.Right() <= GetSize().width && rect.Bottom() <= GetSize().height);
    *this = DibSection_t{MakeBitmapData(*this, rect)};
}

void DibSection_t::LoadBitmapResource(const win::Resource_t& resource)
{
    try {
        *this = std::move(*LoadImageResource(resource));
    } catch (const glo::Exception_t& failure) {
        throw RenderFailed_t{EINVAL, failure.GetMessage()};
    }
    for (std::uint32_t& pixel : pixels_)
        pixel = Color{pixel}.WithAlpha(Color::Opaque).argb;
}

void DibSection_t::LoadFile(std::wstring_view file)
{
    const glo::AutoPtr_t<DibSection_t> loaded = LoadImageFile(file);
    if (!loaded)
        throw RenderFailed_t{EINVAL, std::wstring{file}};
    *this = std::move(*loaded);
}

void DibSection_t::SaveFile(std::wstring_view file, ImageFormat_t format) const
{
    SaveImageFile(*this, file, format);
}

void DibSection_t::WriteJpeg(bin::ostream& stream, bool withSize) const
{
    WriteImage(stream, *this, ImageFormat_t::Jpeg, withSize);
}

std::size_t DibSection_t::IndexOf(int x, int y) const
{
    // Both coordinates are checked, not only the index they make: a column past the end of a row would otherwise
    // name a pixel of the next row and go unnoticed.
    glo::Assert(Holds(x, y, 1, 1));
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
}

bool DibSection_t::Holds(int x, int y, int width, int height) const
{
    return !IsEmpty() && x >= 0 && y >= 0 && width <= width_ - x && height <= height_ - y;
}

BitmapData_t MakeBitmapData(const DibSection_t& image)
{
    return {.scan0 = image.GetPixels().data(),
            .stride = image.GetWidth(),
            .width = image.GetWidth(),
            .height = image.GetHeight()};
}

BitmapData_t MakeBitmapData(const DibSection_t& image, const RectF& rect)
{
    const int left = ClampToPixels(rect.x, image.GetWidth());
    const int top = ClampToPixels(rect.y, image.GetHeight());
    const int right = ClampToPixels(std::trunc(rect.x) + rect.width, image.GetWidth());
    const int bottom = ClampToPixels(std::trunc(rect.y) + rect.height, image.GetHeight());
    if (right <= left || bottom <= top)
        return {};
    return {&image.PixelAt(left, top), image.GetWidth(), left, top, right - left, bottom - top};
}

Color AdjustAlpha(Color color, bool invert)
{
    return invert ? color.WithAlpha(Color::Opaque - color.Alpha()) : color;
}

void InvertAlpha(std::span<std::uint32_t> pixels)
{
    for (std::uint32_t& pixel : pixels)
        pixel = AdjustAlpha(Color{pixel}, true).argb;
}

} // namespace gdi
