/*
 * Turns single values between their GPX text or bytes and the form the waypoint database keeps:
 * symbols, colors, positions, times, links, categories and the 18-byte subclass. The functions are
 * independent of one another apart from a few pairs, in which the encoder and decoder of the
 * subclass share one byte layout, and the symbol lookups share one table. Tables and registry
 * settings are function statics, built on first use and unchanged afterwards. Unusable input is
 * handled in one of three ways: an exception, an empty optional or a fixed default.
 * InsertReadWaypoint is the one function here that changes a database, and it settles clashes
 * between a waypoint being read and one already stored.
 */
#include "gpxex/Rules.h"

#include "adm_checksum/LineEnds.h"
#include "geo/Semicircles.h"
#include "glo/Exception.h"
#include "glo/Host.h"
#include "glo/NoCase.h"
#include "glo/win/RegKey.h"
#include "glo/win/RegValue.h"
#include "xml/Converters.h"
#include "xml/Exception.h"
#include "xml/Uri.h"
#include "zgb/Geocache.h"
#include "zgb/WaypointPreferences.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cwctype>

namespace gpxex {
namespace {

// The position of "Waypoint" in BuiltInSymbols, counted from zero, and the symbol that GetSymbolId
// gives for text it does not know. It has to follow that entry if the list ever changes.
constexpr std::int32_t WaypointSymbol = 18;
// Two bytes for the word, four for each of the two numbers and eight for the tail: 2 + 4 + 4 + 8.
constexpr std::size_t SubclassSize = 18;

// clang-format off
constexpr std::array<std::wstring_view, 249> BuiltInSymbols{
    L"Anchor", L"Bell", L"Diamond, Green", L"Diamond, Red", L"Diver Down Flag 1", L"Diver Down Flag 2", L"Bank",
    L"Fishing Area", L"Gas Station", L"Horn", L"Residence", L"Restaurant", L"Light", L"Bar", L"Skull and Crossbones",
    L"Square, Green", L"Square, Red", L"Buoy, White", L"Waypoint", L"Shipwreck", L"Man Overboard", L"Navaid, Amber",
    L"Navaid, Black", L"Navaid, Blue", L"Navaid, Green", L"Navaid, Green/Red", L"Navaid, Green/White",
    L"Navaid, Orange", L"Navaid, Red", L"Navaid, Red/Green", L"Navaid, Red/White", L"Navaid, Violet", L"Navaid, White",
    L"Navaid, White/Green", L"Navaid, White/Red", L"Dot, White", L"Radio Beacon", L"Boat Ramp", L"Campground",
    L"Restroom", L"Shower", L"Drinking Water", L"Telephone", L"Medical Facility", L"Information", L"Parking Area",
    L"Park", L"Picnic Area", L"Scenic Area", L"Skiing Area", L"Swimming Area", L"Dam", L"Controlled Area",
    L"Danger Area", L"Restricted Area", L"Ball Park", L"Car", L"Hunting Area", L"Shopping Center", L"Lodging", L"Mine",
    L"Trail Head", L"Truck Stop", L"Exit", L"Flag", L"Circle with X", L"Mile Marker", L"Loopmark Point",
    L"Golf Course", L"City (Small)", L"City (Medium)", L"City (Large)", L"City (Capitol)", L"Amusement Park",
    L"Bowling", L"Car Rental", L"Car Repair", L"Fast Food", L"Fitness Center", L"Movie Theater", L"Museum",
    L"Pharmacy", L"Pizza", L"Post Office", L"RV Park", L"School", L"Stadium", L"Department Store", L"Zoo",
    L"Convenience Store", L"Live Theater", L"Scales", L"Toll Booth", L"Bridge", L"Building", L"Cemetery", L"Church",
    L"Civil", L"Crossing", L"Ghost Town", L"Levee", L"Military", L"Oil Field", L"Tunnel", L"Beach", L"Forest",
    L"Summit", L"Airport", L"Heliport", L"Private Field", L"Soft Field", L"Tall Tower", L"Short Tower",
    L"Glider Area", L"Ultralight Area", L"Parachute Area", L"Seaplane Base", L"Geocache", L"Geocache Found",
    L"Contact, Afro", L"Contact, Alien", L"Contact, Ball Cap", L"Contact, Big Ears", L"Contact, Biker",
    L"Contact, Bug", L"Contact, Cat", L"Contact, Dog", L"Contact, Dreadlocks", L"Contact, Female1",
    L"Contact, Female2", L"Contact, Female3", L"Contact, Goatee", L"Contact, Kung-Fu", L"Contact, Pig",
    L"Contact, Pirate", L"Contact, Ranger", L"Contact, Smiley", L"Contact, Spike", L"Contact, Sumo",
    L"Water Hydrant", L"Flag, Red", L"Flag, Blue", L"Flag, Green", L"Pin, Red", L"Pin, Blue", L"Pin, Green",
    L"Block, Red", L"Block, Blue", L"Block, Green", L"Bike Trail", L"Fishing Hot Spot Facility", L"Police Station",
    L"Ski Resort", L"Ice Skating", L"Wrecker", L"Anchor Prohibited", L"Beacon", L"Coast Guard", L"Reef",
    L"Weed Bed", L"Dropoff", L"Dock", L"Marina", L"Bait and Tackle", L"Stump", L"Circle, Red", L"Circle, Green",
    L"Circle, Blue", L"Diamond, Blue", L"Oval, Red", L"Oval, Green", L"Oval, Blue", L"Rectangle, Red",
    L"Rectangle, Green", L"Rectangle, Blue", L"Square, Blue", L"Letter A, Red", L"Letter A, Green",
    L"Letter A, Blue", L"Letter B, Red", L"Letter B, Green", L"Letter B, Blue", L"Letter C, Red",
    L"Letter C, Green", L"Letter C, Blue", L"Letter D, Red", L"Letter D, Green", L"Letter D, Blue",
    L"Number 0, Red", L"Number 0, Green", L"Number 0, Blue", L"Number 1, Red", L"Number 1, Green",
    L"Number 1, Blue", L"Number 2, Red", L"Number 2, Green", L"Number 2, Blue", L"Number 3, Red",
    L"Number 3, Green", L"Number 3, Blue", L"Number 4, Red", L"Number 4, Green", L"Number 4, Blue",
    L"Number 5, Red", L"Number 5, Green", L"Number 5, Blue", L"Number 6, Red", L"Number 6, Green",
    L"Number 6, Blue", L"Number 7, Red", L"Number 7, Green", L"Number 7, Blue", L"Number 8, Red",
    L"Number 8, Green", L"Number 8, Blue", L"Number 9, Red", L"Number 9, Green", L"Number 9, Blue",
    L"Triangle, Blue", L"Triangle, Green", L"Triangle, Red", L"Contact, Blonde", L"Contact, Clown",
    L"Contact, Glasses", L"Contact, Panda", L"Multi-Cache", L"Letterbox Cache", L"Puzzle Cache", L"Library",
    L"Ground Transportation", L"City Hall", L"Winery", L"ATV", L"Big Game", L"Blind", L"Blood Trail", L"Cover",
    L"Covey", L"Food Source", L"Furbearer", L"Lodge", L"Small Game", L"Animal Tracks", L"Treed Quarry",
    L"Tree Stand", L"Truck", L"Upland Game", L"Waterfowl", L"Water Source",
};
// clang-format on

/// Folded text to code, the lowest code of a text winning.
const std::map<std::wstring, std::int32_t>& GetFoldedSymbols()
{
    // The map below is walked in ascending code order and emplace leaves an existing key alone,
    // which is what lets the lowest code win. Assigning with operator[] would let the highest win
    // instead.
    static const std::map<std::wstring, std::int32_t> folded = [] {
        std::map<std::wstring, std::int32_t> map;
        for (const auto& [code, text] : GetSymbolTable())
            map.emplace(glo::FoldCase(text), code);
        return map;
    }();
    return folded;
}

// Reads four bytes, lowest first. A number that is only partly there counts as absent: with 8
// bytes and at = 6, 10 would be needed, so the fallback is returned and the two bytes present are
// ignored.
std::uint32_t GetLittle32(const glo::Bytes_t& bytes, std::size_t at, std::uint32_t fallback)
{
    if (bytes.size() < at + 4)
        return fallback;
    // The top byte is widened to unsigned before the shift, since a value of 0x80 or more shifted
    // by 24 does not fit a signed int.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Appends the lowest byte first, the order GetLittle32 reads: 0x12345678 becomes 78 56 34 12.
void PutLittle32(glo::Bytes_t& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Lays out the subclass: the word at offset 0, c at 2, d at 6 and the tail at 10, all lowest byte
// first. The decoders below use these same offsets, so a change here has to be made there too.
glo::Bytes_t Encode(std::uint16_t word, std::uint32_t c, std::uint32_t d, std::span<const std::uint8_t> e)
{
    glo::Bytes_t bytes;
    bytes.reserve(SubclassSize);
    bytes.push_back(static_cast<std::uint8_t>(word));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    PutLittle32(bytes, c);
    PutLittle32(bytes, d);
    // The tail takes up eight bytes whatever the length of e: a shorter one is filled up with
    // 0xFF, and anything past the eighth byte is dropped.
    for (std::size_t i = 0; i < 8; ++i)
        bytes.push_back(i < e.size() ? e[i] : 0xFF);
    return bytes;
}

bool IsHexDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

/// A URI or relative reference by the generic syntax: only the characters it allows, escapes complete, and a scheme
/// that begins with a letter when there is one.
bool IsUriReference(std::wstring_view text)
{
    static constexpr std::wstring_view Allowed = L"-._~:/?#[]@!$&'()*+,;=";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'%') {
            // An escape needs two hex digits after the percent sign. In "50%" the sign is at index
            // 2 of 3 characters, so 4 >= 3 refuses the text before anything past its end is read.
            if (i + 2 >= text.size() || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2]))
                return false;
            // Steps over the two digits; the loop's own increment then moves past the last of
            // them.
            i += 2;
        } else if (c > 0x7F || !(std::iswalnum(static_cast<wint_t>(c)) || Allowed.find(c) != std::wstring_view::npos)) {
            return false;
        }
    }
    // A colon marks a scheme only when no slash comes before it. "a/b:c" has its slash at 1 and
    // its colon at 3, so it is a relative path, while in "C:/x" the drive letter passes as a
    // scheme of one letter.
    const std::size_t colon = text.find(L':');
    const std::size_t slash = text.find(L'/');
    if (colon != std::wstring_view::npos && (slash == std::wstring_view::npos || colon < slash)) {
        const std::wstring_view scheme = text.substr(0, colon);
        if (scheme.empty() || !std::iswalpha(static_cast<wint_t>(scheme.front())))
            return false;
        for (const wchar_t c : scheme) {
            if (c > 0x7F || !(std::iswalnum(static_cast<wint_t>(c)) || c == L'+' || c == L'-' || c == L'.'))
                return false;
        }
    }
    return true;
}

