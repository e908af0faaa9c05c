/*
 * Reads the KML overlay records of a store file and looks after the image files and folders they
 * name. Each `Read` fills a fresh local object and assigns it to `*this` only while the context is
 * still good, so a failed read leaves the target as it was. A ground overlay reads its view, icon
 * and box through their own `Read`, while an overlay holds only the ids of its ground overlays.
 * `GetImagePath` works out the image's path and keeps it; the setters drop the kept path before
 * they refresh the image's size. Paths from a file are confined to the application data folder
 * before they are accepted, because deletion later acts on them.
 */
#include "zgb/KmlOverlay.h"

#include "gdi/image/ImageCodec.h"
#include "geo/BoxWithAlt.h"
#include "geo/PositionWithAlt.h"
#include "geo/Semicircles.h"
#include "geo/Streams.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Path.h"
#include "zgb/Errors.h"
#include "zgb/Folders.h"
#include "zgb/ReadContext.h"
#include "zgb/impl/oldversions/Records100to143.h"

#include <cmath>
#include <limits>

namespace zgb {
namespace {

constexpr double DegreesToRadians = 0.017453292519943278;
constexpr double RadiansToDegrees = 57.29577951308238;
constexpr double QuarterPi = 0.7853981633974475;
constexpr double HalfPi = 1.570796326794895;
constexpr std::uint16_t FirstDerivedCornersVersion = 138;
constexpr std::uint16_t FirstPlainBoxVersion = 144;

/// Truncated toward zero. A value that no angle has (not a number, infinite, or beyond any count of turns) throws
/// `glo::OutOfRange_t`: an edge from a file may be anything, and turning such a value into an integer has no result.
std::int64_t ToWholeSemicircles(double degrees)
{
    const double semicircles = degrees * geo::SemicirclesPerDegree;
    // The bound of 2^62 lies well inside 64 bits, so the cast below has a defined result. It is
    // far beyond one turn on purpose: whether a value fits an angle of 32 bits is left to
    // `MakeCorner`, which treats latitude and longitude differently.
    if (!std::isfinite(semicircles) || std::abs(semicircles) >= 0x1p62)
        throw glo::OutOfRange_t{L"An edge of " + std::to_wstring(degrees) + L" degrees is no angle"};
    return static_cast<std::int64_t>(semicircles);
}

/// A longitude wraps round the circle, so 180 degrees becomes -180. A latitude does not: one beyond a pole would
/// wrap to a place on the other side, or to the equator, and is refused as the position refuses any latitude
/// beyond the poles.
geo::Position_t MakeCorner(double latitude, double longitude)
{
    const std::int64_t north = ToWholeSemicircles(latitude);
    // Checked before narrowing, because 32 bits hold exactly one turn: a latitude of 270 degrees
    // would come out as -90 and 360 as 0, and both would pass for real places.
    if (north < std::numeric_limits<std::int32_t>::min() || north > std::numeric_limits<std::int32_t>::max())
        throw glo::OutOfRange_t{L"A latitude of " + std::to_wstring(latitude) + L" degrees is beyond the poles"};
    // The unsigned step drops whole turns, as it works modulo 2^32: 190 degrees becomes -170.
    const auto east = static_cast<std::int32_t>(static_cast<std::uint32_t>(ToWholeSemicircles(longitude)));
    return geo::Position_t{static_cast<std::int32_t>(north), east};
}

// The northward Mercator coordinate, scaled to degrees so that it shares its unit with longitude
// and the two can be rotated together. The equator gives 0 and latitude 60 about 75.5; the value
// grows without limit toward a pole.
double MercatorY(double latitude)
{
    return RadiansToDegrees * std::log(std::tan(latitude * DegreesToRadians * 0.5 + QuarterPi));
}

// For layouts that store an altitude with each position: it has to be read to keep the stream in
// step, and is then dropped. The position is left alone when the read fails.
void ReadPositionWithAltAsPosition(ReadContext_t& context, geo::Position_t& position)
{
    geo::PositionWithAlt_t read;
    context.GetStream() >> read;
    if (context.IsGood())
        position = read.GetPosition();
}

} // namespace

void KmlView_t::Read(ReadContext_t& context)
{
    KmlView_t read;
    // Position and altitude are stored as one optional value, so after a read both are present or
    // both absent.
    glo::Optional_t<geo::PositionWithAlt_t> where;
    ReadOptional(context, where);
    if (where) {
        read.position = where->GetPosition();
        read.altitude = where->GetAltitude();
    }
    ReadOptional(context, read.heading);
    ReadOptional(context, read.tilt);
    ReadOptional(context, read.range);
    if (context.IsGood())
        *this = read;
}

void KmlIcon_t::Read(ReadContext_t& context)
{
    KmlIcon_t read;
    // The order of these reads is the stored layout; each optional value has to be consumed even
    // when it is absent, or the ones after it shift.
    ReadOptionalText(context, read.reference);
    ReadOptional(context, read.refreshMode);
    ReadOptional(context, read.viewRefreshTime);
    ReadOptional(context, read.viewBoundScale);
    ReadOptionalText(context, read.viewFormat);
    ReadOptionalText(context, read.httpQuery);
    if (context.IsGood())
        *this = read;
}

KmlLatLonBox_t::KmlLatLonBox_t(const glo::Optional_t<double>& north_, const glo::Optional_t<double>& south_,
                               const glo::Optional_t<double>& east_, const glo::Optional_t<double>& west_,
                               const glo::Optional_t<double>& rotation_)
    : north(north_), south(south_), east(east_), west(west_), rotation(rotation_)
{
    ComputeCorners();
}

// Derives the corners and the footprint from the edges, and must run again whenever an edge or the
// rotation changes. It clears both first, so an incomplete box keeps no stale result. When a
// corner throws, the object may hold some new corners and an empty footprint.
void KmlLatLonBox_t::ComputeCorners()
{
    footprint = {};
    corners = {};
    if (!north || !south || !east || !west)
        return;
    // The direct way needs north at or above south, since the box below is built from its
    // north-east and south-west corners. Edges given upside down take the general way with an
    // angle of 0, where the union puts them in order. A rotation that is present but 0 goes that
    // way too.
    if (!rotation && *north >= *south) {
        corners[NorthWest] = MakeCorner(*north, *west);
        corners[NorthEast] = MakeCorner(*north, *east);
        corners[SouthWest] = MakeCorner(*south, *west);
        corners[SouthEast] = MakeCorner(*south, *east);
        footprint = geo::Box_t{corners[NorthEast], corners[SouthWest]};
        return;
    }
    const double centreX = (*east + *west) * 0.5;
    // The centre is the Mercator value of the middle latitude, not the middle of the two Mercator
    // values; the two differ away from the equator.
    const double centreY = MercatorY((*north + *south) * 0.5);
    const double angle = rotation ? *rotation * DegreesToRadians : 0.0;
    // In the order of `Corner_t`, since the index is used for both arrays: each turned corner
    // keeps the name it had before the turn.
    const std::array<std::pair<double, double>, 4> plain{
        {{*north, *west}, {*north, *east}, {*south, *west}, {*south, *east}}};
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const double dx = plain[i].second - centreX;
        const double dy = MercatorY(plain[i].first) - centreY;
        // A plain rotation with x to the east and y to the north, so a positive angle turns
        // counter-clockwise. With edges at 10 and -10 both ways and a rotation of 90, the
        // north-west corner starts at dx -10, dy 10.05 and lands at x -10.05, y -10: it is now in
        // the south-west, at a latitude of about -9.95.
        const double x = centreX + dx * std::cos(angle) - dy * std::sin(angle);
        const double y = centreY + dx * std::sin(angle) + dy * std::cos(angle);
        // The inverse of `MercatorY`. The arctangent levels off, so a corner turned far north or
        // south comes close to a pole but does not pass it.
        const double latitude = (2 * std::atan(std::exp(y * DegreesToRadians)) - HalfPi) * RadiansToDegrees;
        corners[i] = MakeCorner(latitude, x);
    }
    // Starts from a real corner rather than a default box, so that nothing but the four corners
    // shapes the result. The footprint is the upright box around the turned image and so is
    // usually larger than the image.
    geo::Box_t box{corners[NorthWest], corners[NorthWest]};
    for (std::size_t i = 1; i < corners.size(); ++i)
        box = box.Union(geo::Box_t{corners[i], corners[i]});
    footprint = box;
}

