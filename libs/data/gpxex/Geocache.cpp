/*
 * Converts a geocache listing between its GPX element and the record that the store keeps with a
 * waypoint. ReadGeocache builds a new record, copies the values, logs and travel bugs into it and
 * hands it to the waypoint; MakeGeocache does the reverse. The record has no notion of a missing
 * value, so empty text stands for it, and most empty values are left out again on writing.
 * ReadGeocache also looks at the waypoint's links, so these must be in place before it is called.
 */
#include "gpxex/impl/Geocache.h"

#include "glo/Char.h"
#include "glo/Encoding.h"
#include "glo/Exception.h"
#include "glo/NoCase.h"
#include "glo/NumberText.h"
#include "gpxex/Rules.h"
#include "zgb/Geocache.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace gpxex {
namespace {

std::wstring TextOf(const glo::Optional_t<std::wstring>& text)
{
    return text ? *text : std::wstring{};
}

// A missing element leaves the target at its default instead of overwriting it.
void CopyIfPresent(const glo::Optional_t<std::wstring>& from, std::wstring& to)
{
    if (from)
        to = *from;
}

// The counterpart for writing: an empty value produces no element at all, not an empty one.
glo::Optional_t<std::wstring> NotEmpty(const std::wstring& text)
{
    if (text.empty())
        return {};
    return text;
}

bool IsHtml(const glo::Optional_t<std::wstring>& html)
{
    return html && glo::EqualsIgnoringCase(*html, L"true");
}

/// As the C library reads a number in its own locale, whatever the user's: leading numeric text counts, and none
/// gives 0.
double LeadingNumber(const std::wstring& text)
{
    // Created on the first call and kept for the life of the program; the language makes this
    // initialisation safe across threads.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    // Parsing stops at the first character that does not fit: "47.5N" gives 47.5, and "12,5" gives
    // 12.
    return strtod_l(glo::ToUtf8(text).c_str(), nullptr, c);
}

/// A log's position, or none for texts that name no place: no schema checks them, and one bad log must not end the
/// reading of the file.
glo::Optional_t<geo::Position_t> LogPosition(const std::wstring& lat, const std::wstring& lon)
{
    const double latitude = LeadingNumber(lat);
    const double longitude = LeadingNumber(lon);
    // The C library also accepts words such as "nan" and "inf", and turns "1e999" into infinity,
    // so these are sorted out before the conversion to a position.
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return {};
    try {
        return PositionFromDegrees(latitude, longitude);
    } catch (const glo::OutOfRange_t&) {
        return {};
    }
}

/// Six significant digits, as a default stream writes them, with the file's decimal point whatever the program's
/// locale.
std::wstring ShortDegrees(double degrees)
{
    // For example, 47.123456 becomes 47.1235 and -122.123456 becomes -122.123, so a log position
    // is coarser after export than in the store.
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    stream << degrees;
    return stream.str();
}

/// By the same rules in every language: a link's "I" is no dotless letter in Turkish.
std::wstring LowerBelow256(const std::wstring& text)
{
    std::wstring lower = text;
    for (wchar_t& c : lower) {
        // Higher characters stay as they are. Each character is lowered by itself and replaced by
        // one character, so the length does not change.
        if (c < 256)
            c = glo::ToLower(std::wstring_view{&c, 1}, glo::DefaultLanguageId).front();
    }
    return lower;
}

} // namespace