// Fills at most eight elements from offset 10 on and puts 0xFF where the bytes run out. It never
// grows the tail, so a resizable one must have its size before the call.
template <class Tail>
void DecodeTail(const glo::Bytes_t& bytes, Tail& tail)
{
    for (std::size_t i = 0; i < 8 && i < tail.size(); ++i)
        tail[i] = 10 + i < bytes.size() ? bytes[10 + i] : 0xFF;
}

} // namespace

// Maps symbol codes to their texts, built-in symbols and custom ones together. GetSymbolName
// searches it directly, and the case-folded reverse map is derived from it.
const std::map<std::int32_t, std::wstring>& GetSymbolTable()
{
    static const std::map<std::int32_t, std::wstring> table = [] {
        std::map<std::int32_t, std::wstring> map;
        // The position in the array is the symbol code, so inserting, removing or reordering an
        // entry would change the meaning of the codes after it.
        for (std::size_t code = 0; code < BuiltInSymbols.size(); ++code)
            map.emplace(static_cast<std::int32_t>(code), std::wstring{BuiltInSymbols[code]});
        // Custom symbols are numbered from zero in their text, so "Custom 0" belongs to
        // FirstCustomSymbol itself. A code already taken by a built-in symbol would keep the
        // built-in text.
        for (std::int32_t n = 0; n < zgb::CustomSymbolCount; ++n)
            map.emplace(zgb::FirstCustomSymbol + n, L"Custom " + std::to_wstring(n));
        return map;
    }();
    return table;
}

