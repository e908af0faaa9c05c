/*
 * Defines the map library's resource texts as compile-time constants, each a number paired with an
 * English wording. The first group holds road prefixes and a name for an unknown type, the second
 * the names that the search catalog gives its entries. The catalog's numbers run from 6750 to 6799
 * without a gap or a repeat, so a new entry needs a number outside that run. Because the constants
 * are inline, sources that include the header share one object for each.
 */
#pragma once

#include "glo/win/ResourceString.h"

namespace mpl::strings {

// The road number is meant to follow directly: this prefix and 80 give "I-80". The next three end
// in a space instead, and trimming it would turn "US 66" into "US66".
inline constexpr win::String_t InterstatePrefix{6521, L"I-"};
inline constexpr win::String_t FederalPrefix{6522, L"US "};
inline constexpr win::String_t HighwayPrefix{6523, L"HWY "};
inline constexpr win::String_t ExitPrefix{6524, L"EXIT "};
inline constexpr win::String_t UnknownType{6334, L"Unknown"};

// The search catalog
inline constexpr win::String_t CatalogCities{6750, L"Cities"};
inline constexpr win::String_t CatalogFoodAndDrink{6751, L"Food & Drink"};
inline constexpr win::String_t CatalogLodging{6752, L"Lodging"};
inline constexpr win::String_t CatalogAttractions{6753, L"Attractions"};
inline constexpr win::String_t CatalogEntertainment{6754, L"Entertainment"};
inline constexpr win::String_t CatalogShopping{6755, L"Shopping"};
inline constexpr win::String_t CatalogAllPoints{6756, L"All Points of Interest"};
inline constexpr win::String_t CatalogServices{6757, L"Services"};
inline constexpr win::String_t CatalogTransportation{6758, L"Transportation"};
inline constexpr win::String_t CatalogGeographic{6759, L"Geographic Points"};
inline constexpr win::String_t CatalogMarine{6760, L"Marine Points"};
inline constexpr win::String_t CatalogRoads{6761, L"Roads"};
// The catalog tests expect exactly this wording for leaf 326 and for point type 98.
inline constexpr win::String_t CatalogDepth{6762, L"Depth"};
inline constexpr win::String_t CatalogContours{6763, L"Contours"};
inline constexpr win::String_t CatalogWaterLines{6764, L"Water Lines"};
inline constexpr win::String_t CatalogBoundaries{6765, L"Boundaries"};
inline constexpr win::String_t CatalogRailroads{6766, L"Railroads"};
inline constexpr win::String_t CatalogWater{6767, L"Water"};
inline constexpr win::String_t CatalogParks{6768, L"Parks"};
inline constexpr win::String_t CatalogBuiltUp{6769, L"Built-up Areas"};
inline constexpr win::String_t CatalogLandCover{6770, L"Land Cover"};
inline constexpr win::String_t CatalogLargeCities{6771, L"Large Cities"};
inline constexpr win::String_t CatalogMediumCities{6772, L"Medium Cities"};
inline constexpr win::String_t CatalogSmallCities{6773, L"Small Cities"};
inline constexpr win::String_t CatalogRestaurants{6774, L"Restaurants"};
inline constexpr win::String_t CatalogHotels{6775, L"Hotels"};
inline constexpr win::String_t CatalogSights{6776, L"Sights"};
inline constexpr win::String_t CatalogVenues{6777, L"Venues"};
inline constexpr win::String_t CatalogShops{6778, L"Shops"};
inline constexpr win::String_t CatalogFuel{6779, L"Fuel"};
inline constexpr win::String_t CatalogCommunity{6780, L"Community"};
inline constexpr win::String_t CatalogExits{6781, L"Exits"};
inline constexpr win::String_t CatalogTransit{6782, L"Transit"};
inline constexpr win::String_t CatalogSpotHeights{6783, L"Spot Heights"};
inline constexpr win::String_t CatalogLandmarks{6784, L"Landmarks"};
inline constexpr win::String_t CatalogMajorRoads{6785, L"Major Roads"};
inline constexpr win::String_t CatalogMinorRoads{6786, L"Minor Roads"};
inline constexpr win::String_t CatalogLandContours{6787, L"Land Contours"};
// The catalog tests expect this wording for line type 73 with subtype 4.
inline constexpr win::String_t CatalogDepthContours{6788, L"Depth Contours"};
inline constexpr win::String_t CatalogRivers{6789, L"Rivers and Streams"};
inline constexpr win::String_t CatalogBorders{6790, L"Borders"};
inline constexpr win::String_t CatalogRailways{6791, L"Railways"};
inline constexpr win::String_t CatalogLakes{6792, L"Lakes and Seas"};
// Distinct from CatalogRivers, which reads "Rivers and Streams"; swapping the two would change
// what the user sees.
inline constexpr win::String_t CatalogRiverAreas{6793, L"Rivers"};
inline constexpr win::String_t CatalogParkAreas{6794, L"Parks and Reserves"};
inline constexpr win::String_t CatalogTowns{6795, L"Towns"};
inline constexpr win::String_t CatalogBuildings{6796, L"Buildings"};
inline constexpr win::String_t CatalogWoods{6797, L"Woods"};
// The catalog tests look for this wording under key 379 of the marine group.
inline constexpr win::String_t CatalogPhotoPoint{6798, L"Photo Point"};
inline constexpr win::String_t CatalogNavigationAids{6799, L"Navigation Aids"};

} // namespace mpl::strings