void KmlLatLonBox_t::Read(ReadContext_t& context)
{
    KmlLatLonBox_t read;
    ReadOptional(context, read.north);
    ReadOptional(context, read.south);
    ReadOptional(context, read.east);
    ReadOptional(context, read.west);
    ReadOptional(context, read.rotation);
    // Three layouts: version 137 stores the edges alone and the corners are computed, 140 stores
    // corners and footprint with altitudes, and 144 stores them without. Stored corners are taken
    // as they are and not checked against the edges.
    const std::uint16_t version = context.GetStoreVersion();
    if (version < FirstDerivedCornersVersion) {
        // After a failed read the edges may be incomplete, so nothing is computed from them.
        if (!context.IsGood())
            return;
        // Edges from a file that give a corner beyond a pole are a bad record like any other: refused with the
        // store's own error, which its readers catch, rather than with a range error that would end the receive
        // that reads the file.
        try {
            read.ComputeCorners();
        } catch (const glo::OutOfRange_t&) {
            context.Fail();
            return;
        }
    } else if (version < FirstPlainBoxVersion) {
        for (geo::Position_t& corner : read.corners)
            ReadPositionWithAltAsPosition(context, corner);
        ReadBoxWithAlt(context, read.footprint);
    } else {
        for (geo::Position_t& corner : read.corners)
            context.GetStream() >> corner;
        ReadBox(context, read.footprint);
    }
    if (context.IsGood())
        *this = read;
}

