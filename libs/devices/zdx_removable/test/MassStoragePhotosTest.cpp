/*
 * Checks how photos travel between a store and a mass-storage unit or memory card, by comparing
 * the bytes, names and times of files in sandbox folders. MakePhoto makes the pictures, AddLinked
 * puts waypoints that link to them into the store, and the fixture holds the unit, store, progress
 * and message box that the transfers work on. Linked photos have their links changed to the
 * copies, while geotagged ones are compared with the copy at the destination. A copy overwritten
 * with "kept" shows whether a later send has touched it.
 */
#include "glo/Exception.h"
#include "support/Sandbox.h"
#include "thr/CancelRequested.h"
#include "thr/PhasedProgress.h"
#include "zdx_massstorage/testing/UserDataUnits.h"
#include "zdx_removable/RemovableMedia.h"

#include <QImage>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>

namespace zdx {
namespace {

using testing::DataType;
using testing::DescribedFile;
using testing::DescriptionOf;
using testing::TestUnit_t;

// The two kinds of photo get folders of their own, so a test that finds a file in one of them
// knows which transfer put it there.
std::string PhotoUnit()
{
    return DescriptionOf(
        {DataType("LinkedPhotos",
                  {DescribedFile("JPG", "<Path>Velmor/Photos</Path><FileExtension>jpg</FileExtension>")}),
         DataType("GeotaggedPhotos",
                  {DescribedFile("JPG", "<Path>Velmor/Geotagged</Path><FileExtension>jpg</FileExtension>")})});
}

std::wstring Wide(const std::filesystem::path& path)
{
    return win::FromSystemPath(path.native());
}

/// A small JPEG, at 48.5 N 11.26 E when `tagged`.
std::filesystem::path MakePhoto(const std::filesystem::path& path, bool tagged)
{
    std::filesystem::create_directories(path.parent_path());
    QImage image{8, 8, QImage::Format_RGB32};
    image.fill(Qt::blue);
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()), "JPG"));
    if (tagged) {
        // The position is added to the saved file in a second pass through Exiv2, so an untagged
        // photo of the same image differs from a tagged one in its bytes.
        auto photo = Exiv2::ImageFactory::open(path.string());
        photo->readMetadata();
        Exiv2::ExifData& exif = photo->exifData();
        Exiv2::DataValue version{Exiv2::unsignedByte};
        version.read("2 2 0 0");
        exif.add(Exiv2::ExifKey{"Exif.GPSInfo.GPSVersionID"}, &version);
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
        // Assigning an empty rational value first fixes the type of the tag, so that setValue
        // reads the text as fractions. The three are degrees, minutes and seconds: 48 + 30/60 +
        // 0/3600 = 48.5.
        exif["Exif.GPSInfo.GPSLatitude"] = Exiv2::URationalValue{};
        exif["Exif.GPSInfo.GPSLatitude"].setValue("48/1 30/1 0/1");
        exif["Exif.GPSInfo.GPSLongitudeRef"] = "E";
        exif["Exif.GPSInfo.GPSLongitude"] = Exiv2::URationalValue{};
        // Worked out the same way, 11 + 15/60 + 36/3600 = 11.26 degrees.
        exif["Exif.GPSInfo.GPSLongitude"].setValue("11/1 15/1 36/1");
        photo->writeMetadata();
    }
    return path;
}

void AddLinked(zgb::Database_t& store, const std::wstring& name, const std::vector<std::wstring>& links,
               zgb::WaypointType_t::Type_t kind = zgb::WaypointType_t::User)
{
    zgb::Waypoint_t waypoint;
    waypoint.AssignLinks(links);
    store.InsertWaypoint(zgb::WaypointId_t{zgb::KeyName_t{name}, kind}, waypoint);
}

// The waypoint must be in the store under kind 0, as the result of find is used without a check.
// The returned reference points into the store and lasts no longer than the waypoint there.
const std::vector<std::wstring>& LinksOf(zgb::Database_t& store, const std::wstring& name)
{
    return store.GetWaypoints().find(zgb::WaypointId_t{zgb::KeyName_t{name}, 0})->second.GetLinks();
}

