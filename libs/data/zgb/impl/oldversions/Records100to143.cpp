/*
 * Parses the binary records of old stores field by field, in the order in which the stream holds
 * them; the store version decides which fields are there at all, and a field that is skipped keeps
 * its default. Reads nest: a route reads its points, a point its waypoint id and path, a waypoint
 * its geocache, an overlay its file description. Failure travels through the shared context, not
 * through return values, so a method may run on for a while after a failure with meaningless
 * values. The check before the final move keeps these out of the target; the file description
 * alone writes straight into itself.
 */
#include "zgb/impl/oldversions/Records100to143.h"

#include "geo/BoxWithAlt.h"
#include "geo/Streams.h"
#include "glo/Assert.h"
#include "zgb/ReadContext.h"

#include <algorithm>
#include <tuple>

namespace zgb {
namespace {

// Versions are whole numbers with the minor part in the last two digits, so 143 is 1.43 and a test
// for 109 means 1.09.
constexpr std::uint16_t LastOldVersion = 143;
constexpr std::uint16_t FirstOverlayVersion = 126;
constexpr std::uint32_t LastColor = 17;
constexpr std::uint8_t ComputedPointMarks[] = {31, 33};

using Pairs_t = std::vector<std::pair<std::wstring, std::wstring>>;

// Appends to the list, so a count of zero leaves it as it was. The 2 is the least size of a pair
// in bytes, one for each text. A pair cut short by a failure can still be appended; the callers
// here fill a fresh record and drop it on a bad stream.
void ReadTextPairs(ReadContext_t& context, Pairs_t& pairs)
{
    const auto count = context.GetStream().Get<std::uint32_t>();
    if (!RequireCount(context, count, 2))
        return;
    for (std::uint32_t i = 0; i < count && context.IsGood(); ++i) {
        std::wstring first = ReadText(context);
        std::wstring second = ReadText(context);
        pairs.emplace_back(std::move(first), std::move(second));
    }
}

// Takes 0 to 17 and fails the context for 18 and above. The number is returned as a colour even
// then, so a caller must test the context before it keeps the result.
Color_t ReadColor(ReadContext_t& context)
{
    const auto color = context.GetStream().Get<std::uint32_t>();
    if (context.IsGood() && color > LastColor)
        context.Fail();
    return static_cast<Color_t>(color);
}

void ReadPositionWithAlt(ReadContext_t& context, geo::PositionWithAlt_t& position)
{
    context.GetStream() >> position;
}

} // namespace

// Looks at the first byte alone: a tail that starts with 31 or 33 gives true, the 0xFF of a
// default id gives false. The test for an empty tail has to come first, because front() of an
// empty vector is undefined.
bool IsComputedPoint(const std::vector<std::uint8_t>& subclassTail)
{
    return !subclassTail.empty() && std::find(std::begin(ComputedPointMarks), std::end(ComputedPointMarks),
                                              subclassTail.front()) != std::end(ComputedPointMarks);
}

void WaypointId100to143_t::Read(ReadContext_t& context)
{
    const std::uint16_t version = context.GetStoreVersion();
    glo::Assert(version <= LastOldVersion);
    bin::istream& stream = context.GetStream();
    WaypointId100to143_t read;
    read.name.Read(context);
    stream >> read.waypointClass;
    // Classes 0 to 14 pass. The range is tested only while the stream is good, since after a
    // failed read the number means nothing.
    if (context.IsGood() && (read.waypointClass < 0 || read.waypointClass > 14))
        context.Fail();
    read.country = ReadKeyNameText(context);
    stream >> read.subclassWord1 >> read.subclassWord2;
    std::vector<std::uint8_t> tail(8);
    stream.Read(tail.data(), tail.size());
    if (!context.IsGood())
        return;
    read.subclassTail = tail;
    if (version <= 100)
        read.subclassLow = stream.Get<std::uint8_t>();
    else
        stream >> read.subclassLow;
    if (version >= 103)
        stream >> read.subclassWord2Override;
    if (!context.IsGood())
        return;
    // Version 1.02 stores a single second word and no override. For a computed point that word
    // belongs in the override, so the two trade places: a stored 5 with a tail starting with 31
    // ends as subclassWord2 0xFFFFFFFF and subclassWord2Override 5. This has to wait until the
    // tail is read.
    if (version == 102 && IsComputedPoint(read.subclassTail))
        std::swap(read.subclassWord2, read.subclassWord2Override);
    *this = std::move(read);
}

// Compares member by member and stops at the first difference: with equal names, class 0 comes
// before class 5 whatever the later members hold. A member left out here would make ids that
// differ only in it count as one key in a map ordered by FullLess_t.
bool FullLess(const WaypointId100to143_t& a, const WaypointId100to143_t& b)
{
    return std::tie(a.name, a.waypointClass, a.country, a.subclassWord1, a.subclassWord2, a.subclassTail, a.subclassLow,
                    a.subclassWord2Override) < std::tie(b.name, b.waypointClass, b.country, b.subclassWord1,
                                                        b.subclassWord2, b.subclassTail, b.subclassLow,
                                                        b.subclassWord2Override);
}

// Has no version check of its own; the waypoint calls it from 1.11 on. The counts nest, and each
// is checked before its loop runs, so that a damaged number cannot drive a long loop or a large
// allocation.
void Geocache100to143_t::Read(ReadContext_t& context)
{
    bin::istream& stream = context.GetStream();
    Geocache100to143_t read;
    ReadOptionalText(context, read.name);
    ReadOptionalText(context, read.placedBy);
    ReadTextPairs(context, read.owners);
    ReadOptionalText(context, read.type);
    ReadOptionalText(context, read.container);
    // Read only to move the stream past a text that sits between container and difficulty; the
    // value is dropped. Without this read each later field would start at the wrong byte.
    glo::Optional_t<std::wstring> unnamed;
    ReadOptionalText(context, unnamed);
    ReadOptionalText(context, read.difficulty);
    ReadOptionalText(context, read.terrain);
    ReadOptionalText(context, read.country);
    ReadOptionalText(context, read.state);
    // Both description lists have the same layout, a text followed by a flag for HTML, so one loop
    // reads them: the first pass fills the short ones, the second the long ones. The flag is kept
    // as 1 or 0.
    for (int list = 0; list < 2; ++list) {
        const auto count = stream.Get<std::uint32_t>();
        if (!RequireCount(context, count, 2))
            return;
        for (std::uint32_t i = 0; i < count && context.IsGood(); ++i) {
            std::wstring text = ReadText(context);
            const bool html = stream.Get<bool>();
            if (list == 0)
                read.shortDescriptions.emplace_back(std::move(text), html ? 1 : 0);
            else
                read.longDescriptions.emplace_back(std::move(text), html ? 1 : 0);
        }
    }
    ReadOptionalText(context, read.encodedHints);
    const auto groups = stream.Get<std::uint32_t>();
    if (!RequireCount(context, groups, 4))
        return;
    for (std::uint32_t g = 0; g < groups && context.IsGood(); ++g) {
        const auto entries = stream.Get<std::uint32_t>();
        // The least size of a log is 15 bytes: three optional texts with one presence byte each
        // and three counts of four bytes each, 3 + 12.
        if (!RequireCount(context, entries, 15))
            return;
        // An empty group is kept as an empty list, so the number of groups stays as stored. The
        // reference stays valid through the inner loop because the outer vector grows only at this
        // line.
        auto& group = read.logs.emplace_back();
        for (std::uint32_t e = 0; e < entries && context.IsGood(); ++e) {
            GeocacheLog100to143_t log;
            ReadOptionalText(context, log.date);
            ReadOptionalText(context, log.type);
            ReadTextPairs(context, log.finders);
            ReadTextPairs(context, log.texts);
            const auto positions = stream.Get<std::uint32_t>();
            if (!RequireCount(context, positions, 9))
                return;
            for (std::uint32_t p = 0; p < positions && context.IsGood(); ++p)
                ReadPositionWithAlt(context, log.positions.emplace_back());
            ReadOptionalText(context, log.id);
            group.push_back(std::move(log));
        }
    }
    const auto bugGroups = stream.Get<std::uint32_t>();
    if (!RequireCount(context, bugGroups, 4))
        return;
    for (std::uint32_t g = 0; g < bugGroups && context.IsGood(); ++g) {
        const auto count = stream.Get<std::uint32_t>();
        // One presence byte for the optional name and at least one byte for each of the two texts
        // make 3.
        if (!RequireCount(context, count, 3))
            return;
        auto& group = read.travelBugs.emplace_back();
        for (std::uint32_t i = 0; i < count && context.IsGood(); ++i) {
            TravelBug100to143_t bug;
            ReadOptionalText(context, bug.name);
            bug.id = ReadText(context);
            bug.ref = ReadText(context);
            group.push_back(std::move(bug));
        }
    }
    read.id = ReadText(context);
    read.available = ReadText(context);
    read.archived = ReadText(context);
    if (context.IsGood())
        *this = std::move(read);
}

// Fields are tied to versions in blocks, and the blocks follow each other in the stream in rising
// order. A 1.05 record, for instance, has the node value and name and then ends with the links, so
// time, phone numbers, geocache and the rest keep their defaults.
void Waypoint100to143_t::Read(ReadContext_t& context)
{
    const std::uint16_t version = context.GetStoreVersion();
    glo::Assert(version <= LastOldVersion);
    bin::istream& stream = context.GetStream();
    Waypoint100to143_t read;
    // The stream holds position and altitude as one value, while the record keeps them apart so
    // that the altitude can be absent.
    geo::PositionWithAlt_t where;
    ReadPositionWithAlt(context, where);
    read.position = where.GetPosition();
    read.altitude = where.GetAltitude();
    read.comment = ReadKeyNameText(context);
    ReadOptional(context, read.proximity);
    read.displayMode = ReadDisplayMode(context);
    read.color = ReadColor(context);
    read.symbol = ReadSymbol(context);
    read.city = ReadKeyNameText(context);
    read.state = ReadKeyNameText(context);
    read.altStreet = ReadKeyNameText(context);
    stream >> read.subclassHigh;
    ReadOptional(context, read.depth);
    read.streetAddress = ReadKeyNameText(context);
    read.altCity = ReadText(context);
    if (version >= 102) {
        // Stored as a four-byte unsigned integer but kept as a double, which holds every such
        // value exactly.
        read.nodeValue = stream.Get<std::uint32_t>();
        read.nodeName = ReadKeyNameText(context);
    }
    ReadLinkList(context, read.links);
    if (version >= 106) {
        // Only two bytes in the stream, though the member has four; reading the member directly
        // with the stream operator would take the wrong width.
        read.categories = stream.Get<std::uint16_t>();
        ReadOptional(context, read.temperature);
        ReadOptionalTime(context, read.time);
    }
    if (version >= 109) {
        const auto count = stream.Get<std::uint32_t>();
        if (!RequireCount(context, count, 2))
            return;
        for (std::uint32_t i = 0; i < count; ++i) {
            ContactInfo_t phone;
            phone.Read(context);
            // Leaves at the first failure, which is why the loop condition need not test the
            // stream.
            if (!context.IsGood())
                return;
            read.phoneNumbers.push_back(std::move(phone));
        }
        read.country = ReadKeyNameText(context);
        read.postalCode = ReadKeyNameText(context);
    }
    if (version >= 110)
        ReadOptional(context, read.nodeKind);
    if (version >= 111)
        ReadOptional(context, read.geocache, [&](Geocache100to143_t& value) { value.Read(context); });
    // This read is called directly and not through a helper, so the stream is tested first.
    if (version >= 112 && context.IsGood())
        read.thumbnail.Read(context);
    if (version >= 119) {
        ReadOptional(context, read.samples);
        ReadOptionalTime(context, read.expiration);
    }
    if (context.IsGood())
        *this = std::move(read);
}

// The stream groups the optional fields by the version that brought them, both times first and
// then the numbers, unlike the order of the members. The id is read in its own versioned layout,
// and the path follows only if that went well.
void RouteWaypoint100to143_t::Read(ReadContext_t& context)
{
    const std::uint16_t version = context.GetStoreVersion();
    glo::Assert(version <= LastOldVersion);
    RouteWaypoint100to143_t read;
    read.id.Read(context);
    if (context.IsGood())
        read.path.Read(context);
    if (version >= 109) {
        ReadOptionalTime(context, read.firstTime);
        ReadOptionalTime(context, read.secondTime);
    }
    if (version >= 117) {
        ReadOptional(context, read.firstNumber);
        ReadOptional(context, read.secondNumber);
    }
    if (version >= 118) {
        ReadOptional(context, read.thirdNumber);
        // Keeps three cases apart: an absent marker stays empty, a stored false becomes 0 and a
        // stored true becomes 1.
        glo::Optional_t<bool> marker;
        ReadOptional(context, marker);
        if (marker)
            read.marker = static_cast<std::uint8_t>(*marker ? 1 : 0);
    }
    if (context.IsGood())
        *this = std::move(read);
}

// A route of a version below 1.09 ends after its links, so it keeps the default colour, an empty
// text and no preferences. The shape and box stored from 1.15 on are read in addition to the first
// box and do not replace it.
void Route100to143_t::Read(ReadContext_t& context)
{
    const std::uint16_t version = context.GetStoreVersion();
    glo::Assert(version <= LastOldVersion);
    bin::istream& stream = context.GetStream();
    Route100to143_t read;
    ReadBoxWithAlt(context, read.box);
    const auto count = stream.Get<std::uint32_t>();
    if (!RequireCount(context, count, 8))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        RouteWaypoint100to143_t point;
        point.Read(context);
        // One bad point gives up the whole route; the target keeps what it held before.
        if (!context.IsGood())
            return;
        read.points.push_back(std::move(point));
    }
    ReadLinkList(context, read.links);
    if (version >= 109) {
        read.color = ReadColor(context);
        ReadOptional(context, read.preferences, [&](RoutePreferences_t& value) { value.Read(context); });
        read.text = ReadKeyNameText(context);
    }
    if (version >= 113)
        read.flag = stream.Get<bool>() ? 1 : 0;
    if (version >= 115) {
        ReadPolylineWithAlt(context, read.storedShape);
        ReadBoxWithAlt(context, read.storedBox);
    }
    if (version >= 118)
        ReadOptional(context, read.identifier);
    if (context.IsGood())
        *this = std::move(read);
}

