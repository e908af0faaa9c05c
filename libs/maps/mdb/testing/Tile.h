#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// Map tiles written from a plain description, for the tests of the map engine and of what reads maps through
/// it. The writer follows the file layouts on its own: it shares no code with the engine, so that a test of the
/// two catches a misreading on either side. Nothing here is linked into the program.
///
/// A tile has an inherited top level without data above one or more data levels, finest first in `levels`. Each
/// data level cuts the tile into a grid of subdivisions; a finer grid must divide each cell of the next coarser
/// one evenly. A feature lies on one data level, in the subdivision that holds its first point, and its
/// positions are moved to that level's grid: `Written_t::placed` says where the reader should find them. As a map
/// compiler sizes subdivisions to their contents, a subdivision's bounds grow past its cell to hold each of its
/// features whole, and a parent's to hold its children's, so that a reader meets a large feature wherever it lies.
namespace mapfixture {

/// A position in degrees.
struct Degrees_t {
    double latitude = 0;
    double longitude = 0;
};

/// A position in semicircles (2^31 are 180 degrees), latitude first.
struct Semicircles_t {
    std::int32_t latitude = 0;
    std::int32_t longitude = 0;

    bool operator==(const Semicircles_t&) const = default;
};

std::int32_t ToSemicircles(double degrees);

/// Extended points have types 0x100 to 0x1FF and subtypes 0 to 31; they lie in a section of their own, found
/// through the tree's table of extended offsets, and their identifiers carry bit 15. Extended lines and areas
/// likewise, with full types: lines 0x40 and up, areas 0x80 and up (the stored type plus that much).
enum class Kind_t { Point, IndexedPoint, Line, Area, ExtendedPoint, ExtendedLine, ExtendedArea };

/// A sector of a navaid's light: its code (the colour kind on a chart), its value (the range), and where it starts
/// in tenths of a degree, which a light's only sector does not store (it shines all round). With the light's
/// `sectorExtra` each of several sectors stores an extra code and value.
struct NavaidSector_t {
    std::uint8_t code = 0;   ///< 0 to 63
    std::uint16_t value = 0; ///< 0 stores no value
    std::uint16_t start = 0; ///< 0 to 4095
    std::uint8_t extraCode = 0;
    std::uint16_t extraValue = 0; ///< 0 stores no value
};

/// A light of a navaid: its code (0 to 63), its value D (0 none, else up to 24 bits), value E (0 none) and its
/// sectors (at most 31).
struct NavaidLight_t {
    std::uint8_t code = 0;
    std::uint32_t valueD = 0;
    std::uint16_t valueE = 0;
    bool sectorExtra = false;
    std::vector<NavaidSector_t> sectors;
};

/// The navaid record of an extended point: codes A (7 bits), B (6 bits) and C (a byte, a chart's topmark code),
/// each stored only when not 0; values A to C of 24 bits, stored when not negative; a text of 7-bit characters;
/// at most 7 lights. The writer gives the point's type a property layout whose only field holds the record, so
/// that the point is indexed as a navaid record; such a point has no `references` of its own.
struct Navaid_t {
    std::uint8_t codeA = 0;
    std::uint8_t codeB = 0;
    std::uint8_t codeC = 0;
    std::int32_t valueA = -1;
    std::int32_t valueB = -1;
    std::int32_t valueC = -1;
    std::string text;
    std::vector<NavaidLight_t> lights;
};

struct Feature_t {
    Kind_t kind = Kind_t::Point;
    /// Points and areas 0 to 0x7F, lines 0 to 0x3F, extended points 0x100 to 0x1FF.
    std::uint32_t type = 0;
    /// Regular points: a subtype byte (0 to 63) follows when this is not negative. Extended points: 0 to 31.
    std::int32_t subtype = -1;
    /// In the tile's code page; empty: no label.
    std::string label;
    /// Points have one; lines at least two; areas at least three.
    std::vector<Degrees_t> points;
    /// The index in `Tile_t::levels`.
    std::size_t level = 0;
    /// Lines: bit 6 of the stored type.
    bool oneWay = false;
    /// Lines and areas: the delta width code (0 to 15) of both coordinates, narrower than the deltas need so
    /// that some are written with escapes; -1 chooses the narrowest that holds every delta.
    int deltaWidthCode = -1;
    /// Lines and areas: a two-byte length even when the geometry is shorter than 256 bytes.
    bool longLength = false;
    /// Lines: the road (an index in `Tile_t::roads`) that the line is a segment of; the line then has no label of
    /// its own. A road's segments are its lines in the description's order, level by level.
    int road = -1;
    /// Lines of a road: one flag a point, set where a numbering node lies; the line then stores an extra bit
    /// with each point. Empty: no extra bits.
    std::vector<bool> nodes;
    /// Extended objects: the attribute block as stored, its head byte first; empty: none.
    std::string attributes;
    /// Extended objects: the reference list as stored (a property record laid out by the type's property layout,
    /// which the caller puts into the region's table store); empty: none.
    std::string references;
    /// Extended points: the navaid record that the point is indexed as.
    std::optional<Navaid_t> navaid;
    /// Extended lines and areas, and classic lines, of a tile with extra bits: the object's second stream, corrections
    /// of extra bits
    /// + 1 bits (longitude, then latitude) for its points, least significant bit first; empty: none.
    std::string refinement;
    /// Extended points of a tile with extra bits: the signed corrections of longitude and latitude, in units of
    /// 2^(8 - extra bits) semicircles; each must fit in extra bits + 1 bits.
    std::int32_t extraLongitude = 0;
    std::int32_t extraLatitude = 0;
    /// With `Tile_t::kindMasks`: the kind of objects (0 to 7) that the feature belongs to, which the tree's
    /// overviews give its type and the kinds masks of its subdivision and those above it hold.
    std::uint8_t group = 0;
    /// Regular points: the point's record of POI information as stored in the label subfile (its name label
    /// first); the point then refers to it instead of carrying a label. Empty: none.
    std::string poi;
};

/// The house numbers of a road's numbering stretches: the first from `first` to `last`, then one for each node
/// after it, numbered upward from where the one before ended. A side's style is 0 none, 1 even, 2 odd, 3 all.
struct HouseNumbers_t {
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::uint8_t styles[2] = {2, 0};
    /// Each further stretch's first and last number.
    std::vector<std::pair<std::int32_t, std::int32_t>> further;
    /// Before stretch i (0 the first, counted among the stretches with numbers): a command for n stretches
    /// (1 to 1024) without numbers.
    std::map<std::size_t, std::uint16_t> skips;
};

/// A run of a road's list of ZIP codes or cities: `count` stretches (1 to 1024) of one `kind`. Kinds of the plain
/// form: 0 both sides `values[0]`, 1 side A, 2 side B, 3 side A `values[0]` and side B `values[1]`, 4 to 6 none
/// on both, A or B. The packed form stores only side B's value of kind 3 and refers otherwise to the road's
/// default (its entry in the sorted-road table): 0 both, 1 side A, 2 side B, 3 side A the default and side B
/// `values[1]`, 4 none. Values are 1-based indices into `Tile_t::zips` or `Tile_t::cities`.
struct SideRun_t {
    std::uint16_t count = 1;
    std::uint8_t kind = 0;
    std::uint32_t values[2] = {};
};

/// A country, region or city of the label subfile. `parent` is 1-based: a region's country, a city's region (or
/// with `parentIsCountry` its country); 0 none. A city may be given by a point (an index in `Tile_t::features`)
/// instead of a label of its own.
struct Place_t {
    std::string label;
    int parent = 0;
    bool parentIsCountry = false;
    int point = -1;
};

/// A highway of the label subfile: its label and the 1-based first of its entries in the highway data.
struct Highway_t {
    std::string label;
    std::uint32_t firstEntry = 1;
};

/// A road of the NET subfile, written in the plain form with segment references, or with
/// `Tile_t::packedRoads` in the packed form.
struct Road_t {
    std::vector<std::string> labels; ///< one to four
    bool evenFirst = false;          ///< side A starts with even numbers
    bool withNumbers = false;
    HouseNumbers_t numbers;
    /// The number block's lists of ZIP codes and cities; empty: none.
    std::vector<SideRun_t> zips;
    std::vector<SideRun_t> cities;
    /// Plain form: one ZIP code (1-based) for every stretch, stored in place of the list; 0 none.
    std::uint32_t singleZip = 0;
    /// The number block's extra entries as stored, each from its flag byte (plain at most 3, packed 7).
    std::vector<std::string> extras;
    /// A second number stream, of the second stream's coding.
    bool withSecond = false;
    HouseNumbers_t second;
    /// The sorted-road table gives the road this ZIP code and city (1-based; 0 none), as the default of a packed
    /// road's number block. The table is then written bit-packed, as packed maps have it.
    std::uint32_t zip = 0;
    std::uint32_t city = 0;
    /// The road goes on in the next road's record (its further flag): that road's labels come after this one's.
    bool further = false;
    /// Each label's route direction, 1 to 12 (0 none); empty: none. Written four bits a label.
    std::vector<std::uint8_t> directions;
    /// With `Tile_t::throughNodes`: the road's shape stream as stored, ending just before the road's record slot
    /// (its last byte is the stream's first, read toward lower offsets).
    std::string shape;
};

struct Level_t {
    std::uint8_t bits = 24;
    int columns = 1;
    int rows = 1;
};

struct Tile_t {
    /// Eight digits name the subfiles.
    std::string name = "12345678";
    std::uint32_t mapId = 0x0BC614E;
    double north = 0.2;
    double east = 0.2;
    double south = -0.2;
    double west = -0.2;
    std::uint8_t topBits = 16;
    std::vector<Level_t> levels = {{24, 4, 2}, {18, 2, 1}};
    /// 9: eight-bit text ending in a zero byte; 6: six-bit codes of capitals, digits and a few signs.
    std::uint8_t labelCoding = 9;
    std::uint16_t codePage = 1252;
    std::uint16_t year = 2005;
    /// The tree header's flags word (offset 63); bit 28 asks the user to update the map.
    std::uint32_t treeFlags = 0;
    /// The map's product code in the tree header (the third byte of the word at offset 67); 0 none.
    std::uint8_t productCode = 0;
    std::vector<Feature_t> features;
    /// When not empty, a NET subfile is written too.
    std::vector<Road_t> roads;
    std::vector<Place_t> countries;
    std::vector<Place_t> regions;
    std::vector<Place_t> cities;
    /// ZIP codes of the label subfile, one label each.
    std::vector<std::string> zips;
    /// Highways of the label subfile, and the number of entries (3 bytes each, all 0) of its highway data.
    std::vector<Highway_t> highways;
    std::uint32_t highwayEntries = 0;
    /// Every road in the packed form (with a number block in a bit stream) instead of the plain one.
    bool packedRoads = false;
    /// The field flags of the POI information section, which say what its records hold.
    std::uint32_t poiFlags = 0;
    /// Items of roads reached through routing nodes, as stored, by subdivision number (from 1, coarsest first):
    /// the subdivision's fifth kind of objects.
    std::map<int, std::string> nodeItems;
    /// The roads are reached through routing nodes: the NET subfile gets a road index (road i at place i) and room
    /// for shape streams before the road section; the NOD subfile is the caller's (Nodes.h).
    bool throughNodes = false;
    /// The table of the region's table store that codes the deltas of road shapes (bits 2-5 of the NET coding
    /// byte).
    std::uint8_t netCodeTable = 0;
    /// Raster images stored in the label subfile, by index, as the bytes of their files; the areas that show
    /// them carry attributes of class 16 with the index (see `RasterImageAttributes`).
    std::vector<std::string> images;
    /// The size of the image table's records (4; a smaller one is a damaged table).
    std::uint16_t imageRecordSize = 4;
    /// Extra coordinate bits (1 to 7) of the finest level: extended lines and areas then have second streams, and
    /// extended points corrections (`Feature_t::extraLongitude`, `extraLatitude`).
    std::uint8_t extraBits = 0;
    /// The tree says which kinds of objects (`Feature_t::group`) each type belongs to and each subdivision holds
    /// (its flags bits 6 to 10): a walk for some types passes over the subdivisions without their kinds.
    bool kindMasks = false;
};

/// The attribute block of a raster image area (type 0x86, subtype 19): the image index in `width` bytes (the
/// byte width that the count of the label header's table at 388 asks for; 1 for up to 256 images), then the box
/// in semicircles, north, east, south, west.
std::string RasterImageAttributes(std::uint32_t index, Semicircles_t northEast, Semicircles_t southWest,
                                  std::uint32_t width = 1);

/// Where a feature was stored and where its positions are after the move to its level's grid.
struct Placed_t {
    std::uint16_t subdivision = 0; ///< numbered from 1, coarsest level first
    std::uint16_t index = 0;       ///< from 1 within its kind's section (indexed points first)
    std::uint8_t levelNumber = 0;  ///< 0 is the finest
    std::vector<Semicircles_t> points;
};

using Files_t = std::map<std::string, std::string>;

struct Written_t {
    Files_t files;                ///< "<name>.TRE", ".RGN" and ".LBL", and ".NET" with roads
    std::vector<Placed_t> placed; ///< one for each feature, in the description's order
    std::uint16_t subdivisions = 0;
};

/// Throws std::invalid_argument for a description that the formats cannot hold.
Written_t WriteTile(const Tile_t& tile);

/// The three subfiles in one container "<name>.GMP", each at an offset of its own.
std::string WriteContainer(const Written_t& written, const std::string& name);

/// Writes each file into the folder, which is made when missing.
void WriteFiles(const Files_t& files, const std::filesystem::path& folder);

} // namespace mapfixture
