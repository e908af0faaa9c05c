#include "mdb/Arith.h"
#include "mdb/Attributes.h"
#include "mdb/Coded.h"
#include "mdb/Geometry.h"
#include "mdb/Labels.h"
#include "mdb/Places.h"
#include "mdb/Poi.h"
#include "mdb/Searches.h"
#include "mdb/Sort.h"

#include "mpl/Callbacks.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::int32_t Diff(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

bool AsciiOnly(const char* text)
{
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) < 32 || static_cast<unsigned char>(*text) > 127)
            return false;
    return true;
}

bool HasName(std::uint8_t kind)
{
    return kind == 1 || kind == 2 || kind == 3 || kind == 6 || kind == 7;
}

bool HasGroups(std::uint8_t kind)
{
    return kind >= 5 && kind <= 9;
}

bool AlongRoute(std::uint8_t kind)
{
    return kind == 3 || kind == 7;
}

/// The rows a group owns: 2f up to 2f + 2(c - r), in 16-bit arithmetic. They are cut to the caller's array, so
/// that a group whose rows lie past its end, or whose reserved count exceeds its capacity, writes nowhere.
void Slice(const MDB_type_group_type& group, std::uint32_t capacity, std::uint32_t& from, std::uint32_t& to)
{
    from = static_cast<std::uint16_t>(2 * group.firstRow);
    to = static_cast<std::uint16_t>(from + static_cast<std::uint16_t>(2 * (group.capacity - group.reserved)));
    from = std::min(from, capacity);
    to = std::min(std::max(to, from), capacity);
}

bool GroupTakes(const MDB_type_group_type& group, const MDB_point_type& point)
{
    if (!group.enabled || !group.types)
        return false;
    for (std::uint32_t i = 0; i < group.count; ++i)
        if (group.types[i] == point.type && (!group.masks || (group.masks[i] >> (point.subtype & 31) & 1)))
            return true;
    return false;
}

bool AnyGroupTakes(const MDB_type_groups_type& groups, const MDB_point_type& point)
{
    for (std::uint32_t g = 0; g < groups.count; ++g)
        if (GroupTakes(groups.groups[g], point))
            return true;
    return false;
}

/// Puts the point into rows from..to - 1, before the first empty row or one with a greater distance. True when
/// the range's last row is filled afterwards.
bool Insert(MDB_point_row_type* rows, std::uint32_t from, std::uint32_t to, const MDB_point_row_type& row)
{
    if (from >= to)
        return false;
    std::uint32_t at = from;
    while (at < to && rows[at].id != 0 && rows[at].distance <= row.distance)
        ++at;
    if (at >= to)
        return rows[to - 1].id != 0;
    std::memmove(rows + at + 1, rows + at, (to - at - 1) * sizeof(MDB_point_row_type));
    rows[at] = row;
    return rows[to - 1].id != 0;
}

/// Bit 13 of the label subfile's POI flags: the POI records hold the labels of their points.
constexpr std::uint32_t KeepsLabelsInPoiRecords = 0x2000;

/// The point's name in the map's code page; its type name when it has no label.
std::string PointName(MDB_work_area_tag_type* w, MDB_point_type* point)
{
    char text[160] = {};
    std::uint32_t reference = point->label;
    if (reference != MDB_none)
        MDB_get_feature_label(w, &reference, MDB_bare_label, text, sizeof text, MDB_label_narrow);
    if (!text[0]) {
        MDB_point_type copy = *point;
        MDB_get_feature_label(w, &copy, MDB_point_label, text, sizeof text, MDB_label_narrow | MDB_label_type_name);
    }
    return text;
}

/// Reads the point's POI record with `read`: true when it gives one; false without a record, and a read that fails
/// puts its status into `error`.
template <typename Read_t>
bool ReadPoi(const MDB_point_type& point, MDB_status_type& error, Read_t read)
{
    if (point.poiReference == MDB_none)
        return false;
    const MDB_poi_point_type poi{point.type, point.poiReference, point.group, point.id, point.label};
    const auto status = read(poi);
    if (status == MDB_ok)
        return true;
    if (status != MDB_not_found)
        error = status;
    return false;
}

/// The point's POI information; false without one.
bool PoiInfo(MDB_work_area_tag_type* w, const MDB_point_type& point, MDB_poi_info_type& info, MDB_status_type& error)
{
    return ReadPoi(point, error,
                   [&](const MDB_poi_point_type& poi) { return MDB_read_poi_info_plain(w, &info, &poi); });
}

