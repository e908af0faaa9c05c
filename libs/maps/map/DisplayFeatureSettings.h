#pragma once

#include "glo/Optional.h"
#include "glo/ThreadSafety.h"
#include "glo/win/RegKey.h"
#include "mpl/Criteria.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// The user's switches of map features: a tree of the map search catalog's categories, each shown or not, and the
// three exclusion criteria (areas, lines, points) of what is switched off. The switches are stored under
// "DisplayFeature" of the application's settings (or of the current usage profile), one key per feature kind and
// group, a boolean value per feature, shown by default.
//
// The stored states are read once and then served from memory, so that tile workers may ask on any thread; a
// change through `SetShown` is written and served at once.
namespace map {

class ProjectorIntf_t;

class DisplayFeatureSettings_t {
public:
    /// Feature kinds: the catalog's kinds in reverse.
    static constexpr std::uint32_t AreaKind = 0;
    static constexpr std::uint32_t LineKind = 1;
    static constexpr std::uint32_t PointKind = 2;
    /// The icon of features that are no points.
    static constexpr std::uint32_t PlainIcon = 76;

    struct Feature_t {
        std::uint32_t kind = 0;
        std::int32_t key = 0;
        std::vector<Feature_t> children;
        std::wstring name;
        std::uint32_t icon = PlainIcon;
        bool shown = true;
    };

    /// Builds the tree from the catalog and the stored states under `settings` (the application's settings key).
    explicit DisplayFeatureSettings_t(const win::RegKey_t& settings, int displayServices = 0);

    /// Builds the tree again from the stored states.
    void Reload(int displayServices);

    /// The stored state of one feature; the group defaults to the key. A stored value other than 0 and 1 is
    /// rewritten as shown. Safe on any thread.
    bool IsShown(std::uint32_t kind, glo::Optional_t<std::uint32_t> group, std::uint32_t key) const;
    /// Stores a state; it counts from the next `Reload` on in the criteria, at once in `IsShown`.
    void SetShown(std::uint32_t kind, glo::Optional_t<std::uint32_t> group, std::uint32_t key, bool shown);

    /// The key of the first catalog child of at most 270, else the key itself.
    static std::uint32_t GetFirstChildKey(std::uint32_t key);

    std::vector<Feature_t> GetFeatures() const;
    mpl::Criteria_t GetAreaExclusions() const;
    mpl::Criteria_t GetLineExclusions() const;
    mpl::Criteria_t GetPointExclusions() const;

    /// Catalog keys of the two single features that the display asks about.
    static constexpr std::uint32_t PointGroup = 226;
    static constexpr std::uint32_t DepthKey = 326;
    static constexpr std::uint32_t PhotoPointKey = 379;

    bool IsDepthShown() const { return IsShown(PointKind, PointGroup, DepthKey); }
    bool IsPhotographPointShown() const { return IsShown(PointKind, PointGroup, PhotoPointKey); }

private:
    Feature_t Build(std::uint32_t kind, glo::Optional_t<std::uint32_t> parent, std::int32_t key,
                    const std::wstring& name, mpl::Criteria_t& accumulator);
    win::RegKey_t GetBaseKey() const;
    /// The current usage profile, the kind, the group and the key.
    using CacheKey_t = std::tuple<std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t>;
    CacheKey_t MakeCacheKey(std::uint32_t kind, std::uint32_t group, std::uint32_t key) const;

    win::RegKey_t settings_;
    mutable glo::Mutex_t mutex_;
    std::vector<Feature_t> features_ GLO_GUARDED_BY(mutex_);
    mpl::Criteria_t areas_ GLO_GUARDED_BY(mutex_){mpl::Criteria_t::Exclude};
    mpl::Criteria_t lines_ GLO_GUARDED_BY(mutex_){mpl::Criteria_t::Exclude};
    mpl::Criteria_t points_ GLO_GUARDED_BY(mutex_){mpl::Criteria_t::Exclude};
    mutable glo::Mutex_t cacheMutex_;
    mutable std::map<CacheKey_t, bool> cache_ GLO_GUARDED_BY(cacheMutex_);
};

/// The process-wide switches, under the application's settings key; built on first use.
DisplayFeatureSettings_t& GetDisplayFeatureSettings();

/// The feature criteria that a map window's queries add for its view: the default feature criteria, less the
/// service points when "DisplayServices" is 2, or 0 and the view is coarser than 24 bits, and less the depth points
/// when those are switched off.
mpl::Criteria_t MakeViewCriteria(const ProjectorIntf_t& projector);
/// The same from the view's level and the settings, for those who have no projector.
mpl::Criteria_t MakeViewCriteria(std::uint8_t level, int displayServices, bool depthShown);

} // namespace map
