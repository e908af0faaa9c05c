#pragma once

#include "gdi/image/ImageFormat.h"
#include "gdi_intf/Color.h"
#include "gdi_intf/Geometry.h"
#include "glo/RefCounter.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace bin {
class ostream;
}

namespace win {
struct Resource_t;
}

namespace gdi {

/// A look at a rectangle of an image's pixels, good while the image keeps its size. The stride counts pixels, not
/// bytes, since every image here has four bytes a pixel.
struct BitmapData_t {
    const std::uint32_t* scan0 = nullptr; ///< the top left pixel
    int stride = 0;                       ///< pixels from one row to the next
    int x = 0;                            ///< where the rectangle lies in the image
    int y = 0;
    int width = 0;
    int height = 0;

    bool IsEmpty() const { return width == 0 || height == 0; }
    SizeF GetSize() const { return {static_cast<float>(width), static_cast<float>(height)}; }
    std::span<const std::uint32_t> Row(int row) const
    {
        return {scan0 + std::ptrdiff_t{row} * stride, static_cast<std::size_t>(width)};
    }
};

/// The program's one kind of raster image: pixels of 0xAARRGGBB, not premultiplied, in rows from the top down with
/// nothing between them. Copies are deep. A position outside the image fails an assertion.
///
/// There is no second kind with a bitmap handle, no separate bitmap for the painter and no lock of its pixels: a
/// QPainter paints straight onto these pixels through ViewOf (gdi/QtImage.h), so this one class is also the image
/// that a handle stood for, and it refuses what that one could not be made of (see Create).
class DibSection_t : public glo::RefCounter_t {
public:
    /// An image without pixels.
    DibSection_t() = default;
    /// As Create.
    DibSection_t(int width, int height);
    explicit DibSection_t(const BitmapData_t& pixels);
    /// As LoadFile.
    explicit DibSection_t(std::wstring_view file);

    /// Starts anew with transparent pixels. Throws RenderFailed_t, leaving the image empty, when a side is below 1,
    /// when the pixels would take 2 GiB or more, or when memory runs out.
    void Create(int width, int height);
    /// Frees the pixels, and the size goes with them, so that no size is claimed for pixels that are gone. For the
    /// same reason nothing gives an image a size before its pixels: Create does both at once.
    void Destroy();

    bool IsEmpty() const { return pixels_.empty(); }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    SizeF GetSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

    std::span<std::uint32_t> GetPixels() { return pixels_; }
    std::span<const std::uint32_t> GetPixels() const { return pixels_; }
    std::uint32_t& PixelAt(int x, int y) { return pixels_[IndexOf(x, y)]; }
    const std::uint32_t& PixelAt(int x, int y) const { return pixels_[IndexOf(x, y)]; }

    /// Both fail an assertion on an image without pixels.
    void Fill(Color color);
    void ReplaceColor(Color from, Color to);

    /// Copies a block of another image as it is, alpha included.
    void CopyRect(int destX, int destY, int width, int height, const DibSection_t& source, int sourceX, int sourceY);
    /// Keeps only this part.
    void Crop(const RectF& rect);

    /// A picture without transparency. Throws RenderFailed_t when the resource is missing or is no image. Our
    /// resources are embedded image files of any depth rather than 24-bit bitmaps, so no depth is asserted; every
    /// pixel is made opaque instead, which is what a picture of 24 bits gives.
    void LoadBitmapResource(const win::Resource_t& resource);
    /// Throws RenderFailed_t when the file is missing, damaged or too large.
    void LoadFile(std::wstring_view file);
    /// As SaveImageFile and WriteImage.
    void SaveFile(std::wstring_view file, ImageFormat_t format) const;
    void WriteJpeg(bin::ostream& stream, bool withSize) const;

private:
    std::size_t IndexOf(int x, int y) const;
    bool Holds(int x, int y, int width, int height) const;

    std::vector<std::uint32_t> pixels_;
    int width_ = 0;
    int height_ = 0;
};

/// The whole image, or the part of it within `rect` truncated to whole pixels. What lies outside the image is cut
/// off, and a rectangle without a whole pixel inside gives an empty look, so that no look ever reaches past the
/// pixels that it describes.
BitmapData_t MakeBitmapData(const DibSection_t& image);
BitmapData_t MakeBitmapData(const DibSection_t& image, const RectF& rect);

/// Turn opacity into transparency, for data that count alpha the other way round.
Color AdjustAlpha(Color color, bool invert);
void InvertAlpha(std::span<std::uint32_t> pixels);

} // namespace gdi