// Leaves the icon, the paths, the image details and the altitude at their defaults; they come
// later through the setters and the public members.
KmlGroundOverlay_t::KmlGroundOverlay_t(
    const glo::Optional_t<std::wstring>& name_, const glo::Optional_t<bool>& visible_,
    const glo::Optional_t<bool>& open_, const glo::Optional_t<std::wstring>& address_,
    const glo::Optional_t<std::wstring>& phoneNumber_, const glo::Optional_t<std::wstring>& snippet_,
    const glo::Optional_t<std::wstring>& description_, const glo::Optional_t<KmlView_t>& view_,
    const glo::Optional_t<std::wstring>& styleUrl_, const glo::Optional_t<std::uint32_t>& color_,
    const glo::Optional_t<std::int32_t>& drawOrder_, const glo::Optional_t<KmlLatLonBox_t>& latLonBox_)
    : name(name_),
      visible(visible_.GetOr(true)),
      open(open_),
      address(address_),
      phoneNumber(phoneNumber_),
      snippet(snippet_),
      description(description_),
      view(view_),
      styleUrl(styleUrl_),
      color(color_),
      drawOrder(drawOrder_),
      latLonBox(latLonBox_)
{
}

KmlGroundOverlay_t::KmlGroundOverlay_t(const GroundOverlay100to143_t& old)
    : name(old.name),
      visible(old.visible),
      open(old.open),
      address(old.address),
      phoneNumber(old.phoneNumber),
      snippet(old.snippet),
      description(old.description),
      styleUrl(old.styleUrl),
      color(old.color),
      drawOrder(old.drawOrder),
      altitude(old.altitude),
      altitudeMode(old.altitudeMode),
      icon_(old.icon),
      sourcePath_(old.sourcePath),
      imagePath_(old.imagePath),
      relative_(old.relative),
      remote_(old.remote),
      imageState_(old.imageState),
      imageWidth_(old.imageWidth),
      imageHeight_(old.imageHeight),
      // Kept whole: an image past 4 GiB would otherwise count as a small one.
      imageFileSize_(old.imageFileSize)
{
    if (old.view) {
        KmlView_t& newView = view.Emplace();
        // The old view keeps the altitude inside its position; here they are two members, so both
        // are filled or neither.
        if (old.view->position) {
            newView.position = old.view->position->GetPosition();
            newView.altitude = old.view->position->GetAltitude();
        }
        newView.heading = old.view->heading;
        newView.tilt = old.view->tilt;
        newView.range = old.view->range;
    }
    if (old.latLonBox) {
        const auto& box = *old.latLonBox;
        // The constructor computes the corners, so old edges that reach beyond a pole make this
        // conversion throw `glo::OutOfRange_t`.
        latLonBox = KmlLatLonBox_t{box.north, box.south, box.east, box.west, box.rotation};
    }
}

// Takes the first source that applies: the kept path, a relative path below the application data
// folder, a stored full path, and last the icon's reference beside the source document. The result
// is kept, so the source path has to be set before the first call. The returned reference is to
// the kept string, which the setters and `DeleteImage` clear.
const std::wstring& KmlGroundOverlay_t::GetImagePath()
{
    if (!cachedImagePath_.empty())
        return cachedImagePath_;
    if (relative_) {
        if (imagePath_.empty())
            throw InvalidOverlay_t{L"GroundOverlay: Empty relative image path!"};
        cachedImagePath_ = GetApplicationDataFolder() + imagePath_;
    } else if (!imagePath_.empty()) {
        cachedImagePath_ = imagePath_;
    } else {
        if (!icon_)
            throw InvalidOverlay_t{L"No icon specified."};
        if (!icon_->reference)
            throw InvalidOverlay_t{L"No icon path specified."};
        // Joined as plain text: folder `C:\Maps\` and reference `img.png` give `C:\Maps\img.png`.
        cachedImagePath_ = win::SplitPath_t{sourcePath_}.GetFolder() + *icon_->reference;
    }
    return cachedImagePath_;
}