// Throws for a code without a text, unlike GetSymbolId, which falls back to a default. The
// reference points into the static table and stays valid for as long as the program runs.
const std::wstring& GetSymbolName(std::int32_t symbol)
{
    const auto& table = GetSymbolTable();
    const auto found = table.find(symbol);
    if (found == table.end())
        throw glo::OutOfRange_t{L"Waypoint symbol " + std::to_wstring(symbol) + L" has no name"};
    return found->second;
}

std::int32_t GetSymbolId(std::wstring_view text)
{
    // The symbol texts are the file format's English words, not the user's: letter case goes by the same rule in
    // every language, so that "PIN, BLUE" is the blue pin on a Turkish system too, where the user's rules would
    // read its I as a dotless one and drop the symbol.
    const auto& folded = GetFoldedSymbols();
    const auto found = folded.find(glo::FoldCase(text));
    return found == folded.end() ? WaypointSymbol : found->second;
}

const glo::TwoWayLookupTable_t<zgb::Color_t, std::wstring>& GetColorNames()
{
    using zgb::Color_t;
    static const glo::TwoWayLookupTable_t<Color_t, std::wstring> table{
        {Color_t::Black, L"Black"},
        {Color_t::DarkRed, L"DarkRed"},
        {Color_t::DarkGreen, L"DarkGreen"},
        {Color_t::DarkYellow, L"DarkYellow"},
        {Color_t::DarkBlue, L"DarkBlue"},
        {Color_t::DarkMagenta, L"DarkMagenta"},
        {Color_t::DarkCyan, L"DarkCyan"},
        {Color_t::LightGray, L"LightGray"},
        {Color_t::DarkGray, L"DarkGray"},
        {Color_t::Red, L"Red"},
        {Color_t::Green, L"Green"},
        {Color_t::Yellow, L"Yellow"},
        {Color_t::Blue, L"Blue"},
        {Color_t::Magenta, L"Magenta"},
        {Color_t::Cyan, L"Cyan"},
        {Color_t::White, L"White"},
        {Color_t::Transparent, L"Transparent"},
    };
    return table;
}

