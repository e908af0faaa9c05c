#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// Search indexes as map image creation finds them in a product: a map list whose records point to per-map
/// blocks of reference lists, cities, streets and points of interest with their names in a plain string table,
/// and regions and countries by map. Entries are written in the order of their names; labels are offsets into the
/// label subfiles of the tiles that the map list names.
namespace mapfixture {

struct MdrCity_t {
    std::uint32_t mapIndex = 1; ///< from 1, in the map list
    std::uint16_t city = 1;     ///< the city's number in its map
    std::uint32_t label = 0;
    std::string name;
};

struct MdrStreet_t {
    std::uint32_t mapIndex = 1;
    std::uint32_t label = 0;
    std::string name;
};

struct MdrPoint_t {
    std::uint32_t mapIndex = 1;
    std::uint16_t subdivision = 1;
    std::uint8_t point = 1;
    std::uint8_t type = 0x2A;
    std::uint32_t label = 0;
    std::string name;
    /// The point that this record's link names (1-based, in `Mdr_t::points`); 0 none. A point with a link is read
    /// through to the end of its chain.
    std::uint32_t next = 0;
};

struct MdrRegion_t {
    std::uint32_t mapIndex = 1;
    std::uint16_t id = 1;
    std::uint16_t country = 0;
    std::string name;
};

struct MdrCountry_t {
    std::uint32_t mapIndex = 1;
    std::uint16_t id = 1;
    std::string name;
};

/// A section written as it is given: its records, padded with zero bytes to `count` records, their size (in bits
/// for section 39, as its header field has it) and flags. The descriptor takes the form of the section's place in
/// the header.
struct MdrSection_t {
    std::string records;
    std::uint32_t recordSize = 0;
    std::uint32_t flags = 0;
    std::uint32_t count = 0;
};

struct Mdr_t {
    std::uint16_t headerLength = 568;
    std::uint16_t codePage = 1252;
    std::uint16_t sortCodePage = 1252;
    std::uint16_t sortId = 1;
    std::vector<std::uint32_t> mapIds;
    std::vector<MdrCity_t> cities;
    std::vector<MdrStreet_t> streets;
    std::vector<MdrPoint_t> points;
    std::vector<MdrRegion_t> regions;
    std::vector<MdrCountry_t> countries;
    /// Sections 1 to 43 but 15 (the string table), written as they are given in place of those that the entries
    /// above make; they need a header that reaches their descriptors.
    std::map<int, MdrSection_t> sections;
    /// The name of the index, written after the sections when the header reaches offset 708.
    std::string indexName;
};

/// Record numbers of each section after sorting, in the description's order.
struct MdrWritten_t {
    std::string bytes;
    std::vector<std::uint32_t> cities;
    std::vector<std::uint32_t> streets;
    std::vector<std::uint32_t> points;
};

MdrWritten_t WriteMdr(const Mdr_t& mdr);

// Records of the sections in every width that the index's shape gives them, for `Mdr_t::sections`. Fields that
// the flags leave out are not written; each value is written in the low bytes of its width.

/// The numbers of records of the sections and the sizes that record widths follow: the map list (1), the string
/// table's bytes (15), the bytes of section 20 and the record sizes of sections 25, 26 and 27.
struct MdrShape_t {
    std::map<int, std::uint32_t> counts;
    std::uint32_t stringBytes = 0;
    std::uint32_t section20Bytes = 0;
    std::map<int, std::uint32_t> recordSizes;
};
/// The shape of an index as `WriteMdr` writes it, from its given sections and its map list.
MdrShape_t ShapeOf(const Mdr_t& mdr);

/// A city record of section 5. `info` < 0: none written.
struct MdrCityRecord_t {
    std::uint32_t mapIndex = 1;
    std::uint32_t city = 1;
    bool marked = false;
    std::uint32_t label = 0;
    std::uint32_t extra = 0;
    std::uint32_t string = 0;
    std::uint32_t linkA = 0;
    std::uint32_t linkB = 0;
    std::uint32_t place = 0;
    int info = -1;
    std::uint32_t section42 = 0;
};
std::string WriteMdrCity(const MdrShape_t& shape, std::uint32_t flags, const MdrCityRecord_t& city);

/// A region record of section 28 or a country record of section 29.
struct MdrPlaceRecord_t {
    std::uint32_t nameEntry = 1;
    std::uint32_t string = 0;
    std::uint32_t streets = 0;
    std::uint32_t valueX = 0;
    std::uint32_t valueY = 0;
    std::uint32_t valueZ = 0;
    std::uint32_t value16 = 0;
    int info = -1;
    std::uint32_t section35 = 0;
    std::uint32_t section42 = 0;
    std::uint32_t section22 = 0;
};
std::string WriteMdrPlace(const MdrShape_t& shape, bool region, std::uint32_t flags, const MdrPlaceRecord_t& place);

/// A street record of section 20, 21 or 22 in its index form: the street number of `recordSize` bytes above the
/// markers that the flags announce.
std::string WriteMdrIndexStreet(int section, std::uint32_t flags, std::uint32_t recordSize, std::uint32_t street,
                                bool markerA, bool markerB);

} // namespace mapfixture