const geo::Box_t& KmlGroundOverlay_t::GetMapBox() const
{
    // An incomplete box has only a default footprint, which must not pass for a real area.
    if (!latLonBox || !latLonBox->north || !latLonBox->south || !latLonBox->east || !latLonBox->west)
        throw glo::OutOfRange_t{L"Invalid map box in KML ground overlay."};
    return latLonBox->footprint;
}

double KmlGroundOverlay_t::GetRotation() const
{
    glo::Assert(latLonBox.IsPresent());
    return latLonBox->rotation.GetOr(0.0);
}

void KmlGroundOverlay_t::SetImage(const std::wstring& path, bool relative, bool remote)
{
    imagePath_ = path;
    relative_ = relative;
    remote_ = remote;
    // Must come before the refresh, which skips a remote image that is not complete. A remote
    // image keeps its state here; `SetImageState` moves it on.
    if (!remote)
        imageState_ = ImageComplete;
    cachedImagePath_.clear();
    RefreshImageInfo();
}

// The icon decides the path only while no image path is set. In that case an absent icon or
// reference can make the refresh throw `InvalidOverlay_t`, with the new icon already in place.
void KmlGroundOverlay_t::SetIcon(const glo::Optional_t<KmlIcon_t>& icon)
{
    icon_ = icon;
    cachedImagePath_.clear();
    RefreshImageInfo();
}

void KmlGroundOverlay_t::RefreshImageInfo()
{
    // A remote image that is not complete has no file to measure yet.
    if (remote_ && imageState_ != ImageComplete)
        return;
    if (imageFileSize_ != 0 && imageWidth_ != 0 && imageHeight_ != 0)
        return;
    const std::wstring& path = GetImagePath();
    // A missing file is no error: the values stay as they are and a later call tries again.
    if (!win::IsFile(path))
        return;
    imageFileSize_ = win::GetFileSize(path);
    // A record may bring the dimensions but a file size of 0; then only the file size is looked up
    // and the image itself is not opened for its dimensions.
    if (imageWidth_ == 0 || imageHeight_ == 0) {
        const gdi::SizeF size = gdi::GetImageFileSize(path);
        imageWidth_ = size.width;
        imageHeight_ = size.height;
    }
}

bool KmlGroundOverlay_t::ImageExists()
{
    // Only a true answer is kept, so a file that arrives later is still found; `DeleteImage` takes
    // the answer back.
    if (exists_)
        return true;
    if (!remote_ || imageState_ == ImageComplete) {
        exists_ = win::IsFile(GetImagePath());
        return exists_;
    }
    exists_ = false;
    return false;
}

void KmlGroundOverlay_t::DeleteImage()
{
    // Throws `InvalidOverlay_t` when no path can be had, before anything is deleted or reset.
    const std::wstring path = GetImagePath();
    // Only the program's own copies go; an image elsewhere is the user's.
    if (IsBelowApplicationData(path))
        win::DeleteFile(path);
    // With state 0 a remote image counts as not yet fetched, so it is neither looked for nor
    // measured. The stored path and the icon stay, so the path can be worked out again.
    imageState_ = 0;
    cachedImagePath_.clear();
    imageWidth_ = 0;
    imageHeight_ = 0;
    imageFileSize_ = 0;
    exists_ = false;
}

