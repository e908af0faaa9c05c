#include "xif/Image.h"

#include "glo/Encoding.h"
#include "win/FileSystem.h"

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <filesystem>

namespace xif {
namespace {

constexpr double SemicirclesPerDegree = 2147483648.0 / 180.0;
constexpr double SemicirclesInCircle = 4294967296.0;

/// Degrees, minutes and seconds; a part over zero counts as nothing.
double ToDegrees(const Exiv2::Value& value, const std::wstring& path)
{
    if (value.count() != 3)
        throw InvalidExifData_t{L"Position of " + std::to_wstring(value.count()) + L" parts: " + path};
    double degrees = 0;
    double unit = 1;
    for (long i = 0; i < 3; ++i, unit *= 60) {
        const Exiv2::Rational part = value.toRational(i);
        if (part.second != 0)
            degrees += static_cast<double>(part.first) / part.second / unit;
    }
    return degrees;
}

/// Truncated toward zero; a longitude of 180 degrees or more goes round the circle, so that it fits 32 bits.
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
    if (!win::IsFile(path))
        throw UnknownImage_t{L"No image: " + path};
    const std::string absolute = std::filesystem::absolute(std::filesystem::path{glo::ToUtf8(path)}).string();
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
    double latitudeDegrees = ToDegrees(*latitude, path_);
    double longitudeDegrees = ToDegrees(*longitude, path_);
    if (longitudeRef->toString() == "W")
        longitudeDegrees = -longitudeDegrees;
    if (latitudeRef->toString() == "S")
        latitudeDegrees = -latitudeDegrees;
    if (std::abs(latitudeDegrees) > 90)
        throw InvalidExifData_t{L"Latitude beyond a pole: " + path_};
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
