/*
 * Checks how the switches for map features are read from the registry, repaired and written, and
 * how they become exclusions for areas, lines and points. Each test that needs settings gets its
 * own key from Fresh, puts raw values under it through FeatureKey and then questions a settings
 * object built on that key. The last test needs no registry: it passes its inputs straight to
 * MakeViewCriteria.
 */
#include "map/DisplayFeatureSettings.h"

#include "glo/win/RegKey.h"
#include "mpl/SearchParameters.h"

#include <gtest/gtest.h>

namespace map {
namespace {

using Settings_t = DisplayFeatureSettings_t;

/// A settings key of the test's own.
win::RegKey_t Fresh(const wchar_t* name)
{
    // Removed first, so that values left by an earlier run cannot decide the result. Two tests
    // that used the same name would wipe each other's values.
    win::ApplicationSettingsKey().DeleteSubKey(name);
    return {win::ApplicationSettingsKey(), name, win::RegKey_t::Access_t::Create};
}

// Opens with Create access, so a test can name a nested path that nothing has written yet. The
// tests use it to read values back as well.
win::RegKey_t FeatureKey(const win::RegKey_t& settings, const std::wstring& path)
{
    return {settings, path, win::RegKey_t::Access_t::Create};
}

TEST(DisplayFeatureSettings, WithNothingStoredEveryFeatureIsShownAndNothingExcluded)
{
    const auto settings = Fresh(L"FeaturesNone");
    const Settings_t features{settings};
    // Without this the loops below would pass on an empty list.
    ASSERT_FALSE(features.GetFeatures().empty());
    for (const auto& feature : features.GetFeatures()) {
        EXPECT_TRUE(feature.shown);
        for (const auto& child : feature.children)
            EXPECT_TRUE(child.shown);
    }
    EXPECT_TRUE(features.GetAreaExclusions().IsEmpty());
    EXPECT_TRUE(features.GetLineExclusions().IsEmpty());
    EXPECT_TRUE(features.GetPointExclusions().IsEmpty());
    EXPECT_TRUE(features.IsDepthShown());
    // Comes last, so that it covers the constructor and all the queries above.
    EXPECT_FALSE(settings.HasSubKey(L"DisplayFeature\\2\\226")) << "asking writes nothing";
}

TEST(DisplayFeatureSettings, AStrayValueIsSetBackToShownAndASwitchedOffChildExcludesItsTypes)
{
    const auto settings = Fresh(L"FeaturesStray");
    const auto group = FeatureKey(settings, L"DisplayFeature\\2\\226");
    // 5 is neither of the two bytes a switch uses, 0 for hidden and 1 for shown. It has to be
    // stored before the settings object is built.
    group.WriteRaw(L"326", win::RegType_t::Binary, glo::Bytes_t{5});
    Settings_t features{settings};
    EXPECT_TRUE(features.IsDepthShown());
    EXPECT_EQ(group.FindValue(L"326")->bytes, glo::Bytes_t{1});

    // The change must show both in the object and in the registry before any Reload.
    features.SetShown(Settings_t::PointKind, Settings_t::PointGroup, Settings_t::DepthKey, false);
    EXPECT_FALSE(features.IsDepthShown());
    EXPECT_EQ(group.FindValue(L"326")->bytes, glo::Bytes_t{0});
    features.Reload(0);
    // The type to probe is taken from the search criteria of the depth feature, so the test does
    // not repeat its number.
    const auto depth = mpl::MdbSearchParameters_t{}.GetCriteria(Settings_t::PointGroup, Settings_t::DepthKey);
    const auto excluded = depth.GetFirstFilter();
    EXPECT_FALSE(features.GetPointExclusions().Accepts(excluded.type, 0));
    // Hiding a kind of point must leave the lines alone.
    EXPECT_TRUE(features.GetLineExclusions().IsEmpty());

    // A group switched off excludes nothing by itself while its children are shown.
    const auto other = Fresh(L"FeaturesGroup");
    // The value named like its key is the switch of the group itself. No child has a stored value
    // here, so the children count as shown.
    FeatureKey(other, L"DisplayFeature\\2\\226").WriteRaw(L"226", win::RegType_t::Binary, glo::Bytes_t{0});
    const Settings_t groupOff{other};
    EXPECT_FALSE(groupOff.IsShown(Settings_t::PointKind, {}, Settings_t::PointGroup));
    EXPECT_TRUE(groupOff.GetPointExclusions().IsEmpty());
}

TEST(DisplayFeatureSettings, TheCurrentProfileHasItsOwnSwitchesAndServicesCanBeHidden)
{
    const auto settings = Fresh(L"FeaturesProfile");
    // The bytes are a little-endian 3, which selects the switches under "Profiles\\3". Depth is
    // switched off only there, so a hidden depth proves that the profile was used.
    FeatureKey(settings, L"Profiles\\CurrentProfile").WriteRaw(L"", win::RegType_t::Binary, glo::Bytes_t{3, 0, 0, 0});
    FeatureKey(settings, L"Profiles\\3\\DisplayFeature\\2\\226")
        .WriteRaw(L"326", win::RegType_t::Binary, glo::Bytes_t{0});
    const Settings_t features{settings, 2};
    EXPECT_FALSE(features.IsDepthShown());
    EXPECT_FALSE(features.GetPointExclusions().Accepts(43, 0)) << "\"DisplayServices\" 2 hides services";
    EXPECT_TRUE(features.GetPointExclusions().Accepts(47, 4));

    // A change of profile is followed at once, both ways.
    FeatureKey(settings, L"Profiles\\CurrentProfile").WriteRaw(L"", win::RegType_t::Binary, glo::Bytes_t{0, 0, 0, 0});
    // The same object answers without a Reload, so the profile number must be looked up again for
    // the query. With 0 the switches outside the profiles apply, and none is stored there.
    EXPECT_TRUE(features.IsDepthShown());
    FeatureKey(settings, L"Profiles\\CurrentProfile").WriteRaw(L"", win::RegType_t::Binary, glo::Bytes_t{3, 0, 0, 0});
    EXPECT_FALSE(features.IsDepthShown());
}

TEST(DisplayFeatureSettings, AProfileNumberOutsideTheFourCountsAsNoProfile)
{
    // One number just past the range and one with all bits set, which would be -1 if read as
    // signed.
    for (const glo::Bytes_t& stored : {glo::Bytes_t{5, 0, 0, 0}, glo::Bytes_t{0xFF, 0xFF, 0xFF, 0xFF}}) {
        SCOPED_TRACE(int{stored[0]});
        const auto settings = Fresh(L"FeaturesNoProfile");
        FeatureKey(settings, L"Profiles\\CurrentProfile").WriteRaw(L"", win::RegType_t::Binary, stored);
        FeatureKey(settings, L"DisplayFeature\\2\\226").WriteRaw(L"326", win::RegType_t::Binary, glo::Bytes_t{0});
        const Settings_t features{settings};
        EXPECT_FALSE(features.IsDepthShown()) << "the switches without a profile hold";
        // The parentheses matter: they make four zero bytes, where braces would make a single byte
        // of 4. The stored number is thus expected to be reset to 0.
        EXPECT_EQ(FeatureKey(settings, L"Profiles\\CurrentProfile").FindValue(L"")->bytes, glo::Bytes_t(4));
    }
}

TEST(DisplayFeatureSettings, TheViewCriteriaLeaveOutServicePointsOnCoarseViews)
{
    struct Case_t {
        std::uint8_t level;
        int services;
        bool depthShown;
        std::uint32_t type;
        std::uint32_t subtype;
        bool offered;
    };
    // With services at 0, type 43 is left out at level 23 and offered from 24. A 1 offers it at 23
    // too, and a 2 hides it even at 30. Type 47 with subtype 4 passes on both sides of that limit,
    // type 98 follows `depthShown`, and type 256 is refused although nothing is switched off.
    const Case_t cases[] = {
        {23, 0, true, 43, 0, false},  {24, 0, true, 43, 0, true}, {23, 0, true, 47, 4, true},
        {24, 0, true, 47, 4, true},   {23, 1, true, 43, 0, true}, {30, 2, true, 43, 0, false},
        {24, 0, false, 98, 0, false}, {24, 0, true, 98, 0, true}, {24, 0, true, 256, 0, false},
    };
    // The level is cast for the message because a std::uint8_t would be printed as a character.
    for (const auto& c : cases)
        EXPECT_EQ(MakeViewCriteria(c.level, c.services, c.depthShown).Accepts(c.type, c.subtype), c.offered)
            << int{c.level} << " " << c.services << " " << c.type;
}

} // namespace
} // namespace map