geo::Position_t PositionFromDegrees(double latitude, double longitude)
{
    geo::Position_t position;
    position.SetLatitudeDegrees(latitude);
    position.SetLongitudeDegrees(longitude);
    return position;
}

// A semicircle is 180 degrees divided by 2^31, so 1073741824, which is 2^30, gives 90 degrees.
double ToDegrees(std::int32_t semicircles)
{
    return geo::SemicirclesToDegrees(semicircles);
}

std::wstring ToXmlDateTime(const glo::Time_t& time)
{
    return time.ToIso8601();
}

// Reports text that cannot be parsed as OutOfRange_t with the text in its message, so that callers
// need not know the XML converter's exception. FromXmlDateTimeOrNothing depends on this
// translation.
glo::Time_t FromXmlDateTime(std::wstring_view text)
{
    try {
        return xml::dateTimeConverter_t::FromString(text);
    } catch (const xml::ParseException_t&) {
        throw glo::OutOfRange_t{L"Date and time out of range: " + std::wstring{text}};
    }
}

// For times that may be dropped: an unreadable one gives an empty result instead of ending the
// read. Exceptions of other kinds still pass through.
glo::Optional_t<glo::Time_t> FromXmlDateTimeOrNothing(std::wstring_view text)
{
    try {
        return FromXmlDateTime(text);
    } catch (const glo::OutOfRange_t&) {
        return {};
    }
}

// Line ends become CR LF here, so text taken from XML, where parsers deliver a bare LF, has the
// Windows form.
std::wstring ReadText(std::wstring_view text)
{
    return adm::LfToCrLf(text);
}

std::wstring ReadLink(std::wstring_view uri, glo::CodePage_t codePage)
{
    return xml::UriToPath(uri, static_cast<int>(codePage));
}