// Turns the flat list of points in the stream into chunks of limited size. The number of points
// comes from the stream and is kept as pointCount.
void Track100to143_t::Read(ReadContext_t& context)
{
    const std::uint16_t version = context.GetStoreVersion();
    glo::Assert(version <= LastOldVersion);
    bin::istream& stream = context.GetStream();
    Track100to143_t read;
    read.display = stream.Get<bool>();
    read.color = ReadColor(context);
    stream >> read.pointCount;
    if (!context.IsGood())
        return;
    // Each point holds at least its position and presence bytes.
    if (!RequireCount(context, read.pointCount, 10))
        return;
    // The first chunk is made only if there are points, so a track without any has no chunks at
    // all. The loop relies on this, as it calls back() on the list right away.
    if (read.pointCount != 0)
        read.chunks.emplace_back();
    for (std::uint32_t i = 0; i < read.pointCount; ++i) {
        // A full chunk is closed only when another point is due, so a track of exactly Capacity
        // points has one chunk and one more point opens the second. The new chunk is built from
        // the last point of the full one; a list does not move its elements, so that reference
        // stays valid.
        if (read.chunks.back().points.size() == TrackChunk_t::Capacity)
            read.chunks.emplace_back(read.chunks.back().points.back());
        TrackPoint_t point;
        point.Read(context);
        if (!context.IsGood())
            return;
        read.chunks.back().AppendPoint(point);
    }
    ReadLinkList(context, read.links);
    if (version >= 112)
        read.name = ReadKeyNameText(context);
    if (context.IsGood())
        *this = std::move(read);
}

