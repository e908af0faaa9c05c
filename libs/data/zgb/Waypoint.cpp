/*
 * Reads waypoints and their parts from a store stream, and keeps a waypoint's thumbnail in step
 * with its links. Each Read collects into local values and assigns them to its object only while
 * the stream is good, so a bad record leaves the object as it was. Waypoint_t::Read drives the
 * rest: it takes the fields in stored order and hands the geocache, the thumbnail and the phone
 * numbers to their own readers. A thumbnail has its bitmap in memory or only the path of a file
 * that Load decodes later. SetLinks and SetGeocache delete the file of what they replace before
 * they overwrite it.
 */
#include "zgb/Waypoint.h"

#include "gdi/image/ImageCodec.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/LabelCase.h"
#include "glo/NoCase.h"
#include "glo/Uuid.h"
#include "glo/win/FileSystem.h"
#include "glo/win/Locale.h"
#include "glo/win/Path.h"
#include "zgb/Folders.h"
#include "zgb/Geocache.h"
#include "zgb/ReadContext.h"

#include <algorithm>
#include <array>

namespace zgb {
namespace {

// Also the first version whose thumbnails may lie in a side folder; before it the image bytes are
// in the stream itself.
constexpr std::uint16_t FirstWaypointRecordVersion = 144;

// Turns sole ownership into a shared reference. An image without pixels becomes null, so callers
// need to test only the pointer.
glo::SmartPtr_t<gdi::DibSection_t> Share(glo::AutoPtr_t<gdi::DibSection_t> image)
{
    if (!image || image->IsEmpty())
        return {};
    return glo::SmartPtr_t<gdi::DibSection_t>{image.release()};
}

std::wstring WithoutTrailingBlanks(std::wstring text)
{
    // When the text is empty or all blanks the search gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased. Only the space character counts as a blank; a trailing tab stays.
    text.erase(text.find_last_not_of(L' ') + 1);
    return text;
}

} // namespace

bool IsValidSymbol(std::int32_t code)
{
    // The upper end of the custom range is exclusive: 500 + 64 = 564, so 563 passes and 564 does
    // not. The gap from 249 to 499 is refused too.
    return (code >= 0 && code <= 248) || (code >= FirstCustomSymbol && code < FirstCustomSymbol + CustomSymbolCount);
}

DisplayMode_t ReadDisplayMode(ReadContext_t& context)
{
    auto mode = context.GetStream().Get<std::int32_t>();
    if (context.GetStoreVersion() <= 109 && (mode == 3 || mode == 4))
        mode -= 3;
    // Failing marks the stream, but the value is still returned as it was read. A caller has to
    // test the context before it keeps the result.
    if (mode < 0 || mode > LastDisplayMode)
        context.Fail();
    return static_cast<DisplayMode_t>(mode);
}

Symbol_t ReadSymbol(ReadContext_t& context)
{
    const auto code = context.GetStream().Get<std::int32_t>();
    if (!IsValidSymbol(code))
        context.Fail();
    return static_cast<Symbol_t>(code);
}

void ContactInfo_t::Read(ReadContext_t& context)
{
    glo::Assert(context.GetStoreVersion() > 108);
    std::wstring number = ReadKeyNameText(context);
    glo::Optional_t<std::wstring> kind;
    ReadOptionalKeyNameText(context, kind);
    // Tested once after both texts, so a number whose kind could not be read is not stored alone.
    if (context.IsGood()) {
        text = std::move(number);
        category = std::move(kind);
    }
}

// The source path is kept even when the image does not load. SetLinks compares against it, so the
// same link is not tried again each time the links are set.
Thumbnail_t::Thumbnail_t(const std::wstring& imagePath) : sourcePath_(imagePath)
{
    if (imagePath.empty())
        return;
    try {
        bitmap_ = Share(gdi::LoadImageFileScaled(imagePath, MaxSize, MaxSize));
    } catch (const glo::Exception_t&) {
        bitmap_ = {};
    }
    // Only a thumbnail with a picture gets a file name; the file path stays empty, since nothing
    // has been written yet.
    if (bitmap_)
        fileName_ = glo::NewUuidText();
}

bool Thumbnail_t::Load()
{
    // A picture already in memory is never read again, and without a path there is nothing to read
    // from.
    if (!bitmap_ && !filePath_.empty()) {
        if (win::IsRegularFile(filePath_)) {
            // A file that is there but does not decode gives no picture rather than an error, as when a
            // thumbnail is first made; its path is kept, since the file is still the one to delete.
            try {
                bitmap_ = Share(gdi::LoadImageFile(filePath_));
            } catch (const glo::Exception_t&) {
            }
        } else {
            // Once the path is forgotten, later calls return false without looking at the disk.
            filePath_.clear();
        }
    }
    return static_cast<bool>(bitmap_);
}

glo::SmartPtr_t<gdi::DibSection_t> Thumbnail_t::GetBitmap()
{
    // The assertion's argument does the loading: the first call may decode the file, and later
    // ones find the bitmap in place.
    glo::Assert(Load());
    return bitmap_;
}

void Thumbnail_t::DeleteFile()
{
    // The path is cleared only along with a deletion. A path whose file is not there stays as it
    // is until Load drops it.
    if (!filePath_.empty() && win::IsFile(filePath_)) {
        win::DeleteFile(filePath_);
        filePath_.clear();
    }
}

void Thumbnail_t::Read(ReadContext_t& context)
{
    glo::Assert(context.GetStoreVersion() >= 112);
    bin::istream& stream = context.GetStream();
    const bool present = stream.Get<bool>();
    if (!context.IsGood())
        return;
    Thumbnail_t read;
    if (present) {
        // Versions 112 and 113 have no source path, so it stays empty for them and the picture
        // cannot be made anew from it.
        if (context.GetStoreVersion() > 113)
            read.sourcePath_ = ReadText(context);
        if (context.GetStoreVersion() >= FirstWaypointRecordVersion && context.HasSideFolder()) {
            read.fileName_ = ReadNarrowText(context);
            if (!context.IsGood())
                return;
            // The name comes from the file, and the thumbnail's file is deleted when its picture changes: a name
            // that leads out of the side folder would have another file deleted, so it makes the record bad.
            const auto path = ConfineName(GetThumbnailsFolder(context.GetSideFolder()),
                                          glo::ToWide(read.fileName_, glo::AsciiCodePage));
            if (!path) {
                context.Fail();
                return;
            }
            // Only the path is taken here; the file is not opened until Load is called, so reading
            // a store does not decode these pictures.
            read.filePath_ = *path;
        } else {
            const auto count = stream.Get<std::uint32_t>();
            if (!RequireCount(context, count))
                return;
            try {
                // The picture is in the stream, preceded by its length in bytes. It gets neither a
                // file name nor a file path here.
                read.bitmap_ = Share(gdi::ReadImage(stream, count));
            } catch (const glo::Exception_t&) {
                // A picture that does not decode does not by itself spoil the record; only a
                // failed stream does, which the next test finds.
                read.bitmap_ = {};
            }
            if (!context.IsGood())
                return;
            // Falls back to the image the picture was made from. With an empty source path this
            // gives an empty thumbnail.
            if (!read.bitmap_)
                read = Thumbnail_t{read.sourcePath_};
        }
    }
    // A record without a thumbnail also ends here and replaces the present one with an empty one;
    // no file is deleted.
    if (context.IsGood())
        *this = std::move(read);
}

bool IsImageFile(const std::wstring& path)
{
    // Only a regular file has a picture's bytes: a folder of that name has none to show, and a FIFO would hold up
    // the read for ever.
    return win::IsRegularFile(path) && HasImageExtension(path);
}

bool HasImageExtension(const std::wstring& path)
{
    const std::wstring extension = win::SplitPath_t{path}.GetExtension();
    // Compared without the user's locale: a Turkish capital of ".gif" or ".tiff" has a dotted I and would match no
    // extension, so a picture there would never be found.
    constexpr std::array<const wchar_t*, 7> Extensions{L".BMP", L".ICO", L".GIF", L".JPEG", L".JPG", L".PNG", L".TIFF"};
    // The known extensions include their dot, so ".Jpg" matches ".JPG", while a path without an
    // extension matches none.
    return std::ranges::any_of(Extensions,
                               [&](const wchar_t* known) { return glo::EqualsIgnoringCase(extension, known); });
}

Waypoint_t::Waypoint_t() = default;

// The links are stored as given and no thumbnail is made from them; only SetLinks does that.
Waypoint_t::Waypoint_t(const geo::Position_t& position_, const std::wstring& comment_,
                       const glo::Optional_t<double>& proximity_, DisplayMode_t displayMode_, Symbol_t symbol_,
                       const std::wstring& city_, const std::wstring& state_, std::uint8_t subclassHigh_,
                       const glo::Optional_t<double>& depth_, const std::wstring& streetAddress_,
                       const std::vector<std::wstring>& links, const std::vector<ContactInfo_t>& phoneNumbers_)
    : position(position_),
      comment(WithoutTrailingBlanks(comment_)),
      proximity(proximity_),
      displayMode(displayMode_),
      symbol(symbol_),
      city(city_),
      state(state_),
      subclassHigh(subclassHigh_),
      depth(depth_),
      streetAddress(streetAddress_),
      phoneNumbers(phoneNumbers_),
      links_(links)
{
    // The comment is shown beside map labels and takes their mixed case.
    glo::FormatLabelCase(comment, win::UserDefaultLcid());
}

// Out of line, where a geocache description is a complete type.
Waypoint_t::Waypoint_t(const Waypoint_t&) = default;
Waypoint_t& Waypoint_t::operator=(const Waypoint_t&) = default;
Waypoint_t::Waypoint_t(Waypoint_t&&) noexcept = default;
Waypoint_t& Waypoint_t::operator=(Waypoint_t&&) noexcept = default;
Waypoint_t::~Waypoint_t() = default;

void Waypoint_t::SetLinks(const std::vector<std::wstring>& links)
{
    links_ = links;
    for (const std::wstring& link : links_) {
        if (link.empty() || !IsImageFile(link))
            continue;
        // The same source keeps the thumbnail with its picture and file, so other links can change
        // without the image being loaded again.
        if (link == thumbnail_.GetSourcePath())
            return;
        // The file goes first, because the assignment overwrites the only path by which this
        // waypoint knows it.
        thumbnail_.DeleteFile();
        thumbnail_ = Thumbnail_t{link};
        return;
    }
    // Reached when no link names an existing image file, an empty list included: the waypoint then
    // has no thumbnail.
    thumbnail_.DeleteFile();
    thumbnail_ = Thumbnail_t{};
}

void Waypoint_t::SetGeocache(const Geocache_t& geocache)
{
    if (geocache_) {
        // The old description must delete its side file before the assignment replaces it.
        // Assigning into the existing object also keeps pointers from GetGeocache valid.
        geocache_->DeleteSideFile();
        *geocache_ = geocache;
    } else {
        geocache_ = std::make_unique<Geocache_t>(geocache);
    }
}

void Waypoint_t::Read(ReadContext_t& context)
{
    glo::Assert(context.GetStoreVersion() >= FirstWaypointRecordVersion);
    if (!context.IsGood())
        return;
    bin::istream& stream = context.GetStream();
    // Set before the first text is read, as it governs how the texts below are decoded.
    stream.SetCodePage(glo::Utf8CodePage);
    Waypoint_t read;
    const auto latitude = stream.Get<std::int32_t>();
    const auto longitude = stream.Get<std::int32_t>();
    if (!geo::IsValidLatitude(latitude))
        context.Fail();
    // Leaves before a position is built from a refused latitude.
    if (!context.IsGood())
        return;
    read.position = geo::Position_t{latitude, longitude};
    // The order of the reads from here on is the stored layout and must not change. Failures are
    // not tested field by field; the next IsGood test catches them.
    read.comment = ReadText(context);
    ReadOptional(context, read.proximity);
    read.displayMode = ReadDisplayMode(context);
    read.symbol = ReadSymbol(context);
    read.streetAddress = ReadText(context);
    read.city = ReadText(context);
    read.state = ReadText(context);
    read.country = ReadText(context);
    read.postalCode = ReadText(context);
    stream >> read.subclassWord1 >> read.subclassWord2;
    std::vector<std::uint8_t> tail(8);
    stream.Read(tail.data(), tail.size());
    read.subclassTail = tail;
    stream >> read.subclassLow >> read.subclassHigh >> read.subclassWord2Override;
    ReadOptional(context, read.altitude);
    ReadOptional(context, read.depth);
    ReadLinkList(context, read.links_);
    ReadOptional(context, read.temperature);
    ReadOptionalTime(context, read.time);
    glo::Optional_t<Geocache_t> geocache;
    ReadOptional(context, geocache, [&](Geocache_t& value) { value.Read(context); });
    if (!context.IsGood())
        return;
    if (geocache)
        read.geocache_ = std::make_unique<Geocache_t>(*geocache);
    read.thumbnail_.Read(context);
    ReadOptional(context, read.samples);
    ReadOptionalTime(context, read.expiration);
    const auto categories = stream.Get<std::uint16_t>();
    // A stored 5 is binary 101, which puts the waypoint in categories 1 and 3.
    read.categories = std::bitset<16>{categories};
    const auto count = stream.Get<std::uint32_t>();
    // A phone number takes at least 2 bytes: one for an empty number and one for the flag of an
    // absent kind. A count that cannot be right is refused before the loop.
    if (!RequireCount(context, count, 2))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        ContactInfo_t phone;
        phone.Read(context);
        if (!context.IsGood())
            return;
        read.phoneNumbers.push_back(std::move(phone));
    }
    // Replaces everything at once, the links and the thumbnail included. The file of the thumbnail
    // held before is not deleted.
    if (context.IsGood())
        *this = std::move(read);
}

} // namespace zgb