// Gives the link as a URI, or nothing when it is empty or cannot be made into one. A link that
// already is a valid reference is returned unchanged, so its existing escapes are not escaped a
// second time. Otherwise backslashes become slashes and the rest is escaped: "C:\a b.jpg" becomes
// "C:/a%20b.jpg".
glo::Optional_t<std::wstring> LinkToUri(std::wstring_view link)
{
    if (link.empty())
        return {};
    if (IsUriReference(link))
        return std::wstring{link};
    std::wstring slashed{link};
    std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
    // The scheme and its "://" are copied as they are. The search comes after the backslashes are
    // replaced, so a scheme followed by two backslashes is found as well.
    const std::size_t schemeEnd = slashed.find(L"://");
    const std::size_t kept = schemeEnd == std::wstring::npos ? 0 : schemeEnd + 3;
    std::wstring uri = slashed.substr(0, kept);
    static constexpr wchar_t Digits[] = L"0123456789ABCDEF";
    // Escaping works on UTF-8 bytes, not on characters, so one letter can give several escapes: é
    // is C3 A9 and becomes "%C3%A9".
    for (const char byte : glo::ToUtf8(std::wstring_view{slashed}.substr(kept))) {
        const auto c = static_cast<unsigned char>(byte);
        // Letters and digits of ASCII only, whatever the locale takes for a letter.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // The percent sign is not in this list, so on this path a literal one becomes "%25". Signs
        // such as & and + are escaped here too, although a link that passes the first test keeps
        // them: "a&b" stays, "a&b c" becomes "a%26b%20c".
        if (plain || std::string_view{"-./:?@[]#_~"}.find(static_cast<char>(c)) != std::string_view::npos) {
            uri += static_cast<wchar_t>(c);
        } else {
            uri += L'%';
            uri += Digits[c >> 4];
            uri += Digits[c & 0xF];
        }
    }
    if (!IsUriReference(uri))
        return {};
    return uri;
}

glo::Bytes_t EncodeWaypointSubclass(const zgb::Waypoint_t& waypoint)
{
    // Packs two fields into 16 bits, the low one in bits 0 to 10 and the high one in bits 11 to
    // 15. With 5 and 2 the word is 5 + 4096 = 0x1005, stored as 05 10. A low value above 0x7FF
    // would run into the high field.
    const auto word = static_cast<std::uint16_t>(waypoint.subclassLow | (waypoint.subclassHigh << 11));
    // All bits set marks the second number as unset, and the override is written in its place.
    const std::uint32_t d =
        waypoint.subclassWord2 == 0xFFFFFFFF ? waypoint.subclassWord2Override : waypoint.subclassWord2;
    return Encode(word, waypoint.subclassWord1, d, waypoint.subclassTail);
}

glo::Bytes_t EncodeNodeSubclass(const zgb::RouteNode_t& node)
{
    return Encode(node.smallNumber, static_cast<std::uint32_t>(node.firstNumber),
                  static_cast<std::uint32_t>(node.secondNumber), node.code);
}

// Splits the word as EncodeWaypointSubclass packs it: 0x1005 gives 5 and 2. Short input is
// accepted, and the missing parts get defaults: zero for the word and the first number, all bits
// set for the second number and the tail.
void DecodeWaypointSubclass(const glo::Bytes_t& bytes, zgb::Waypoint_t& waypoint)
{
    const std::uint32_t word = bytes.size() >= 2 ? bytes[0] | bytes[1] << 8 : 0;
    waypoint.subclassLow = static_cast<std::uint16_t>(word & 0x07FF);
    waypoint.subclassHigh = static_cast<std::uint8_t>(word >> 11);
    waypoint.subclassWord1 = GetLittle32(bytes, 2, 0);
    waypoint.subclassWord2 = GetLittle32(bytes, 6, 0xFFFFFFFF);
    // The tail gets its eight elements first, because DecodeTail writes only to elements that
    // exist.
    waypoint.subclassTail.assign(8, 0xFF);
    DecodeTail(bytes, waypoint.subclassTail);
}