/// The point's custom icon, or -1; a read that fails puts its status into `error`.
std::uint32_t IconOf(MDB_work_area_tag_type* w, const MDB_point_type& point, MDB_status_type& error)
{
    std::uint32_t icon = MDB_none;
    const bool found =
        ReadPoi(point, error, [&](const MDB_poi_point_type& poi) { return MDB_get_point_icon(w, &poi, &icon); });
    return found ? icon : MDB_none;
}

/// The bytes of one character taken together as a big-endian value.
std::uint32_t MDB_bytes_value(const char* bytes, std::uint32_t length)
{
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < length; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

} // namespace

void MDB_upper_case_text(MDB_work_area_tag_type* w, char* text)
{
    const std::uint32_t codePage = w->label.codePage;
    for (char* p = text; *p;) {
        const auto c = static_cast<unsigned char>(*p);
        // A character of two bytes changes whole: its trail byte alone may look like a lower-case letter.
        if (MDB_is_lead_byte(c, codePage) && p[1]) {
            const std::uint32_t value = MDB_bytes_value(p, 2);
            const std::uint32_t upper = MDB_char_upper(value, codePage);
            // The text changes in place: only a form of the same two bytes fits.
            if (upper != value && upper > 0xFF && upper <= 0xFFFF) {
                p[0] = static_cast<char>(upper >> 8);
                p[1] = static_cast<char>(upper & 0xFF);
            }
            p += 2;
            continue;
        }
        const std::uint32_t upper = MDB_char_upper(c, codePage);
        // Likewise a single byte takes only a single byte.
        if (upper != c && upper < 0x100)
            *p = static_cast<char>(upper);
        ++p;
    }
}

void MDB_strip_ignored_chars(const MDB_sort_type* sort, char* text, std::uint32_t codePage)
{
    std::uint32_t length = MDB_string_length(text);
    for (std::uint32_t i = 0; i < length;) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A character of two bytes is 128 or above and stays, trail byte and all.
        if (MDB_is_lead_byte(c, codePage) && i + 1 < length) {
            i += 2;
            continue;
        }
        if (MDB_char_is_ascii(c) && !MDB_char_is_alnum(c, codePage)) {
            MDB_delete_chars(sort, text, i, i + 1, length - i - 1, codePage);
            --length;
            text[length] = 0;
        } else {
            ++i;
        }
    }
}

namespace {

/// Whether the pattern occurs in a name, under the criteria's rules.
bool NameHolds(const MDB_name_criteria_type* criteria, MDB_work_area_tag_type* w, const std::string& text,
               std::vector<char>& pattern)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    MDB_upper_case_text(w, buffer.data());
    // A name that holds a byte below 32 (a shield or separator code) is not ASCII-only and so goes to the collation
    // search, which passes over such codes; it is told before stripping, which takes those codes out.
    const bool asciiOnly = AsciiOnly(buffer.data());
    if (criteria->strip)
        MDB_strip_ignored_chars(&w->sort, buffer.data(), w->label.codePage);
    if (criteria->asciiOnly && asciiOnly)
        return std::strstr(buffer.data(), pattern.data()) != nullptr;
    std::uint32_t position = 0, length = 0;
    return MDB_collate_find_text(&w->sort, buffer.data(), pattern.data(), &position, &length) != nullptr;
}

/// Entry `index` of the point's list of names in several languages.
MDB_status_type NameEntry(MDB_work_area_tag_type* w, const MDB_point_type* point, std::uint32_t index,
                          MDB_language_label_type& entry)
{
    MDB_language_list_type list;
    if (auto status = MDB_open_language_labels(w, point->languageList, point->label, &list))
        return status;
    std::uint32_t got = 0;
    for (std::uint32_t i = 0; i <= index; ++i)
        if (auto status = MDB_next_language_label(w, &list, &entry, 1, &got))
            return status;
    return MDB_ok;
}

} // namespace

