/*
 * Checks how names are cleaned and folded, how keys made from them order and compare, and what
 * text the errors about them give. A name carries the text as shown and a folded form, and
 * comparisons go by the folded one. Keys add a number or a kind to a name, and the errors build
 * their messages from such keys.
 */
#include "zgb/Keys.h"
#include "zgb/Actions.h"
#include "zgb/Database.h"
#include "zgb/Errors.h"
#include "zgb/Folders.h"
#include "zgb/Geocache.h"
#include "zgb/UniqueNames.h"
#include "zgb/WaypointPreferences.h"

#include <gtest/gtest.h>

namespace zgb {
namespace {

TEST(KeyNameTest, TrimsAndFoldsButKeepsTheShownCase)
{
    const KeyName_t name{L" \tHüttenweg 3  "};
    EXPECT_EQ(name.GetText(), L"Hüttenweg 3");
    EXPECT_EQ(name.GetFolded(), L"HÜTTENWEG 3");
    EXPECT_EQ(KeyName_t{L"hüttenweg 3"}, name);

    // Assignment, unlike construction, leaves the blanks in both forms.
    KeyName_t assigned;
    assigned = L" a ";
    EXPECT_EQ(assigned.GetText(), L" a ");
    EXPECT_EQ(assigned.GetFolded(), L" A ");

    EXPECT_TRUE(KeyName_t{L"   "}.GetText().empty());
    EXPECT_TRUE(KeyName_t{L"   "}.GetFolded().empty());
}

TEST(KeyNameTest, AJoinedNameIsTheNameOfBothTextsUntrimmed)
{
    struct Case_t {
        const wchar_t* start;
        const wchar_t* suffix;
    };
    for (const Case_t& test : {Case_t{L"Hill", L"12"}, Case_t{L" hill ", L"7"}, Case_t{L"", L"0"},
                               Case_t{L"straße", L" über"}, Case_t{L"Hill", L""}}) {
        // Both names are assigned, not constructed: construction would trim " hill " and the
        // joined text could not keep its blanks.
        KeyName_t start;
        start = test.start;
        KeyName_t whole;
        whole = std::wstring{test.start} + test.suffix;
        const KeyName_t joined = start.Joined(test.suffix);
        EXPECT_EQ(joined.GetText(), whole.GetText());
        EXPECT_EQ(joined.GetFolded(), whole.GetFolded());
    }
}

TEST(KeyNameTest, OrdersByFoldedCodeUnits)
{
    EXPECT_LT(KeyName_t{L"ab"}, KeyName_t{L"ABC"});
    // Folding decides here: Z is 0x5A and comes before the underscore at 0x5F, while a small z at
    // 0x7A would come after it.
    EXPECT_LT(KeyName_t{L"zebra"}, KeyName_t{L"_first"});
    // The name decides before the number does, and the number plays no part in equality.
    EXPECT_LT(WaypointId_t(KeyName_t{L"Alpha"}, 3), WaypointId_t(KeyName_t{L"beta"}, 0));
    EXPECT_EQ(WaypointId_t(KeyName_t{L"home"}, 3), WaypointId_t(KeyName_t{L"HOME"}, 0));

    // Beyond U+FFFF a character is two units, the first below U+E000: it orders before the private-use letters and
    // the half-width forms, and among its own kind by its code.
    EXPECT_LT(KeyName_t{L"\U0001F6B4"}, KeyName_t{L"\uE000"});
    EXPECT_LT(KeyName_t{L"\U0001F6B4"}, KeyName_t{L"\uFF21"});
    EXPECT_LT(KeyName_t{L"\uD7FB"}, KeyName_t{L"\U00010000"});
    // As units these are D800 DC00 and D83D DEB4, so the first unit settles it.
    EXPECT_LT(KeyName_t{L"\U00010000"}, KeyName_t{L"\U0001F6B4"});
    EXPECT_LT(KeyName_t{L"A\U0001F6B4"}, KeyName_t{L"A\uFFFD"});
}

TEST(KeyTest, DefaultRouteKeyIsAutomaticAndNamedOnesAreNot)
{
    const RouteId_t automatic;
    EXPECT_TRUE(automatic.IsAutomatic());
    EXPECT_TRUE(automatic.GetName().GetText().empty());
    EXPECT_FALSE(RouteId_t{KeyName_t{L"Trip"}}.IsAutomatic());
}

TEST(KeyTest, ErrorsNameTheKindAndTheItem)
{
    EXPECT_EQ(KeyExists_t{WaypointId_t(KeyName_t{L"Home"}, 0)}.GetMessage(), L"Waypoint: Home already exists.");
    EXPECT_EQ(KeyNotFound_t{RouteId_t{KeyName_t{L"Trip"}}.Describe()}.GetMessage(), L"Route: Trip does not exist.");
    EXPECT_EQ(InvalidRoute_t{RouteId_t{KeyName_t{L"Trip"}}}.GetMessage(), L"Route: Trip is invalid");
    EXPECT_EQ(KeyExists_t{ZjxOverlayDataId_t{KeyName_t{L"Lake"}}}.GetMessage(), L"KML overlay: Lake already exists.");
    EXPECT_TRUE(BadStream_t{}.GetMessage().empty());
}

} // namespace
} // namespace zgb