// GoogleTest builds a new fixture for each test, so the unit, the folder and the store start
// afresh and no test sees the files or waypoints of another.
class MassStoragePhotos : public ::testing::Test {
protected:
    TestUnit_t unit_{PhotoUnit()};
    std::filesystem::path local_ = support::MakeFolder();
    zgb::Database_t store_ = testing::MakeStore();
    thr::PhasedProgress_t<DevicePhase_t> progress_;
    thr::CancelRequestedFunctor_t cancel_;
    testing::RecordingMessageBox_t messageBox_;
};

TEST_F(MassStoragePhotos, LinkedPhotosGoToTheUnitOnceUnderNamesOfTheirOwn)
{
    // Both photos have the same file name but come from different folders, and the tag makes their
    // bytes differ. The comparisons below can thus tell which of them ended up under which name.
    const auto first = MakePhoto(local_ / "a" / "IMG_1.jpg", false);
    const auto second = MakePhoto(local_ / "b" / "IMG_1.jpg", true);
    // Only the first link is a full path to a local file. The web address and the bare name must
    // stay as they are and keep their places in the list.
    AddLinked(store_, L"Bridge", {Wide(first), L"https://velmor.example/photo.jpg", L"bare.jpg"});
    AddLinked(store_, L"Tower", {Wide(second)});
    unit_.GetDevice().SendLinkedPhotos(store_, cancel_, progress_);

    const std::filesystem::path photos = unit_.GetFolder() / "Velmor" / "Photos";
    EXPECT_EQ(
        LinksOf(store_, L"Bridge"),
        (std::vector<std::wstring>{Wide(photos / "IMG_1.jpg"), L"https://velmor.example/photo.jpg", L"bare.jpg"}));
    // "IMG_1.jpg" is taken by the photo of the other waypoint, so this one gets a number added to
    // its name rather than overwriting it.
    EXPECT_EQ(LinksOf(store_, L"Tower"), std::vector<std::wstring>{Wide(photos / "IMG_1_1.jpg")});
    EXPECT_EQ(support::ReadFile(photos / "IMG_1.jpg"), support::ReadFile(first));
    EXPECT_EQ(support::ReadFile(photos / "IMG_1_1.jpg"), support::ReadFile(second));

    // The links name the unit's copies now; a second send leaves them whole.
    unit_.GetDevice().SendLinkedPhotos(store_, cancel_, progress_);
    EXPECT_EQ(support::ReadFile(photos / "IMG_1.jpg"), support::ReadFile(first));
    EXPECT_EQ(LinksOf(store_, L"Tower"), std::vector<std::wstring>{Wide(photos / "IMG_1_1.jpg")});
    // Had the second send taken the unit's own copies for new photos, the next free name after
    // "IMG_1_1.jpg" would have been used.
    EXPECT_FALSE(std::filesystem::exists(photos / "IMG_1_2.jpg"));
}

TEST_F(MassStoragePhotos, ReceivedLinksStayBelowTheUnitAndOnlyPhotosAreCopied)
{
    MakePhoto(unit_.GetFolder() / "Velmor" / "Photos" / "Lake.JPG", false);
    support::WriteFile(unit_.GetFolder() / "Velmor" / "Photos" / "Map.png", "png");
    support::WriteFile(local_ / "secret.jpg", "not the unit's");
    // One link for each case: a photo of the unit, a file of the unit whose extension is not the
    // described one, and a path that climbs out of the unit.
    AddLinked(store_, L"Lake", {L"/Velmor/Photos/Lake.JPG", L"/Velmor/Photos/Map.png", L"../../secret.jpg"});
    unit_.GetDevice().ReceiveLinkedPhotos(store_, cancel_, progress_);
    const std::vector<std::wstring>& links = LinksOf(store_, L"Lake");
    // Fatal on purpose, since the lines below index the list without a check.
    ASSERT_EQ(links.size(), 3u);
    // The description says "jpg" and the file "JPG": the extension is matched regardless of case,
    // and the local copy keeps the spelling of the unit.
    EXPECT_TRUE(links[0].ends_with(L"/LinkedPhotos/Lake.JPG")) << links[0];
    EXPECT_EQ(support::ReadFile(win::ToSystemPath(links[0])),
              support::ReadFile(unit_.GetFolder() / "Velmor" / "Photos" / "Lake.JPG"));
    // An unchanged link means that nothing was copied for it, because a copied photo has its link
    // changed to the local file.
    EXPECT_EQ(links[1], L"/Velmor/Photos/Map.png");
    EXPECT_EQ(links[2], L"../../secret.jpg");
}

