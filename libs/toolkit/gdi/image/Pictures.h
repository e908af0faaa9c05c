#pragma once

#include "glo/win/Resource.h"

// The pictures of the program's three fixed image lists, in the order of their indexes. They are our own drawings,
// kept as SVG rather than PNG so that one source serves every size: each is rendered once at the size it states,
// which gives an image list the same pixels that a PNG of that size would.
namespace gdi::pictures {

/// For lists and trees, 17 x 15. They come in pairs: an item when it is selected, and when it is not. The course
/// points start at index 20, in the order of their types.
inline constexpr win::Resource_t ListIcons[] = {
    {"SVG", 392, "gdi/list/FolderOpen.svg"},
    {"SVG", 393, "gdi/list/Folder.svg"},
    {"SVG", 394, "gdi/list/Week.svg"},
    {"SVG", 395, "gdi/list/Week.svg"},
    {"SVG", 396, "gdi/list/Running.svg"},
    {"SVG", 397, "gdi/list/Running.svg"},
    {"SVG", 398, "gdi/list/Biking.svg"},
    {"SVG", 399, "gdi/list/Biking.svg"},
    {"SVG", 400, "gdi/list/OtherSport.svg"},
    {"SVG", 401, "gdi/list/OtherSport.svg"},
    {"SVG", 402, "gdi/list/Multisport.svg"},
    {"SVG", 403, "gdi/list/Multisport.svg"},
    {"SVG", 404, "gdi/list/Transition.svg"},
    {"SVG", 405, "gdi/list/Transition.svg"},
    {"SVG", 406, "gdi/list/Lap.svg"},
    {"SVG", 407, "gdi/list/Lap.svg"},
    {"SVG", 408, "gdi/list/Course.svg"},
    {"SVG", 409, "gdi/list/Course.svg"},
    {"SVG", 410, "gdi/list/CourseLap.svg"},
    {"SVG", 411, "gdi/list/CourseLap.svg"},
    {"SVG", 412, "gdi/list/PointGeneric.svg"},
    {"SVG", 413, "gdi/list/PointGeneric.svg"},
    {"SVG", 414, "gdi/list/PointSummit.svg"},
    {"SVG", 415, "gdi/list/PointSummit.svg"},
    {"SVG", 416, "gdi/list/PointValley.svg"},
    {"SVG", 417, "gdi/list/PointValley.svg"},
    {"SVG", 418, "gdi/list/PointWater.svg"},
    {"SVG", 419, "gdi/list/PointWater.svg"},
    {"SVG", 420, "gdi/list/PointFood.svg"},
    {"SVG", 421, "gdi/list/PointFood.svg"},
    {"SVG", 422, "gdi/list/PointDanger.svg"},
    {"SVG", 423, "gdi/list/PointDanger.svg"},
    {"SVG", 424, "gdi/list/PointLeft.svg"},
    {"SVG", 425, "gdi/list/PointLeft.svg"},
    {"SVG", 426, "gdi/list/PointRight.svg"},
    {"SVG", 427, "gdi/list/PointRight.svg"},
    {"SVG", 428, "gdi/list/PointStraight.svg"},
    {"SVG", 429, "gdi/list/PointStraight.svg"},
    {"SVG", 430, "gdi/list/PointFirstAid.svg"},
    {"SVG", 431, "gdi/list/PointFirstAid.svg"},
    {"SVG", 432, "gdi/list/PointFourthCategory.svg"},
    {"SVG", 433, "gdi/list/PointFourthCategory.svg"},
    {"SVG", 434, "gdi/list/PointThirdCategory.svg"},
    {"SVG", 435, "gdi/list/PointThirdCategory.svg"},
    {"SVG", 436, "gdi/list/PointSecondCategory.svg"},
    {"SVG", 437, "gdi/list/PointSecondCategory.svg"},
    {"SVG", 438, "gdi/list/PointFirstCategory.svg"},
    {"SVG", 439, "gdi/list/PointFirstCategory.svg"},
    {"SVG", 440, "gdi/list/PointHorsCategory.svg"},
    {"SVG", 441, "gdi/list/PointHorsCategory.svg"},
    {"SVG", 442, "gdi/list/PointSprint.svg"},
    {"SVG", 443, "gdi/list/PointSprint.svg"},
    {"SVG", 459, "gdi/list/User.svg"},
    {"SVG", 460, "gdi/list/User.svg"},
    {"SVG", 461, "gdi/list/Device.svg"},
    {"SVG", 462, "gdi/list/Device.svg"},
    {"SVG", 463, "gdi/list/Workout.svg"},
    {"SVG", 464, "gdi/list/Workout.svg"},
};

/// The ways a route can go on, 34 x 27.
inline constexpr win::Resource_t DirectionArrows[] = {
    {"SVG", 4952, "gdi/direction/Straight.svg"},   {"SVG", 4953, "gdi/direction/BearLeft.svg"},
    {"SVG", 4954, "gdi/direction/BearRight.svg"},  {"SVG", 4955, "gdi/direction/TurnLeft.svg"},
    {"SVG", 4956, "gdi/direction/TurnRight.svg"},  {"SVG", 4957, "gdi/direction/SharpLeft.svg"},
    {"SVG", 4958, "gdi/direction/SharpRight.svg"}, {"SVG", 4959, "gdi/direction/UTurnLeft.svg"},
    {"SVG", 4960, "gdi/direction/UTurnRight.svg"}, {"SVG", 4961, "gdi/direction/Merge.svg"},
    {"SVG", 4962, "gdi/direction/Roundabout.svg"}, {"SVG", 4963, "gdi/direction/Ferry.svg"},
    {"SVG", 4964, "gdi/direction/Depart.svg"},     {"SVG", 4965, "gdi/direction/Arrive.svg"},
};

/// The backgrounds of road numbers on the map, 32 x 32, by the kind of their label. Kinds 2 to 7 are the road
/// shields; the pictures of 0 and 8, which the kinds outside 0 to 8 take as well, are dark for white text.
inline constexpr win::Resource_t RoadShields[] = {
    {"SVG", 26520, "gdi/shield/MainRoad.svg"},     {"SVG", 26521, "gdi/shield/MinorRoad.svg"},
    {"SVG", 26522, "gdi/shield/Motorway.svg"},     {"SVG", 26523, "gdi/shield/NationalHighway.svg"},
    {"SVG", 26524, "gdi/shield/StateHighway.svg"}, {"SVG", 26525, "gdi/shield/EuropeanRoad.svg"},
    {"SVG", 26526, "gdi/shield/MiddleRoad.svg"},   {"SVG", 26527, "gdi/shield/CountyRoad.svg"},
    {"SVG", 26528, "gdi/shield/TrunkRoad.svg"},
};

} // namespace gdi::pictures
