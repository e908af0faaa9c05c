/*
 * Compares the looks that FindAreaLook, FindMarineColourBrush and FindLineLook give with a second
 * set of tables kept as bare numbers. Functions for land and for charts turn a class, a subtype
 * and some flags into an expected brush or pen, and two tests sweep classes and subtypes past the
 * last one listed, so the fallback numbers are checked as well. Both line functions ask SharedLine
 * first and go on to their own table when it has no answer. A look changed in the code has to be
 * changed here too, or the sweep fails.
 */
#include "map/Looks.h"

#include "glo/Optional.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

// The brush and pen numbers that each class of area and line gets, written out again from the tables of the map
// looks by their numbers, apart from the named tables of the code.
namespace map {
namespace {

// The tables fill this by position: `{6}` sets the brush and leaves the outline at -1, `{0, 6}`
// sets brush 0 with outline 6.
struct Expected_t {
    int brush = 1;
    int outline = -1; ///< -1: no outline
};

/// Land maps.
Expected_t LandArea(int areaClass, int subtype)
{
    // Both ends count, so in(5, 9) takes 5 and 9.
    const auto in = [&](int low, int high) { return areaClass >= low && areaClass <= high; };
    switch (areaClass) {
    case 1:
        return {6};
    case 3:
        return {21};
    case 4:
        return {18};
    case 10:
        return {8};
    case 22:
        return {0, 6};
    case 24:
        return {20};
    case 25:
        return {9};
    case 26:
        return {11};
    case 27:
        return {10};
    case 28:
        return {4};
    case 29:
        return {5};
    case 30:
        return {3};
    case 31:
        return {2};
    case 32:
        // Subtype 3 breaks the run of numbers (37, 38, 41, 39, 40), so the subtypes are listed one
        // by one instead of computed.
        switch (subtype) {
        case 1:
            return {37};
        case 2:
            return {38};
        case 3:
            return {41};
        case 4:
            return {39};
        case 5:
            return {40};
        default:
            return {1};
        }
    case 33:
        // Subtypes 1 to 6 give brushes 22 to 27; 0 and 7 upwards fall back to 1.
        return {subtype >= 1 && subtype <= 6 ? 21 + subtype : 1};
    case 34:
    case 35:
        return {0};
    case 36:
        // An unlisted subtype gets brush 0 here, not the usual fallback of 1.
        return {subtype == 1 || subtype == 18 ? 41 : subtype == 10 ? 44 : 0};
    case 37:
        return {subtype == 1 ? 14 : subtype == 2 ? 16 : subtype == 3 ? 17 : 1};
    default:
        break;
    }
    // Class 10 lies between this range and the next and has its own case above.
    if (in(5, 9))
        return {7};
    if (in(11, 21))
        return {12};
    // Class 38 gives brush 69 and class 53 gives 84.
    if (in(38, 53))
        return {areaClass + 31};
    // Reached by classes 0, 2 and 23, and by those above 53.
    return {1};
}

/// Charts; `code` for maps of the header product codes 29 and 31.
Expected_t MarineArea(int areaClass, int subtype, bool own, bool code)
{
    const auto in = [&](int low, int high) { return areaClass >= low && areaClass <= high; };
    switch (areaClass) {
    case 1:
        return {own ? 38 : 6};
    case 2:
        return {code ? 42 : 1};
    case 3:
        return {21};
    case 4:
        return {code ? 19 : 18};
    case 10:
        return {8};
    case 22:
        return {0, 6};
    case 24:
        return {20};
    case 25:
        return {9};
    case 26:
        return {11};
    case 27:
        return {10};
    case 28:
        return {4};
    case 29:
        return {code ? 68 : 5};
    case 30:
        return {3};
    case 31:
        return {2};
    case 32:
        // Subtype 4 is not listed, so it gets 1 on charts where LandArea gives 39. Subtype 6 is
        // the reverse: brush 0 with outline 92 here, plain 1 on land.
        switch (subtype) {
        case 1:
            return {code ? 35 : 37};
        case 2:
            return {code ? 36 : 38};
        case 3:
            return {41};
        case 5:
            return {40};
        case 6:
            return {0, 92};
        default:
            return {1};
        }
    case 33:
        // The two runs do not overlap: 22 to 27 without `code`, 28 to 33 with it.
        if (subtype >= 1 && subtype <= 6)
            return {(code ? 27 : 21) + subtype};
        return {1};
    case 34:
        return {subtype == 8 || subtype == 9 ? 15 : 0};
    case 35:
        return {subtype == 3 || subtype == 8 ? 15 : 0};
    case 36:
        if (subtype == 1 || subtype == 18)
            return {41};
        if (subtype == 2 || subtype == 17)
            return {43};
        return {subtype == 10 ? 44 : 0};
    case 37:
        return {subtype == 1 ? 14 : subtype == 2 ? 16 : subtype == 3 ? 17 : 1};
    default:
        break;
    }
    if (in(5, 9))
        return {7};
    // Classes 14 to 21 leave this branch when `code` is set, and `own` then no longer matters.
    // Class 14 on an own chart gives 13 without `code` and 34 with it.
    if (in(11, 13) || (in(14, 21) && !code))
        return {own ? 13 : 12};
    if (in(14, 21))
        return {34};
    // Charts have no counterpart to the land run of classes 38 to 53: class 40 gives 71 there and
    // 1 here.
    return {1};
}

// Expected brush of a chart colour code. Code 1 gives 51 and 14 gives 64; within 1 to 38 only code
// 26 has no entry and gets 0, as do codes outside that range.
int MarineColour(int code)
{
    static const std::set<int> plain{23, 24, 25, 30, 32, 33, 35, 36, 37, 38};
    if (code >= 1 && code <= 14)
        return code + 50;
    if (code >= 15 && code <= 22)
        return 50;
    if (plain.contains(code))
        return 49;
    switch (code) {
    case 27:
        return 65;
    case 28:
    case 29:
        return 48;
    case 31:
        return 66;
    case 34:
        return 67;
    default:
        return 0;
    }
}

// The ranges run beyond the listed classes and subtypes on purpose, so that an entry too many in
// the code shows up as well as a wrong one.
TEST(LookNumbers, EveryAreaClassGetsTheBrushOfItsNumberOnLandAndOnCharts)
{
    for (int areaClass = 0; areaClass <= 60; ++areaClass)
        for (int subtype = 0; subtype <= 20; ++subtype) {
            const auto check = [&](const AreaLook_t& look, const Expected_t& expected, const char* where) {
                EXPECT_EQ(static_cast<int>(look.brush), expected.brush)
                    << where << " class " << areaClass << " subtype " << subtype;
                // The outline number counts only while `outlined` is set; folding the flag into -1
                // lets one comparison check both.
                EXPECT_EQ(look.outlined ? static_cast<int>(look.outline) : -1, expected.outline)
                    << where << " class " << areaClass << " subtype " << subtype;
            };
            const auto sub = static_cast<std::uint8_t>(subtype);
            // The third argument chooses between land and charts. Land is checked with one setting
            // of the last two flags, charts with the four combinations of them.
            check(FindAreaLook(areaClass, sub, false, true, false), LandArea(areaClass, subtype), "land");
            for (const bool own : {false, true})
                for (const bool code : {false, true})
                    check(FindAreaLook(areaClass, sub, true, own, code), MarineArea(areaClass, subtype, own, code),
                          own ? (code ? "own chart 29/31" : "own chart") : (code ? "chart 29/31" : "chart"));
        }
    // Starts below the first code and ends above the last, 38, to check the fallback to 0 at both
    // ends.
    for (int code = -1; code <= 40; ++code)
        EXPECT_EQ(static_cast<int>(FindMarineColourBrush(code)), MarineColour(code)) << "colour code " << code;
}

// Also filled by position, so `{30, -1, true}` is pen 30 without outline, with ticks, and labelled
// by default.
struct ExpectedLine_t {
    int pen = 1;
    int outline = -1; ///< -1: no outline
    bool ticks = false;
    bool labelled = true;
};

/// The classes that land maps and charts draw alike; none for the others.
glo::Optional_t<ExpectedLine_t> SharedLine(int lineClass, const Contours_t& contours)
{
    // An empty result leaves the class to the caller. Classes 9, 13 and 15 are absent because the
    // two kinds of map differ there: class 9 has pen 13 on both, but outline 14 on land only.
    switch (lineClass) {
    case 1:
        return ExpectedLine_t{25, 26};
    case 2:
        return ExpectedLine_t{23, 24};
    case 3:
        return ExpectedLine_t{19, 20};
    case 4:
        return ExpectedLine_t{16, 17};
    case 5:
        return ExpectedLine_t{3, 4};
    case 6:
        return ExpectedLine_t{7, 8};
    case 7:
        return ExpectedLine_t{9, 10};
    case 8:
        return ExpectedLine_t{31, 32};
    case 10:
        return ExpectedLine_t{27};
    case 11:
        return ExpectedLine_t{11, 12};
    case 16:
    case 20:
        return ExpectedLine_t{15};
    case 18:
        return ExpectedLine_t{35};
    case 19:
        return ExpectedLine_t{21};
    case 21:
        // The pen stays 5 whatever the contours; they decide just the label, which goes as soon as
        // intermediate or major is set.
        return ExpectedLine_t{5, -1, false, !contours.intermediate && !contours.major};
    case 22:
        return contours.minor ? ExpectedLine_t{18} : ExpectedLine_t{5, -1, false, false};
    case 23:
        // Minor is tested first, so it wins over intermediate: minor gives 22, intermediate alone
        // 18, neither of them 5. The label stays in each case.
        return ExpectedLine_t{contours.minor ? 22 : contours.intermediate ? 18 : 5};
    case 27:
        return ExpectedLine_t{39};
    case 37:
        return ExpectedLine_t{42};
    default:
        return {};
    }
}

ExpectedLine_t LandLine(int lineClass, int subtype, int colour, int pattern, const Contours_t& contours)
{
    // Must come before the switch, which has no cases for the shared classes and would give them
    // pen 1.
    if (const auto shared = SharedLine(lineClass, contours))
        return *shared;
    switch (lineClass) {
    case 9:
        return {13, 14};
    case 13:
        return {30, -1, true};
    case 15:
        return {28, 29};
    case 24:
    case 25:
    case 26:
        return {2};
    case 35:
        return {91};
    case 38:
        switch (subtype) {
        case 1:
            return {48};
        case 4:
            return {44};
        case 8:
            // The one land entry that depends on colour and pattern; the three pairs in the test
            // below exist for it.
            return {colour == 2 && pattern == 0 ? 44 : 45};
        case 9:
            return {46};
        default:
            return {43};
        }
    case 39:
        return {47};
    case 40:
    case 42:
        return {43};
    case 41:
        return {37};
    case 43: {
        // Pens 35 and 39 are left out of the run, so the pen cannot be computed from the subtype.
        static const std::map<int, int> pens{{1, 33}, {2, 34}, {3, 36}, {4, 37}, {5, 38}, {6, 40}, {7, 41}};
        const auto found = pens.find(subtype);
        return {found != pens.end() ? found->second : 1};
    }
    default:
        break;
    }
    // Classes 29 to 34 give pens 93 to 98.
    if (lineClass >= 29 && lineClass <= 34)
        return {lineClass + 64};
    return {1};
}

ExpectedLine_t MarineLine(int lineClass, int subtype, bool code, const Contours_t& contours)
{
    if (const auto shared = SharedLine(lineClass, contours))
        return *shared;
    // Looks the subtype up in `pens`; a gap up to and including `upTo` gets `others`, anything
    // higher gets `above`. For class 40 below, subtype 11 is a gap and gives 50, while 13 is past
    // the limit of 12 and gives 43.
    const auto bySubtype = [&](const std::map<int, int>& pens, int upTo, int others, int above) -> ExpectedLine_t {
        if (const auto found = pens.find(subtype); found != pens.end())
            return {found->second};
        return {subtype <= upTo ? others : above};
    };
    switch (lineClass) {
    case 9:
        return {13};
    case 13:
        return {1, -1, true};
    case 15:
        return {28};
    case 24:
        return {code ? 90 : 2};
    case 25:
        return {code ? 89 : 2};
    case 26:
        return {code ? 88 : 2};
    case 38:
        // Subtypes 6, 9 and 10 are handled before the table because bySubtype can set a pen but no
        // outline or missing label.
        if (subtype == 6)
            return {56, 57};
        if (subtype == 9 || subtype == 10)
            return {46, -1, false, false};
        return bySubtype({{0, 50}, {1, 51}, {2, 53}, {3, 54}, {4, 55}, {5, 52}, {7, 58}, {8, 59}}, 10, 43, 43);
    case 39:
        return bySubtype({{0, 60}, {1, 60}, {2, 60}, {3, 60}, {4, 61}, {5, 61}, {6, 62}, {7, 63}, {8, 64}}, 8, 43, 43);
    case 40:
        return bySubtype({{1, 65}, {2, 66}, {4, 67}, {5, 68}, {6, 69}, {7, 70}, {8, 71}, {9, 71}, {10, 56}}, 12, 50,
                         43);
    case 41:
        return {70};
    case 42:
        // The gaps 6, 7, 9, 14 and 16 give 50 and subtypes from 19 on give 43. Subtype 1 is
        // entered with pen 1, since as a gap it would get 50.
        return bySubtype({{0, 51},
                          {1, 1},
                          {2, 72},
                          {3, 73},
                          {4, 74},
                          {5, 75},
                          {8, 76},
                          {10, 78},
                          {11, 77},
                          {12, 79},
                          {13, 80},
                          {15, 81},
                          {17, 82},
                          {18, 53}},
                         18, 50, 43);
    case 43:
        // Past subtype 7 the fallback is 1 here, not 43 as for the classes above.
        return bySubtype({{1, 83}, {2, 84}, {3, 85}, {4, 86}, {7, 87}}, 7, 50, 1);
    default:
        return {1};
    }
}

// Each combination of class, subtype and contours is checked three times as land and twice as a
// chart.
TEST(LookNumbers, EveryLineClassGetsThePenOfItsNumberOnLandAndOnCharts)
{
    for (int lineClass = 0; lineClass <= 50; ++lineClass)
        for (int subtype = 0; subtype <= 20; ++subtype)
            for (int contourSet = 0; contourSet < 8; ++contourSet) {
                // The low three bits become the three flags, so 0 to 7 covers their combinations;
                // 5 sets the first and the third.
                const Contours_t contours{(contourSet & 1) != 0, (contourSet & 2) != 0, (contourSet & 4) != 0};
                const auto check = [&](const LineLook_t& look, const ExpectedLine_t& expected, const char* where) {
                    // A lambda, so the text is put together only when an expectation fails and not
                    // on each of the many passes.
                    const auto name = [&] {
                        return ::testing::Message() << where << " class " << lineClass << " subtype " << subtype
                                                    << " contours " << contourSet;
                    };
                    EXPECT_EQ(static_cast<int>(look.pen), expected.pen) << name();
                    EXPECT_EQ(look.outlined ? static_cast<int>(look.outline) : -1, expected.outline) << name();
                    EXPECT_EQ(look.ticks, expected.ticks) << name();
                    EXPECT_EQ(look.labelled, expected.labelled) << name();
                };
                const auto sub = static_cast<std::uint8_t>(subtype);
                // The first pair meets both conditions of class 38 subtype 8 and gives pen 44; the
                // other two each break one of them and give 45.
                for (const auto& [colour, pattern] : {std::pair{2, 0}, std::pair{2, 1}, std::pair{0, 0}})
                    check(FindLineLook(lineClass, sub, colour, pattern, contours, false, false),
                          LandLine(lineClass, subtype, colour, pattern, contours), "land");
                for (const bool code : {false, true})
                    check(FindLineLook(lineClass, sub, 0, 0, contours, true, code),
                          MarineLine(lineClass, subtype, code, contours), code ? "chart 29/31" : "chart");
            }
}

} // namespace
} // namespace map
