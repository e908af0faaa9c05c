/*
 * Checks the reading of photo positions against real JPEG files. Each case describes its GPS tags
 * as text, `MakePhoto` stores them in a small picture through Exiv2, and `Image_t` reads that file
 * back from the disk. The cases cover the conversion to semicircles, the sign letters, the absent
 * position and the exceptions for damaged tags and files.
 */
#include "xif/Image.h"
#include "glo/win/Path.h"
#include "support/Sandbox.h"

#include <QImage>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace xif {
namespace {

// The defaults make a valid photo, and a case overrides just the tags it is about. Designated
// initializers must follow the order of declaration, so moving a member breaks the cases that name
// several.
struct Tags_t {
    std::string version = "2 2 0 0";
    std::string latitudeRef = "N";
    std::string latitude = "48/1 30/1 0/1";
    std::string longitudeRef = "E";
    std::string longitude = "11/1 15/1 36/1";
};

/// A small JPEG, with the GPS tags given.
std::filesystem::path MakePhoto(const glo::Optional_t<Tags_t>& tags, const std::string& name = "photo.jpg")
{
    auto path = support::MakeFolder() / name;
    QImage image{8, 8, QImage::Format_RGB32};
    image.fill(Qt::green);
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "JPG"));
    if (tags) {
        auto photo = Exiv2::ImageFactory::open(path.string());
        photo->readMetadata();
        Exiv2::ExifData& exif = photo->exifData();
        exif["Exif.Image.Make"] = "Test";
        if (!tags->version.empty()) {
            // Read as bytes, so that the count is the number of values in the text: four for "2 2
            // 0 0", but three for "2 2 0", which the reader refuses.
            Exiv2::DataValue version{Exiv2::unsignedByte};
            version.read(tags->version);
            exif.add(Exiv2::ExifKey{"Exif.GPSInfo.GPSVersionID"}, &version);
        }
        exif["Exif.GPSInfo.GPSLatitudeRef"] = tags->latitudeRef;
        // The type is set before the text, so that `setValue` parses unsigned rationals, the type
        // that `ToDegrees` looks for.
        exif["Exif.GPSInfo.GPSLatitude"] = Exiv2::URationalValue{};
        exif["Exif.GPSInfo.GPSLatitude"].setValue(tags->latitude);
        exif["Exif.GPSInfo.GPSLongitudeRef"] = tags->longitudeRef;
        exif["Exif.GPSInfo.GPSLongitude"] = Exiv2::URationalValue{};
        exif["Exif.GPSInfo.GPSLongitude"].setValue(tags->longitude);
        // Until this call the tags are only in memory, where `Image_t` would not see them.
        photo->writeMetadata();
    }
    return path;
}

glo::Optional_t<geo::Position_t> PositionOf(const Tags_t& tags)
{
    // Returned by value: `GetPosition` gives a reference into the temporary image, which is gone
    // after this statement.
    return Image_t{win::FromFilesystemPath(MakePhoto(tags))}.GetPosition();
}

TEST(PhotoPosition, DegreesMinutesAndSecondsBecomeSemicircles)
{
    const auto north = PositionOf({});
    ASSERT_TRUE(north);
    // 48 + 30/60 = 48.5 degrees, times 2^31/180, is 578627538.49, and the fraction is cut. The
    // longitude is 11 + 15/60 + 36/3600 = 11.26 degrees, or 134337032.65.
    EXPECT_EQ(north->GetLatitude(), 578627538);
    EXPECT_EQ(north->GetLongitude(), 134337032);

    const auto southWest = PositionOf({.latitudeRef = "S", .longitudeRef = "W"});
    ASSERT_TRUE(southWest);
    // Cutting goes toward zero, so south mirrors north exactly; rounding down would give
    // -578627539.
    EXPECT_EQ(southWest->GetLatitude(), -578627538);
    EXPECT_EQ(southWest->GetLongitude(), -134337032);

    // A part without a denominator, as cameras write seconds that they do not measure, counts as 0.
    EXPECT_EQ(PositionOf({.latitude = "48/1 30/1 0/0"})->GetLatitude(), 578627538);
    // Only the 15 minutes count, 0.25 degrees or 2982616.18 semicircles. The 11 and the 36 stand
    // over zero and are skipped before any division.
    EXPECT_EQ(PositionOf({.latitude = "0/0 0/0 0/0", .longitude = "11/0 15/1 36/0"}), (geo::Position_t{0, 2982616}));

    const Tags_t dateLine{.longitude = "180/1 0/1 0/1"};
    // 180 degrees are 2^31 semicircles, one more than 32 bits hold, so a full circle of 2^32 is
    // taken off.
    EXPECT_EQ(PositionOf(dateLine)->GetLongitude(), -2147483647 - 1) << "180 east is 180 west";
}

