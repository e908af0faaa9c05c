#pragma once

#include "gdi/DibSection.h"
#include "gdi/image/ImageFormat.h"
#include "glo/AutoPtr.h"
#include "glo/Bytes.h"
#include "glo/win/Resource.h"

#include <cstdint>
#include <string_view>

namespace bin {
class istream;
class ostream;
} // namespace bin

// Reading and writing encoded images, on any thread. The format of an image is told by its content, and a photo is
// turned upright as its Exif data say. Unless stated otherwise, an image that is missing, damaged or too large gives
// an empty pointer.
namespace gdi {

glo::AutoPtr_t<DibSection_t> DecodeImage(glo::ByteView_t bytes);

/// A drawing is rendered at the size it states. Throws win::Error_t when the resource is missing, and
/// ImageLoadFailed_t when it is no image.
glo::AutoPtr_t<DibSection_t> LoadImageResource(const win::Resource_t& resource);
/// As DibSection_t::LoadBitmapResource.
glo::AutoPtr_t<DibSection_t> LoadBitmap(const win::Resource_t& resource);

glo::AutoPtr_t<DibSection_t> LoadImageFile(std::wstring_view file);
/// In a file that has no alpha channel, magenta becomes transparent; with a palette, so do the colours close to it.
glo::AutoPtr_t<DibSection_t> LoadKeyedImageFile(std::wstring_view file);
/// The keyed image, shrunk as FitSize says.
glo::AutoPtr_t<DibSection_t> LoadImageFileScaled(std::wstring_view file, unsigned maxWidth, unsigned maxHeight);
/// The size as it is stored, before any turning; 0 x 0 when the file is no image.
SizeF GetImageFileSize(std::wstring_view file);

/// Replaces the file whole or not at all, so that a failure leaves the file that was there. Throws win::FileError_t.
void SaveImageFile(const DibSection_t& image, std::wstring_view file, ImageFormat_t format);

/// Decodes the next `byteCount` bytes. The stream fails when it has fewer.
glo::AutoPtr_t<DibSection_t> ReadImage(bin::istream& stream, std::uint32_t byteCount);
/// The same, after reading the count as 32 bits.
glo::AutoPtr_t<DibSection_t> ReadImage(bin::istream& stream);
/// `withSize` puts the count first. When the image cannot be encoded, nothing is written and the stream fails.
void WriteImage(bin::ostream& stream, const DibSection_t& image, ImageFormat_t format, bool withSize);

} // namespace gdi
