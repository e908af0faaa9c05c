#include "xif/Image.h"

#include "glo/Encoding.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <filesystem>

namespace xif {
namespace {

constexpr double SemicirclesPerDegree = 2147483648.0 / 180.0;
constexpr double SemicirclesInCircle = 4294967296.0;

/// Degrees, minutes and seconds. A part over zero, as cameras write seconds that they do not measure, counts as 0. A
/// part below zero is damaged and would put the photo somewhere else, so it refuses the position.
double ToDegrees(const Exiv2::Value& value, const std::wstring& path)
{
    if (value.count() != 3)
        throw InvalidExifData_t{L"Position of " + std::to_wstring(value.count()) + L" parts: " + path};
    // The library hands unsigned rationals over as signed ones, which turns the largest into small negative numbers.
    const auto* unsignedValue = dynamic_cast<const Exiv2::URationalValue*>(&value);
    double degrees = 0;
    double unit = 1;
    for (long i = 0; i < 3; ++i, unit *= 60) {
        double numerator = 0;
        double denominator = 0;
        if (unsignedValue && static_cast<std::size_t>(i) < unsignedValue->value_.size()) {
            numerator = unsignedValue->value_[static_cast<std::size_t>(i)].first;
            denominator = unsignedValue->value_[static_cast<std::size_t>(i)].second;
        } else {
            const Exiv2::Rational part = value.toRational(i);
            numerator = part.first;
            denominator = part.second;
        }
        if (denominator == 0)
            continue;
        if (numerator / denominator < 0)
            throw InvalidExifData_t{L"Position with a negative part: " + path};
        degrees += numerator / denominator / unit;
    }
    return degrees;
}

/// The sign of a position given by its reference letter: only the negative letter of the axis turns it, and any
/// other text, such as the positive letter in lower case, a letter of the other axis or none, leaves it north or
/// east. The negative letter in lower case refuses the position: it is plainly meant for the south or west, and
/// taking it for north or east would put the photo on the other side of the world.
double SignOf(const Exiv2::Value& reference, char negative, const std::wstring& path)
{
    const std::string text = reference.toString();
    const auto lowerCase = static_cast<char>(negative - 'A' + 'a');
    if (text.size() == 1 && text[0] == negative)
        return -1;
    if (text.size() == 1 && text[0] == lowerCase)
        throw InvalidExifData_t{L"Position reference \"" + glo::FromUtf8(text) + L"\" in lower case, expected " +
                                std::wstring(1, static_cast<wchar_t>(negative)) + L": " + path};
    return 1;
}

/// Truncated toward zero; a longitude of 180 degrees goes round the circle, so that it fits 32 bits.
std::int32_t ToSemicircles(double degrees, const std::wstring& path)
{
    double semicircles = std::trunc(degrees * SemicirclesPerDegree);
    if (!std::isfinite(semicircles))
        throw InvalidExifData_t{L"Position of no finite number of degrees: " + path};
    semicircles = std::fmod(semicircles, SemicirclesInCircle);
    if (semicircles >= SemicirclesInCircle / 2)
        semicircles -= SemicirclesInCircle;
    else if (semicircles < -SemicirclesInCircle / 2)
        semicircles += SemicirclesInCircle;
    return static_cast<std::int32_t>(semicircles);
}

} // namespace

class ImageImpl_t {
public:
    explicit ImageImpl_t(const std::wstring& path);

    glo::Optional_t<geo::Position_t> position;

private:
    const Exiv2::Value* Find(const char* key) const;
    void ReadPosition();

    std::wstring path_;
    Exiv2::ExifData exif_;
    std::unique_ptr<Exiv2::Image> image_;
};

ImageImpl_t::ImageImpl_t(const std::wstring& path) : path_(path)
{
    // Only a regular file: Exiv2 would wait on a FIFO for a writer, and read a device without end.
    if (!win::IsRegularFile(path))
        throw UnknownImage_t{L"No image: " + path};
    const std::string absolute = std::filesystem::absolute(win::ToFilesystemPath(path)).string();
    try {
        image_ = Exiv2::ImageFactory::open(absolute);
    } catch (const std::exception& error) {
        throw UnknownImage_t{L"Unknown image " + path + L": " + glo::FromUtf8(error.what())};
    }
    if (!image_.get())
        throw UnknownImage_t{L"Unknown image: " + path};
    try {
        image_->readMetadata();
        exif_ = image_->exifData();
        ReadPosition();
    } catch (const Exception_t&) {
        throw;
    } catch (const std::exception& error) {
        throw ExivError_t{path + L": " + glo::FromUtf8(error.what())};
    }
}

const Exiv2::Value* ImageImpl_t::Find(const char* key) const
{
    const auto found = exif_.findKey(Exiv2::ExifKey{key});
    return found == exif_.end() ? nullptr : &found->value();
}

void ImageImpl_t::ReadPosition()
{
    if (exif_.empty())
        return;
    const Exiv2::Value* version = Find("Exif.GPSInfo.GPSVersionID");
    if (!version)
        return;
    if (version->count() != 4)
        throw InvalidExifData_t{L"GPS version of " + std::to_wstring(version->count()) + L" parts: " + path_};
    const Exiv2::Value* latitudeRef = Find("Exif.GPSInfo.GPSLatitudeRef");
    const Exiv2::Value* latitude = Find("Exif.GPSInfo.GPSLatitude");
    const Exiv2::Value* longitudeRef = Find("Exif.GPSInfo.GPSLongitudeRef");
    const Exiv2::Value* longitude = Find("Exif.GPSInfo.GPSLongitude");
    if (!latitudeRef || !latitude || !longitudeRef || !longitude)
        return;
    const double latitudeDegrees = SignOf(*latitudeRef, 'S', path_) * ToDegrees(*latitude, path_);
    const double longitudeDegrees = SignOf(*longitudeRef, 'W', path_) * ToDegrees(*longitude, path_);
    // Beyond a pole, or past 180 degrees, the tags are damaged: the position class would refuse such a latitude with
    // an error that the callers do not catch, and a longitude wrapped round the circle would put the photo elsewhere.
    // 180 itself is the date line, and is kept (it wraps to 180 west, which is the same meridian).
    if (std::abs(latitudeDegrees) > 90)
        throw InvalidExifData_t{L"Latitude beyond a pole: " + path_};
    if (std::abs(longitudeDegrees) > 180)
        throw InvalidExifData_t{L"Longitude beyond 180 degrees: " + path_};
    position = geo::Position_t{ToSemicircles(latitudeDegrees, path_), ToSemicircles(longitudeDegrees, path_)};
}

Image_t::Image_t(const std::wstring& path) : impl_(std::make_unique<ImageImpl_t>(path)) {}

Image_t::~Image_t() = default;

const glo::Optional_t<geo::Position_t>& Image_t::GetPosition() const
{
    glo::Assert(static_cast<bool>(impl_));
    return impl_->position;
}

} // namespace xif