TEST(PhotoPosition, OnlyTheNegativeLettersTurnTheSign)
{
    // Lower case, empty or a letter of the other axis: no sign of the south or west, so north and east.
    const Tags_t positive[] = {
        {.latitudeRef = "n", .longitudeRef = "e"},
        {.latitudeRef = "", .longitudeRef = ""},
        {.latitudeRef = "E", .longitudeRef = "N"},
        {.latitudeRef = "W", .longitudeRef = "S"},
    };
    for (const Tags_t& tags : positive) {
        SCOPED_TRACE("\"" + tags.latitudeRef + "\" \"" + tags.longitudeRef + "\"");
        // Each axis knows only its own negative letter, so "W" as a latitude reference is no
        // south, and every pair gives the default position.
        EXPECT_EQ(PositionOf(tags), (geo::Position_t{578627538, 134337032}));
    }
}

TEST(PhotoPosition, TagsWithoutTheGpsVersionGiveNoPosition)
{
    EXPECT_FALSE(PositionOf({.version = ""}));
    // Here the braces make an empty optional, so no tags are written; in `PositionOf({})` they
    // make a `Tags_t` with its defaults.
    EXPECT_FALSE(Image_t{win::FromFilesystemPath(MakePhoto({}))}.GetPosition()) << "a photo without Exif data";
}

TEST(PhotoPosition, BadTagsAndFilesRaiseTheModulesErrors)
{
    // Each entry spoils one tag, so the error can come only from that one. 4294967295 minutes,
    // read unsigned, are about 71.6 million degrees, far past both limits.
    const Tags_t bad[] = {
        {.version = "2 2 0"},
        {.latitude = "48/1 30/1"},
        {.longitude = "11/1 15/1"},
        {.latitude = "91/1 0/1 0/1"},
        // Damaged parts and letters, which would put the photo elsewhere (a wrapped minute away, or in the other half
        // of the world).
        {.latitude = "0/1 4294967295/1 0/1"},
        {.longitude = "0/1 4294967295/1 0/1"},
        {.latitudeRef = "s"},
        {.longitudeRef = "w"},
    };
    for (const Tags_t& tags : bad) {
        const auto photo = MakePhoto(tags);
        try {
            // The constructor already reads the position, so making the image is enough to raise.
            const Image_t image{win::FromFilesystemPath(photo)};
            ADD_FAILURE() << "no error for " << tags.latitudeRef << " " << tags.latitude << " " << tags.longitudeRef
                          << " " << tags.longitude;
        } catch (const InvalidExifData_t& error) {
            EXPECT_NE(error.GetMessage().find(win::FromFilesystemPath(photo)), std::wstring::npos)
                << "the error names the photo";
        }
    }

    EXPECT_THROW(Image_t{win::FromFilesystemPath(support::MakeFolder() / "missing.jpg")}, UnknownImage_t);
    // The missing file is refused before Exiv2 sees it. This one exists, and fails when Exiv2
    // finds no image format in its content, whatever its name says.
    const auto text = support::WriteFile(support::MakeFolder() / "notes.jpg", "not a picture");
    EXPECT_THROW(Image_t{win::FromFilesystemPath(text)}, UnknownImage_t);
    std::string cut = support::ReadFile(MakePhoto(Tags_t{}));
    cut.resize(cut.size() / 3);
    const auto damaged = support::WriteFile(support::MakeFolder() / "cut.jpg", cut);
    try {
        Image_t{win::FromFilesystemPath(damaged)};
    } catch (const Exception_t&) {
        // What a cut file yields depends on where the cut falls, so both outcomes pass; an
        // exception from outside the module still fails the test.
        SUCCEED() << "a damaged photo raises one of the module's errors, or none";
    }
}

} // namespace
} // namespace xif
