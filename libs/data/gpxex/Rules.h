#pragma once

#include "geo/Position.h"
#include "glo/Bytes.h"
#include "glo/Encoding.h"
#include "glo/Optional.h"
#include "glo/Time.h"
#include "glo/TwoWayLookupTable.h"
#include "zgb/Database.h"
#include "zgb_color/Color.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The rules that both GPX versions follow between the file's values and the store's, in both directions. All of
// them may be called from any thread; the tables are built once, on first use.
namespace gpxex {

/// The waypoint symbols by code: 313 of them, 0 to 248 and 500 to 563.
const std::map<std::int32_t, std::wstring>& GetSymbolTable();
/// The "sym" text of a code. Raises `glo::OutOfRange_t` for a code without one.
const std::wstring& GetSymbolName(std::int32_t symbol);
/// The code of a "sym" text compared without regard to case; 18 ("Waypoint") for a text that is no symbol's.
std::int32_t GetSymbolId(std::wstring_view text);

/// The colours that routes and tracks name, compared exactly: 1 "Black" to 17 "Transparent".
const glo::TwoWayLookupTable_t<zgb::Color_t, std::wstring>& GetColorNames();

/// Degrees wrapped round the circle; a latitude beyond a pole raises `glo::OutOfRange_t`.
geo::Position_t PositionFromDegrees(double latitude, double longitude);
double ToDegrees(std::int32_t semicircles);

/// The UTC fields, whole seconds, "Z".
std::wstring ToXmlDateTime(const glo::Time_t& time);
/// A time with a zone at that offset, without one at the present local offset; fractions of a second are dropped.
/// Raises `glo::OutOfRange_t` for what the store's times cannot hold.
glo::Time_t FromXmlDateTime(std::wstring_view text);
/// The same, absent instead of out of range.
glo::Optional_t<glo::Time_t> FromXmlDateTimeOrNothing(std::wstring_view text);

/// A text as the store keeps it: every bare line feed gets a carriage return before it.
std::wstring ReadText(std::wstring_view text);
/// A link of the file as the store keeps it: escapes undone in the document's code page, "file://" removed.
std::wstring ReadLink(std::wstring_view uri, glo::CodePage_t codePage);
/// The link of a stored link text: unchanged when it is already a URI, else escaped; absent when even that gives
/// no URI, or for an empty text.
glo::Optional_t<std::wstring> LinkToUri(std::wstring_view link);

/// The 18 bytes that carry a route point's map reference.
glo::Bytes_t EncodeWaypointSubclass(const zgb::Waypoint_t& waypoint);
glo::Bytes_t EncodeNodeSubclass(const zgb::RouteNode_t& node);
/// Missing bytes at the end keep the values that a new waypoint or node has.
void DecodeWaypointSubclass(const glo::Bytes_t& bytes, zgb::Waypoint_t& waypoint);
void DecodeNodeSubclass(const glo::Bytes_t& bytes, zgb::RouteNode_t& node);

/// Inserts a waypoint that a file brought and returns the entry that stands for it now: an equal stored waypoint
/// of that name, re-keyed when it was a route point and the read one is a user or photo waypoint; or the read one
/// under its name or, when the name is taken, under a unique one. Raises the store's errors.
zgb::Database_t::Waypoints_t::iterator InsertReadWaypoint(zgb::Database_t& store, zgb::WaypointId_t key,
                                                          const zgb::Waypoint_t& waypoint);

/// The user's 16 category names, read once for a whole file.
class CategoryNames_t {
public:
    CategoryNames_t();

    /// The bit of the first name that equals the text without regard to case in the user's language; absent for
    /// none.
    glo::Optional_t<int> Find(std::wstring_view text) const;
    const std::wstring& GetName(int index) const { return names_.at(static_cast<std::size_t>(index)); }

private:
    std::vector<std::wstring> names_;
};

/// The settings of the module: the maker's web site, written into every file, and the domain of the geocache
/// listing site whose links mark a cache as listed there.
std::wstring GetMakerSite();
std::wstring GetListingSiteDomain();

} // namespace gpxex
