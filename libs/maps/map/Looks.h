#pragma once

#include <cstdint>

// How each class of map feature looks: the numbered pens and brushes of the pen and brush caches by name, and the
// tables that choose them for the classes of areas and lines, on land maps and on charts. A new look is one row of
// a table here; the pens and brushes themselves are described in Styles.cpp.
namespace map {

/// The numbered pens of the pen cache, named by what draws in them or, where several classes share one, by how it
/// looks.
enum class Pen : std::uint8_t {
    None = 0, ///< fully transparent
    Black = 1,
    DepthContour = 2,
    CollectorRoad = 3,
    CollectorRoadCasing = 4,
    ThinContour = 5,
    AreaOutline = 6,
    Street = 7,
    StreetCasing = 8,
    Alley = 9,
    AlleyCasing = 10,
    Connector = 11,
    ConnectorCasing = 12,
    HighSpeedRamp = 13,
    HighSpeedRampCasing = 14,
    Water = 15,
    ArterialRoad = 16,
    ArterialRoadCasing = 17,
    Contour = 18,
    OtherHighway = 19,
    OtherHighwayCasing = 20,
    TimeZone = 21,
    MajorContour = 22,
    PrincipalHighway = 23,
    PrincipalHighwayCasing = 24,
    MajorHighway = 25,
    MajorHighwayCasing = 26,
    UnpavedRoad = 27,
    Trail = 28,
    TrailCasing = 29,
    Railway = 30,
    LowSpeedRamp = 31,
    LowSpeedRampCasing = 32,
    DashedBlack = 33,
    DarkGrey = 34,
    Boundary = 35,
    Blue = 36,
    Pink = 37,
    Brown = 38,
    Ferry = 39,
    BlackSecond = 40,
    Yellow = 41,
    Runway = 42,
    ChartLine = 43,
    DottedBlack = 44,
    Magenta = 45,
    WideBlack = 46,
    MarineDepthContour = 47,
    Grey = 48,
    BlackThird = 49,
    MagentaDashes = 50,
    ChartBlack = 51,
    Ochre = 52,
    Navy = 53,
    DimGrey = 54,
    GreenPattern = 55,
    SandPattern = 56,
    GreyPattern = 57,
    WideOlive = 58,
    MagentaDashesSecond = 59,
    ChartNavy = 60,
    ChartBlue = 61,
    PaleBlue = 62,
    DarkGreen = 63,
    SlateGrey = 64,
    MagentaPatternA = 65,
    MagentaPatternB = 66,
    BlackPattern = 67,
    MagentaPatternC = 68,
    MagentaPatternD = 69,
    MagentaPatternE = 70,
    RedPattern = 71,
    ChartBlackSecond = 72,
    MagentaPatternF = 73,
    MagentaPatternG = 74,
    MagentaPatternH = 75,
    ChartMagentaA = 76,
    ChartMagentaB = 77,
    ChartMagentaC = 78,
    ChartMagentaD = 79,
    ChartMagentaE = 80,
    ChartBlackThird = 81,
    ChartMagentaF = 82,
    DottedRed = 83,
    Red = 84,
    DarkGreenPattern = 85,
    RedSecond = 86,
    ChartMagentaG = 87,
    CodedMajorDepthContour = 88,
    CodedIntermediateDepthContour = 89,
    CodedMinorDepthContour = 90,
    DottedGrey = 91,
    Cyan = 92,
    WideYellow = 93,
    WideYellowSecond = 94,
    WideBlackSecond = 95,
    DashedWideYellow = 96,
    WideMagenta = 97,
    WideYellowThird = 98,
};
inline constexpr int PenCount = 99;

/// The numbered brushes of the brush cache, named by the areas they fill. Two runs go by number: the chart colour
/// codes 1 to 14 and the classes 38 to 53 each have a brush of their own, in order from the first.
enum class Brush : std::uint8_t {
    Clear = 0,
    Plain = 1,
    Flat = 2,
    Tundra = 3,
    Woods = 4,
    Wetland = 5,
    City = 6,
    Park = 7,
    DarkPark = 8,
    Glacier = 9,
    Scrub = 10,
    Orchard = 11,
    Water = 12,
    OwnChartWater = 13, ///< also the white ground of charts that ask for one
    ChartTexture37A = 14,
    ChartHatch = 15,
    ChartTexture37B = 16,
    ChartTexture37C = 17,
    Runway = 18,
    CodedRunway = 19,
    IntermittentWater = 20,
    Reservation = 21,
    Depth1 = 22,      ///< 22 to 27: the depth bands of charts, shallowest first
    CodedDepth1 = 28, ///< 28 to 33: the same on charts of their own code
    CodedWater = 34,
    ChartLand = 35, ///< also the ground of charts of chart kind 1
    CodedTidalSecond = 36,
    Tidal = 37,
    TidalSecond = 38,
    TidalWhite = 39,
    TidalBrown = 40,
    TidalTexture = 41,
    CodedFacility = 42,
    ChartTexture36 = 43,
    ChartMagenta = 44,
    ChartGround = 45, ///< the ground of charts of chart kind 0
    LandGround = 46,
    LightGrey = 47,
    ColourWhite = 48,
    ColourSlate = 49,
    ColourOlive = 50,
    FirstChartColour = 51, ///< 51 to 64: chart colour codes 1 to 14
    ColourTexture27 = 65,
    ColourTexture31 = 66,
    ColourTexture34 = 67,
    CodedWetland = 68,
    FirstPatterned = 69, ///< 69 to 84: area classes 38 to 53
};
inline constexpr int BrushCount = 85;

/// The brush so many numbers after the first of a run.
constexpr Brush Nth(Brush first, int steps)
{
    return static_cast<Brush>(static_cast<int>(first) + steps);
}

/// The classes of areas that the area class table gives (`AreaClassTable_t`), named where a look picks them.
namespace area_class {
inline constexpr int City = 1;
inline constexpr int Facility = 2;
inline constexpr int Reservation = 3;
inline constexpr int Runway = 4;
inline constexpr int FirstPark = 5; ///< 5 to 9: parks, reserves and grounds of sport
inline constexpr int LastPark = 9;
inline constexpr int DarkPark = 10;
inline constexpr int FirstWater = 11; ///< 11 to 21: seas, lakes and rivers
inline constexpr int FirstInlandWater = 14;
inline constexpr int LastWater = 21;
inline constexpr int MapDefinition = 22;
inline constexpr int Background = 23;
inline constexpr int IntermittentWater = 24;
inline constexpr int Glacier = 25;
inline constexpr int Orchard = 26;
inline constexpr int Scrub = 27;
inline constexpr int Woods = 28;
inline constexpr int Wetland = 29;
inline constexpr int Tundra = 30;
inline constexpr int Flat = 31;
inline constexpr int Tidal = 32;
inline constexpr int DepthArea = 33;
inline constexpr int ChartArea34 = 34;
inline constexpr int ChartArea35 = 35;
inline constexpr int ChartArea36 = 36;
inline constexpr int ChartArea37 = 37;
inline constexpr int FirstPatterned = 38; ///< 38 to 53: each in a brush of its own
inline constexpr int LastPatterned = 53;
} // namespace area_class

/// What an area is filled with, and the pen of its outline when it has one.
struct AreaLook_t {
    Brush brush = Brush::Plain;
    bool outlined = false;
    Pen outline = Pen::None;