// Writes into the members directly and clears nothing, so it expects a fresh object. After a
// failure it can be half filled; the overlay that reads it then drops its own record, and this one
// with it.
void FileDescription100to143_t::Read(ReadContext_t& context)
{
    bin::istream& stream = context.GetStream();
    identifier = ReadKeyNameText(context);
    first = ReadKeyNameText(context);
    second = ReadKeyNameText(context);
    stream >> fileValue;
    ReadBoxWithAlt(context, bounds);
    if (context.GetStoreVersion() >= 127)
        third = ReadKeyNameText(context);
    const auto levelCount = stream.Get<std::uint32_t>();
    // Three texts of at least one byte and a key of four bytes make 7.
    if (!RequireCount(context, levelCount, 7))
        return;
    for (std::uint32_t i = 0; i < levelCount && context.IsGood(); ++i) {
        OldLevel100to143_t level;
        level.first = ReadKeyNameText(context);
        level.second = ReadKeyNameText(context);
        level.third = ReadKeyNameText(context);
        stream >> level.key;
        // Entered only if read whole. A key that comes twice replaces the earlier level, so of two
        // levels with key 3 the second one stays. The tile sets below follow the same rule.
        if (context.IsGood())
            levels[level.key] = level;
    }
    const auto setCount = stream.Get<std::uint32_t>();
    if (!RequireCount(context, setCount, 33))
        return;
    for (std::uint32_t i = 0; i < setCount && context.IsGood(); ++i) {
        OldTileSet100to143_t set;
        stream >> set.first >> set.key;
        ReadBoxWithAlt(context, set.bounds);
        stream >> set.third;
        glo::Time_t time{0};
        ReadTime(context, time);
        stream >> set.values[0] >> set.values[1] >> set.values[2];
        const auto byteCount = stream.Get<std::uint32_t>();
        if (!RequireCount(context, byteCount))
            return;
        const glo::Bytes_t bytes = stream.ReadBytes(byteCount);
        set.bytes.assign(bytes.begin(), bytes.end());
        if (context.IsGood()) {
            set.time = time;
            tileSets[set.key] = set;
        }
    }
}

