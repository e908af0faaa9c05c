#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Our own choices where the product layouts leave a place or a table open. The map writer of the tests, the tile
// renderer, the map window and the map image builder follow them; change them here or not at all.

namespace mpl::layout {

/// A tile is named by its number as eight decimal digits, padded with zeros ("00001234").
inline constexpr std::size_t TileNameDigits = 8;

/// Where a product keeps a tile's subfiles, by the product's origin (`tdb::Origin_t`):
/// - a product of a bundle folder (origin 1): a folder named by the tile's eight digits in the product's own
///   folder, one file per subfile ("<digits>.TRE", ...);
/// - a product of the mapping application's settings (origin 0): a disk image "<digits>.img" in the product's
///   own folder, with the subfiles in the root directory of its first partition.
/// The base map follows the same rule, at the path that the installation names.
inline constexpr std::wstring_view TileImageExtension = L".img";

/// The family map index: the file "maps.idx" in the folder that holds the product's own folder (the "*.zmap"
/// folder of a bundle product). One for the family, whichever of its products is asked.
inline constexpr std::wstring_view FamilyMapIndexName = L"maps.idx";

/// Its entries, little-endian, in file order: map id, product key (family << 16 | product number), tile id (the
/// tile's number, which names its files). A file whose length is not a multiple of the entry size is damaged.
inline constexpr std::size_t FamilyMapIndexEntrySize = 12;

/// The map index that the mapping application installs and names in a family's "IDX" setting: the text "Midx",
/// a 16-bit version, the 16-bit size of an entry (at least `FamilyMapIndexEntrySize`; the entry's fields come first,
/// in the order above), then 6 bytes before the entries, which follow to the end of the file.
inline constexpr std::string_view InstalledMapIndexMagic = "Midx";
inline constexpr std::size_t InstalledMapIndexHeaderSize = 14;
inline constexpr std::size_t InstalledMapIndexEntrySizeOffset = 6;

/// The search catalog (`MdbSearchParameters_t`). Keys of groups are at most `LastGroupKey`; a group's first list
/// holds its subgroups, its second list its leaves, whose keys lie above. Kinds of the catalog's entries:
inline constexpr std::uint32_t CatalogPoints = 0;
inline constexpr std::uint32_t CatalogLines = 1;
inline constexpr std::uint32_t CatalogAreas = 2;
inline constexpr std::uint32_t LastGroupKey = 270;
/// The group whose criteria are every type from 1 to 315, whatever the key.
inline constexpr std::uint32_t AllTypesGroup = 207;
inline constexpr std::uint32_t LastCatalogType = 315;
/// The marine point group, with the depth soundings and the photo points.
inline constexpr std::uint32_t MarinePointsGroup = 226;
inline constexpr std::uint32_t DepthKey = 326;
inline constexpr std::uint32_t PhotoPointKey = 379;
/// The extended point type of a photo point.
inline constexpr std::uint32_t PhotoPointType = 0x117;

/// Types of the map's own kinds of feature. Lines: roads, land and depth contours, which also come as subtypes of
/// one contour type. Points: motorway exits, depth soundings and spot heights.
inline constexpr std::uint32_t FirstRoadType = 1;
inline constexpr std::uint32_t LastRoadType = 11;
inline constexpr std::uint32_t FirstLandContourType = 32;
inline constexpr std::uint32_t LastLandContourType = 34;
inline constexpr std::uint32_t FirstDepthContourType = 35;
inline constexpr std::uint32_t LastDepthContourType = 37;
inline constexpr std::uint32_t ContourType = 73;
inline constexpr std::uint32_t LandContourSubtypes = 0x07;  ///< subtypes 0 to 2
inline constexpr std::uint32_t DepthContourSubtypes = 0x38; ///< subtypes 3 to 5
inline constexpr std::uint32_t FirstExitType = 32;
inline constexpr std::uint32_t LastExitType = 39;
inline constexpr std::uint32_t SoundingType = 98;
inline constexpr std::uint32_t SpotHeightType = 99;

/// Raster images stored in a map. A raster image feature is an extended area whose attributes are of class 16:
/// its image index, then the image box as four 32-bit values in semicircles, north, east, south and west. The
/// image bytes (a PNG or JPEG file as it stands) lie in the label subfile, one block of its block table (the table
/// at header offset 388, the sixteenth of the label header's later sections) per image, in index order: a record of
/// `RasterImageRecordSize` bytes gives where an image starts, from the section's base; an image ends where the
/// next starts, the last at the section's end value.
/// The engine sizes the index of every indexed record (classes 15 and 16) by the count of this table.
inline constexpr std::size_t RasterImageSection = 15;
inline constexpr std::uint32_t RasterImageRecordSize = 4;
inline constexpr std::uint8_t RasterImageClass = 16;

/// Marine values of features, by the class of their attribute block (the engine's `MDB_object_attributes_type`):
/// - class 2 a depth and 3 a height: a unit code (0 feet, 1 tenths of feet, 2 metres, 3 tenths of metres,
///   4 fathoms) and the value (first); class 13 a depth range, its first value unsigned, in feet;
/// - class 4 (lines): code A the colour index of the map colour table, code B the pattern kind (0 solid,
///   1 dotted, 2 dash-dot, 3 dashed, 4 and up a pattern picture), code C the tick kind;
/// - class 5: the code is the colour index (of points and of areas, which are then filled in it);
/// - class 7 a light (point): its sectors, as the engine's light readers give them (the extra byte of a sector
///   is its range);
/// - class 9 a sounding or height carried by a point: code A the value's unit code, code B the qualifier (5 when
///   the value is there), code C the point's own value code, the value;
/// - class 15 a bearing point: with flag B the top byte of the bearing (semicircles) in the fifth value.
/// A point indexed as a navaid record (the engine's navaid readers) takes its topmark code from the navaid's
/// code C; each sector of its lights its colour kind from the sector code and its range from the sector's value,
/// in nautical miles (at most `NavaidRangeLimit`).
inline constexpr std::uint8_t DepthClass = 2;
inline constexpr std::uint8_t HeightClass = 3;
inline constexpr std::uint8_t LineStyleClass = 4;
inline constexpr std::uint8_t ColourClass = 5;
inline constexpr std::uint8_t LightClass = 7;
inline constexpr std::uint8_t SoundingClass = 9;
inline constexpr std::uint8_t DepthRangeClass = 13;
inline constexpr std::uint8_t BearingClass = 15;
inline constexpr std::uint8_t NavaidRangeLimit = 255;
/// The marine style of an area filled in its own colour index.
inline constexpr int ColouredAreaStyle = 5;
/// The marine style of a line drawn in its own colour index and pattern, with ticks.
inline constexpr int StyledLineStyle = 4;

/// Addresses. A map's country is the first country of its label subfile. The countries named here write the
/// street before the house number; all others write the number first. Names are compared in upper case, in
/// English or in the country's own language. The house number is written in decimal digits: the number-format
/// byte (the numbering of the side, even, odd or mixed) does not change its text.
inline constexpr std::wstring_view StreetFirstCountries[] = {L"ARGENTINA",
                                                             L"AUSTRIA",
                                                             L"ÖSTERREICH",
                                                             L"BELGIUM",
                                                             L"BELGIË",
                                                             L"BELGIQUE",
                                                             L"BOSNIA AND HERZEGOVINA",
                                                             L"BRAZIL",
                                                             L"BRASIL",
                                                             L"BULGARIA",
                                                             L"CHILE",
                                                             L"CROATIA",
                                                             L"HRVATSKA",
                                                             L"CZECH REPUBLIC",
                                                             L"ČESKÁ REPUBLIKA",
                                                             L"DENMARK",
                                                             L"DANMARK",
                                                             L"ESTONIA",
                                                             L"EESTI",
                                                             L"FINLAND",
                                                             L"SUOMI",
                                                             L"GERMANY",
                                                             L"DEUTSCHLAND",
                                                             L"GREECE",
                                                             L"HUNGARY",
                                                             L"MAGYARORSZÁG",
                                                             L"ICELAND",
                                                             L"ÍSLAND",
                                                             L"ITALY",
                                                             L"ITALIA",
                                                             L"LATVIA",
                                                             L"LATVIJA",
                                                             L"LITHUANIA",
                                                             L"LIETUVA",
                                                             L"LIECHTENSTEIN",
                                                             L"LUXEMBOURG",
                                                             L"MEXICO",
                                                             L"MÉXICO",
                                                             L"NETHERLANDS",
                                                             L"NEDERLAND",
                                                             L"NORWAY",
                                                             L"NORGE",
                                                             L"POLAND",
                                                             L"POLSKA",
                                                             L"PORTUGAL",
                                                             L"ROMANIA",
                                                             L"ROMÂNIA",
                                                             L"RUSSIA",
                                                             L"SERBIA",
                                                             L"SLOVAKIA",
                                                             L"SLOVENSKO",
                                                             L"SLOVENIA",
                                                             L"SLOVENIJA",
                                                             L"SPAIN",
                                                             L"ESPAÑA",
                                                             L"SWEDEN",
                                                             L"SVERIGE",
                                                             L"SWITZERLAND",
                                                             L"SCHWEIZ",
                                                             L"SUISSE",
                                                             L"SVIZZERA",
                                                             L"TURKEY",
                                                             L"TÜRKIYE",
                                                             L"UKRAINE"};

/// The product cache of a memory card (the file "<name>.card" in the card's map folder): a 32-bit version
/// (`CardCacheVersion`), the family record of the card's products (as `tdb::Family_t::Read` reads it), a 32-bit
/// count, then that many product headers (as `tdb::Product_t::ReadHeader` reads them). Little-endian; texts are
/// zero-terminated UTF-8.
inline constexpr std::wstring_view CardCacheExtension = L".card";
inline constexpr std::uint32_t CardCacheVersion = 1;

} // namespace mpl::layout
