/*
 * Holds the catalog of searchable map object types as a two-level tree of groups and leaves, and
 * answers which types a chosen entry stands for. `Build` turns a fixed table into items found by
 * key, each with its criteria; it runs once, and the `MdbSearchParameters_t` objects share the
 * result. The lookups then list entries for display, give the criteria of a selection, or go the
 * other way from a type to its description. Whether an entry is a group or a leaf is told by its
 * key alone, compared with `layout::LastGroupKey`.
 */
#include "mpl/SearchParameters.h"

#include "glo/Assert.h"
#include "mpl/Layout.h"
#include "mpl/Strings.h"

#include <initializer_list>

namespace mpl {

namespace {

using layout::CatalogAreas;
using layout::CatalogLines;
using layout::CatalogPoints;

// One selectable entry of the table. A leaf with no filters here must have its key in the `ranges`
// table of `Build`, or the assertion there fails on its empty criteria.
struct Leaf_t {
    std::uint32_t key;
    win::String_t name;
    std::initializer_list<TypeFilter_t> filters;
};

// A heading with its leaves. `kind` applies to all of them, since the same type number means
// different things for points, lines and areas: 0x14 is a railway as a line and a park as an area.
struct Group_t {
    std::uint32_t key;
    win::String_t name;
    std::uint32_t kind;
    std::initializer_list<Leaf_t> leaves;
};

TypeFilter_t Type(std::uint32_t type)
{
    return {type, TypeFilter_t::AllSubtypes};
}

/// Subtypes `first` to `last` of a type.
TypeFilter_t Subtypes(std::uint32_t type, std::uint32_t first, std::uint32_t last)
{
    // Bit n stands for subtype n, so `last` must stay below 32. Subtypes 3 to 5 give 0x38 and 0 to
    // 2 give 0x07, which is how type 73 is split between depth and land contours.
    std::uint32_t mask = 0;
    for (auto subtype = first; subtype <= last; ++subtype)
        mask |= std::uint32_t{1} << subtype;
    return {type, mask};
}

// Both ends are included: 0x01 to 0x05 gives five filters, each for all subtypes.
std::vector<TypeFilter_t> Range(std::uint32_t first, std::uint32_t last)
{
    std::vector<TypeFilter_t> filters;
    for (auto type = first; type <= last; ++type)
        filters.push_back(Type(type));
    return filters;
}

void AddRange(Criteria_t& criteria, std::uint32_t first, std::uint32_t last)
{
    for (const auto& filter : Range(first, last))
        criteria.AddFilter(filter);
}

// Returns the items by key and appends the group keys to `roots` in table order. A new leaf needs
// a key that no other group or leaf uses, and at least one type from its filters or from `ranges`.
std::shared_ptr<const std::map<std::uint32_t, SearchParameters_t::Item_t>> Build(std::vector<std::uint32_t>& roots)
{
    namespace s = strings;
    // The groups in the order that the user sees them; in each, its leaves.
    const std::initializer_list<Group_t> groups = {
        {201,
         s::CatalogCities,
         CatalogPoints,
         {{271, s::CatalogLargeCities, {}}, {272, s::CatalogMediumCities, {}}, {273, s::CatalogSmallCities, {}}}},
        {202, s::CatalogFoodAndDrink, CatalogPoints, {{274, s::CatalogRestaurants, {Type(0x2A)}}}},
        {203, s::CatalogLodging, CatalogPoints, {{275, s::CatalogHotels, {Type(0x2B)}}}},
        {204, s::CatalogAttractions, CatalogPoints, {{276, s::CatalogSights, {Type(0x2C)}}}},
        {205, s::CatalogEntertainment, CatalogPoints, {{277, s::CatalogVenues, {Type(0x2D)}}}},
        {206, s::CatalogShopping, CatalogPoints, {{278, s::CatalogShops, {Type(0x2E)}}}},
        {208,
         s::CatalogServices,
         CatalogPoints,
         {{279, s::CatalogFuel, {Subtypes(0x2F, 1, 1)}}, {280, s::CatalogCommunity, {Type(0x30)}}}},
        {209,
         s::CatalogTransportation,
         CatalogPoints,
         {{281, s::CatalogExits, {}}, {282, s::CatalogTransit, {Subtypes(0x2F, 8, 8)}}}},
        {210,
         s::CatalogGeographic,
         CatalogPoints,
         {{283, s::CatalogSpotHeights, {Type(99)}}, {284, s::CatalogLandmarks, {Type(0x64), Type(0x65), Type(0x66)}}}},
        {layout::MarinePointsGroup,
         s::CatalogMarine,
         CatalogPoints,
         {{layout::DepthKey, s::CatalogDepth, {Type(98)}},
          {298, s::CatalogNavigationAids, {Type(0x101), Type(0x102), Type(0x103), Type(0x104)}},
          {layout::PhotoPointKey, s::CatalogPhotoPoint, {Type(layout::PhotoPointType)}}}},
        {211, s::CatalogRoads, CatalogLines, {{285, s::CatalogMajorRoads, {}}, {286, s::CatalogMinorRoads, {}}}},
        {212,
         s::CatalogContours,
         CatalogLines,
         {{287, s::CatalogLandContours, {Type(32), Type(33), Type(34), Subtypes(73, 0, 2)}},
          {288, s::CatalogDepthContours, {Type(35), Type(36), Type(37), Subtypes(73, 3, 5)}}}},
        {213, s::CatalogWaterLines, CatalogLines, {{289, s::CatalogRivers, {Type(0x18), Type(0x1F), Type(0x26)}}}},
        {214, s::CatalogBoundaries, CatalogLines, {{290, s::CatalogBorders, {Type(0x1C), Type(0x1D), Type(0x1E)}}}},
        {215, s::CatalogRailroads, CatalogLines, {{291, s::CatalogRailways, {Type(0x14)}}}},
        {216,
         s::CatalogWater,
         CatalogAreas,
         {{292, s::CatalogLakes, {}}, {293, s::CatalogRiverAreas, {Type(0x46), Type(0x47), Type(0x48), Type(0x49)}}}},
        {217,
         s::CatalogParks,
         CatalogAreas,
         {{294, s::CatalogParkAreas, {Type(0x14), Type(0x15), Type(0x16), Type(0x17), Type(0x1E), Type(0x1F)}}}},
        {218,
         s::CatalogBuiltUp,
         CatalogAreas,
         {{295, s::CatalogTowns, {Type(0x01), Type(0x02), Type(0x03)}}, {296, s::CatalogBuildings, {Type(0x13)}}}},
        {219, s::CatalogLandCover, CatalogAreas, {{297, s::CatalogWoods, {Type(0x4E), Type(0x4F), Type(0x50)}}}},
    };
    // Leaves whose types are a range.
    const std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> ranges = {
        {271, {0x01, 0x05}}, {272, {0x06, 0x0A}}, {273, {0x0B, 0x11}}, {281, {32, 39}},
        {285, {1, 4}},       {286, {5, 11}},      {292, {0x3C, 0x44}},
    };

    auto items = std::make_shared<std::map<std::uint32_t, SearchParameters_t::Item_t>>();
    for (const auto& group : groups) {
        // The group starts with empty criteria and gathers those of its leaves, so choosing a
        // group searches for everything below it.
        SearchParameters_t::Item_t item{group.key, group.name, group.kind, Criteria_t(Criteria_t::Include), {}};
        for (const auto& leaf : group.leaves) {
            SearchParameters_t::Item_t child{leaf.key, leaf.name, group.kind, Criteria_t(Criteria_t::Include), {}};
            for (const auto& filter : leaf.filters)
                child.criteria.AddFilter(filter);
            // Adds to the leaf's own filters rather than replacing them, so a leaf may use both
            // tables.
            if (const auto range = ranges.find(leaf.key); range != ranges.end())
                AddRange(child.criteria, range->second.first, range->second.second);
            // Has to come before the child is moved into the map below.
            item.criteria.Merge(child.criteria);
            item.children.push_back(leaf.key);
            // The insertion takes place inside the assertion's argument, so removing the assertion
            // would remove the leaf. `emplace` reports false for a key already present, which
            // catches duplicates in the table.
            glo::Assert(!child.criteria.IsEmpty() && items->emplace(leaf.key, std::move(child)).second);
        }
        // The map is sorted by key, so the order in which users see the groups survives only in
        // this list.
        roots.push_back(group.key);
        glo::Assert(items->emplace(group.key, std::move(item)).second);
    }
    // Covers the whole span of catalog types. It is left out of `roots` and has no children, so
    // the root listing does not show it; `GetCriteria` picks it by key.
    SearchParameters_t::Item_t all{layout::AllTypesGroup,
                                   strings::CatalogAllPoints,
                                   CatalogPoints,
                                   Criteria_t(1, layout::LastCatalogType, Criteria_t::Include),
                                   {}};
    items->emplace(all.key, std::move(all));
    return items;
}

} // namespace

// For keys that must exist, such as those stored in `roots_` and `children`. Code that has to
// tolerate an unknown key searches `items_` itself.
const SearchParameters_t::Item_t& SearchParameters_t::GetItem(std::uint32_t key) const
{
    const auto found = items_->find(key);
    glo::Assert(found != items_->end());
    return found->second;
}

// Appends to both lists without clearing them and keeps the order of `keys` within each. The text
// is fetched from the string resource at each call, as the items hold just its identifier.
void SearchParameters_t::Fill(const std::vector<std::uint32_t>& keys, SearchEntries_t& groups,
                              SearchEntries_t& leaves) const
{
    for (const auto key : keys) {
        const auto& item = GetItem(key);
        // Group keys must not exceed `LastGroupKey` and leaf keys must lie above it, otherwise an
        // entry lands in the wrong list.
        SearchEntry_t entry{static_cast<std::int32_t>(key), win::ResourceString_t{item.name}.GetText(), item.kind};
        (key <= layout::LastGroupKey ? groups : leaves).push_back(std::move(entry));
    }
}

void SearchParameters_t::GetItemResult(std::uint32_t key, SearchEntries_t& groups, SearchEntries_t& leaves) const
{
    // A leaf has no children, so asking for one adds nothing.
    Fill(GetItem(key).children, groups, leaves);
}

void SearchParameters_t::GetRootItemResult(SearchEntries_t& groups, SearchEntries_t& leaves) const
{
    Fill(roots_, groups, leaves);
}

// Searches the subtree depth first and does not count `group` as below itself. It ends because the
// children form a tree; a cycle would recurse without end.
bool SearchParameters_t::Below(std::uint32_t group, std::uint32_t key) const
{
    const auto found = items_->find(group);
    if (found == items_->end())
        return false;
    for (const auto child : found->second.children)
        if (child == key || Below(child, key))
            return true;
    return false;
}

// Gives the criteria of `key` as seen from `group`. Group 201 with key 272 gives the medium
// cities, and 201 with 201 the merged criteria of all its leaves. For the group of all types,
// `key` is ignored.
Criteria_t SearchParameters_t::GetCriteria(std::uint32_t group, std::uint32_t key) const
{
    if (group == layout::AllTypesGroup)
        return GetItem(layout::AllTypesGroup).criteria;
    if (key == group || Below(group, key)) {
        const auto found = items_->find(key);
        if (found != items_->end())
            return found->second.criteria;
    }
    // Reached when the key is not in the group, as with group 202 and key 272, or is unknown: the
    // result holds no filters.
    return Criteria_t(Criteria_t::Include);
}

// Walks the items in ascending key order, and the first leaf that accepts the type names it.
// Groups are passed over because their merged criteria would match too and give the broader name.
// The kind must agree, as type numbers repeat between kinds. Line type 73 with subtype 4 skips
// leaf 287 and is named by 288; a type that no leaf covers gives an empty string.
std::wstring SearchParameters_t::GetTypeDescription(std::uint32_t catalogKind, std::uint32_t type,
                                                    std::uint32_t subtype) const
{
    for (const auto& [key, item] : *items_)
        if (key > layout::LastGroupKey && item.kind == catalogKind && item.criteria.Accepts(type, subtype))
            return win::ResourceString_t{item.name}.GetText();
    return {};
}

MdbSearchParameters_t::MdbSearchParameters_t()
{
    // A local static is initialized once, even when several threads construct their first object
    // together. Later objects copy the shared pointer and the short list of roots, not the items.
    static const auto built = [] {
        std::vector<std::uint32_t> roots;
        // Stands as a statement of its own because it fills `roots`, which the next line moves
        // from.
        auto items = Build(roots);
        return std::make_pair(std::move(items), std::move(roots));
    }();
    items_ = built.first;
    roots_ = built.second;
}

} // namespace mpl