// Below 1.26 this returns before it takes a byte, and the target keeps what it held. The item
// names come last in the stream, and their number is separate from the count member read before
// them.
void OverlayData100to143_t::Read(ReadContext_t& context)
{
    if (context.GetStoreVersion() < FirstOverlayVersion)
        return;
    bin::istream& stream = context.GetStream();
    OverlayData100to143_t read;
    ReadBoxWithAlt(context, read.box);
    read.folder = ReadText(context);
    ReadOptional(context, read.fileDescription, [&](FileDescription100to143_t& value) { value.Read(context); });
    stream >> read.count >> read.flag;
    ReadOptionalTime(context, read.time);
    const auto count = stream.Get<std::uint32_t>();
    if (!RequireCount(context, count))
        return;
    for (std::uint32_t i = 0; i < count && context.IsGood(); ++i)
        read.itemNames.push_back(ReadKeyNameText(context));
    if (context.IsGood())
        *this = std::move(read);
}

// Makes no version check; the ground overlay that calls it has already returned for stores below
// 1.26.
void TilePart100to143_t::Read(ReadContext_t& context)
{
    bin::istream& stream = context.GetStream();
    TilePart100to143_t read;
    stream >> read.value >> read.number >> read.width >> read.height;
    read.text = ReadText(context);
    ReadBoxWithAlt(context, read.tileBounds);
    if (context.IsGood())
        *this = std::move(read);
}

