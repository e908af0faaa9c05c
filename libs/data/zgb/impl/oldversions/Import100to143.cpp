/*
 * Reads store files of versions 100 to 143 and converts their records to the present types.
 * Overlays, tiles, maps and tracks go straight into the database, while waypoints and routes are
 * collected in the importer's own waypoints_ and routes_, since names may still change and
 * computed points have to be folded into their routes. After the last record come the passes that
 * repair overlays and tiles by version, and then the collected waypoints and routes are entered.
 * Any contradiction in the file ends the import with BadStream_t.
 */
#include "zgb/impl/oldversions/Import100to143.h"

#include "glo/Encoding.h"
#include "glo/bin/record.h"
#include "glo/win/FileSystem.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"
#include "zgb/Folders.h"
#include "zgb/Geocache.h"
#include "zgb/ReadContext.h"

#include <algorithm>

namespace zgb {
namespace {

constexpr std::uint16_t LastOldVersion = 143;
// From this version on, an O record may name only tiles and ground overlays that were read before
// it. In an older file, such as version 127, a ground overlay that is absent is noticed later, in
// RebuildRotatedOverlays.
constexpr std::uint16_t FirstRequiredPartsVersion = 128;
constexpr std::uint16_t FirstEndMarkerVersion = 129;
// Compared for equality: files of this one version get their tile paths worked out anew by
// FindTileFolders.
constexpr std::uint16_t TileFolderVersion = 131;
constexpr std::uint16_t FirstStoredCornersVersion = 138;
constexpr std::uint16_t FirstDrawOrderVersion = 140;
// Used when no ground overlay of the file has a draw order of its own.
constexpr std::int32_t DefaultDrawOrder = 20;

void Require(bool condition, std::wstring_view message, std::source_location where = std::source_location::current())
{
    if (!condition)
        throw BadStream_t{message, where};
}

/// For a message that is built only when it is needed.
[[noreturn]] void Fail(const std::wstring& message, std::source_location where = std::source_location::current())
{
    throw BadStream_t{message, where};
}

// Pads with zeros on the left and does not shorten: 7 with four digits gives 0007, and 12345 stays
// 12345.
std::wstring Padded(std::int32_t number, std::size_t digits)
{
    std::wstring text = std::to_wstring(number);
    if (text.size() < digits)
        text.insert(0, digits - text.size(), L'0');
    return text;
}

/// The index files a ground overlay under its footprint: without a complete lat-lon box the record is bad.
void RequireMapBox(const KmlGroundOverlay_t& overlay)
{
    // GetMapBox is called for its exception alone, which is turned into the error that marks the
    // file as bad.
    try {
        overlay.GetMapBox();
    } catch (const glo::OutOfRange_t&) {
        throw BadStream_t{L"A ground overlay has no complete latitude and longitude box"};
    }
}

/// Files that the store may later delete or rewrite must lie below the program's own folder.
void RequireOwnFolder(const std::wstring& relative)
{
    // An empty folder passes, as it names nothing that would have to be confined.
    Require(relative.empty() || ConfineName(GetApplicationDataFolder(), relative).IsPresent(),
            L"An overlay folder lies outside the program's data folder");
}

void RequireOwnImage(const KmlGroundOverlay_t& overlay)
{
    if (overlay.IsRelative())
        Require(ConfineName(GetApplicationDataFolder(), overlay.GetImagePathAsStored()).IsPresent(),
                L"The image of a ground overlay lies outside the program's data folder");
}

/// The footprint is computed anew from the stored edges, which may be no angles at all.
KmlGroundOverlay_t MakeGroundOverlay(const GroundOverlay100to143_t& old)
{
    try {
        return KmlGroundOverlay_t{old};
    } catch (const glo::OutOfRange_t&) {
        throw BadStream_t{L"A ground overlay has edges that are no angles"};
    }
}

// The old format splits a waypoint between its id and its record. Most subclass fields and one of
// the two countries come from the id, the rest from the record, so both are needed to build the
// new value.
Waypoint_t MakeWaypoint(const WaypointId100to143_t& id, const Waypoint100to143_t& old)
{
    Waypoint_t waypoint;
    waypoint.position = old.position;
    waypoint.comment = old.comment;
    waypoint.proximity = old.proximity;
    waypoint.displayMode = old.displayMode;
    waypoint.symbol = old.symbol;
    waypoint.temperature = old.temperature;
    waypoint.time = old.time;
    waypoint.city = old.city;
    waypoint.state = old.state;
    waypoint.subclassWord1 = id.subclassWord1;
    waypoint.subclassWord2 = id.subclassWord2;
    waypoint.subclassTail = id.subclassTail;
    waypoint.subclassLow = id.subclassLow;
    waypoint.subclassHigh = old.subclassHigh;
    waypoint.subclassWord2Override = id.subclassWord2Override;
    waypoint.altitude = old.altitude;
    waypoint.depth = old.depth;
    waypoint.streetAddress = old.streetAddress;
    waypoint.AssignLinks(old.links);
    // The low 16 bits are kept: a stored 0x12345 becomes 0x2345.
    waypoint.categories = std::bitset<16>{old.categories & 0xFFFF};
    waypoint.phoneNumbers = old.phoneNumbers;
    waypoint.country = old.country;
    waypoint.postalCode = old.postalCode;
    waypoint.SetThumbnail(old.thumbnail);
    if (old.geocache)
        waypoint.SetGeocache(Geocache_t{*old.geocache});
    if (old.samples)
        waypoint.samples = static_cast<std::uint32_t>(*old.samples);
    waypoint.expiration = old.expiration;
    // The alternative address fields are fallbacks. They fill a field that the main one left empty
    // and do not replace a text that is there; the country falls back to the one in the id.
    if (waypoint.streetAddress.empty() && !old.altStreet.empty())
        waypoint.streetAddress = old.altStreet;
    if (waypoint.city.empty() && !old.altCity.empty())
        waypoint.city = old.altCity;
    if (waypoint.country.empty() && !id.country.empty())
        waypoint.country = id.country;
    return waypoint;
}

} // namespace

void Import100to143_t::Import(ReadContext_t& context)
{
    version_ = context.GetStoreVersion();
    // Read sends newer files elsewhere, so a higher version here is an error in the program and
    // not in the file.
    glo::Assert(version_ <= LastOldVersion);
    bin::istream& file = context.GetStream();
    bin::record_t record;
    // The offset and the type are kept in members because ReadRecord names them in its messages.
    // The offset is taken before each read, so it marks where the record starts.
    recordOffset_ = file.TellG();
    bin::ReadRecord(file, record);
    while (file) {
        ReadContext_t payload{context, record};
        recordType_ = record.GetType();
        ReadRecord(payload, record.GetType());
        recordOffset_ = file.TellG();
        bin::ReadRecord(file, record);
    }
    // Files before version 129 are accepted without an end marker.
    if (version_ >= FirstEndMarkerVersion)
        Require(ended_, L"The store file has no end marker");
    // Pending waypoints are normally renamed when the next route arrives. This call serves files
    // in which no route follows the clash.
    if (!pending_.empty())
        ResolvePending();
    RunPasses();
    if (file.IsBad())
        Fail(L"The store file ends inside the record at offset " + std::to_wstring(recordOffset_));
    Require(readItem_, L"The store file holds no items");
    // Comes last, when all renaming is done and the file has passed the checks above.
    EnterWaypointsAndRoutes();
}

// Stores one record according to its type letter. Cases that end with break count as items; the
// end marker and unknown types return early, so a file made of those alone is refused by Import.
// Every case that stores something calls good after its last read, because the values mean nothing
// if the payload ran out.
void Import100to143_t::ReadRecord(ReadContext_t& record, char type)
{
    const auto fail = [&](std::wstring_view what, std::source_location where = std::source_location::current()) {
        throw BadStream_t::InRecord(recordType_, recordOffset_, what, where);
    };
    const auto good = [&](std::source_location where = std::source_location::current()) {
        if (!record.IsGood())
            fail(L"cannot be read", where);
    };
    const auto require = [&](bool condition, std::wstring_view what,
                             std::source_location where = std::source_location::current()) {
        if (!condition)
            fail(what, where);
    };
    Database_t& store = database_;
    switch (type) {
    case 'W': {
        WaypointId100to143_t id;
        id.Read(record);
        Waypoint100to143_t waypoint;
        waypoint.Read(record);
        good();
        // Goes to the importer's own map, not to the store, because a clash of names may still
        // give the waypoint another key.
        AddWaypoint(id, waypoint);
        break;
    }
    case 'R': {
        RouteId_t key;
        key.Read(record);
        Route100to143_t route;
        route.Read(record);
        good();
        AddRoute(key, std::move(route));
        break;
    }
    case 'T': {
        TrackId_t key;
        key.Read(record);
        Track100to143_t old;
        old.Read(record);
        good();
        store.SetMask(change::Tracks);
        require(store.tracks_.Add(key, Track_t{old}).second, L"holds a track that is already in the file");
        break;
    }
    case 'O': {
        OldOverlayDataId_t key;
        key.Read(record);
        OverlayData100to143_t old;
        old.Read(record);
        good();
        RequireOwnFolder(old.folder);
        // One old record type covers both kinds of overlay: with a file description it becomes a
        // ZJX overlay, without one a KML overlay. The name is the key in both cases.
        if (old.fileDescription) {
            AddZjxOverlay(ZjxOverlayDataId_t{key.GetName()}, ZjxOverlayData_t{old},
                          version_ >= FirstRequiredPartsVersion);
        } else {
            const KmlOverlayDataId_t kmlKey{key.GetName()};
            const KmlOverlayData_t overlay{old};
            store.SetMask(change::KmlOverlays);
            require(store.kmlOverlays_.Add(kmlKey, overlay).second, L"holds an overlay that is already in the file");
            for (const KmlGroundOverlayId_t& id : overlay.groundOverlays) {
                if (version_ >= FirstRequiredPartsVersion)
                    require(store.groundOverlays_.contains(id),
                            L"names a ground overlay that no record before it holds");
                // One entry for each use, as EraseKmlOverlay expects when it decides whether a
                // ground overlay is still in use.
                store.groundOverlayReferences_.emplace(id.id, kmlKey);
            }
        }
        break;
    }
    case 'G': {
        const std::wstring name = ReadKeyNameText(record);
        GroundOverlay100to143_t old;
        old.Read(record);
        good();
        // The record's key is stored as wide text, while tiles and ground overlays are keyed by
        // narrow strings.
        const std::string id = glo::ToNarrow(name, glo::AsciiCodePage);
        // This record type is shared too: an entry with a tile part becomes a tile, any other a
        // ground overlay.
        if (old.tilePart) {
            // Preparing a tile rewrites its image.
            require(ConfineName(GetApplicationDataFolder(), old.imagePath).IsPresent(),
                    L"names a tile image outside the program's data folder");
            store.SetMask(change::ZjxTiles);
            require(store.zjxTiles_.Add({id}, ZjxTile_t{old}).second, L"holds a tile that is already in the file");
        } else {
            // The order matters: the edges must be valid angles before the overlay can be built,
            // and the overlay must exist before its box and image path can be checked.
            const KmlGroundOverlay_t overlay = MakeGroundOverlay(old);
            RequireMapBox(overlay);
            RequireOwnImage(overlay);
            store.SetMask(change::GroundOverlays);
            require(store.groundOverlays_.Add({id}, overlay).second,
                    L"holds a ground overlay that is already in the file");
        }
        break;
    }
    case 'j': {
        // The tile's key is read in the form of a ground overlay id, and its text then serves as
        // the tile id.
        KmlGroundOverlayId_t id;
        id.Read(record);
        ZjxTile_t tile;
        tile.ReadOld(record);
        good();
        store.SetMask(change::ZjxTiles);
        require(store.zjxTiles_.Add({id.id}, tile).second, L"holds a tile that is already in the file");
        break;
    }
    case 'J': {
        ZjxOverlayDataId_t key;
        key.Read(record);
        ZjxOverlayData_t overlay;
        overlay.Read(record);
        good();
        // Tiles must stand before a J record whatever the version, unlike for O records.
        AddZjxOverlay(key, std::move(overlay), true);
        break;
    }
    case 'K': {
        KmlOverlayDataId_t key;
        key.Read(record);
        KmlOverlayData_t overlay;
        overlay.Read(record);
        good();
        // All names are checked before the overlay is stored, so a refused record adds neither the
        // overlay nor any reference.
        for (const KmlGroundOverlayId_t& id : overlay.groundOverlays)
            require(store.groundOverlays_.contains(id), L"names a ground overlay that no record before it holds");
        store.SetMask(change::KmlOverlays);
        require(store.kmlOverlays_.Add(key, overlay).second, L"holds an overlay that is already in the file");
        for (const KmlGroundOverlayId_t& id : overlay.groundOverlays)
            store.groundOverlayReferences_.emplace(id.id, key);
        break;
    }
    case 'k': {
        KmlGroundOverlayId_t id;
        id.Read(record);
        KmlGroundOverlay_t overlay;
        overlay.Read(record);
        good();
        RequireMapBox(overlay);
        store.SetMask(change::GroundOverlays);
        require(store.groundOverlays_.Add(id, overlay).second, L"holds a ground overlay that is already in the file");
        break;
    }
    case 'L': {
        Map_t map;
        map.Read(record);
        good();
        store.SetMask(change::Maps);
        require(store.maps_.insert(map).second, L"holds a map that is already in the file");
        break;
    }
    case 'V': {
        VolValue_t vol;
        vol.Read(record);
        good();
        // Replaces the first element, so the last V record of the file stands.
        store.vol_.front() = vol;
        break;
    }
    case '0': {
        RouteListEntry_t entry;
        entry.Read(record);
        good();
        // Looked up in the importer's own routes_, because the store's routes are not filled
        // before EnterWaypointsAndRoutes.
        require(routes_.contains(entry.route), L"names a route that no record before it holds");
        require(store.routeList_.empty(), L"is a second entry of the route list");
        store.SetMask(change::RouteList);
        store.routeList_.push_back(entry);
        break;
    }
    case 'X':
        // Sets ended_ for the check in Import and returns, so that the marker does not count as an
        // item.
        ended_ = ReadKeyNameText(record) == L"EndOfFile";
        good();
        return;
    default:
        return;
    }
    readItem_ = true;
}

// Two comparisons are at work here. The map's own order decides whether two ids clash, and
// FullLess tells whether they differ in any value it looks at. A first waypoint goes into
// waypoints_, and one that clashes with it but differs under FullLess waits in pending_ for a new
// name.
void Import100to143_t::AddWaypoint(const WaypointId100to143_t& id, const Waypoint100to143_t& waypoint)
{
    const auto found = waypoints_.find(id);
    if (found == waypoints_.end()) {
        waypoints_.emplace(id, waypoint);
        return;
    }
    // The same waypoint twice is a damaged file; the same name with other values is another waypoint.
    if (!FullLess(found->first, id) && !FullLess(id, found->first))
        Fail(L"The waypoint " + id.name.GetText() + L" is in the file twice with the same values");
    if (pending_.contains(id))
        Fail(L"The waypoint " + id.name.GetText() + L" clashes with another name twice");
    pending_.emplace(id, waypoint);
}

// Gives every pending waypoint a free name and notes the change in renames_, which AddRoute uses
// to correct the points of later routes. It may run once per import, at the first route after a
// clash or at the end of the file.
void Import100to143_t::ResolvePending()
{
    // Clashes found again after a resolution would have routes that named them by their old keys.
    Require(!resolved_, L"Waypoint names clash again after the routes that name them");
    resolved_ = true;
    for (const auto& [id, waypoint] : pending_) {
        WaypointId100to143_t renamed = id;
        const std::wstring& text = id.name.GetText();
        if (!text.empty()) {
            // The counter belongs to the folded name and starts at zero. If Home clashes, Home-1
            // is tried first and Home-2 when that is taken. The letter in front keeps the counters
            // of waypoints apart from those of routes, which share this map.
            std::uint32_t& next = nextSuffix_[L"W" + id.name.GetFolded()];
            do
                renamed.name = KeyName_t{text + L"-" + std::to_wstring(++next)};
            while (waypoints_.contains(renamed));
        } else {
            // A waypoint without a name gets a number instead: a counter at 7 gives 0007 and moves
            // on to 8, until a free one is found.
            do
                renamed.name = KeyName_t{Padded(unnamedCounter_++, 4)};
            while (waypoints_.contains(renamed));
        }
        if (!waypoints_.emplace(renamed, waypoint).second)
            Fail(L"The waypoint " + id.name.GetText() + L" cannot take a new name");
        // The old id is the key, because that is what the points of a route still carry.
        renames_.emplace(id, renamed);
    }
    // Import and AddRoute test this map for entries. If it stayed filled, the next route would ask
    // for a second resolution, which is refused.
    pending_.clear();
}

// Prepares a route in a fixed order: pending waypoints get their names, the points are switched to
// those names, the route gets a free name of its own, and then every point must be found in
// waypoints_. Checking the points earlier would look for keys that the renaming has replaced.
void Import100to143_t::AddRoute(RouteId_t key, Route100to143_t route)
{
    if (!pending_.empty())
        ResolvePending();
    if (!renames_.empty())
        for (RouteWaypoint100to143_t& point : route.points)
            if (const auto renamed = renames_.find(point.id); renamed != renames_.end())
                point.id = renamed->second;
    // Unlike a waypoint repeated with the same values, a route whose key is taken does not refuse
    // the file. A second Loop becomes Loop-1, or Loop-2 if that is taken too.
    if (routes_.contains(key)) {
        // A copy, because the loop below assigns to the key this text comes from.
        const std::wstring text = key.GetName().GetText();
        std::uint32_t& next = nextSuffix_[L"R" + key.GetName().GetFolded()];
        do
            key = RouteId_t{KeyName_t{text + L"-" + std::to_wstring(++next)}, false};
        while (routes_.contains(key));
    }
    if (route.points.empty())
        Fail(L"The route " + key.GetName().GetText() + L" has no points");
    // Computed points are looked up as well, so their waypoint records must stand before the
    // route.
    for (const RouteWaypoint100to143_t& point : route.points)
        if (!waypoints_.contains(point.id))
            Fail(L"The route " + key.GetName().GetText() + L" names the waypoint " + point.id.name.GetText() +
                 L", which no record before it holds");
    routes_.emplace(key, std::move(route));
}

// Stores a ZJX overlay and enters a reference for each tile it names. CountTiles and
// FindTileFolders find the users of a tile through those references, so an overlay must not be
// stored without them.
void Import100to143_t::AddZjxOverlay(const ZjxOverlayDataId_t& key, ZjxOverlayData_t overlay, bool requireTiles)
{
    RequireOwnFolder(overlay.tileFolder);
    // Stays true until a tile without a text is found. It is therefore also true for an overlay
    // without tiles, and for one whose tiles are not looked up because requireTiles is false.
    bool texts = true;
    for (const std::string& id : overlay.tileIds) {
        if (requireTiles) {
            const auto tile = database_.zjxTiles_.find({id});
            if (tile == database_.zjxTiles_.end())
                Fail(L"The overlay " + key.GetName().GetText() + L" names the tile " +
                     glo::ToWide(id, glo::AsciiCodePage) + L", which no record before it holds");
            if (tile->second.text.empty())
                texts = false;
        }
        database_.tileReferences_.emplace(id, key);
    }
    overlay.tilesHaveTexts = texts;
    database_.SetMask(change::ZjxOverlays);
    if (!database_.zjxOverlays_.Add(key, overlay).second)
        Fail(L"The overlay " + key.GetName().GetText() + L" is in the file twice");
}

// Needs all tiles, overlays and references in place, so it runs after the last record. The version
// picks the passes: a file of version 131 gets all four, one of version 139 gets CountTiles and
// UnifyDrawOrder, and one of version 143 gets CountTiles alone.
void Import100to143_t::RunPasses()
{
    CountTiles();
    if (version_ == TileFolderVersion)
        FindTileFolders();
    if (version_ < FirstStoredCornersVersion)
        RebuildRotatedOverlays();
    if (version_ < FirstDrawOrderVersion)
        UnifyDrawOrder();
}

// Works out the tile counts of each ZJX overlay by going through the tiles and adding each one to
// every overlay that uses it. A tile that three overlays share is counted in all three.
void Import100to143_t::CountTiles()
{
    auto& overlays = database_.zjxOverlays_;
    for (auto tile = database_.zjxTiles_.begin(); tile != database_.zjxTiles_.end(); ++tile) {
        const std::set<ZjxOverlayDataId_t> users = database_.FindZjxOverlaysUsingTile(tile->first.id);
        // A tile that nothing refers to is a contradiction in the file, which is refused for it.
        if (users.empty())
            Fail(L"No overlay uses the tile " + glo::ToWide(tile->first.id, glo::AsciiCodePage));
        // GetValue gives access for changing the stored tile in place; its key stays as it is.
        ZjxTile_t& value = database_.zjxTiles_.GetValue(tile);
        for (const ZjxOverlayDataId_t& key : users) {
            const auto overlay = overlays.find(key);
            if (overlay == overlays.end())
                continue;
            ZjxOverlayData_t& data = overlays.GetValue(overlay);
            ++data.tileCount;
            if (value.GetKind() == ZjxTile_t::Prepared) {
                // A tile of a damaged file may name no file at all: it counts as missing.
                if (value.HasPath() && win::IsFile(value.GetPath())) {
                    ++data.presentCount;
                } else {
                    // The tile loses its prepared state, as the file that state stands for is not
                    // on disk, and the overlay is marked to show it.
                    value.SetKind(0);
                    data.tileState = ZjxOverlayData_t::TileFileMissing;
                }
            } else if (value.GetKind() == ZjxTile_t::PrepareFailed) {
                ++data.failedCount;
            }
        }
    }
}

// Gives each tile a path below the folder of an overlay that uses it. The folders of all users are
// tried in the order of their keys, and the first one that holds the file wins; if none does, the
// first user's folder is taken.
void Import100to143_t::FindTileFolders()
{
    auto& overlays = database_.zjxOverlays_;
    for (auto tile = database_.zjxTiles_.begin(); tile != database_.zjxTiles_.end(); ++tile) {
        const std::set<ZjxOverlayDataId_t> users = database_.FindZjxOverlaysUsingTile(tile->first.id);
        if (users.empty())
            Fail(L"No overlay uses the tile " + glo::ToWide(tile->first.id, glo::AsciiCodePage));
        // For an overlay with the identifier A1 and a tile t7 this gives ZcsOverlays/A1/t7.
        const auto pathFor = [&](const ZjxOverlayData_t& overlay) {
            std::wstring path =
                L"ZcsOverlays/" + overlay.identifier + L"/" + glo::ToWide(tile->first.id, glo::AsciiCodePage);
            // The identifier and the id come from the file, and preparing the tile rewrites the file at this path:
            // one that leads out of the program's folder makes the file bad.
            if (!ConfineName(GetApplicationDataFolder(), path).IsPresent())
                Fail(L"The tile folder of the overlay " + overlay.identifier +
                     L" lies outside the program's data folder");
            return path;
        };
        ZjxTile_t& value = database_.zjxTiles_.GetValue(tile);
        bool found = false;
        for (const ZjxOverlayDataId_t& key : users) {
            const auto overlay = overlays.find(key);
            if (overlay == overlays.end())
                continue;
            const std::wstring path = pathFor(overlay->second);
            // The data folder is put in front for the test on disk alone; the tile keeps the
            // relative path.
            if (win::IsFile(GetApplicationDataFolder() + path)) {
                value.SetFileName(path);
                found = true;
                break;
            }
        }
        if (!found) {
            // The set has at least one element here, since a tile without users was refused above.
            const auto first = overlays.find(*users.begin());
            if (first == overlays.end())
                Fail(L"The tile " + glo::ToWide(tile->first.id, glo::AsciiCodePage) +
                     L" names an overlay that the file does not hold");
            value.SetFileName(pathFor(first->second));
        }
    }
}

// Builds each KML overlay anew that has at least one rotated part, from all its parts and the
// union of their boxes. Overlays without rotation stay as they were read. The key does not change,
// so the entries in groundOverlayReferences_ still name the right overlay.
void Import100to143_t::RebuildRotatedOverlays()
{
    auto& overlays = database_.kmlOverlays_;
    // The new overlays are collected first and exchanged afterwards, because erasing and adding
    // during the walk would disturb the container being walked.
    std::vector<std::pair<KmlOverlayDataId_t, KmlOverlayData_t>> rebuilt;
    for (const auto& [key, overlay] : overlays) {
        std::vector<std::pair<KmlGroundOverlayId_t, KmlGroundOverlay_t>> parts;
        geo::Box_t box;
        bool rotated = false;
        for (const KmlGroundOverlayId_t& id : overlay.groundOverlays) {
            const auto part = database_.groundOverlays_.find(id);
            if (part == database_.groundOverlays_.end())
                Fail(L"The overlay " + key.GetName().GetText() +
                     L" names a ground overlay that the file does not hold");
            parts.emplace_back(id, part->second);
            // Must come before the union: GetMapBox would otherwise throw OutOfRange_t, which does
            // not tell the caller that the file is bad.
            RequireMapBox(part->second);
            box = box.Union(part->second.GetMapBox());
            // One rotated part is enough to rebuild the whole overlay, its other parts included.
            if (part->second.GetRotation() != 0.0)
                rotated = true;
        }
        if (rotated) {
            KmlOverlayData_t replacement{parts, box, overlay.folder};
            // The old folder text already names the folder below the application data folder, "KmlOverlays/" and
            // the name included: the constructor's "KmlOverlays/" in front of it again would name a folder that does
            // not exist, and the overlay's own folder would stay on disk when the overlay is erased.
            replacement.folder = overlay.folder;
            rebuilt.emplace_back(key, std::move(replacement));
        }
    }
    for (auto& [key, replacement] : rebuilt) {
        // The old entry has to go first, since Add does not replace the value of a key that is
        // already there.
        overlays.Erase(overlays.find(key));
        overlays.Add(key, replacement);
    }
}

// Gives all ground overlays of the file one draw order. The first one in container order that has
// a value decides, even for those that carry a different value.
void Import100to143_t::UnifyDrawOrder()
{
    auto& groundOverlays = database_.groundOverlays_;
    std::int32_t drawOrder = DefaultDrawOrder;
    for (const auto& [id, overlay] : groundOverlays)
        if (overlay.drawOrder) {
            // Limited to 1 through 100: a stored 0 becomes 1 and 250 becomes 100. With the values
            // none, 250 and 7 in this order, all three overlays get 100.
            drawOrder = std::clamp(*overlay.drawOrder, 1, 100);
            break;
        }
    for (auto overlay = groundOverlays.begin(); overlay != groundOverlays.end(); ++overlay)
        groundOverlays.GetValue(overlay).drawOrder = drawOrder;
}

// Turns the flat list of points into segments. A normal waypoint opens a segment, and the computed
// points after it become that segment's nodes: the points A, c1, c2, B give a segment A with two
// nodes and a segment B with none.
Route_t Import100to143_t::MakeRoute(const Route100to143_t& old) const
{
    Route_t route{old.flag};
    route.links = old.links;
    route.color = old.color;
    route.text = old.text;
    route.storedShape = old.storedShape;
    route.storedBox = old.storedBox;
    // A null pointer stands for a route without stored preferences.
    route.SetPreferences(old.preferences ? &*old.preferences : nullptr);
    route.identifier = old.identifier;
    auto& segments = route.GetSegments();
    for (const RouteWaypoint100to143_t& point : old.points) {
        if (IsComputedPoint(point.id.subclassTail)) {
            // A computed point belongs to the waypoint before it; one that comes first has none.
            Require(!segments.empty(), L"A route starts with a computed point");
            // Every computed point that a route names is stored as a waypoint record of its own; a file without it
            // is damaged, and is refused like any other rather than left to read past the end of the map.
            const auto found = waypoints_.find(point.id);
            if (found == waypoints_.end())
                Fail(L"A route names the computed point " + point.id.name.GetText() +
                     L", which the file does not hold");
            const Waypoint100to143_t& waypoint = found->second;
            RouteNode_t node;
            // A node is put together from two places: position, name, kind and value come from the
            // waypoint record, the class and the numbers from the id in the route.
            node.position = waypoint.position;
            node.nodeClass = static_cast<WaypointType_t::Type_t>(point.id.waypointClass);
            node.firstNumber = static_cast<std::int32_t>(point.id.subclassWord1);
            node.secondNumber = static_cast<std::int32_t>(point.id.subclassWord2Override);
            // The length is that of the node's code, so the tail in the id must hold at least as
            // many elements.
            std::copy_n(point.id.subclassTail.begin(), node.code.size(), node.code.begin());
            node.smallNumber = point.id.subclassLow;
            node.value = waypoint.nodeValue;
            node.name = waypoint.nodeName;
            // A kind that the record does not have becomes 0.
            node.kind = waypoint.nodeKind.GetOr(0);
            node.path = point.path;
            segments.back().nodes.push_back(std::move(node));
        } else {
            // The key is converted from the old id in the same way as in EnterWaypointsAndRoutes,
            // so the route names the waypoint by the key it has in the store.
            RouteWaypoint_t waypoint{WaypointId_t{point.id}, point.path};
            waypoint.firstTime = point.firstTime;
            waypoint.firstNumber = point.firstNumber;
            waypoint.secondTime = point.secondTime;
            waypoint.secondNumber = point.secondNumber;
            waypoint.thirdNumber = point.thirdNumber;
            waypoint.marker = point.marker;
            segments.push_back({std::move(waypoint), {}});
        }
    }
    // Box and polyline come after the loop, when all segments and their nodes are in place.
    route.SetBoundingBox(old.box);
    route.UpdatePolyline();
    return route;
}

// Moves the collected waypoints and routes into the database, waypoints first, so that the
// waypoints a route names are stored when its references are entered.
void Import100to143_t::EnterWaypointsAndRoutes()
{
    for (const auto& [id, old] : waypoints_) {
        // Computed points do not become waypoints of their own, as MakeRoute has them as nodes of
        // the routes that name them.
        if (IsComputedPoint(id.subclassTail))
            continue;
        const WaypointId_t key{id};
        database_.SetMask(change::Waypoints);
        // Fails when two old ids turn into the same new key.
        if (!database_.waypoints_.Add(key, MakeWaypoint(id, old)).second)
            Fail(L"The waypoint " + id.name.GetText() + L" is in the file twice");
    }
    for (const auto& [key, old] : routes_) {
        // Kept in a variable because both the container and AddRouteReferences need it.
        const Route_t route = MakeRoute(old);
        database_.SetMask(change::Routes);
        if (!database_.routes_.Add(key, route).second)
            Fail(L"The route " + key.GetName().GetText() + L" is in the file twice");
        database_.AddRouteReferences(key, route);
    }
}

} // namespace zgb