MDB_status_type MDB_match_point_name(MDB_name_criteria_type* criteria, MDB_work_area_tag_type* w, MDB_point_type* point)
{
    criteria->matched = false;
    criteria->listIndex = 0;
    if (!criteria->pattern)
        return MDB_ok;
    // The pattern is upper-cased as the names are, so that a name typed in small letters finds its point also
    // where the plain search of ASCII texts compares bytes.
    std::vector<char> pattern(criteria->pattern, criteria->pattern + std::strlen(criteria->pattern) + 1);
    MDB_upper_case_text(w, pattern.data());
    if (point->languageList == MDB_none) {
        criteria->matched = NameHolds(criteria, w, PointName(w, point), pattern);
        return MDB_ok;
    }
    // Each name of the point's list, its own label first: the first match counts, unless a later one is in the
    // user's language and the first is not.
    MDB_language_list_type list;
    if (auto status = MDB_open_language_labels(w, point->languageList, point->label, &list))
        return status;
    const std::uint8_t user = mpl::MdbGetLanguage();
    bool inUserLanguage = false;
    // Each entry moves the list on by four bytes, so the walk ends at the list's end.
    for (std::uint32_t index = 0;; ++index) {
        MDB_language_label_type entry;
        std::uint32_t got = 0;
        const auto status = MDB_next_language_label(w, &list, &entry, 1, &got);
        if (status == MDB_not_found)
            break;
        if (status)
            return status;
        MDB_point_type named = *point;
        named.label = entry.label;
        if (!NameHolds(criteria, w, PointName(w, &named), pattern))
            continue;
        // A user language of 0 names none: no entry is preferred for it.
        const bool userLanguage = user != 0 && entry.language == user;
        if (!criteria->matched || (userLanguage && !inUserLanguage)) {
            criteria->matched = true;
            criteria->listIndex = index;
            inUserLanguage = userLanguage;
        }
    }
    return MDB_ok;
}

MDB_status_type MDB_match_name_language(const MDB_name_criteria_type* criteria, MDB_work_area_tag_type* w,
                                        MDB_point_type* point)
{
    if (point->languageList == MDB_none || criteria->listIndex == 0)
        return MDB_ok;
    MDB_language_label_type entry;
    // An entry past the list's end has no language of its own, as a point without a list has none.
    if (auto status = NameEntry(w, point, criteria->listIndex, entry))
        return status == MDB_not_found ? MDB_ok : status;
    if (entry.language == 0)
        return MDB_ok;
    if (!criteria->languageFilter)
        return MDB_not_found;
    if (!criteria->languages || criteria->languageCount == 0)
        return MDB_ok;
    const auto* end = criteria->languages + criteria->languageCount;
    return std::find(criteria->languages, end, entry.language) != end ? MDB_ok : MDB_not_found;
}

std::uint32_t MDB_distance_to_route(std::uint32_t count, const scposn_type* position, const MDB_route_point_type* route,
                                    std::int32_t factor, std::uint32_t maxDistance, std::uint8_t* onRoute,
                                    const MDB_route_segment_type* excluded, std::uint32_t excludedCount)
{
    *onRoute = 0;
    // A route of fewer than two points has no segment for a point to be near.
    if (!route || count < 2)
        return 0;
    std::uint32_t best = 0xFFFFFFFF, bestSegment = 0;
    scposn_type bestPoint;
    for (std::uint32_t i = 0; i + 1 < count; ++i) {
        const scposn_type a{route[i].lat, route[i].lon}, b{route[i + 1].lat, route[i + 1].lon};
        scposn_type q;
        const auto d = MDB_nearest_on_segment(&a, &b, position, &q, factor);
        if (d < best) {
            best = d;
            bestSegment = i;
            bestPoint = q;
        }
    }
    if (best > maxDistance)
        return 0;
    for (std::uint32_t i = 0; i < excludedCount; ++i) {
        if (excluded[i].flags & 1)
            continue;
        scposn_type q;
        if (MDB_nearest_on_segment(&excluded[i].start, &excluded[i].end, position, &q, factor) <= best)
            return 0;
    }
    if (bestPoint.lat == route[0].lat && bestPoint.lon == route[0].lon)
        return 0;
    *onRoute = 1;
    const auto& start = route[bestSegment];
    return start.distance +
           MDB_scaled_distance(Diff(bestPoint.lon, start.lon), Diff(bestPoint.lat, start.lat), factor) + best;
}

