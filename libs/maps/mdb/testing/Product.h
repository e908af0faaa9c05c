#pragma once

#include "mdb/testing/Tile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// An installed map product written from a plain description: a product folder "<name>.zmap" with its
/// information file, the product's description file with a header record and a leaf record for each tile, a base
/// map, the detail tiles, and the family's map index. Each tile is a folder named by its eight digits that holds
/// its subfiles.
///
/// The map index is "maps.idx" in the product folder: 12-byte little-endian entries {map id, product key
/// (family << 16 | product), tile id}, one for each detail tile, in tile order.
namespace mapfixture {

inline constexpr const char* MapIndexName = "maps.idx";

struct Product_t {
    std::string folderName = "Fixture.zmap";
    std::string familyName = "Fixture Maps";
    std::uint16_t familyId = 310;
    std::uint16_t productNumber = 1;
    std::string productName = "Fixture Roads";
    std::string directory = "Roads";
    std::string descriptionName = "Roads.tdb";
    /// 2 writes "info_v2.xml", 1 "info.xml".
    int infoVersion = 2;
    std::uint16_t productVersion = 100;
    /// The code shared by the versions of one product line; 0 writes none.
    std::uint16_t productCode = 0;
    /// The description header's level flag: the product's maps are shown by layering, by coverage when
    /// `modeSwitch` is set, else as a new product.
    bool levelFlag = false;
    bool modeSwitch = false;
    /// The bytes of the family's draw-style file "Fixture.typ" in the product folder (information file version 2
    /// only); empty writes none.
    std::string drawStyles;
    /// Further files of the family in the product folder, named in its information file by their kind: "IDX" the
    /// search index (whose folder then holds the family's index files), "TRF" the traffic table, "LaneAssist" the
    /// junction views (information file version 2 only).
    struct FamilyFile_t {
        std::string kind;
        std::string name;
        std::string bytes;
    };
    std::vector<FamilyFile_t> familyFiles;
    Tile_t baseMap;
    std::vector<Tile_t> tiles;
    /// Subfiles that the description lists for a detail tile after those written, with the sizes it states;
    /// nothing is written for them. A description can so promise sums that no test could write.
    struct StatedFile_t {
        std::string tile;
        std::string name;
        std::uint32_t size = 0;
    };
    std::vector<StatedFile_t> statedFiles;

    std::uint32_t ProductId() const { return std::uint32_t{familyId} << 16 | productNumber; }
};

struct WrittenProduct_t {
    std::filesystem::path folder;    ///< the "*.zmap" folder
    std::filesystem::path directory; ///< the product's own folder in it
    Written_t baseMap;
    std::vector<Written_t> tiles;
    std::string description; ///< the bytes of the description file
};

/// A base map and four detail tiles that meet at (0, 0), each with a few features.
Product_t AdjoiningProduct();

/// A base map and `columns` x `rows` adjoining detail tiles of 0.2 degrees, north-east of (0, 0), each with a point
/// and a road; tile (column c, row r) is named and numbered 20000000 + r * columns + c.
Product_t GridProduct(int columns, int rows);

/// Writes the product under `parent`. Throws std::invalid_argument as `WriteTile` does.
WrittenProduct_t WriteProduct(const Product_t& product, const std::filesystem::path& parent);

} // namespace mapfixture