TEST_F(MassStoragePhotos, AGeotaggedPhotoIsCopiedOnceAndAgainWhenItChanges)
{
    const auto photo = MakePhoto(local_ / "Summit.jpg", true);
    // A last access ahead of the clock, which reading the photo leaves as it is.
    const timespec photoTimes[] = {{.tv_sec = 4'000'000'000}, {.tv_sec = 2'000'000}};
    ASSERT_EQ(utimensat(AT_FDCWD, photo.c_str(), photoTimes, 0), 0);
    AddLinked(store_, L"Summit", {Wide(photo)}, zgb::WaypointType_t::Photo);
    // A photo waypoint without links has no file to offer and must be skipped, not end the send.
    AddLinked(store_, L"Nothing", {}, zgb::WaypointType_t::Photo);
    unit_.GetDevice().SendGeotaggedPhotos(store_, cancel_, progress_, messageBox_);
    const std::filesystem::path copy = unit_.GetFolder() / "Velmor" / "Geotagged" / "Summit.jpg";
    struct stat copied {};
    ASSERT_EQ(stat(copy.c_str(), &copied), 0);
    EXPECT_EQ(copied.st_atim.tv_sec, 4'000'000'000) << "the copy takes the photo's last access too";
    EXPECT_EQ(copied.st_mtim.tv_sec, 2'000'000);
    ASSERT_EQ(support::ReadFile(copy), support::ReadFile(photo));

    // Rewriting the copy makes it newer than the photo from 1970. The next send must leave it
    // alone although its content and size differ.
    support::WriteFile(copy, "kept");
    unit_.GetDevice().SendGeotaggedPhotos(store_, cancel_, progress_, messageBox_);
    EXPECT_EQ(support::ReadFile(copy), "kept");

    // Ten seconds past the time of the copy makes the photo the newer of the two, so the send has
    // to replace "kept".
    std::filesystem::last_write_time(photo, std::filesystem::last_write_time(copy) + std::chrono::seconds{10});
    unit_.GetDevice().SendGeotaggedPhotos(store_, cancel_, progress_, messageBox_);
    EXPECT_EQ(support::ReadFile(copy), support::ReadFile(photo));
    EXPECT_EQ(progress_.GetPhase(), DevicePhase_t{ioa::Phase_t::Finished});
}

TEST_F(MassStoragePhotos, GeotaggedPhotosOfTheUnitBecomePhotoWaypointsOfUniqueNames)
{
    MakePhoto(unit_.GetFolder() / "Velmor" / "Geotagged" / "IMG_0001.JPG", true);
    MakePhoto(unit_.GetFolder() / "Velmor" / "Geotagged" / "trip" / "IMG_0001.JPG", true);
    // Three photos lie on the unit, one of them in a subfolder, but this one has no position and
    // so becomes no waypoint: two remain.
    MakePhoto(unit_.GetFolder() / "Velmor" / "Geotagged" / "plain.jpg", false);
    unit_.GetDevice().ReceiveGeotaggedPhotos(store_, cancel_, progress_);
    ASSERT_EQ(store_.GetWaypoints().size(), 2u);
    for (const auto& [key, waypoint] : store_.GetWaypoints()) {
        EXPECT_EQ(key.GetType(), zgb::WaypointType_t::Photo);
        // Both photos are called IMG_0001, so one waypoint needs an altered name. Only the common
        // start is checked, which leaves open what is added and to which of them.
        EXPECT_TRUE(key.GetName().GetText().starts_with(L"IMG_0001"));
        EXPECT_EQ(static_cast<int>(waypoint.displayMode), 4);
        EXPECT_NEAR(waypoint.position.GetLatitudeDegrees(), 48.5, 1e-6);
        ASSERT_EQ(waypoint.GetLinks().size(), 1u);
    }

    // Without a place for photos the default alone is found, and dropped.
    TestUnit_t bare{DescriptionOf({})};
    zgb::Database_t store = testing::MakeStore();
    MakePhoto(bare.GetFolder() / "Velmor" / "DCIM.JPG", true);
    bare.GetDevice().ReceiveGeotaggedPhotos(store, cancel_, progress_);
    EXPECT_TRUE(store.GetWaypoints().empty());
}

TEST_F(MassStoragePhotos, ACardTakesEachPhotoOnceAndSaysWhenOneDoesNotFit)
{
    const std::wstring root = Wide(support::MakeFolder()) + L"/";
    auto transfer = glo::MakeAuto<testing::RoomTransfer_t>(root, L"Card");
    // The reference has to be taken before the pointer is moved into the device. It then still
    // names the same object, now owned by `device`, and lets the test change the free room while
    // the device is in use.
    testing::RoomTransfer_t& card = *transfer;
    RemovableMedia_t device{L"Card", glo::AutoPtr_t<MSTORTransferIntf_t>{std::move(transfer)}};
    const auto summit = MakePhoto(local_ / "Summit.jpg", true);
    AddLinked(store_, L"Summit", {Wide(summit)}, zgb::WaypointType_t::Photo);
    AddLinked(store_, L"Nothing", {}, zgb::WaypointType_t::Photo);
    device.SendGeotaggedPhotos(store_, cancel_, progress_, messageBox_);
    const std::filesystem::path folder = std::filesystem::path{win::ToSystemPath(root)} / "Velmor" / "JPEG";
    ASSERT_EQ(support::ReadFile(folder / "Summit.jpg"), support::ReadFile(summit));
    // The single entry shows that the waypoint without links left no file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator{folder}, std::filesystem::directory_iterator{}), 1);
    EXPECT_EQ(progress_.GetPhase(), DevicePhase_t{ioa::Phase_t::Finished});

    support::WriteFile(folder / "Summit.jpg", "kept");
    device.SendGeotaggedPhotos(store_, cancel_, progress_, messageBox_);
    EXPECT_EQ(support::ReadFile(folder / "Summit.jpg"), "kept");

    // A photo one byte larger than the room is named to the user, and nothing of it reaches the card.
    const auto ridge = MakePhoto(local_ / "Ridge.jpg", true);
    AddLinked(store_, L"Ridge", {Wide(ridge)}, zgb::WaypointType_t::Photo);
    // Summit's copy on the card is still current, so it is skipped before the room is looked at
    // and only Ridge meets the limit. TellNoRoom shows the message and then throws, which happens
    // before the file is created.
    card.freeBytes = std::filesystem::file_size(ridge) - 1;
    EXPECT_THROW(device.SendGeotaggedPhotos(store_, cancel_, progress_, messageBox_), glo::ExitThread_t);
    ASSERT_EQ(messageBox_.texts.size(), 1u);
    EXPECT_EQ(messageBox_.texts[0],
              L"There is not enough free disk space on Card.\nPlease free up some space and try again.");
    EXPECT_FALSE(std::filesystem::exists(folder / "Ridge.jpg"));
    // Room for exactly the size of the photo is enough, so together with the case above this pins
    // the limit to the byte.
    card.freeBytes = std::filesystem::file_size(ridge);
    device.SendGeotaggedPhotos(store_, cancel_, progress_, messageBox_);
    EXPECT_EQ(support::ReadFile(folder / "Ridge.jpg"), support::ReadFile(ridge));
}

} // namespace
} // namespace zdx
