#include "zgb/UniqueNames.h"

#include "glo/Char.h"
#include "glo/win/ResourceString.h"
#include "zgb/Database.h"
#include "zgb/Strings.h"

#include <algorithm>
#include <string>
#include <utility>

namespace zgb {

/// Remembers, per base name, where the numbering of a store ended, so that a file with thousands of equal names
/// costs no more than a few tries per item. A hint holds only while nothing has left the store since, for then every
/// candidate below it is still taken.
struct NameHints_t {
    static std::uint32_t Start(const Database_t& database, const std::wstring& id)
    {
        const auto hint = database.nameHints_.find(id);
        if (hint != database.nameHints_.end() && hint->second.first == database.removals_)
            return hint->second.second;
        return 0;
    }
    static void Remember(const Database_t& database, const std::wstring& id, std::uint32_t counter)
    {
        database.nameHints_[id] = {database.removals_, counter};
    }
};

namespace {

/// The number as `std::to_wstring` writes it, without the formatting machinery of the C library: naming many items
/// writes a number or two for each.
std::wstring Decimal(std::uint32_t number)
{
    wchar_t digits[10];
    std::size_t first = std::size(digits);
    do {
        digits[--first] = static_cast<wchar_t>(L'0' + number % 10);
        number /= 10;
    } while (number != 0);
    return {digits + first, digits + std::size(digits)};
}

std::wstring Padded(std::uint32_t number, std::size_t digits)
{
    std::wstring text = Decimal(number);
    if (text.size() < digits)
        text.insert(0, digits - text.size(), L'0');
    return text;
}

/// Numbers `base` until no store holds the candidate; the candidate for n is `candidate(n)`, and 0 stands for the
/// base itself. With one store, the numbering starts where that store's last one ended.
template <class Key, class Held, class Candidate>
Key Number(const Key& base, const Databases_t& databases, const std::wstring& hintId, Held held, Candidate candidate)
{
    const bool hinted = databases.size() == 1;
    std::uint32_t counter = hinted ? NameHints_t::Start(*databases.front(), hintId) : 0;
    Key key = counter == 0 ? base : candidate(counter);
    while (held(key))
        key = candidate(++counter);
    if (hinted && counter != 0)
        NameHints_t::Remember(*databases.front(), hintId, counter);
    return key;
}

template <class Key, class Map>
bool HeldBy(const Databases_t& databases, const Key& key, Map map)
{
    return std::any_of(databases.begin(), databases.end(),
                       [&](const Database_t* database) { return (database->*map)().contains(key); });
}

} // namespace

void MakeUniqueWaypointId(WaypointId_t& key, const Databases_t& databases)
{
    glo::Assert(!databases.empty());
    for (const Database_t* database : databases)
        glo::Assert(database != nullptr);
    if (key.GetName().GetText().empty())
        databases.front()->MakeDefaultWaypointName(key);
    std::uint32_t length = databases.front()->GetMaxNameLength();
    for (const Database_t* database : databases)
        length = std::min(length, database->GetMaxNameLength());
    const std::wstring& text = key.GetName().GetText();
    const auto cut = [&](std::size_t size) {
        return WaypointId_t{KeyName_t{text.substr(0, std::min<std::size_t>(size, text.size()))}, key.GetType()};
    };
    const WaypointId_t base = cut(length);
    // The candidates of a call mostly keep the same part of the name, which is then folded once. A name made of
    // that part and the number needs no trimming unless the part begins with a blank. A name that its base keeps
    // whole, as trimming and cutting leave most, is already folded there.
    const bool baseWhole = base.GetName().GetText().size() == text.size();
    std::size_t preparedKeep = baseWhole ? text.size() : std::wstring::npos;
    KeyName_t folded;
    const KeyName_t* prepared = baseWhole ? &base.GetName() : &folded;
    const auto candidate = [&](std::uint32_t counter) {
        const std::wstring number = Decimal(counter);
        const std::size_t keep = std::min(length > number.size() ? length - number.size() : 0, text.size());
        if (keep != 0 && glo::IsSpace(text.front()))
            return WaypointId_t{KeyName_t{text.substr(0, keep) + number}, key.GetType()};
        if (keep != preparedKeep) {
            folded = text.substr(0, keep);
            prepared = &folded;
            preparedKeep = keep;
        }
        return WaypointId_t{prepared->Joined(number), key.GetType()};
    };
    // The candidates are made of the text as it stands, blanks at its ends included, so the hint is kept under that
    // text: " Hill" numbers apart from "Hill", whose candidates keep another part.
    KeyName_t whole;
    if (!baseWhole)
        whole = text;
    const std::wstring hintId =
        L"W" + Decimal(length) + L":" + (baseWhole ? base.GetName().GetFolded() : whole.GetFolded());
    const auto held = [&](const WaypointId_t& c) { return HeldBy(databases, c, &Database_t::GetWaypoints); };
    WaypointId_t unique = Number(base, databases, hintId, held, candidate);
    key.SetName(std::move(unique.GetName()));
}

void MakeUniqueRouteId(RouteId_t& key, const Databases_t& databases)
{
    glo::Assert(!databases.empty());
    const std::wstring text = key.GetName().GetText();
    const auto candidate = [&](std::uint32_t counter) {
        return RouteId_t{KeyName_t{text + L" " + Decimal(counter)}, key.IsAutomatic()};
    };
    const auto held = [&](const RouteId_t& c) { return HeldBy(databases, c, &Database_t::GetRoutes); };
    const RouteId_t unique = Number(key, databases, L"R:" + key.GetName().GetFolded(), held, candidate);
    key.SetName(unique.GetName());
}

void MakeUniqueTrackId(TrackId_t& key, const Databases_t& databases)
{
    glo::Assert(!databases.empty());
    const std::wstring text = key.GetName().GetText();
    const auto candidate = [&](std::uint32_t counter) {
        return TrackId_t{KeyName_t{text + L" " + Padded(counter, 3)}};
    };
    const auto held = [&](const TrackId_t& c) { return HeldBy(databases, c, &Database_t::GetTracks); };
    key = Number(key, databases, L"T:" + key.GetName().GetFolded(), held, candidate);
}

void MakeUniqueZjxOverlayId(ZjxOverlayDataId_t& key, const Databases_t& databases)
{
    glo::Assert(!databases.empty());
    const std::wstring text = key.GetName().GetText();
    const auto candidate = [&](std::uint32_t counter) {
        return ZjxOverlayDataId_t{KeyName_t{text + L" " + Decimal(counter)}};
    };
    const auto held = [&](const ZjxOverlayDataId_t& c) { return HeldBy(databases, c, &Database_t::GetZjxOverlays); };
    key = Number(key, databases, L"J:" + key.GetName().GetFolded(), held, candidate);
}

RouteId_t MakeDefaultRouteId(const Route_t& route, const Databases_t& databases, const RouteId_t* currentKey)
{
    glo::Assert(!databases.empty());
    const auto& segments = route.GetSegments();
    const std::wstring base =
        segments.empty()
            ? win::ResourceString_t{strings::EmptyRoute}.GetText()
            : win::ResourceString_t{strings::RouteFromTo}.Format({segments.front().waypoint.key.GetName().GetText(),
                                                                  segments.back().waypoint.key.GetName().GetText()});
    RouteId_t automatic{KeyName_t{base}, true};
    if (currentKey && *currentKey == automatic)
        return automatic;
    const auto candidate = [&](std::uint32_t counter) {
        return RouteId_t{KeyName_t{automatic.GetName().GetText() + L" " + Decimal(counter)}, true};
    };
    // The route's current name does not count as taken, though the route holds it in the store: a route named
    // "A to B 2" that is named again (its waypoint's name changed only in letter case, say) keeps that name rather
    // than moving on to "A to B 3" for want of a name that only it holds.
    const auto held = [&](const RouteId_t& c) {
        return HeldBy(databases, c, &Database_t::GetRoutes) && !(currentKey && c == *currentKey);
    };
    if (currentKey) {
        std::uint32_t counter = 0;
        RouteId_t key = automatic;
        while (held(key))
            key = candidate(++counter);
        return key;
    }
    return Number(automatic, databases, L"R:" + automatic.GetName().GetFolded(), held, candidate);
}

void Database_t::MakeDefaultWaypointName(WaypointId_t& key)
{
    const std::wstring& prefix = defaultNamePrefix_.GetText();
    const std::wstring start = prefix.substr(0, std::min<std::size_t>(prefix.size(), maxNameLength_ - 3));
    do {
        key.SetName(KeyName_t{start + Padded(static_cast<std::uint32_t>(nextDefaultWaypointNumber_), 3)});
        ++nextDefaultWaypointNumber_;
    } while (waypoints_.contains(key));
}

void Database_t::MakeUniqueWaypointId(WaypointId_t& key)
{
    zgb::MakeUniqueWaypointId(key, {this});
}

void Database_t::MakeUniqueRouteId(RouteId_t& key)
{
    zgb::MakeUniqueRouteId(key, {this});
}

void Database_t::MakeUniqueTrackId(TrackId_t& key) const
{
    zgb::MakeUniqueTrackId(key, {const_cast<Database_t*>(this)});
}

void Database_t::MakeUniqueZjxOverlayId(ZjxOverlayDataId_t& key) const
{
    zgb::MakeUniqueZjxOverlayId(key, {const_cast<Database_t*>(this)});
}

RouteId_t Database_t::MakeDefaultRouteId(const Route_t& route, const RouteId_t* currentKey) const
{
    return zgb::MakeDefaultRouteId(route, {const_cast<Database_t*>(this)}, currentKey);
}

} // namespace zgb
