#pragma once

#include "mdb/testing/Mdr.h"

#include <cstdint>
#include <string>
#include <vector>

/// Search indexes of the second layout, which keep a single name level above the cities: states, or countries.
/// Each map holds one city, one street and one point of interest, named after the map's number so that the maps'
/// entries keep the map order in name order; each map lies in one place of the name level. On top of the first
/// layout's sections the index has the cities in their second form (place and name-index numbers, a start in the
/// street lists by city), the street lists by city as numbers of the street list of the name level, that level's
/// names, index and streets, the bit-packed city sections, a type index of one group, and the map lists of all of
/// them.
namespace mapfixture {

struct MdrV2Place_t {
    std::string name;
    std::vector<std::uint32_t> maps; ///< from 1, in the map list
    /// From 1, in the places: the place that this name is another name of, whose index record is primary. The
    /// maps of such a name carry only the name; their cities and streets are the primary place's.
    std::uint32_t primary = 0;
};

struct MdrV2_t {
    bool states = false; ///< the name level: states (of one country "LAND"), else countries
    std::vector<std::uint32_t> mapIds;
    std::vector<MdrV2Place_t> places; ///< in name order; every map in exactly one
    /// Pairs of country-index numbers (from 1, in `places` order) for the country pair section; countries only.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> countryPairs;
    /// Labels of the maps' streets, by map from 1 (index 0 unused); empty: 0x2000 + the map's number.
    std::vector<std::uint32_t> streetLabels;
    /// The labels of each map's streets, by map from 1, where a map has more than one; the first takes the place
    /// of the map's entry in `streetLabels`. They follow each other in the name level's street list and in the
    /// street list of the map's city.
    std::vector<std::vector<std::uint32_t>> moreStreetLabels;
    /// The points of interest, each in a map of the list, with their links; empty: one for each map, named
    /// "POINT " and 1000 + the map's number, whose labels `MdrV2Written_t::pointLabels` gives.
    std::vector<MdrPoint_t> points;
};

struct MdrV2Written_t {
    std::string bytes;
    /// Labels (map index, label) of each map's city, street and point, by map from 1.
    std::vector<std::uint32_t> cityLabels, streetLabels, pointLabels;
};

MdrV2Written_t WriteMdrV2(const MdrV2_t& mdr);

} // namespace mapfixture
