/*
 * Checks two rules about waypoints: which file names count as pictures, and which fields the
 * partial comparison looks at. The comparison is tested by changing one thing in a fresh sample
 * and setting it against an untouched one. The reader of record files relies on it: a route point
 * whose stored waypoint is equal in this sense reuses that waypoint, and otherwise the two are
 * kept under different keys.
 */
#include "zgb/Waypoint.h"
#include "zgb/Geocache.h"

#include "glo/Encoding.h"
#include "support/Environment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zgb {
namespace {

// The fields that the tests below reset or clear need a value here to lose. Were one left empty,
// its change would be no change, and the comparison would rightly find the two equal.
Waypoint_t Sample()
{
    Waypoint_t waypoint{geo::Position_t{100, 200},
                        L"Summit",
                        25.0,
                        DisplayMode_t::SymbolAndComment,
                        DefaultWaypointSymbol,
                        L"Hilltown",
                        L"North",
                        3,
                        1.5,
                        L"1 Ridge Road",
                        {L"http://velmor.example/summit"},
                        {ContactInfo_t{L"555 0100", L"Office"}}};
    waypoint.temperature = 12.0;
    waypoint.time = glo::Time_t{1'000'000};
    waypoint.subclassLow = 7;
    // Eight bytes, so that index 7 below is in range and changes the last one from 8 to 9.
    waypoint.subclassTail = {1, 2, 3, 4, 5, 6, 7, 8};
    waypoint.categories.set(2);
    waypoint.country = L"Nowhere";
    waypoint.samples = 4;
    return waypoint;
}

TEST(WaypointTest, APictureIsKnownByItsExtensionInEitherCaseInEveryLocale)
{
    for (const char* locale : support::OtherLocales) {
        const support::ScopedLocale_t local{locale};
        for (const wchar_t* path : {L"a.gif", L"A.GIF", L"b.Tiff", L"c.ico", L"d.JPG", L"e.png"})
            EXPECT_TRUE(HasImageExtension(path)) << locale << " " << glo::ToUtf8(path);
        // An extension that only begins like a known one, another kind of file and a name without
        // a dot are refused.
        for (const wchar_t* path : {L"a.gifx", L"b.txt", L"c"})
            EXPECT_FALSE(HasImageExtension(path)) << locale << " " << glo::ToUtf8(path);
    }
}

TEST(WaypointTest, PartialComparisonPassesOverTheTimeSubclassLowAndAttachmentsAlone)
{
    const std::vector<std::pair<const char*, std::function<void(Waypoint_t&)>>> passedOver{
        {"time", [](Waypoint_t& w) { w.time = glo::Time_t{2'000'000}; }},
        {"no time", [](Waypoint_t& w) { w.time.Reset(); }},
        {"subclassLow", [](Waypoint_t& w) { w.subclassLow = 8; }},
        {"thumbnail",
         [](Waypoint_t& w) {
             Thumbnail_t thumbnail;
             thumbnail.SetFilePath(L"/nowhere/thumb.png");
             w.SetThumbnail(thumbnail);
         }},
        {"geocache",
         [](Waypoint_t& w) {
             Geocache_t geocache;
             geocache.name = L"Cache";
             w.SetGeocache(geocache);
         }},
    };
    // Both directions are tried, so a comparison that looked for an attachment on one side only
    // would show up.
    for (const auto& [name, change] : passedOver) {
        Waypoint_t changed = Sample();
        change(changed);
        EXPECT_TRUE(changed.EqualExceptTimeSubclassLowAndAttachments(Sample())) << name;
        EXPECT_TRUE(Sample().EqualExceptTimeSubclassLowAndAttachments(changed)) << name;
    }

    // If a field dropped out of the comparison, the reader would take differing waypoints for one
    // and lose the difference. A field added to the comparison needs an entry here as well. The
    // last entry gives a value to a field that the sample does not set.
    const std::vector<std::pair<const char*, std::function<void(Waypoint_t&)>>> compared{
        {"position",
         [](Waypoint_t& w) {
             w.position = geo::Position_t{100, 201};
         }},
        {"comment", [](Waypoint_t& w) { w.comment += L"!"; }},
        {"proximity", [](Waypoint_t& w) { w.proximity.Reset(); }},
        {"display mode", [](Waypoint_t& w) { w.displayMode = DisplayMode_t::Symbol; }},
        {"temperature", [](Waypoint_t& w) { w.temperature = 13.0; }},
        {"subclass tail", [](Waypoint_t& w) { w.subclassTail[7] = 9; }},
        {"subclassHigh", [](Waypoint_t& w) { w.subclassHigh = 4; }},
        {"links", [](Waypoint_t& w) { w.AssignLinks({}); }},
        {"categories", [](Waypoint_t& w) { w.categories.reset(); }},
        {"phone kind", [](Waypoint_t& w) { w.phoneNumbers[0].category.Reset(); }},
        {"country", [](Waypoint_t& w) { w.country.clear(); }},
        {"samples", [](Waypoint_t& w) { w.samples = 5; }},
        {"expiration", [](Waypoint_t& w) { w.expiration = glo::Time_t{3'000'000}; }},
    };
    for (const auto& [name, change] : compared) {
        Waypoint_t changed = Sample();
        change(changed);
        EXPECT_FALSE(changed.EqualExceptTimeSubclassLowAndAttachments(Sample())) << name;
        EXPECT_FALSE(Sample().EqualExceptTimeSubclassLowAndAttachments(changed)) << name;
    }
}

} // namespace
} // namespace zgb
