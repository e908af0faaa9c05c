#pragma once

#include <cstdint>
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
};

/// Record numbers of each section after sorting, in the description's order.
struct MdrWritten_t {
    std::string bytes;
    std::vector<std::uint32_t> cities;
    std::vector<std::uint32_t> streets;
    std::vector<std::uint32_t> points;
};

MdrWritten_t WriteMdr(const Mdr_t& mdr);

} // namespace mapfixture
