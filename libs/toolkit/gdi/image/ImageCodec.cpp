#include "gdi/image/ImageCodec.h"

#include "gdi/Exception.h"
#include "gdi/QtImage.h"
#include "gdi/image/ImageFit.h"
#include "gdi/impl/QtTypes.h"
#include "glo/bin/istream.h"
#include "glo/bin/ostream.h"
#include "glo/win/Error.h"
#include "glo/win/Path.h"
#include "glo/win/ReadOnlyFile.h"
#include "glo/win/SafeFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>

namespace gdi {
namespace {

constexpr Color Magenta{0xFFFF00FF};
constexpr int JpegQuality = 90;

/// How a file stores its pixels, as far as the key colour cares.
enum class Storage_t { Palette, TrueColor, Other };

/// Opens only a regular file, without waiting on a FIFO or a device that has a picture's name.
bool OpenForReading(QFile& device, std::wstring_view file)
{
    win::Handle_t handle = win::OpenRegularForReading(file);
    if (!handle.IsValid() || !device.open(handle.Get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return false;
    handle.Release();
    return true;
}

/// Null when the device holds no image, or one above the allocation limit of Qt's readers.
QImage Decode(QIODevice& device)
{
    QImageReader reader{&device};
    reader.setDecideFormatFromContent(true);
    // Turned upright by the orientation that the format's reader knows: a JPEG's Exif tag, and a TIFF's own tag too,
    // since a photo is meant to be seen as it was taken, whatever file it came in.
    reader.setAutoTransform(true);
    return reader.read();
}

glo::AutoPtr_t<DibSection_t> Adopt(const QImage& image)
{
    return image.isNull() ? nullptr : glo::MakeAuto<DibSection_t>(ToDibSection(image));
}

/// Empty when the image cannot be encoded.
glo::Bytes_t Encode(const DibSection_t& image, ImageFormat_t format)
{
    QBuffer buffer;
    const QImage view = ViewOf(image);
    if (!(format == ImageFormat_t::Png ? view.save(&buffer, "png") : view.save(&buffer, "jpeg", JpegQuality)))
        return {};
    return {buffer.data().begin(), buffer.data().end()};
}

/// The first bytes of a file, enough to hold a bitmap's depth.
constexpr qint64 HeadSize = 30;

Storage_t GetBitmapStorage(const QByteArray& head)
{
    constexpr qsizetype headerSizeAt = 14;
    constexpr char shortHeaderSize = 12;
    const qsizetype depthAt = head[headerSizeAt] == shortHeaderSize ? 24 : 28;
    const auto bitsPerPixel = qFromLittleEndian<quint16>(head.constData() + depthAt);
    if (bitsPerPixel <= 8)
        return Storage_t::Palette;
    return bitsPerPixel <= 24 ? Storage_t::TrueColor : Storage_t::Other;
}

Storage_t GetStorage(const QByteArray& head, const QImage& decoded)
{
    // Qt decodes these two into formats that do not tell what the file had.
    if (head.startsWith("BM") && head.size() == HeadSize)
        return GetBitmapStorage(head);
    if (head.startsWith("GIF") || decoded.colorCount() > 0)
        return Storage_t::Palette;
    // Only 16 and 24 bits to the pixel are keyed: an image of 16 bits to the channel keeps its magenta.
    constexpr int trueColorDepth = 32;
    return decoded.hasAlphaChannel() || decoded.depth() > trueColorDepth ? Storage_t::Other : Storage_t::TrueColor;
}

bool IsCloseToMagenta(std::uint32_t pixel)
{
    const Color color{pixel};
    return color.Red() >= 224 && color.Green() <= 2 && color.Blue() >= 158;
}

} // namespace

glo::AutoPtr_t<DibSection_t> DecodeImage(glo::ByteView_t bytes)
{
    QByteArray data = QByteArray::fromRawData(glo::AsText(bytes).data(), std::ssize(bytes));
    QBuffer buffer{&data};
    return Adopt(Decode(buffer));
}

glo::AutoPtr_t<DibSection_t> LoadImageResource(const win::Resource_t& resource)
{
    glo::AutoPtr_t<DibSection_t> image = DecodeImage(win::LoadCustomResource(resource));
    if (!image)
        throw ImageLoadFailed_t{L"", "ResourceId: " + std::to_string(resource.id) +
                                         ", ResourceType: " + std::string{resource.type}};
    return image;
}

glo::AutoPtr_t<DibSection_t> LoadBitmap(const win::Resource_t& resource)
{
    auto image = glo::MakeAuto<DibSection_t>();
    image->LoadBitmapResource(resource);
    return image;
}

glo::AutoPtr_t<DibSection_t> LoadImageFile(std::wstring_view file)
{
    QFile device;
    return OpenForReading(device, file) ? Adopt(Decode(device)) : nullptr;
}

glo::AutoPtr_t<DibSection_t> LoadKeyedImageFile(std::wstring_view file)
{
    QFile device;
    if (!OpenForReading(device, file))
        return nullptr;
    const QByteArray head = device.peek(HeadSize);
    const QImage decoded = Decode(device);
    glo::AutoPtr_t<DibSection_t> image = Adopt(decoded);
    if (!image)
        return nullptr;

    const Storage_t storage = GetStorage(head, decoded);
    if (storage == Storage_t::TrueColor)
        image->ReplaceColor(Magenta, Transparent);
    else if (storage == Storage_t::Palette)
        std::ranges::replace_if(image->GetPixels(), IsCloseToMagenta, Transparent.argb);
    return image;
}

glo::AutoPtr_t<DibSection_t> LoadImageFileScaled(std::wstring_view file, unsigned maxWidth, unsigned maxHeight)
{
    glo::AutoPtr_t<DibSection_t> image = LoadKeyedImageFile(file);
    if (image)
        ShrinkToFit(*image, {static_cast<float>(maxWidth), static_cast<float>(maxHeight)});
    return image;
}

SizeF GetImageFileSize(std::wstring_view file)
{
    QFile device;
    if (!OpenForReading(device, file))
        return {};
    QImageReader reader{&device};
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    return size.isValid() ? FromQt(size) : SizeF{};
}

void SaveImageFile(const DibSection_t& image, std::wstring_view file, ImageFormat_t format)
{
    const glo::Bytes_t encoded = Encode(image, format);
    if (encoded.empty())
        throw win::FileError_t{file, EINVAL};
    win::WriteFileSafely(file, encoded);
}

glo::AutoPtr_t<DibSection_t> ReadImage(bin::istream& stream, std::uint32_t byteCount)
{
    const glo::Bytes_t encoded = stream.ReadBytes(byteCount);
    return encoded.empty() ? nullptr : DecodeImage(encoded);
}

glo::AutoPtr_t<DibSection_t> ReadImage(bin::istream& stream)
{
    return ReadImage(stream, stream.Get<std::uint32_t>());
}

void WriteImage(bin::ostream& stream, const DibSection_t& image, ImageFormat_t format, bool withSize)
{
    const glo::Bytes_t encoded = Encode(image, format);
    if (encoded.empty()) {
        stream.SetFailed();
        return;
    }
    if (withSize)
        stream << static_cast<std::uint32_t>(encoded.size());
    stream.Write(encoded);
}

} // namespace gdi