MDB_status_type MDB_find_nearest_points(MDB_work_area_tag_type* w, const scposn_type* reference,
                                        MDB_point_type* current, MDB_point_row_type* rows, std::uint32_t capacity,
                                        const MDB_point_criteria_type* criteria)
{
    for (std::uint32_t i = 0; i < capacity; ++i)
        rows[i] = MDB_point_row_type{};
    const MDB_rect_type saved = w->window;
    struct Restore_t {
        MDB_work_area_tag_type* w;
        MDB_rect_type window;
        ~Restore_t() { w->window = window; }
    } restore{w, saved};
    std::uint8_t meets = 0;
    MDB_rects_intersect(&w->window, &w->bounds, &meets);
    // With no row to fill, the walk could only end with none filled.
    if (!meets || capacity == 0)
        return MDB_not_found;
    const std::uint8_t kind = criteria ? criteria->kind : 10;
    MDB_name_criteria_type name;
    std::vector<std::uint8_t> routeLanguages;
    // An empty name asks for no name, as a missing one does: it is no pattern that every name holds.
    if (criteria && HasName(kind) && criteria->name && criteria->name[0] && w->sort.file) {
        name.pattern = criteria->name;
        name.asciiOnly = AsciiOnly(criteria->name);
        name.strip = criteria->strip;
        name.languages = criteria->languages;
        name.languageCount = criteria->languageCount;
        name.languageFilter = criteria->languageFilter;
        if (AlongRoute(kind)) {
            // Along a route the value list, given with a name, holds the languages of the name.
            for (std::uint32_t i = 0; criteria->values && i < criteria->valueCount; ++i)
                routeLanguages.push_back(static_cast<std::uint8_t>(criteria->values[i]));
            name.languages = routeLanguages.data();
            name.languageCount = static_cast<std::uint32_t>(routeLanguages.size());
        }
    }
    const MDB_type_groups_type* groups = criteria && HasGroups(kind) ? criteria->groups : nullptr;
    const bool oneRange = !groups || groups->count == 1;
    MDB_point_type point;
    MDB_status_type status = MDB_ok;
    // Where only the groups decide, a point that none of them takes is passed over before its distance is
    // reckoned: the name and house number checks, which read further records, still see every point.
    const bool groupsDecide = groups && !name.pattern && !(criteria && criteria->houseNumber);
    for (status = MDB_first_point_in_window(w, &point, nullptr); status == MDB_ok;
         status = MDB_next_point_in_window(w, &point, nullptr)) {
        if (groupsDecide && !AnyGroupTakes(*groups, point)) {
            if (w->progress && w->progress(w->progressUser) == 0)
                return MDB_stopped;
            continue;
        }
        const std::int32_t mean = static_cast<std::int32_t>((std::int64_t{reference->lat} + point.position.lat) / 2);
        const std::int32_t factor = std::max(MDB_cos(mean), 1);
        const std::int32_t dlon = Diff(point.position.lon, reference->lon);
        const std::int32_t dlat = Diff(point.position.lat, reference->lat);
        std::uint32_t distance = MDB_scaled_distance(dlon, dlat, factor);
        bool matched = true;
        std::uint32_t icon = 0;
        switch (kind) {
        case 0: {
            // Near a pole the scaled step east can vanish although the point is elsewhere: whether the angle has
            // a direction is told by its arguments, not by the raw differences.
            const std::int32_t east = -MDB_mul_q31(factor, dlon);
            const std::int32_t bearing =
                (east == 0 && dlat == 0)
                    ? static_cast<std::int32_t>(1u - static_cast<std::uint32_t>(criteria->bearing))
                    : static_cast<std::int32_t>(static_cast<std::uint32_t>(MDB_atan2(east, dlat)) - 0x40000000u);
            // A point straight behind (a difference of -2^31, whose magnitude 32 bits cannot hold) is the farthest
            // off, never within a tolerance: taken as a wrapped signed value it would pass every one.
            const std::int64_t off = Diff(bearing, criteria->bearing);
            matched = off >= -std::int64_t{criteria->tolerance} && off <= criteria->tolerance;
            // The exit must lie on the highway of the given name.
            if (matched && criteria->exitFilter && point.poiReference != MDB_none) {
                MDB_poi_info_type info;
                MDB_status_type error = MDB_ok;
                matched = false;
                // With no highway name given, no exit can be shown to lie on the highway asked for.
                if (PoiInfo(w, point, info, error) && info.highway != MDB_poi_none && criteria->highwayName) {
                    MDB_highway_type highway;
                    highway.index = info.highway;
                    char name[152] = {};
                    auto read = MDB_read_highway(w, &highway);
                    if (read == MDB_ok)
                        read = MDB_get_feature_label(w, &highway.label, MDB_bare_label, name, sizeof name,
                                                     MDB_label_narrow | MDB_label_short | MDB_label_shield);
                    if (read == MDB_ok)
                        matched = MDB_collate_compare(&w->sort, name, criteria->highwayName, criteria->comparedLength,
                                                      0) == 0;
                    else if (read != MDB_not_found && read != MDB_no_room)
                        error = read; // a name too long to be the one given is no match
                }
                if (error)
                    return error;
            }
            break;
        }
        case 1: {
            MDB_poi_info_type info;
            MDB_status_type error = MDB_ok;
            const std::uint32_t value = PoiInfo(w, point, info, error) ? info.blockA.value : 0;
            if (error)
                return error;
            matched = criteria->blockMask == 0xFFFFFFFF || (value & criteria->blockMask) != 0;
            break;
        }
        case 3:
        case 7: {
            std::uint8_t on = 0;
            distance = MDB_distance_to_route(criteria->routeCount, &point.position, criteria->route, factor,
                                             criteria->maxDistance, &on, criteria->excluded, criteria->excludedCount);
            matched = on != 0;
            if (matched && !name.pattern && criteria->valueCount) {
                MDB_status_type error = MDB_ok;
                icon = IconOf(w, point, error);
                if (error)
                    return error;
                matched = icon != MDB_none && MDB_contains_sorted(icon, criteria->values, criteria->valueCount);
                if (!matched)
                    icon = 0;
            }
            break;
        }
        case 5:
            if (criteria->valueCount) {
                MDB_status_type error = MDB_ok;
                icon = IconOf(w, point, error);
                if (error)
                    return error;
                matched = icon != MDB_none && MDB_contains_sorted(icon, criteria->values, criteria->valueCount);
                if (!matched)
                    icon = 0;
            }
            break;
        default:
            break;
        }
        if (matched && name.pattern) {
            // Maps that keep point labels in the POI records name their points there.
            MDB_point_type named = point;
            if (kind != 1 && (w->label.poiProperties.flags & KeepsLabelsInPoiRecords) &&
                point.poiReference != MDB_none) {
                MDB_poi_info_type info;
                MDB_status_type error = MDB_ok;
                if (PoiInfo(w, point, info, error))
                    named.label = info.name;
                if (error)
                    return error;
            }
            if (auto s = MDB_match_point_name(&name, w, &named))
                return s;
            // The search by POI information asks the name alone; the others the language of the name matched too.
            matched = name.matched && (kind == 1 || MDB_match_name_language(&name, w, &named) != MDB_not_found);
        }
        if (matched && criteria && criteria->houseNumber && kind >= 1 && kind <= 8) {
            MDB_poi_info_type info;
            MDB_status_type error = MDB_ok;
            matched = PoiInfo(w, point, info, error) && info.houseNumberLength > 0;
            if (error)
                return error;
        }
        if (matched) {
            const MDB_point_row_type row{point.id, distance, point.position.lat, point.position.lon, 0, icon};
            // With one range, a full range bounds how far the walk still looks.
            // The radius is a signed value: a distance beyond its range leaves the window as wide as it can be.
            const auto clip = [&](std::uint32_t last) {
                if (!AlongRoute(kind))
                    MDB_clip_rect_to_radius(&w->window, reference, factor,
                                            static_cast<std::int32_t>(std::min<std::uint32_t>(last, 0x7FFFFFFF)));
            };
            if (!groups) {
                if (Insert(rows, 0, capacity, row))
                    clip(rows[capacity - 1].distance);
            } else {
                for (std::uint32_t g = 0; g < groups->count; ++g) {
                    if (!GroupTakes(groups->groups[g], point))
                        continue;
                    std::uint32_t from = 0, to = 0;
                    Slice(groups->groups[g], capacity, from, to);
                    if (Insert(rows, from, to, row) && oneRange)
                        clip(rows[to - 1].distance);
                }
            }
        }
        if (w->progress && w->progress(w->progressUser) == 0)
            return MDB_stopped;
    }
    if (status != MDB_not_found)
        return status;
    std::uint32_t nearest = capacity;
    if (!groups) {
        if (rows[0].id != 0)
            nearest = 0;
    } else {
        for (std::uint32_t g = 0; g < groups->count && nearest == capacity; ++g) {
            std::uint32_t from = 0, to = 0;
            Slice(groups->groups[g], capacity, from, to);
            if (from < to && rows[from].id != 0)
                nearest = from;
        }
    }
    if (nearest == capacity) {
        bool any = false;
        for (std::uint32_t i = 0; i < capacity && !any; ++i)
            any = rows[i].id != 0;
        return any ? MDB_ok : MDB_not_found;
    }
    if (current->id == rows[nearest].id)
        return MDB_ok;
    current->id = rows[nearest].id;
    return MDB_get_point_by_id(w, current, nullptr);
}