// Uses the same offsets and defaults as the waypoint decoder, but takes only the low eleven bits
// of the word and drops the upper five.
void DecodeNodeSubclass(const glo::Bytes_t& bytes, zgb::RouteNode_t& node)
{
    const std::uint32_t word = bytes.size() >= 2 ? bytes[0] | bytes[1] << 8 : 0;
    node.smallNumber = static_cast<std::uint16_t>(word & 0x07FF);
    node.firstNumber = static_cast<std::int32_t>(GetLittle32(bytes, 2, 0));
    node.secondNumber = static_cast<std::int32_t>(GetLittle32(bytes, 6, 0xFFFFFFFF));
    DecodeTail(bytes, node.code);
}

// Adds a waypoint that was read, or reuses an equal one already stored. The key is a copy that may
// be changed to a unique one, so the caller has to take the final key from the returned iterator.
zgb::Database_t::Waypoints_t::iterator InsertReadWaypoint(zgb::Database_t& store, zgb::WaypointId_t key,
                                                          const zgb::Waypoint_t& waypoint)
{
    const auto isRead = [](zgb::WaypointType_t::Type_t kind) {
        return kind == zgb::WaypointType_t::User || kind == zgb::WaypointType_t::Photo;
    };
    // Types 8 to 12, both included, count as route points, which give up their key to a user or
    // photo waypoint.
    const auto isRoutePoint = [](zgb::WaypointType_t::Type_t kind) { return kind >= 8 && kind <= 12; };

    const auto stored = store.FindWaypoint(key);
    if (stored == store.GetWaypoints().end())
        return store.InsertWaypoint(key, waypoint);
    // Copied before anything changes, since the key is still needed for ChangeWaypointKey and the
    // iterator is not relied on after the change. It can differ in type from the key asked for,
    // which the next line tests.
    const zgb::WaypointId_t storedKey = stored->first;
    const bool takesOver = isRead(key.GetType()) && isRoutePoint(storedKey.GetType());
    // Waypoints that differ only in time, low subclass or attachments count as the same. Nothing
    // is inserted then, and the stored values of those fields remain.
    if (stored->second.EqualExceptTimeSubclassLowAndAttachments(waypoint)) {
        if (!takesOver)
            return stored;
        // The stored route point becomes the waypoint being read simply by taking its key. It is
        // looked up again because its place in the container may have changed.
        store.ChangeWaypointKey(storedKey, key);
        return store.FindWaypoint(key);
    }
    // Two different waypoints want one key. A user or photo waypoint keeps it and the stored route
    // point moves to a unique key; in other cases the newcomer gets the unique key. The move has
    // to come before the insertion, while the key is still taken.
    if (takesOver) {
        zgb::WaypointId_t moved = storedKey;
        store.MakeUniqueWaypointId(moved);
        store.ChangeWaypointKey(storedKey, moved);
    } else {
        store.MakeUniqueWaypointId(key);
    }
    return store.InsertWaypoint(key, waypoint);
}

CategoryNames_t::CategoryNames_t() : names_(zgb::WaypointCategoryNames_t::Instance().GetNames()) {}

// Returns the zero-based position of the first name that matches, or nothing when none does.
glo::Optional_t<int> CategoryNames_t::Find(std::wstring_view text) const
{
    // The names are the user's own words, so letter case goes by the user's language: in Turkish "KİRPİ" is
    // "Kirpi" and "KIRPI" is not.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (glo::NoCaseEqual(text, names_[i]))
            return static_cast<int>(i);
    }
    return {};
}

// The registry value replaces the built-in address when there is one. It is read once, so a change
// to the setting takes effect at the next start of the program.
std::wstring GetMakerSite()
{
    static const std::wstring site =
        win::ConstRegValue_t<std::wstring>{win::ApplicationSettingsKey(), L"GpxMakerSite"}.Find().GetOr(
            L"https://www." GLO_MAKER_HOST "/");
    return site;
}

// Also read once per run. The default is a bare domain without scheme or slash, unlike the full
// address that GetMakerSite gives.
std::wstring GetListingSiteDomain()
{
    static const std::wstring domain =
        win::ConstRegValue_t<std::wstring>{win::ApplicationSettingsKey(), L"GeocacheListingSite"}.Find().GetOr(
            L"geocaching.com");
    return domain;
}

} // namespace gpxex
