/*
 * Lets Qt work on 32-bit images through ARGB32 views of the same memory, and turns a QImage of any
 * format into an image of its own by converting it first.
 */
#include "gdi/QtImage.h"

namespace gdi {
namespace {

constexpr int PixelBytes = sizeof(std::uint32_t);

} // namespace

QImage ViewOf(DibSection_t& image)
{
    // No stride is given, so the rows must follow each other without gaps.
    return {reinterpret_cast<uchar*>(image.GetPixels().data()), image.GetWidth(), image.GetHeight(),
            QImage::Format_ARGB32};
}

QImage ViewOf(const DibSection_t& image)
{
    return ViewOf(MakeBitmapData(image));
}

QImage ViewOf(const BitmapData_t& pixels)
{
    // The stride is counted in pixels here and in bytes by QImage: 100 become 400. The const
    // pointer makes the view read-only, so Qt copies the pixels before it changes any.
    return {reinterpret_cast<const uchar*>(pixels.scan0), pixels.width, pixels.height,
            qsizetype{pixels.stride} * PixelBytes, QImage::Format_ARGB32};
}

DibSection_t ToDibSection(const QImage& image)
{
    // Has to live until the result is built, as the BitmapData_t only points into it.
    const QImage converted = image.convertToFormat(QImage::Format_ARGB32);
    return DibSection_t{BitmapData_t{.scan0 = reinterpret_cast<const std::uint32_t*>(converted.constBits()),
                                     .stride = static_cast<int>(converted.bytesPerLine() / PixelBytes),
                                     .width = converted.width(),
                                     .height = converted.height()}};
}

} // namespace gdi