    bool operator==(const AreaLook_t&) const = default;
};

/// The look of an area class: on land maps or charts; on charts the own map, and maps of the header product codes
/// 29 and 31, have brushes of their own for some classes.
AreaLook_t FindAreaLook(int areaClass, std::uint8_t subtype, bool marine, bool ownMap, bool chartCode);
/// The brush of a chart's own colour code, 0 to 38; `Brush::Clear` for any other.
Brush FindMarineColourBrush(int code);

/// What a line is drawn with: its pen, and the outline drawn under it in a first pass when it has one; marks
/// across it (kind 3, size 3); whether it is labelled.
struct LineLook_t {
    Pen pen = Pen::Black;
    bool outlined = false;
    Pen outline = Pen::None;
    bool ticks = false;
    bool labelled = true;

    bool operator==(const LineLook_t&) const = default;
};

/// Which contour lines the map holds in the view: only the finest of them are labelled.
struct Contours_t {
    bool minor = false;
    bool intermediate = false;
    bool major = false;
};

/// The look of a line class. `colorIndex` and `patternKind` are the line's own, which a look of class 38 asks for.
LineLook_t FindLineLook(int lineClass, std::uint8_t subtype, int colorIndex, int patternKind,
                        const Contours_t& contours, bool marine, bool chartCode);

} // namespace map