void ReadGeocache(zgb::Waypoint_t& waypoint, const groundspeak::Cache_t& cache)
{
    zgb::Geocache_t record;
    CopyIfPresent(cache.name, record.name);
    CopyIfPresent(cache.placedBy, record.placedBy);
    CopyIfPresent(cache.type, record.type);
    CopyIfPresent(cache.container, record.container);
    CopyIfPresent(cache.difficulty, record.difficulty);
    CopyIfPresent(cache.terrain, record.terrain);
    CopyIfPresent(cache.country, record.country);
    CopyIfPresent(cache.state, record.state);
    CopyIfPresent(cache.encodedHints, record.encodedHints);
    for (const auto& owner : cache.owner)
        record.owners.emplace_back(TextOf(owner.id), owner.text);
    // The store keeps the HTML mark as a number, 1 for HTML and 0 for plain text.
    for (const auto& description : cache.shortDescription)
        record.shortDescriptions.emplace_back(description.text, IsHtml(description.html) ? 1 : 0);
    for (const auto& description : cache.longDescription)
        record.longDescriptions.emplace_back(description.text, IsHtml(description.html) ? 1 : 0);
    for (const auto& logs : cache.logs) {
        zgb::Geocache_t::LogGroup_t group;
        for (const auto& log : logs.log) {
            // The reference stays valid for this pass only, as the next emplace_back may move the
            // group's elements.
            zgb::GeocacheLog_t& read = group.emplace_back();
            CopyIfPresent(log.date, read.date);
            CopyIfPresent(log.type, read.type);
            for (const auto& finder : log.finder)
                read.finders.emplace_back(TextOf(finder.id), finder.text);
            for (const auto& text : log.text)
                read.texts.emplace_back(text.text, TextOf(text.encoded));
            for (const auto& position : log.logWpt) {
                // Half a position is useless, so both attributes must be present; the log itself
                // is kept.
                if (!position.lat || !position.lon)
                    continue;
                if (const auto place = LogPosition(*position.lat, *position.lon))
                    read.positions.push_back(*place);
            }
            CopyIfPresent(log.id, read.id);
        }
        // A logs element without any log leaves no group behind; the travel bugs below follow the
        // same rule.
        if (!group.empty())
            record.AddLogGroup(group);
    }
    for (const auto& bugs : cache.travelbugs) {
        zgb::Geocache_t::TravelBugGroup_t group;
        for (const auto& bug : bugs.travelbug)
            group.push_back({TextOf(bug.name), TextOf(bug.id), TextOf(bug.ref)});
        if (!group.empty())
            record.AddTravelBugGroup(group);
    }
    CopyIfPresent(cache.id, record.id);
    CopyIfPresent(cache.available, record.available);
    CopyIfPresent(cache.archived, record.archived);
    // A setting left empty names no site; taken as it stands, every link would contain it and mark every cache.
    const std::wstring domain = GetListingSiteDomain();
    for (const std::wstring& link : waypoint.GetLinks()) {
        if (!domain.empty() && LowerBelow256(link).find(domain) != std::wstring::npos) {
            record.flag = true;
            // One matching link is enough to set the flag.
            break;
        }
    }
    waypoint.SetGeocache(record);
}

// The waypoint must have a geocache, since the record is dereferenced without a test; the caller
// checks this first.
groundspeak::Cache_t MakeGeocache(zgb::Waypoint_t& waypoint)
{
    zgb::Geocache_t& record = *waypoint.GetGeocache();
    groundspeak::Cache_t cache;
    cache.name = NotEmpty(record.name);
    cache.placedBy = NotEmpty(record.placedBy);
    // The record holds id and name, the element name and id, hence the changed order. An empty id
    // is still written as an attribute.
    for (const auto& [id, name] : record.owners)
        cache.owner.push_back({name, id});
    cache.type = NotEmpty(record.type);
    cache.container = NotEmpty(record.container);
    cache.difficulty = NotEmpty(record.difficulty);
    cache.terrain = NotEmpty(record.terrain);
    cache.country = NotEmpty(record.country);
    cache.state = NotEmpty(record.state);
    // These words read back correctly because IsHtml ignores case.
    for (const auto& [text, html] : record.shortDescriptions)
        cache.shortDescription.push_back({text, std::wstring{html ? L"True" : L"False"}});
    for (const auto& [text, html] : record.longDescriptions)
        cache.longDescription.push_back({text, std::wstring{html ? L"True" : L"False"}});
    cache.encodedHints = NotEmpty(record.encodedHints);
    for (const auto& group : record.GetLogs()) {
        groundspeak::Logs_t& logs = cache.logs.emplace_back();
        for (const zgb::GeocacheLog_t& log : group) {
            groundspeak::Log_t& written = logs.log.emplace_back();
            written.date = NotEmpty(log.date);
            written.type = NotEmpty(log.type);
            for (const auto& [id, name] : log.finders)
                written.finder.push_back({name, id});
            for (const auto& [text, encoded] : log.texts)
                written.text.push_back({text, encoded});
            for (const geo::Position_t& position : log.positions)
                written.logWpt.push_back(
                    {ShortDegrees(position.GetLatitudeDegrees()), ShortDegrees(position.GetLongitudeDegrees())});
            written.id = NotEmpty(log.id);
        }
    }
    for (const auto& group : record.GetTravelBugs()) {
        groundspeak::TravelBugs_t& bugs = cache.travelbugs.emplace_back();
        // An empty name is left out, but id and ref are set even when empty.
        for (const zgb::TravelBug_t& bug : group)
            bugs.travelbug.push_back({NotEmpty(bug.name), bug.id, bug.ref});
    }
    // These three are set whatever they hold, so an empty text gives an empty attribute rather
    // than none.
    cache.id = record.id;
    cache.available = record.available;
    cache.archived = record.archived;
    return cache;
}

} // namespace gpxex