// Stream order differs from member order: the paths come first and the image data last. Each
// optional part is preceded by its own presence, so moving a line here changes which bytes a field
// gets.
void GroundOverlay100to143_t::Read(ReadContext_t& context)
{
    if (context.GetStoreVersion() < FirstOverlayVersion)
        return;
    bin::istream& stream = context.GetStream();
    GroundOverlay100to143_t read;
    read.sourcePath = ReadText(context);
    read.imagePath = ReadText(context);
    ReadOptionalText(context, read.name);
    read.visible = stream.Get<bool>();
    ReadOptional(context, read.open);
    ReadOptionalText(context, read.address);
    ReadOptionalText(context, read.phoneNumber);
    ReadOptionalText(context, read.snippet);
    ReadOptionalText(context, read.description);
    // The view and each of its four values are optional separately, so a view can be present with
    // nothing in it. The box below works the same way.
    ReadOptional(context, read.view, [&](OldView100to143_t& view) {
        ReadOptional(context, view.position);
        ReadOptional(context, view.heading);
        ReadOptional(context, view.tilt);
        ReadOptional(context, view.range);
    });
    ReadOptionalText(context, read.styleUrl);
    ReadOptional(context, read.color);
    ReadOptional(context, read.drawOrder);
    ReadOptional(context, read.icon, [&](KmlIcon_t& icon) { icon.Read(context); });
    ReadOptional(context, read.altitude);
    ReadOptional(context, read.altitudeMode);
    ReadOptional(context, read.latLonBox, [&](OldLatLonBox100to143_t& box) {
        ReadOptional(context, box.north);
        ReadOptional(context, box.south);
        ReadOptional(context, box.east);
        ReadOptional(context, box.west);
        ReadOptional(context, box.rotation);
    });
    ReadOptional(context, read.tilePart, [&](TilePart100to143_t& part) { part.Read(context); });
    // These image values are read whether or not there is an icon or a tile part.
    stream >> read.imageState >> read.relative >> read.remote >> read.imageWidth >> read.imageHeight >>
        read.imageFileSize;
    ReadBoxWithAlt(context, read.imageBounds);
    ReadBoxWithAlt(context, read.clipBounds);
    if (context.IsGood())
        *this = std::move(read);
}

} // namespace zgb