void KmlGroundOverlay_t::Read(ReadContext_t& context)
{
    bin::istream& stream = context.GetStream();
    // Set before the first text is read, because the texts of this record are UTF-8.
    stream.SetCodePage(glo::Utf8CodePage);
    KmlGroundOverlay_t read;
    read.sourcePath_ = ReadText(context);
    read.imagePath_ = ReadText(context);
    ReadOptionalText(context, read.name);
    read.visible = stream.Get<bool>();
    ReadOptional(context, read.open);
    ReadOptionalText(context, read.address);
    ReadOptionalText(context, read.phoneNumber);
    ReadOptionalText(context, read.snippet);
    ReadOptionalText(context, read.description);
    ReadOptional(context, read.view, [&](KmlView_t& value) { value.Read(context); });
    ReadOptionalText(context, read.styleUrl);
    ReadOptional(context, read.color);
    ReadOptional(context, read.drawOrder);
    ReadOptional(context, read.icon_, [&](KmlIcon_t& value) { value.Read(context); });
    ReadOptional(context, read.altitude);
    ReadOptional(context, read.altitudeMode);
    ReadOptional(context, read.latLonBox, [&](KmlLatLonBox_t& value) { value.Read(context); });
    stream >> read.imageState_ >> read.relative_ >> read.remote_ >> read.imageWidth_ >> read.imageHeight_;
    // Read unsigned: the 32 bits of an image between 2 and 4 GiB are its size, not a size below zero.
    read.imageFileSize_ = stream.Get<std::uint32_t>();
    if (!context.IsGood())
        return;
    // The path comes from the file, and the image at it is deleted with the overlay: one that leads out of the
    // program's folder would delete a file of the user's, so the record is bad.
    if (read.relative_ && !ConfineName(GetApplicationDataFolder(), read.imagePath_)) {
        context.Fail();
        return;
    }
    *this = read;
}

// Summarizes the ground overlays without keeping them: `allImagesReady` starts true and a single
// image in state 0 or 1 clears it, so an empty list counts as ready. The name `Trip` gives the
// folder `KmlOverlays/Trip`.
KmlOverlayData_t::KmlOverlayData_t(const std::vector<std::pair<KmlGroundOverlayId_t, KmlGroundOverlay_t>>& overlays,
                                   const geo::Box_t& box_, const std::wstring& name)
    : box(box_), folder(L"KmlOverlays/" + name), allImagesReady(true)
{
    for (const auto& [id, overlay] : overlays) {
        groundOverlays.insert(id);
        if (overlay.IsRemote())
            ++remoteImageCount;
        if (overlay.GetImageState() == 0 || overlay.GetImageState() == 1)
            allImagesReady = false;
    }
}

KmlOverlayData_t::KmlOverlayData_t(const OverlayData100to143_t& old)
    : box(old.box), folder(old.folder), remoteImageCount(old.count), allImagesReady(old.flag), time(old.time)
{
    // The caller has to sort out overlays with a raster-tile file description first; this form has
    // no place for one.
    glo::Assert(!old.fileDescription.IsPresent());
    for (const std::wstring& name : old.itemNames)
        groundOverlays.insert({glo::ToNarrow(name, glo::AsciiCodePage)});
}

void KmlOverlayData_t::DeleteFolder() const
{
    try {
        // An empty name stands for no folder of the overlay's own, so there is nothing to delete.
        if (folder.empty())
            return;
        const auto path = ConfineName(GetApplicationDataFolder(), folder);
        // Ground overlays can be shared, so files may remain in the folder; it goes only when none
        // do. Images therefore have to be deleted before this is called.
        if (path && win::IsDirectory(*path) && win::IsDirectoryTreeEmpty(*path))
            win::DeleteDirectory(*path);
    } catch (...) {
        // Removing the empty folder is best effort: an overlay's removal does not fail for it.
    }
}

void KmlOverlayData_t::Read(ReadContext_t& context)
{
    bin::istream& stream = context.GetStream();
    KmlOverlayData_t read;
    if (context.GetStoreVersion() >= FirstPlainBoxVersion)
        ReadBox(context, read.box);
    else
        ReadBoxWithAlt(context, read.box);
    read.folder = ReadText(context);
    stream >> read.remoteImageCount >> read.allImagesReady;
    ReadOptionalTime(context, read.time);
    const auto count = stream.Get<std::uint32_t>();
    // The count comes from the file and is checked before the loop relies on it.
    if (!RequireCount(context, count))
        return;
    // Stops at the first failed read, so a count larger than the data does not run on. An id that
    // occurs twice is held once.
    for (std::uint32_t i = 0; i < count && context.IsGood(); ++i)
        read.groundOverlays.insert({ReadNarrowText(context)});
    if (!context.IsGood())
        return;
    // The folder comes from the file and is deleted with the overlay: one that leads out of the program's folder
    // makes the record bad.
    if (!read.folder.empty() && !ConfineName(GetApplicationDataFolder(), read.folder)) {
        context.Fail();
        return;
    }
    *this = std::move(read);
}

} // namespace zgb
