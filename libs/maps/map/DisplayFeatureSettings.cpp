/*
 * Turns stored on/off states of catalog features into a two-level tree and into exclusion criteria
 * for areas, lines and points. Reload walks the catalog, asks IsShown for each feature and merges
 * what is switched off into the criteria of its kind; the getters then hand out copies. IsShown
 * answers from a cache that it fills from the settings, and SetShown writes both, but the tree and
 * the criteria change only with the next Reload. One mutex guards the tree and criteria, a second
 * the cache; where both are held, the cache's is taken last.
 */
#include "map/DisplayFeatureSettings.h"

#include "glo/Assert.h"
#include "glo/NoCase.h"
#include "map/DisplaySettings.h"
#include "map/MapConstants.h"
#include "map/StaticCriteria.h"
#include "map/Symbols.h"
#include "mpl/SearchParameters.h"
#include "pro/ProfilePreferences.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

namespace map {

namespace {

/// The catalog's kinds are the feature kinds in reverse. The catalog has no other kind; one that a later catalog
/// might add keeps its number rather than wrap round to a huge one.
std::uint32_t FeatureKind(std::uint32_t catalogKind)
{
    // Swaps 0 and 2 and leaves 1 alone. A kind of 3 stays 3, where the unsigned 2 - 3 would give
    // 4294967295.
    return catalogKind <= 2 ? 2 - catalogKind : catalogKind;
}

void SortByName(mpl::SearchEntries_t& entries)
{
    // Names that differ only in case count as equal, and the stable sort leaves those in catalog
    // order.
    std::stable_sort(entries.begin(), entries.end(), [](const mpl::SearchEntry_t& a, const mpl::SearchEntry_t& b) {
        return glo::NoCaseLess(a.name, b.name);
    });
}

const mpl::MdbSearchParameters_t& Catalog()
{
    // Built on the first call and shared from then on; the language makes this initialisation safe
    // when several threads arrive together.
    static const mpl::MdbSearchParameters_t catalog;
    return catalog;
}

mpl::Criteria_t& ExclusionsOf(std::uint32_t kind, mpl::Criteria_t& areas, mpl::Criteria_t& lines,
                              mpl::Criteria_t& points)
{
    // Any kind that is neither area nor line lands in the points, including a number above 2 that
    // FeatureKind passed through.
    return kind == DisplayFeatureSettings_t::AreaKind   ? areas
           : kind == DisplayFeatureSettings_t::LineKind ? lines
                                                        : points;
}

} // namespace

DisplayFeatureSettings_t::DisplayFeatureSettings_t(const win::RegKey_t& settings, int displayServices)
    : settings_(settings)
{
    Reload(displayServices);
}

void DisplayFeatureSettings_t::Reload(int displayServices)
{
    {
        // Emptied first, so that the IsShown calls in Build read the stored states afresh. The
        // scope releases this mutex before `mutex_` is taken; Build then locks the cache again
        // from inside, and taking the two in the opposite order elsewhere could deadlock.
        const glo::Lock_t lock{cacheMutex_};
        cache_.clear();
    }
    const glo::Lock_t lock{mutex_};
    features_.clear();
    areas_.Clear();
    lines_.Clear();
    points_.Clear();

    mpl::SearchEntries_t first, second;
    Catalog().GetRootItemResult(first, second);
    // Only the second list is sorted; the first keeps the catalog's order and comes ahead of it in
    // the tree.
    SortByName(second);
    glo::Assert(!first.empty() || !second.empty());
    for (const auto* list : {&first, &second})
        for (const auto& entry : *list) {
            const auto kind = FeatureKind(entry.kind);
            features_.push_back(Build(kind, {}, entry.key, entry.name, ExclusionsOf(kind, areas_, lines_, points_)));
        }
    // With the value 2 the service points are excluded whatever the user's switches say.
    if (displayServices == 2)
        points_.Merge(ServicePointCriteria());
}

// Calls itself once for each child of a group. A call with a parent returns before it looks for
// children, so the tree is never deeper than two levels, and children take over the kind and the
// accumulator of their group.
DisplayFeatureSettings_t::Feature_t DisplayFeatureSettings_t::Build(std::uint32_t kind,
                                                                    glo::Optional_t<std::uint32_t> parent,
                                                                    std::int32_t key, const std::wstring& name,
                                                                    mpl::Criteria_t& accumulator)
{
    const auto ownKey = static_cast<std::uint32_t>(key);
    Feature_t feature;
    feature.kind = kind;
    feature.key = key;
    feature.name = name;
    feature.shown = IsShown(kind, parent, ownKey);
    // A child is looked up under its group, a group under itself with its first suitable child, or
    // with its own key twice when it has none.
    auto criteria =
        parent ? Catalog().GetCriteria(*parent, ownKey) : Catalog().GetCriteria(ownKey, GetFirstChildKey(ownKey));
    glo::Assert(!criteria.IsEmpty());
    if (kind == PointKind) {
        const auto filter = criteria.GetFirstFilter();
        // The lowest set bit stands for the whole filter: subtypes of binary 1100 give 2, and the
        // icon is that of subtype 2.
        const auto lowest = static_cast<std::uint32_t>(std::countr_zero(filter.subtypes));
        feature.icon = ImageList_t::Instance().GetSymbolIndex(filter.type, lowest);
    }
    if (parent) {
        // Only a switched-off child adds to the exclusions; a shown one leaves the accumulator as
        // it was.
        if (!feature.shown) {
            criteria.SetMode(mpl::Criteria_t::Exclude);
            accumulator.Merge(criteria);
        }
        return feature;
    }
    mpl::SearchEntries_t first, second;
    // Children are built whatever the group's own state is. With the group off, one child on and
    // another off, only the second child is excluded.
    Catalog().GetItemResult(ownKey, first, second);
    SortByName(second);
    for (const auto* list : {&first, &second})
        for (const auto& entry : *list)
            feature.children.push_back(Build(kind, ownKey, entry.key, entry.name, accumulator));
    // A switched-off group with children excludes through its children only.
    if (!feature.shown && feature.children.empty()) {
        criteria.SetMode(mpl::Criteria_t::Exclude);
        accumulator.Merge(criteria);
    }
    return feature;
}

std::uint32_t DisplayFeatureSettings_t::GetFirstChildKey(std::uint32_t key)
{
    constexpr std::int32_t HighestChild = 270;
    mpl::SearchEntries_t first, second;
    Catalog().GetItemResult(key, first, second);
    for (const auto* list : {&first, &second})
        for (const auto& entry : *list)
            if (entry.key <= HighestChild)
                return static_cast<std::uint32_t>(entry.key);
    return key;
}

DisplayFeatureSettings_t::CacheKey_t DisplayFeatureSettings_t::MakeCacheKey(std::uint32_t kind, std::uint32_t group,
                                                                            std::uint32_t key) const
{
    // The profile is read on every call, so that the answers follow a change of profile at once.
    const pro::ProfilePreferences_t profiles{settings_};
    // With the profile as part of the key, answers cached for one profile are not served for
    // another, and they are still there when the user returns to it.
    return {static_cast<std::int32_t>(profiles.GetCurrentProfile()), kind, group, key};
}

win::RegKey_t DisplayFeatureSettings_t::GetBaseKey() const
{
    const pro::ProfilePreferences_t profiles{settings_};
    return profiles.OpenKey(DisplayFeatureKeyName);
}

bool DisplayFeatureSettings_t::IsShown(std::uint32_t kind, glo::Optional_t<std::uint32_t> group,
                                       std::uint32_t key) const
{
    // A feature without a group is its own group: group 226 of kind 2 has its state in the value
    // "226" under "2\226", and its child 326 in the value "326" beside it.
    const auto groupKey = group ? *group : key;
    const auto cacheKey = MakeCacheKey(kind, groupKey, key);
    // Held while the settings are read as well, so threads that ask for the same feature at once
    // cause a single read.
    const glo::Lock_t lock{cacheMutex_};
    if (const auto found = cache_.find(cacheKey); found != cache_.end())
        return found->second;
    // Read once for each usage profile, not on every call: the tile workers ask for every tile and label, and the
    // program changes a state only through `SetShown`, which keeps the answer. A missing value is shown and is not
    // written: its default says the same, and writing it for each feature asked about would fill the settings with
    // hundreds of values that the user never set, a write of the whole settings file apiece. A value other than 0
    // and 1 is set back to shown.
    bool shown = true;
    const win::RegKey_t base = GetBaseKey();
    const auto path = std::to_wstring(kind) + L"\\" + std::to_wstring(groupKey);
    // Tested first because the key is opened with Create access, which the repair below needs for
    // writing; asking about a feature that was never stored must not leave an empty key behind.
    if (base.HasSubKey(path)) {
        const win::RegKey_t feature{base, path, win::RegKey_t::Access_t::Create};
        const auto name = std::to_wstring(key);
        if (const auto stored = feature.FindValue(name)) {
            // Valid is exactly one byte of 0 or 1. A byte of 5, or a value four bytes long, is
            // replaced by 1.
            const bool valid = stored->bytes.size() == 1 && stored->bytes[0] <= 1;
            if (valid) {
                shown = stored->bytes[0] == 1;
            } else {
                const std::array<std::uint8_t, 1> one{1};
                feature.WriteRaw(name, win::RegType_t::Binary, one);
            }
        }
    }
    cache_[cacheKey] = shown;
    return shown;
}

void DisplayFeatureSettings_t::SetShown(std::uint32_t kind, glo::Optional_t<std::uint32_t> group, std::uint32_t key,
                                        bool shown)
{
    const auto groupKey = group ? *group : key;
    const win::RegKey_t feature{GetBaseKey(), std::to_wstring(kind) + L"\\" + std::to_wstring(groupKey),
                                win::RegKey_t::Access_t::Create};
    const std::array<std::uint8_t, 1> value{static_cast<std::uint8_t>(shown ? 1 : 0)};
    // Stored before the cache is updated: an IsShown running in between reads the new state, and
    // one that read the old state just before has its cached answer replaced below.
    feature.WriteRaw(std::to_wstring(key), win::RegType_t::Binary, value);
    const auto cacheKey = MakeCacheKey(kind, groupKey, key);
    const glo::Lock_t lock{cacheMutex_};
    cache_[cacheKey] = shown;
}

std::vector<DisplayFeatureSettings_t::Feature_t> DisplayFeatureSettings_t::GetFeatures() const
{
    // The copy is made before the lock is released, so the caller's tree stays whole while another
    // thread reloads. Each getter locks by itself, so two calls in a row may fall on either side
    // of a Reload.
    const glo::Lock_t lock{mutex_};
    return features_;
}

mpl::Criteria_t DisplayFeatureSettings_t::GetAreaExclusions() const
{
    const glo::Lock_t lock{mutex_};
    return areas_;
}

mpl::Criteria_t DisplayFeatureSettings_t::GetLineExclusions() const
{
    const glo::Lock_t lock{mutex_};
    return lines_;
}

mpl::Criteria_t DisplayFeatureSettings_t::GetPointExclusions() const
{
    const glo::Lock_t lock{mutex_};
    return points_;
}

DisplayFeatureSettings_t& GetDisplayFeatureSettings()
{
    // The display services value is taken once, at first use; a later change reaches these
    // switches only through Reload.
    static DisplayFeatureSettings_t settings{win::ApplicationSettingsKey(),
                                             DisplaySettings_t::Instance().GetDisplayServices()};
    return settings;
}

mpl::Criteria_t MakeViewCriteria(std::uint8_t level, int displayServices, bool depthShown)
{
    auto result = mpl::DefaultFeatureCriteria();
    constexpr std::uint8_t ServiceLevel = 24;
    // With 0 the service points are left out at level 23 but kept at 24; with 2 they are left out
    // at every level, and with 1 at none.
    if ((displayServices == 0 && level < ServiceLevel) || displayServices == 2)
        result.Merge(ServicePointCriteria());
    if (!depthShown)
        result.Merge(DepthPointCriteria());
    return result;
}

mpl::Criteria_t MakeViewCriteria(const ProjectorIntf_t& projector)
{
    // The depth switch comes from IsShown, so a change of it counts here at once, without a
    // Reload.
    return MakeViewCriteria(ComputeResolutionBits(projector), DisplaySettings_t::Instance().GetDisplayServices(),
                            GetDisplayFeatureSettings().IsDepthShown());
}

} // namespace map
